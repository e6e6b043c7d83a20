/*
 * Exercises PdfForm on a sample form and on damaged PDFs from DamagedPdfBytes: how fields are
 * listed and filled, how pages are flattened, how a save replaces its target, and how failures
 * become PdfFormError messages that name the file. Saved files are checked by reading them back
 * with qpdf directly (ReadWithQpdf, QPDF) and through their extracted text, not through PdfForm
 * alone. The check that opens a file within memory and time limits is tested for the limits it
 * picks, for reading only the bytes already read, and for leaving the process state as it was. The
 * file ends with PdfFormLines' parsing of name=value lines.
 */
#include "platform/PdfForm.h"
#include "platform/PdfFormCheck.h"
#include "platform/PdfFormLines.h"

#include "DamagedPdfs.h"
#include "FormFixtures.h"
#include "PdfReaders.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

using dxp::PdfFieldKind;
using dxp::PdfForm;
using dxp::PdfFormError;
using dxp::PdfFormLines;
using namespace dxtest;

namespace {

std::string Std(const QString &text)
{
  return text.toStdString();
}

// A 2 by 1 picture: two pixels of three bytes each give the 6 bytes.
const dxp::PdfRgbImage kPicture{2, 1, std::string(6, '\x7f')};

// Why the check refuses a file under a megabyte that it cannot read within its limits.
const std::string kTooMuch = "too large or too complex to read within 150 MB and 2 s";

// The damaged PDF written into the folder as name; its path.
QString WriteDamaged(const QString &folder, DamagedPdf kind,
                     const QString &name = QStringLiteral("damaged.pdf"))
{
  // The folder is expected to end in a separator, since the name is appended directly.
  const QString path = folder + name;
  WriteFileBytes(path, QByteArray::fromStdString(DamagedPdfBytes(kind)));
  return path;
}

TEST(PdfFormTest, FieldsAreTheTerminalNodesOfTheFieldTreeInWalkOrder)
{
  const PdfForm form = PdfForm::Open(Std(SampleForm()));
  const struct {
    const char *name;
    PdfFieldKind kind;
    bool readOnly;
    std::vector<std::string> options;
  } expected[] = {
      {"Name", PdfFieldKind::Text, false, {}},
      {"Policy", PdfFieldKind::Text, true, {}},
      {"Smoker", PdfFieldKind::CheckBox, false, {}},
      {"Married", PdfFieldKind::CheckBox, false, {}},
      {"COVERAGE", PdfFieldKind::RadioGroup, false, {"FULL", "PART", "NONE"}},
      {"Payment", PdfFieldKind::RadioGroup, false, {"Monthly", "Yearly", "Once"}},
      {"addr.street", PdfFieldKind::Text, false, {}},
      {"addr.city", PdfFieldKind::Text, false, {}},
      {"Phone", PdfFieldKind::Text, false, {}},
      {"State", PdfFieldKind::ComboBox, false, {}},
      {"Print", PdfFieldKind::PushButton, false, {}},
      {"Remarks", PdfFieldKind::Text, false, {}},
  };
  // Twelve fields means indices 0 to 11, so FieldName(12) at the end is out of range and must
  // throw.
  ASSERT_EQ(form.FieldCount(), static_cast<int>(std::size(expected)));
  for (int field = 0; field < form.FieldCount(); ++field) {
    const auto &e = expected[field];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(form.FieldName(field), e.name);
    EXPECT_EQ(form.FieldKind(field), e.kind);
    EXPECT_EQ(form.IsReadOnly(field), e.readOnly);
    if (e.kind == PdfFieldKind::RadioGroup) {
      EXPECT_EQ(form.RadioOptions(field), e.options);
    }
  }
  // "addr.city" is the dotted full name of a child field. "name" is not found although "Name" is,
  // so lookup is case-sensitive.
  EXPECT_EQ(form.FindField("addr.city"), 7);
  EXPECT_EQ(form.FindField("name"), std::nullopt);
  EXPECT_EQ(form.FieldValue(1), "P-0001");
  // FieldValue gives the stored value as text, here the read-only policy number and the Married
  // box's state "1".
  EXPECT_EQ(form.FieldValue(3), "1");
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_THROW(form.FieldName(12), PdfFormError);
}

TEST(PdfFormTest, ValuesUseTheFieldsOwnStatesAndSurviveSaving)
{
  const QString folder = MakeTempFolder();
  PdfForm form = PdfForm::Open(Std(SampleForm()));
  // "Zoë" checks that non-ASCII text survives the save and the read back.
  form.SetText(0, "Zoë");
  // The box is set to the on-state its own widget defines, read back below as "/Ja".
  form.Check(2);
  // Options are indexed from 0, so 1 picks "PART" of FULL, PART, NONE. The values 3 and -1 lie
  // outside the three options and throw below.
  form.SelectRadioOption(4, 1);
  form.SetReadOnly(1, false);
  form.SetReadOnly(11, true);
  EXPECT_THROW(form.SelectRadioOption(4, 3), PdfFormError);
  EXPECT_THROW(form.SelectRadioOption(4, -1), PdfFormError);
  form.Save(Std(folder + "filled.pdf"));

  const PdfFormState state = ReadWithQpdf(folder + "filled.pdf");
  EXPECT_EQ(state.fields.value("Name").value, QStringLiteral("Zoë"));
  EXPECT_EQ(state.fields.value("Smoker").value, QStringLiteral("/Ja"));
  EXPECT_EQ(state.fields.value("Smoker").appearanceStates, QStringList({"/Ja"}));
  EXPECT_EQ(state.fields.value("COVERAGE").value, QStringLiteral("/PART"));
  // Only the second of the three widgets shows the chosen state; the other two are set to /Off.
  EXPECT_EQ(state.fields.value("COVERAGE").appearanceStates, QStringList({"/Off", "/PART", "/Off"}));
  EXPECT_FALSE(state.fields.value("Policy").ReadOnly());
  EXPECT_TRUE(state.fields.value("Remarks").ReadOnly());
}

TEST(PdfFormTest, FlatteningAPageRangeKeepsTheFieldsOfOtherPages)
{
  const QString folder = MakeTempFolder();
  PdfForm form = PdfForm::Open(Std(SampleForm()));
  form.SetText(*form.FindField("addr.city"), "Springfield");
  form.SetText(*form.FindField("Phone"), "555-0100");
  // Flattening page 2 alone drops addr.street, addr.city, State and Print from the list, which
  // shifts the indices of the fields after them. Phone stays because one of its widgets is on page
  // 3.
  form.FlattenPages(2, 2);
  std::vector<std::string> names;
  for (int field = 0; field < form.FieldCount(); ++field)
    names.push_back(form.FieldName(field));
  EXPECT_EQ(names, std::vector<std::string>(
                       {"Name", "Policy", "Smoker", "Married", "COVERAGE", "Payment", "Phone", "Remarks"}));
  form.Save(Std(folder + "flat.pdf"));

  const PdfFormState state = ReadWithQpdf(folder + "flat.pdf");
  // After flattening, Phone is left with the single widget that was not on page 2.
  EXPECT_EQ(state.fields.value("Phone").appearanceStates.size(), 1);
  EXPECT_EQ(state.fields.value("Phone").value, QStringLiteral("555-0100"));
  EXPECT_FALSE(state.fields.contains("addr.city"));
  const QString text = ReadText(folder + "flat.pdf");
  EXPECT_TRUE(text.contains("Springfield"));
  // Once drawn into page 2, once by the widget left on page 3.
  EXPECT_EQ(text.count("555-0100"), 2);
}

TEST(PdfFormTest, UnreadableInputNamesTheFile)
{
  const QString folder = MakeTempFolder();
  const QByteArray sample = ReadFileBytes(SampleForm());
  WritePasswordProtectedForm(Std(folder + "protected.pdf"));
  const struct {
    const char *title;
    QByteArray bytes;
    const char *expected;
  } cases[] = {
      {"empty", "", "Unable to read the PDF file"},
      {"not a PDF", "Name=x\n", "Unable to read the PDF file"},
      {"truncated", sample.left(sample.size() / 2), "Unable to read the PDF file"},
      {"password-protected", ReadFileBytes(folder + "protected.pdf"), "is password-protected"},
  };
  // Each case writes input.pdf anew. The message must hold both the case's wording and the full
  // path.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const QString path = folder + "input.pdf";
    WriteFileBytes(path, c.bytes);
    try {
      PdfForm::Open(Std(path));
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(Std(path)), std::string::npos) << error.what();
    }
  }
}

