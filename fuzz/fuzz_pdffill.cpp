// Feeds any bytes to both PDF filling routines: the program's and libfieldpress's. The bytes up to the
// last "%%FIELDS\n" are the input PDF, the lines after it the field lines (a fixed set when absent).
#include "app/pdfoutput/FillPDFFields.h"
#include "common/Messages.h"
#include "fieldpress.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One folder for the whole process, made on the first call and kept by the static; each run
// rewrites input.pdf and output.pdf inside it.
const QTemporaryDir &Folder()
{
  static const QTemporaryDir folder;
  return folder;
}

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

QStringList FieldLines(const QByteArray &bytes, qsizetype marker)
{
  // A negative marker means no "%%FIELDS\n": the fixed lines then try a name, a field number, a
  // radio marker and a name the numbers cannot read.
  if (marker < 0)
    return {QStringLiteral("Name=value"), QStringLiteral("1=X"), QStringLiteral("GROUP_RADIO_0=X"),
            QStringLiteral("GROUP_A=X"), QStringLiteral("0=x")};
  // 9 is the length of "%%FIELDS\n"; a final newline leaves an empty last line, which goes to the
  // routines too.
  return QString::fromUtf8(bytes.mid(marker + 9)).split(QLatin1Char('\n'));
}

void FillWithFieldpress(const std::string &input, const std::string &output, const QStringList &lines)
{
  std::vector<std::string> texts;
  for (const QString &line : lines)
    texts.push_back(line.toStdString());
  // The pointers are taken only after texts is complete, since growing texts could move the
  // strings they point into.
  std::vector<const char *> pointers;
  for (const std::string &text : texts)
    pointers.push_back(text.c_str());
  const int byNumber = StuffPDFFields(input.c_str(), output.c_str(), pointers.data(), pointers.size());
  // Any status outside the enum's range aborts, and DONE must come exactly when the thread's last
  // error is empty.
  Check(byNumber >= FIELDPRESS_DONE && byNumber <= FIELDPRESS_ERROR);
  Check((byNumber == FIELDPRESS_DONE) == (FieldpressLastError()[0] == '\0'));
  // The second call reads names as full names and sets every named field's read-only flag.
  const int byName =
      StuffPDFFields2(input.c_str(), output.c_str(), pointers.data(), pointers.size(), false, true, true);
  Check(byName >= FIELDPRESS_DONE && byName <= FIELDPRESS_ERROR);
}

void FillWithTheProgram(const QString &input, const QString &output, const QStringList &lines)
{
  // The program's routine runs by name and by number; a refusal must be an Exception with a
  // message.
  for (const bool byName : {true, false}) {
    try {
      StuffPDFFields2(input, output, lines, false, byName, byName);
    } catch (const Exception &error) {
      Check(!error.Message().isEmpty());
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static const TScopedMessageHandler quiet;
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const qsizetype marker = bytes.lastIndexOf("%%FIELDS\n");
  const QString input = Folder().filePath(QStringLiteral("input.pdf"));
  const QString output = Folder().filePath(QStringLiteral("output.pdf"));
  QFile file(input);
  Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // Without a marker, all the bytes are the PDF.
  file.write(marker < 0 ? bytes : bytes.left(marker));
  file.close();

  const QStringList lines = FieldLines(bytes, marker);
  FillWithTheProgram(input, output, lines);
  FillWithFieldpress(input.toStdString(), output.toStdString(), lines);
  // Nothing but the input and the output is ever left in the folder.
  Check(QDir(Folder().path()).entryList(QDir::Files | QDir::Hidden).size() <= 2);
  return 0;
}
