#pragma once

// The check that bounds what qpdf spends on a file before the PDF-form layer reads it. qpdf has no limit of
// its own on what it unpacks while it opens a file (cross-reference and object streams, predictor rows,
// chains of filters): a file of a kilobyte can take gigabytes and minutes. So qpdf itself first does with
// the bytes what the layer will do, in a process of its own (the program dxpdfcheck beside the module
// that holds the layer) under limits of memory and processor time set there and a limit of wall-clock
// time kept here. A file it cannot finish within them is refused; a file it finishes is read by the layer,
// from the very same bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace dxp {

struct PdfCheckLimits {
  size_t memoryMegabytes = 0;
  int cpuSeconds = 0;
  int wallSeconds = 0;
};

// The limits for a file of fileSize bytes: 150 MB and 2 s of processor time up to a megabyte, then 8 MB
// more for each megabyte and a second more for each 2 MB, up to 1 GB and 20 s; the wall clock stops the
// check at three times its processor time.
PdfCheckLimits PdfCheckLimitsFor(size_t fileSize);

// The name of the check program, beside the module that holds the layer.
inline constexpr const char *kPdfCheckProgram = "dxpdfcheck";
// Its exit statuses.
inline constexpr int kPdfCheckFinished = 0;
inline constexpr int kPdfCheckBadArguments = 2;
inline constexpr int kPdfCheckOutOfMemory = 3;

// Runs the check program on bytes. Raises PdfFormError naming the file (description) when the check did
// not finish: refused by its limits, failed by a signal, or the program missing or not started.
void PdfCheckInProcessOfItsOwn(const std::string &description, const std::string &bytes);

// What the check program does with the bytes, in its own process: what the layer does with a file that it
// reads, fills and saves. An error of the PDF library is no concern of the check (the layer reports it
// when it reads the file): finish gets it as text, empty when there was none, while the document is still
// in memory, so a finish that ends the process spares freeing its objects one by one.
void PdfProbe(std::string_view bytes, void (*finish)(const std::string &problem));

} // namespace dxp
