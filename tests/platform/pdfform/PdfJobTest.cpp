// The caller's side of a job, bounded whatever the program beside the layer does. A stand-in that lies
// (StandInPdfJob.cpp) is put beside a copy of libfieldpress, which a driver of the test's loads and fills
// through in a process of its own; the kernel says what that process and the stand-in it waited for used.
#include "platform/pdfform/PdfJob.h"
#include "platform/pdfform/PdfForm.h"
#include "platform/pdfprotocol/PdfJobMessage.h"

#include "FormFixtures.h"
#include "LimitRefusal.h"
#include "PdfReaders.h"
#include "TestEnv.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// What the limits allow beyond the job's wall-clock limit: the driver's start, and the end of the job.
constexpr double kMarginSeconds = 3;

struct DriverRun {
  std::string said;
  double wallSeconds = 0;
  double peakMegabytes = 0;
};

class PdfJobTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(DX_FIELDPRESS_LIBRARY), fFolder + QStringLiteral("libfieldpress.so.1")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DX_STAND_IN_PDFJOB), fFolder + QStringLiteral("dxpdfjob")));
    dxtest::WriteFileBytes(fInput, "%PDF-1.4 read by no one but the stand-in\n");
  }

  // Fills the input through the copy, the stand-in behaving as mode says.
  DriverRun Fill(const std::string &mode) const
  {
    std::vector<std::string> environment;
    for (char **variable = environ; *variable; ++variable)
      environment.emplace_back(*variable);
    environment.push_back("DX_STAND_IN_PDFJOB=" + mode);
    std::vector<char *> variables;
    for (std::string &variable : environment)
      variables.push_back(variable.data());
    variables.push_back(nullptr);
    std::string driver = DX_PDFJOB_DRIVER;
    std::string library = (fFolder + QStringLiteral("libfieldpress.so.1")).toStdString();
    std::string input = Input();
    std::string output = (fFolder + QStringLiteral("out.pdf")).toStdString();
    char *arguments[] = {driver.data(), library.data(), input.data(), output.data(), nullptr};

    DriverRun run;
    int said[2] = {-1, -1};
    if (pipe2(said, O_CLOEXEC) != 0)
      return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, driver.c_str(), &actions, nullptr, arguments, variables.data());
    posix_spawn_file_actions_destroy(&actions);
    close(said[1]);
    if (spawned == 0) {
      char buffer[4096];
      for (ssize_t got = 0; (got = read(said[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, static_cast<size_t>(got));
      int status = 0;
      rusage usage{};
      wait4(child, &status, 0, &usage);
      run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    close(said[0]);
    return run;
  }

  std::string Input() const { return fInput.toStdString(); }
  std::string Refused() const { return "3\nUnable to read the PDF file \"" + Input() + "\": "; }

  QString fFolder = dxtest::MakeTempFolder(QStringLiteral("job"));
  QString fInput = fFolder + QStringLiteral("input.pdf");
  dxp::PdfJobLimits fLimits = dxp::PdfJobLimitsFor(QFile(fInput).size());
};

TEST_F(PdfJobTest, AJobStoppedByTheWallClockSaysSoAndOneStoppedByItsLimitBlamesTheFile)
{
  // The wall clock stops a job whose program never answers: the file is not said to be at fault, since a
  // busy computer can make honest work late.
  const DriverRun silent = Fill("silent");
  EXPECT_EQ(silent.said, Refused() + dxtest::kOutOfItsTime + "\n");
  EXPECT_LT(silent.wallSeconds, fLimits.wallSeconds + kMarginSeconds);

  const DriverRun outOfTime = Fill("out-of-time");
  EXPECT_EQ(outOfTime.said, Refused() + dxtest::kOverItsLimits + "\n");
}

TEST_F(PdfJobTest, AProgramThatFloodsItsStandardErrorIsStoppedByTheWallClock)
{
  // The time counts from the request, whatever the caller spends reading the flood.
  const DriverRun run = Fill("flood");
  EXPECT_EQ(run.said, Refused() + dxtest::kOutOfItsTime + "\n");
  EXPECT_LT(run.wallSeconds, fLimits.wallSeconds + kMarginSeconds);
  EXPECT_LT(run.peakMegabytes, 2.0 * static_cast<double>(fLimits.memoryMegabytes));
}

TEST_F(PdfJobTest, AnAnswerLongerThanTheFileAllowsIsRefusedBeforeItIsRead)
{
  // 149 MB of radio options about a file of a few bytes: refused from the frame's length.
  const DriverRun run = Fill("huge-options");
  EXPECT_EQ(run.said, Refused() +
                          "the program that does the PDF work sent a damaged answer (of 149 MB, where at "
                          "most 4 MB may come)\n");
  EXPECT_LT(run.wallSeconds, fLimits.wallSeconds + kMarginSeconds);
  EXPECT_LT(run.peakMegabytes, 2.0 * static_cast<double>(fLimits.memoryMegabytes));
}

TEST_F(PdfJobTest, AnAnswerThatStallsHoldsOnlyTheBytesThatCame)
{
  const DriverRun answered = Fill("answers");
  ASSERT_EQ(answered.said, "0\n\n");
  EXPECT_EQ(dxtest::ReadFileBytes(fFolder + QStringLiteral("out.pdf")),
            QByteArray("%PDF-1.4 written by the stand-in\n"));

  // A Write answer of 149 MB, within what the job's memory could make, of which a megabyte comes.
  const DriverRun stalled = Fill("stalled-answer");
  EXPECT_EQ(stalled.said.rfind(Refused(), 0), 0u) << stalled.said;
  EXPECT_LT(stalled.wallSeconds, fLimits.wallSeconds + kMarginSeconds);
  EXPECT_LT(stalled.peakMegabytes, answered.peakMegabytes + 32);
}

TEST(PdfJobBoundTest, WhatTheCallerPutsInTheDocumentIsNotCountedAgainstTheFile)
{
  // More text than a file of this size may describe, all of it the caller's own, asked about again after a
  // flattening: the added field's name and value alone are more, and field 0's value adds half as much again.
  // No more than that: the job's work grows with the text, and must fit a busy machine.
  const QString input = dxtest::SampleForm();
  const size_t size = static_cast<size_t>(QFile(input).size());
  const std::string text(size_t(640) << 10, 'n');
  ASSERT_GT(2 * text.size(),
            dxp::PdfFormStateBound::For(size, dxp::PdfJobLimitsFor(size).memoryMegabytes).textBytes);
  dxp::PdfForm form = dxp::PdfForm::Open(input.toStdString());
  ASSERT_TRUE(form.AddTextField(1, dxp::PdfPixelRect{10, 10, 200, 30}, "Added" + text, text));
  form.SetText(0, text);
  form.FlattenPages(3, 3);
  const std::optional<int> added = form.FindField("Added" + text);
  ASSERT_TRUE(added);
  EXPECT_EQ(form.FieldValue(*added), text);
  EXPECT_EQ(form.FieldValue(0), text);
}

} // namespace
