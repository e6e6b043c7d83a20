// What the caller keeps of an answer about the document: bounded by what the file can hold, and refused
// as damaged beyond it.
#include "platform/pdfprotocol/PdfJobMessage.h"

#include "platform/pdfform/PdfJob.h"

#include <gtest/gtest.h>

#include <string>

using dxp::PdfFormField;
using dxp::PdfFormState;
using dxp::PdfFormStateBound;
using dxp::PdfJobAnswer;
using dxp::PdfJobDamagedAnswer;
using dxp::PdfJobReader;
using dxp::PdfJobWriter;

namespace {

// The body of an answer describing state, past the answer's number.
std::string Body(const PdfFormState &state)
{
  PdfJobWriter writer(PdfJobAnswer::Done);
  WriteFormState(writer, state);
  return writer.Frame().substr(4 + sizeof(int64_t));
}

PdfFormState OneField(size_t nameBytes, size_t options)
{
  PdfFormState state;
  state.pages = 1;
  state.fields.push_back(PdfFormField{std::string(nameBytes, 'n'), dxp::PdfFieldKind::RadioGroup, false, "",
                                      std::vector<std::string>(options, "A")});
  return state;
}

TEST(PdfJobMessageTest, AnAnswerBeyondWhatTheFileCanHoldIsDamaged)
{
  // A file of 2,600 bytes: 68,136 fields and options, 1,090,176 bytes of text (options count one each).
  const PdfFormStateBound bound = PdfFormStateBound::For(2600, 150);
  const std::string longer = "longer names, values and options than the file holds";
  const std::string more = "more fields and options than the file holds";
  const struct {
    const char *title;
    PdfFormState state;
    std::string detail; // empty when the answer is read
  } cases[] = {
      {"at the bound of text", OneField(1090176 - 68135, 68135), ""},
      {"a byte of text beyond", OneField(1090176 - 68135 + 1, 68135), longer},
      {"an option beyond", OneField(0, 68136), more},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const std::string body = Body(c.state);
    PdfJobReader reader(body);
    if (c.detail.empty()) {
      EXPECT_EQ(ReadFormState(reader, bound).fields.front().options.size(),
                c.state.fields.front().options.size());
      continue;
    }
    try {
      ReadFormState(reader, bound);
      ADD_FAILURE() << "read";
    } catch (const PdfJobDamagedAnswer &damaged) {
      EXPECT_EQ(damaged.Cause(),
                "the program that does the PDF work sent a damaged answer (" + c.detail + ")");
      EXPECT_EQ(std::string(damaged.what()),
                "The program that does the PDF work sent a damaged answer (" + c.detail + ")");
    }
  }
}

TEST(PdfJobMessageTest, WhatTheCallerAddsGrowsTheBound)
{
  PdfFormStateBound bound = PdfFormStateBound::For(2600, 150);
  const std::string body = Body(OneField(2 << 20, 70000));
  PdfJobReader before(body);
  EXPECT_THROW(ReadFormState(before, bound), PdfJobDamagedAnswer);
  bound.Allow(70000, 2 << 20);
  EXPECT_LE(body.size() + sizeof(int64_t), bound.FrameBytes());
  PdfJobReader after(body);
  EXPECT_EQ(ReadFormState(after, bound).fields.front().name.size(), size_t(2 << 20));
}

TEST(PdfJobMessageTest, AnAnswerWithinTheBoundTakesLessThanTheJobMayUse)
{
  for (const size_t size : {size_t(0), size_t(1) << 20, size_t(40) << 20, size_t(256) << 20}) {
    SCOPED_TRACE(size);
    const size_t memory = dxp::PdfJobLimitsFor(size).memoryMegabytes;
    const PdfFormStateBound bound = PdfFormStateBound::For(size, memory);
    // The frame, and what the caller keeps of it: a field or an option takes at most 128 bytes.
    EXPECT_LE(bound.FrameBytes() + 128 * bound.entries + bound.textBytes, memory << 20);
  }
}

TEST(PdfJobMessageTest, ATruncatedAnswerIsDamaged)
{
  const std::string body = Body(OneField(10, 3));
  PdfJobReader reader(std::string_view(body).substr(0, body.size() - 1));
  try {
    ReadFormState(reader, PdfFormStateBound::For(2600, 150));
    ADD_FAILURE() << "read";
  } catch (const PdfJobDamagedAnswer &damaged) {
    EXPECT_STREQ(damaged.what(), "The program that does the PDF work sent a damaged answer");
  }
}

} // namespace
