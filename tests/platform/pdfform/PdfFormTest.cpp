#include "platform/pdfform/PdfForm.h"
#include "platform/pdfform/PdfFormLines.h"
#include "platform/pdfform/PdfJob.h"

#include "DamagedPdfs.h"
#include "FormFixtures.h"
#include "LimitRefusal.h"
#include "PdfReaders.h"
#include "SampleFormFields.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

const dxp::PdfRgbImage kPicture{2, 1, std::string(6, '\x7f')};

// The damaged PDF written into the folder as name; its path.
QString WriteDamaged(const QString &folder, DamagedPdf kind,
                     const QString &name = QStringLiteral("damaged.pdf"))
{
  const QString path = folder + name;
  WriteFileBytes(path, QByteArray::fromStdString(DamagedPdfBytes(kind)));
  return path;
}

// What the layer says of the file when it opens it: its pages, or why it was refused.
std::string WhatOpeningSays(const std::string &path)
{
  try {
    return "opened with " + std::to_string(PdfForm::Open(path).PageCount()) + " page(s)";
  } catch (const PdfFormError &error) {
    return error.what();
  }
}

// A refusal by the layer's own limit on what it unpacks itself.
::testing::AssertionResult RefusedForWhatItUnpacks(const std::string &message, const std::string &file)
{
  const std::string start =
      "Unable to read the PDF file \"" + file + "\": its compressed streams unpack to more than ";
  if (message.rfind(start, 0) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "not a refusal of \"" << file << "\" for what it unpacks: " << message;
}

TEST(PdfFormTest, FieldsAreTheTerminalNodesOfTheFieldTreeInWalkOrder)
{
  const PdfForm form = PdfForm::Open(Std(SampleForm()));
  ExpectSampleFormFields(form);
  EXPECT_EQ(form.FindField("addr.city"), 7);
  EXPECT_EQ(form.FindField("name"), std::nullopt);
  EXPECT_EQ(form.FieldValue(1), "P-0001");
  EXPECT_EQ(form.FieldValue(3), "1");
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_THROW(form.FieldName(12), PdfFormError);
}

TEST(PdfFormTest, ValuesUseTheFieldsOwnStatesAndSurviveSaving)
{
  const QString folder = MakeTempFolder();
  PdfForm form = PdfForm::Open(Std(SampleForm()));
  form.SetText(0, "Zoë");
  form.Check(2);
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
  form.FlattenPages(2, 2);
  std::vector<std::string> names;
  for (int field = 0; field < form.FieldCount(); ++field)
    names.push_back(form.FieldName(field));
  EXPECT_EQ(names, std::vector<std::string>(
                       {"Name", "Policy", "Smoker", "Married", "COVERAGE", "Payment", "Phone", "Remarks"}));
  form.Save(Std(folder + "flat.pdf"));

  const PdfFormState state = ReadWithQpdf(folder + "flat.pdf");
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
      // A change that fails for the document's own data raises at the next answer, the save's at the latest.
      c.act(form);
      form.Save(Std(folder + "saved.pdf"));
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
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
  EXPECT_EQ(content.getDict().getKey("/Filter").unparse(), "[ /FlateDecode /FlateDecode ]");
  const std::shared_ptr<Buffer> raw = content.getRawStreamData();
  EXPECT_TRUE(std::string(reinterpret_cast<const char *>(raw->getBuffer()), raw->getSize()) ==
              TwiceCompressedSpaces());

  // What qpdf unpacks by itself stops at the job's limit; what the layer unpacks, at its own. Either
  // way with an error naming the file.
  const struct {
    const char *title;
    DamagedPdf kind;
    std::function<void(const QString &input)> act;
    ::testing::AssertionResult (*refused)(const std::string &message, const std::string &file);
  } cases[] = {
      {"an object stream, on reading", DamagedPdf::ObjectStreamCompressedTwice,
       [](const QString &input) { PdfForm::Open(Std(input)); }, RefusedForItsLimits},
      {"the old appearance of a filled field, on saving", DamagedPdf::AppearanceCompressedTwice,
       [&](const QString &input) {
         PdfForm form = PdfForm::Open(Std(input));
         form.SetText(0, "Filled");
         form.Save(Std(target));
       },
       RefusedForWhatItUnpacks},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const QString input = WriteDamaged(folder, c.kind, "input.pdf");
    WriteFileBytes(target, "old target");
    try {
      c.act(input);
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
      EXPECT_TRUE(c.refused(error.what(), Std(input)));
    }
    EXPECT_EQ(ReadFileBytes(target), QByteArray("old target"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({"damaged.pdf", "input.pdf", "saved.pdf"}));
  }
}

TEST(PdfFormTest, WhatQpdfUnpacksByItselfIsBoundedByTheJobsLimits)
{
  const QString folder = MakeTempFolder();
  // Files of a few hundred bytes to a few hundred kilobytes that qpdf would take a gigabyte or more, or
  // tens of seconds, to open, however their way to it is dressed: refused by the job's memory or processor
  // limit.
  for (const DamagedPdf kind :
       {DamagedPdf::CrossReferenceStreamCompressedTwice,
        DamagedPdf::EarlierCrossReferenceStreamCompressedTwice, DamagedPdf::ManyCrossReferenceRows,
        DamagedPdf::SignedStartXRef, DamagedPdf::CommentAfterStartXRef, DamagedPdf::ZeroPaddedStartXRef,
        DamagedPdf::LongVersionAfterJunk, DamagedPdf::WrongLengthWithEndstreamInside,
        DamagedPdf::ManyTablesOneXRefStream, DamagedPdf::HugePredictorColumns}) {
    const std::string bytes = DamagedPdfBytes(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    ASSERT_LT(bytes.size(), size_t(1) << 20);
    const std::string input = Std(WriteDamaged(folder, kind));
    EXPECT_TRUE(RefusedForItsLimits(WhatOpeningSays(input), input));
  }

  // Thousands of filters on a field's appearance cost nothing until the field is filled: then the fill is
  // refused, and nothing is written.
  const QString nested = WriteDamaged(folder, DamagedPdf::NestedFilters);
  PdfForm filled = PdfForm::Open(Std(nested));
  filled.SetText(0, "Filled");
  try {
    filled.Save(Std(folder + "filled.pdf"));
    ADD_FAILURE() << "saved";
  } catch (const PdfFormError &error) {
    EXPECT_TRUE(RefusedForItsLimits(error.what(), Std(nested)));
  }
  EXPECT_FALSE(QFile::exists(folder + "filled.pdf"));

  // Offsets of many sections into white space: qpdf rebuilds the file's table of objects at once.
  EXPECT_EQ(PdfForm::Open(Std(WriteDamaged(folder, DamagedPdf::ScatteredSections))).PageCount(), 1);

  // The sample form written with a cross-reference stream and object streams, as most writers do now.
  const std::string original = Std(SampleForm());
  const std::string compact = Std(folder + "compact.pdf");
  QPDF sample;
  sample.processFile(original.c_str());
  QPDFWriter writer(sample, compact.c_str());
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.write();
  PdfForm form = PdfForm::Open(compact);
  EXPECT_EQ(form.PageCount(), 3);
  EXPECT_EQ(form.FieldCount(), 12);
  EXPECT_EQ(form.FieldValue(1), "P-0001");
}

TEST(PdfFormTest, OnlyARegularFileIsReadAndNoneLargerThanTheLimit)
{
  const QString folder = MakeTempFolder();
  // A named pipe without a writer would hold the reader for ever, a device would give bytes without end:
  // both are refused before anything is read.
  const std::string pipe = Std(folder + "pipe.pdf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A sparse file past the limit costs nothing to make, and would cost its size to read.
  const std::string large = Std(folder + "large.pdf");
  {
    std::ofstream out(large, std::ios::binary);
  }
  ASSERT_EQ(truncate(large.c_str(), static_cast<off_t>(dxp::kPdfLargestFile) + 1), 0);
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {pipe, "it is not a regular file"},
      {"/dev/zero", "it is not a regular file"},
      {large, "it is 257 MB, larger than the 256 MB a PDF file may be"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    try {
      PdfForm::Open(c.path);
      ADD_FAILURE() << "no exception";
    } catch (const PdfFormError &error) {
      EXPECT_EQ(std::string(error.what()), "Unable to read the PDF file \"" + c.path + "\": " + c.problem);
    }
  }
}

TEST(PdfFormTest, AJobLeavesTheHostsSignalsLimitsAndDescriptorsAsTheyWere)
{
  const int signals[] = {SIGUSR1, SIGPIPE, SIGCHLD, SIGXCPU, SIGINT, SIGTERM};
  const int limits[] = {RLIMIT_AS, RLIMIT_DATA, RLIMIT_CPU, RLIMIT_CORE, RLIMIT_NOFILE};
  struct sigaction handler {};
  handler.sa_handler = [](int) {};
  struct sigaction original {};
  ASSERT_EQ(sigaction(SIGUSR1, &handler, &original), 0);
  sigset_t blocked;
  sigset_t originalMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &originalMask), 0);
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
  // Jobs stopped by their memory and their processor limit.
  for (const DamagedPdf kind : {DamagedPdf::HugePredictorColumns, DamagedPdf::ManyTablesOneXRefStream}) {
    const std::string input = Std(WriteDamaged(folder, kind));
    EXPECT_TRUE(RefusedForItsLimits(WhatOpeningSays(input), input));
  }
  EXPECT_EQ(state(), before);
  pthread_sigmask(SIG_SETMASK, &originalMask, nullptr);
  sigaction(SIGUSR1, &original, nullptr);
}

// What a child process of the test's did: its wait status, what it and the children it waited for used,
// and what it wrote.
struct ChildRun {
  int status = -1;
  rusage usage{};
  std::string said;
};

// Runs body in a child process of the test's, which ends with body's status without running anything of
// the test's own; body writes its findings to the descriptor it is given.
ChildRun InChild(const std::function<int(int said)> &body)
{
  int words[2] = {-1, -1};
  if (pipe(words) != 0)
    return {};
  const pid_t child = fork();
  if (child == 0) {
    close(words[0]);
    _exit(body(words[1]));
  }
  close(words[1]);
  ChildRun run;
  char buffer[512];
  for (ssize_t got = 0; (got = read(words[0], buffer, sizeof buffer)) > 0;)
    run.said.append(buffer, static_cast<size_t>(got));
  close(words[0]);
  wait4(child, &run.status, 0, &run.usage);
  return run;
}

void Say(int said, const std::string &words)
{
  [[maybe_unused]] const ssize_t written = write(said, words.data(), words.size());
}

// Opens the file; says what the layer said of it.
int OpenAndSay(const std::string &path, int said)
{
  Say(said, WhatOpeningSays(path));
  return 0;
}

double ProcessorSeconds(const rusage &usage)
{
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void ReapEveryChild(int)
{
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

TEST(PdfFormTest, ARefusalNamesItsCauseHoweverTheHostTreatsItsChildren)
{
  const QString folder = MakeTempFolder();
  const struct {
    const char *title;
    void (*handler)(int);
  } hosts[] = {
      {"default", SIG_DFL},
      {"ignored", SIG_IGN},
      {"reaped by the host", ReapEveryChild},
  };
  // Refused by the processor limit, and by the memory limit.
  const DamagedPdf files[] = {DamagedPdf::ManyTablesOneXRefStream, DamagedPdf::HugePredictorColumns};
  for (const auto &host : hosts) {
    for (const DamagedPdf kind : files) {
      SCOPED_TRACE(std::string(host.title) + " " + std::to_string(static_cast<int>(kind)));
      const std::string input = Std(WriteDamaged(folder, kind));
      const ChildRun run = InChild([&](int said) {
        signal(SIGCHLD, host.handler);
        return OpenAndSay(input, said);
      });
      EXPECT_EQ(run.status, 0);
      EXPECT_TRUE(RefusedForItsLimits(run.said, input));
      // The program is stopped at its processor limit, not left to run on until the wall clock: the file
      // would take it four times that limit and more. The caller's part and the program's are counted
      // together, with a margin over the 2 s the layer promises: on a busy machine, page faults and the
      // end of both processes add one or two tenths of a second (1.98 s seen beside memory churners).
      if (host.handler == SIG_DFL) {
        EXPECT_LT(ProcessorSeconds(run.usage), 3.0);
      }
    }
  }
}

// Lowers the hard limit of processor time to a second, for good: even the superuser, without the
// capability to raise limits, and the programs it starts, cannot raise it again.
void LowerTheHardProcessorLimitForGood()
{
  prctl(PR_CAPBSET_DROP, CAP_SYS_RESOURCE, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) == 0) {
    data[0].effective &= ~(1u << CAP_SYS_RESOURCE);
    data[0].permitted &= ~(1u << CAP_SYS_RESOURCE);
    data[0].inheritable &= ~(1u << CAP_SYS_RESOURCE);
    syscall(SYS_capset, &header, data);
  }
  const rlimit second{1, 1};
  setrlimit(RLIMIT_CPU, &second);
}

TEST(PdfFormTest, AHostWithLowerHardLimitsStillHasItsFilesDone)
{
  const QString folder = MakeTempFolder();
  const std::string output = Std(folder + "filled.pdf");
  const ChildRun run = InChild([&](int said) {
    LowerTheHardProcessorLimitForGood();
    try {
      PdfForm form = PdfForm::Open(Std(SampleForm()));
      form.SetText(0, "Within the host's limits");
      form.Save(output);
      Say(said, "saved");
    } catch (const PdfFormError &error) {
      Say(said, error.what());
    }
    return 0;
  });
  EXPECT_EQ(run.said, "saved");
  EXPECT_EQ(ReadWithQpdf(QString::fromStdString(output)).fields.value("Name").value,
            QStringLiteral("Within the host's limits"));
}

TEST(PdfFormTest, TheWrittenFileIsNeverReadBack)
{
  // Read back by its path, the written file could be another user's by then: one a folder's other writers
  // renamed over it. The bytes are read back before they are written; the file is opened once, to write.
  const QString folder = MakeTempFolder();
  PdfForm form = PdfForm::Open(Std(SampleForm()));
  form.SetText(0, "Written once");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Closes are watched too: two opens in a row with nothing between would be told as one.
  ASSERT_GE(inotify_add_watch(watch, Std(folder).c_str(), IN_OPEN | IN_CLOSE), 0);
  form.Save(Std(folder + "out.pdf"));
  int opened = 0;
  alignas(inotify_event) char events[16384];
  for (ssize_t got = 0; (got = read(watch, events, sizeof events)) > 0;)
    for (char *at = events; at < events + got;) {
      const auto *event = reinterpret_cast<const inotify_event *>(at);
      opened += (event->mask & IN_OPEN) && event->len > 0 && std::strstr(event->name, "out.pdf") != nullptr;
      at += sizeof(inotify_event) + event->len;
    }
  close(watch);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ReadWithQpdf(folder + "out.pdf").fields.value("Name").value, QStringLiteral("Written once"));
}

TEST(PdfFormTest, AJobsLimitsFollowTheFilesSizeUpToACeiling)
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
    const dxp::PdfJobLimits limits = dxp::PdfJobLimitsFor(c.size);
    EXPECT_EQ(limits.memoryMegabytes, c.megabytes);
    EXPECT_EQ(limits.cpuSeconds, c.seconds);
    EXPECT_EQ(limits.wallSeconds, 3 * c.seconds);
  }
}

