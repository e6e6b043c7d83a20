#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fieldpress {

// What the worker does with a message a desktop program would show in a box.
using ShowMessage = std::function<void(const std::string &message)>;

// The worker behind both exports (see fieldpress.h); returns a FieldpressStatus. Messages for the
// missing input and the output not written go to showMessage and into message; every other failure is
// raised as an exception whose text names the file or field, an output name without a file name
// (empty, or a folder ending in "/") first of all.
int StuffFields(const std::string &inputFile, const std::string &outputFile,
                const std::vector<std::string> &lines, bool openAfterSave, bool readOnly, bool byName,
                const ShowMessage &showMessage, std::string &message);

// The output name the worker writes: ".pdf" appended unless the name already ends in it (a-z case
// ignored).
std::string OutputNameWithPdfExtension(const std::string &outputFile);

} // namespace fieldpress
