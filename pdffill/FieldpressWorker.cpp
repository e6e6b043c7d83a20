#include "FieldpressWorker.h"

#include "fieldpress.h"
#include "platform/pdfform/PdfForm.h"
#include "platform/pdfform/PdfFormLines.h"
#include "platform/pdfform/PdfFormMessages.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using dxp::PdfForm;
using dxp::PdfFormError;
using dxp::PdfFormLines;

namespace fieldpress {

namespace {

bool FileExists(const std::string &path)
{
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// A last part that names a file: not empty (a name ending in "/") and not "." or "..", which name folders.
bool HasFileName(const std::string &path)
{
  const std::string last = path.substr(path.rfind('/') + 1);
  return !last.empty() && last != "." && last != "..";
}

std::string AbsolutePath(const std::string &path)
{
  if (!path.empty() && path.front() == '/')
    return path;
  char folder[PATH_MAX];
  if (!::getcwd(folder, sizeof folder))
    return path;
  return std::string(folder) + "/" + path;
}

// Starts xdg-open on the file without a shell and without waiting for it: an intermediate child starts
// it and ends at once, so no zombie is left for the host to reap.
void OpenWithDesktop(const std::string &file)
{
  const std::string program = "xdg-open";
  const std::string argument = AbsolutePath(file);
  char *const arguments[] = {const_cast<char *>(program.c_str()), const_cast<char *>(argument.c_str()),
                             nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::fork() == 0) {
      ::execvp(arguments[0], arguments);
      ::_exit(127);
    }
    ::_exit(0);
  }
  if (child > 0)
    ::waitpid(child, nullptr, 0);
}

// The field a line names: by name an exact full name, by number a field counted from 0; none only when
// numbers are read and the document has no fields.
std::optional<int> FindLineField(const PdfForm &form, const std::string &name, bool byName)
{
  if (byName) {
    const std::optional<int> field = form.FindField(name);
    if (!field)
      throw PdfFormError(form.Description() + ": there is no field named \"" + name + "\"");
    return field;
  }
  if (form.FieldCount() == 0)
    return std::nullopt;
  const int number = PdfFormLines::FieldNumber(name, form.Description());
  if (number < 0 || number >= form.FieldCount())
    throw PdfFormError(form.Description() + ": there is no field number " + std::to_string(number) +
                       " (the fields are numbered 0 to " + std::to_string(form.FieldCount() - 1) + ")");
  return number;
}

// Combo boxes take no value here; every field named gets the read-only flag set or cleared.
void ApplyLine(PdfForm &form, const PdfFormLines &lines, size_t line, bool readOnly, bool byName)
{
  const PdfFormLines::Line read = lines.Read(line, form.Description());
  const std::optional<int> field = FindLineField(form, read.target.name, byName);
  if (!field)
    return;
  form.ApplyValue(*field, read.value, read.target.position, false);
  form.SetReadOnly(*field, readOnly);
}

} // namespace

std::string OutputNameWithPdfExtension(const std::string &outputFile)
{
  const size_t slash = outputFile.rfind('/');
  const size_t dot = outputFile.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (hasExtension && PdfFormLines::AsciiUpper(outputFile.substr(dot)) == ".PDF")
    return outputFile;
  return outputFile + ".pdf";
}

int StuffFields(const std::string &inputFile, const std::string &outputFile,
                const std::vector<std::string> &lines, bool openAfterSave, bool readOnly, bool byName,
                const ShowMessage &showMessage, std::string &message)
{
  // Else ".pdf" alone would be written, hidden, in whatever folder the caller runs in.
  if (!HasFileName(outputFile))
    throw std::invalid_argument(
        "No output file name was given for filling \"" + inputFile + "\"" +
        (outputFile.empty() ? std::string() : " (only the folder \"" + outputFile + "\")"));
  if (!FileExists(inputFile)) {
    message = dxp::PdfMissingInputMessage(inputFile);
    showMessage(message);
    return FIELDPRESS_INPUT_MISSING;
  }
  PdfForm form = PdfForm::Open(inputFile);
  const PdfFormLines fieldLines(lines);
  for (size_t line = 0; line < fieldLines.Count(); ++line)
    ApplyLine(form, fieldLines, line, readOnly, byName);
  const std::string savedName = OutputNameWithPdfExtension(outputFile);
  try {
    form.Save(savedName);
  } catch (const dxp::PdfFormWriteError &error) {
    message = dxp::PdfOutputNotCreatedMessage(outputFile, error.Reason());
    showMessage(message);
    return FIELDPRESS_OUTPUT_NOT_WRITTEN;
  }
  if (openAfterSave)
    OpenWithDesktop(savedName);
  return FIELDPRESS_DONE;
}

} // namespace fieldpress