TEST(PdfFormLinesTest, NamesValuesAndNumbersAsTheSystemReadsThem)
{
  const PdfFormLines lines({"Name=first", "NAME=second", "no equals sign", "=empty name", "Rate=a=b"});
  EXPECT_EQ(lines.Name(0), "Name");
  EXPECT_EQ(lines.Name(2), "");
  EXPECT_EQ(lines.Value("nAmE"), "first");
  EXPECT_EQ(lines.Value(""), "empty name");
  EXPECT_EQ(lines.Value("Rate"), "a=b");
  EXPECT_EQ(lines.Value("no equals sign"), "");

  EXPECT_EQ(PdfFormLines::Trim("\t\r\n x y \x01"), "x y");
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
  for (const auto &n : numbers)
    EXPECT_EQ(PdfFormLines::WholeNumber(n.text), n.number) << n.text;

  const PdfFormLines::Target radio = PdfFormLines::SplitRadioMarker("Cover_Radio_ 2", "f.pdf");
  EXPECT_EQ(radio.name, "COVER");
  EXPECT_EQ(radio.position, 2);
  const PdfFormLines::Target plain = PdfFormLines::SplitRadioMarker("Cover", "f.pdf");
  EXPECT_EQ(plain.name, "Cover");
  EXPECT_EQ(plain.position, 1);
  EXPECT_THROW(PdfFormLines::SplitRadioMarker("Cover_RADIO_two", "f.pdf"), PdfFormError);
  EXPECT_THROW(PdfFormLines::FieldNumber("Cover", "f.pdf"), PdfFormError);
}

} // namespace