TEST(PdfFormTest, SavingGoesThroughATemporaryFileBesideTheTarget)
{
  const QString folder = MakeTempFolder();
  const QString input = folder + "form.pdf";
  WriteSampleForm(Std(input));
  PdfForm form = PdfForm::Open(Std(input));
  form.SetText(0, "Saved over its own input");
  // The input is read lazily: writing over it must not spoil what is still to be read.
  form.Save(Std(input));
  EXPECT_EQ(ReadWithQpdf(input).fields.value("Name").value, QStringLiteral("Saved over its own input"));

  // A missing folder, and a folder standing where the file should be, both fail with
  // PdfFormWriteError. The listing afterwards shows that neither left a temporary file behind;
  // QDir::Files leaves out the folder.pdf folder itself.
  EXPECT_THROW(form.Save(Std(folder + "missing/out.pdf")), dxp::PdfFormWriteError);
  QDir(folder).mkdir("folder.pdf");
  EXPECT_THROW(form.Save(Std(folder + "folder.pdf")), dxp::PdfFormWriteError);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"form.pdf"}));
}

TEST(PdfFormTest, ErrorsOfThePdfLibraryLeaveAsTheLayersOwnNamingTheFile)
{
  const QString folder = MakeTempFolder();
  const struct {
    const char *title;
    DamagedPdf kind;
    std::function<void(PdfForm &)> act;
  } cases[] = {
      {"stamp on a page that inherits resources that are a stream", DamagedPdf::InheritedResourcesStream,
       [](PdfForm &form) { form.StampImage(1, kPicture, 10, 10); }},
      {"stamp on a page whose own resources are a stream", DamagedPdf::OwnResourcesStream,
       [](PdfForm &form) { form.StampImage(1, kPicture, 10, 10); }},
      {"flatten onto a page that inherits resources that are a stream", DamagedPdf::InheritedResourcesStream,
       [](PdfForm &form) { form.FlattenPages(1, 1); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const QString path = WriteDamaged(folder, c.kind);
    PdfForm form = PdfForm::Open(Std(path));
    try {
      c.act(form);
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
      // A failure qpdf raises inside the layer must reach the caller as a PdfFormError that
      // carries the damaged-file wording and the path.
      EXPECT_NE(std::string(error.what()).find("The PDF file \"" + Std(path) + "\" is damaged: "),
                std::string::npos)
          << error.what();
    }
  }
}

// A file without a cross-reference table is rebuilt on reading; the saved file must not need that, for
// a rebuilt file can take data inside a stream for the document's objects.
TEST(PdfFormTest, ASaveKeepsThePagesOfADocumentRebuiltOnReading)
{
  const QString folder = MakeTempFolder();
  PdfForm form = PdfForm::Open(Std(WriteDamaged(folder, DamagedPdf::ShadowedObjects)));
  ASSERT_EQ(form.PageCount(), 1);
  form.StampImage(1, kPicture, 10, 10);
  const QString saved = folder + "saved.pdf";
  form.Save(Std(saved));

  // Read back with qpdf itself: one page and no warnings show the saved file needed no rebuilding.
  QPDF reader;
  reader.setSuppressWarnings(true);
  reader.processFile(Std(saved).c_str());
  EXPECT_EQ(reader.getAllPages().size(), 1u);
  EXPECT_FALSE(reader.anyWarnings());
  EXPECT_EQ(PdfForm::Open(Std(saved)).PageCount(), 1);
}

TEST(PdfFormTest, StreamsAreSavedAsStoredAndUnpackedWithinALimit)
{
  const QString folder = MakeTempFolder();
  const QString target = folder + "saved.pdf";

  // A content stream compressed twice goes out as it came in, filters and bytes.
  PdfForm::Open(Std(WriteDamaged(folder, DamagedPdf::ContentCompressedTwice))).Save(Std(target));
  QPDF reader;
  reader.processFile(Std(target).c_str());
  QPDFObjectHandle page = reader.getAllPages().at(0);
  QPDFObjectHandle content = page.getKey("/Contents");
  ASSERT_TRUE(content.isStream());
  // Both FlateDecode filters stay in the stream dictionary.
  EXPECT_EQ(content.getDict().getKey("/Filter").unparse(), "[ /FlateDecode /FlateDecode ]");
  const std::shared_ptr<Buffer> raw = content.getRawStreamData();
  // The raw bytes equal the input's, so the stream was neither decoded nor encoded again.
  EXPECT_TRUE(std::string(reinterpret_cast<const char *>(raw->getBuffer()), raw->getSize()) ==
              TwiceCompressedSpaces());

  // What qpdf unpacks by itself stops at the check's limit; what the layer unpacks, at its own. Either
  // way with an error naming the file.
  const struct {
    const char *title;
    DamagedPdf kind;
    std::function<void(const QString &input)> act;
    std::string problem;
  } cases[] = {
      {"an object stream, on reading", DamagedPdf::ObjectStreamCompressedTwice,
       [](const QString &input) { PdfForm::Open(Std(input)); }, kTooMuch},
      {"the old appearance of a filled field, on saving", DamagedPdf::AppearanceCompressedTwice,
       [&](const QString &input) {
         PdfForm form = PdfForm::Open(Std(input));
         form.SetText(0, "Filled");
         form.Save(Std(target));
       },
       "its compressed streams unpack to more than "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const QString input = WriteDamaged(folder, c.kind, "input.pdf");
    // The target is reset to "old target" before each case, so the check at the end shows that a
    // failed save left it untouched.
    WriteFileBytes(target, "old target");
    try {
      c.act(input);
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
      // A find result of 0 requires the message to start with this text, not merely contain it.
      EXPECT_EQ(
          std::string(error.what()).find("Unable to read the PDF file \"" + Std(input) + "\": " + c.problem),
          0u)
          << error.what();
    }
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old target"));
    // damaged.pdf is left over from the first part of the test and saved.pdf is the target, so no
    // temporary may remain.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({"damaged.pdf", "input.pdf", "saved.pdf"}));
  }
}

TEST(PdfFormTest, WhatQpdfUnpacksByItselfIsBoundedByTheCheckBeforeTheFileIsRead)
{
  const QString folder = MakeTempFolder();
  // Files of a few hundred bytes to a few hundred kilobytes that qpdf would take gigabytes or minutes to
  // open, however their way to it is dressed: refused by the check's memory or processor limit.
  for (const DamagedPdf kind :
       {DamagedPdf::CrossReferenceStreamCompressedTwice,
        DamagedPdf::EarlierCrossReferenceStreamCompressedTwice, DamagedPdf::ManyCrossReferenceRows,
        DamagedPdf::SignedStartXRef, DamagedPdf::CommentAfterStartXRef, DamagedPdf::ZeroPaddedStartXRef,
        DamagedPdf::LongVersionAfterJunk, DamagedPdf::WrongLengthWithEndstreamInside,
        DamagedPdf::ManyTablesOneXRefStream, DamagedPdf::HugePredictorColumns, DamagedPdf::NestedFilters}) {
    const std::string bytes = DamagedPdfBytes(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    // Every input stays under 1 MB, for which the limits sit at their floor of 150 MB and 2 s (see
    // the limits test). So the message must end with exactly kTooMuch.
    ASSERT_LT(bytes.size(), size_t(1) << 20);
    const QString input = WriteDamaged(folder, kind);
    try {
      PdfForm::Open(Std(input));
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
      EXPECT_EQ(std::string(error.what()), "Unable to read the PDF file \"" + Std(input) + "\": " + kTooMuch);
    }
  }

  // Offsets of many sections into white space: qpdf rebuilds the file's table of objects at once.
  EXPECT_EQ(PdfForm::Open(Std(WriteDamaged(folder, DamagedPdf::ScatteredSections))).PageCount(), 1);

  // The sample form written with a cross-reference stream and object streams, as most writers do now.
  const std::string original = Std(SampleForm());
  const std::string compact = Std(folder + "compact.pdf");
  QPDF sample;
  sample.processFile(original.c_str());
  QPDFWriter writer(sample, compact.c_str());
  // qpdf_o_generate makes qpdf pack objects into object streams, a common layout the check must
  // still accept.
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.write();
  PdfForm form = PdfForm::Open(compact);
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_EQ(form.FieldCount(), 12);
  EXPECT_EQ(form.FieldValue(1), "P-0001");
}

TEST(PdfFormTest, TheCheckReadsTheBytesTheLayerReadsAndNothingElse)
{
  // A named pipe gives its bytes once: a check that read the file again, not the bytes read, would wait
  // for a writer that never comes until the wall clock stopped it.
  const QString folder = MakeTempFolder();
  const std::string pipe = Std(folder + "form.pdf");
  // Open blocks on the pipe until the writer thread opens it and sends the bytes. The thread is
  // joined only after Open returns.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const QByteArray bytes = ReadFileBytes(SampleForm());
  std::thread writer([&] {
    std::ofstream out(pipe, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
  });
  const PdfForm form = PdfForm::Open(pipe);
  writer.join();
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_EQ(form.FieldCount(), 12);
}

TEST(PdfFormTest, TheCheckLeavesTheHostsSignalsLimitsAndDescriptorsAsTheyWere)
{
  const int signals[] = {SIGUSR1, SIGPIPE, SIGCHLD, SIGXCPU, SIGINT, SIGTERM};
  const int limits[] = {RLIMIT_AS, RLIMIT_DATA, RLIMIT_CPU, RLIMIT_CORE, RLIMIT_NOFILE};
  // SIGUSR1 gets a handler of our own and SIGUSR2 is blocked, so the snapshot holds state that
  // differs from the defaults and would show if the check reset it.
  struct sigaction handler {};
  handler.sa_handler = [](int) {};
  struct sigaction original {};
  ASSERT_EQ(sigaction(SIGUSR1, &handler, &original), 0);
  sigset_t blocked;
  sigset_t originalMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &originalMask), 0);
  // The snapshot is one string: the handler and flags of six signals, the blocked flag of signals
  // 1 to 31, the current and maximum of five resource limits, and the count of open descriptors
  // under /proc/self/fd.
  const auto state = [&] {
    std::string text;
    for (const int signal : signals) {
      struct sigaction action {};
      sigaction(signal, nullptr, &action);
      text += std::to_string(reinterpret_cast<uintptr_t>(action.sa_handler)) + "/" +
              std::to_string(action.sa_flags) + " ";
    }
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    for (int signal = 1; signal < 32; ++signal)
      text += sigismember(&mask, signal) ? "b" : "-";
    for (const int resource : limits) {
      rlimit limit{};
      getrlimit(resource, &limit);
      text += " " + std::to_string(limit.rlim_cur) + "/" + std::to_string(limit.rlim_max);
    }
    return text + " " + std::to_string(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
  };
  const std::string before = state();
  const QString folder = MakeTempFolder();
  EXPECT_EQ(PdfForm::Open(Std(SampleForm())).PageCount(), 3);
  // A successful open and two opens refused by the check's limits both run before the snapshots
  // are compared.
  EXPECT_THROW(PdfForm::Open(Std(WriteDamaged(folder, DamagedPdf::NestedFilters))), PdfFormError);
  EXPECT_THROW(PdfForm::Open(Std(WriteDamaged(folder, DamagedPdf::ManyTablesOneXRefStream))), PdfFormError);
  EXPECT_EQ(state(), before);
  // The test's own signal changes are undone only after the comparison.
  pthread_sigmask(SIG_SETMASK, &originalMask, nullptr);
  sigaction(SIGUSR1, &original, nullptr);
}

TEST(PdfFormTest, TheChecksLimitsFollowTheFilesSizeUpToACeiling)
{
  const struct {
    size_t size;
    size_t megabytes;
    int seconds;
  } cases[] = {
      {0, 150, 2},
      {size_t(1) << 20, 150, 2},
      {size_t(11) << 20, 230, 7},
      {size_t(1) << 30, 1024, 20},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    // 0 bytes and 1 MB both give the floor of 150 MB and 2 s. 11 MB gives 230 MB and 7 s. 1 GB
    // gives 1024 MB and 20 s. The wall-clock limit is three times the processor limit, for example
    // 21 s for 7.
    const dxp::PdfCheckLimits limits = dxp::PdfCheckLimitsFor(c.size);
    EXPECT_EQ(limits.memoryMegabytes, c.megabytes);
    EXPECT_EQ(limits.cpuSeconds, c.seconds);
    EXPECT_EQ(limits.wallSeconds, 3 * c.seconds);
  }
}

TEST(PdfFormLinesTest, NamesValuesAndNumbersAsTheSystemReadsThem)
{
  const PdfFormLines lines({"Name=first", "NAME=second", "no equals sign", "=empty name", "Rate=a=b"});
  EXPECT_EQ(lines.Name(0), "Name");
  // A line without '=' has an empty name.
  EXPECT_EQ(lines.Name(2), "");
  // Names match regardless of ASCII case and the first matching line wins. The value is everything
  // after the first '=', so "Rate=a=b" gives "a=b".
  EXPECT_EQ(lines.Value("nAmE"), "first");
  // Value("") finds "=empty name" and not the earlier line without '=', even though Name(2) is
  // empty. So a line without '=' supplies no value, either under an empty name or under its whole
  // text.
  EXPECT_EQ(lines.Value(""), "empty name");
  EXPECT_EQ(lines.Value("Rate"), "a=b");
  EXPECT_EQ(lines.Value("no equals sign"), "");

  // Trim strips tabs, line ends, spaces and the control byte \x01 from both ends, and keeps the
  // inner space.
  EXPECT_EQ(PdfFormLines::Trim("\t\r\n x y \x01"), "x y");
  // Only ASCII letters are upper-cased; the bytes of "ö" and "ß" pass through unchanged.
  EXPECT_EQ(PdfFormLines::AsciiUpper("größe_radio_1"), "GRößE_RADIO_1");

  const struct {
    const char *text;
    std::optional<int> number;
  } numbers[] = {{" 12 ", 12},
                 {"+3", 3},
                 {"-1", -1},
                 {"", std::nullopt},
                 {"1.5", std::nullopt},
                 {"x1", std::nullopt},
                 {"+-1", std::nullopt},
                 {"99999999999", std::nullopt}};
  // One sign is accepted and surrounding spaces are trimmed. Fractions, letters and a doubled sign
  // fail, and 99999999999 exceeds int, so it gives no number.
  for (const auto &n : numbers)
    EXPECT_EQ(PdfFormLines::WholeNumber(n.text), n.number) << n.text;

  // The "_Radio_" marker is matched regardless of case. The name before it is upper-cased and the
  // trimmed number after it is the position, so "Cover_Radio_ 2" gives COVER and 2.
  const PdfFormLines::Target radio = PdfFormLines::SplitRadioMarker("Cover_Radio_ 2", "f.pdf");
  EXPECT_EQ(radio.name, "COVER");
  EXPECT_EQ(radio.position, 2);
  // Without a marker the name is kept as written and the position is 1.
  const PdfFormLines::Target plain = PdfFormLines::SplitRadioMarker("Cover", "f.pdf");
  EXPECT_EQ(plain.name, "Cover");
  EXPECT_EQ(plain.position, 1);
  // A marker that is not followed by a whole number throws PdfFormError.
  EXPECT_THROW(PdfFormLines::SplitRadioMarker("Cover_RADIO_two", "f.pdf"), PdfFormError);
  EXPECT_THROW(PdfFormLines::FieldNumber("Cover", "f.pdf"), PdfFormError);
}

} // namespace
