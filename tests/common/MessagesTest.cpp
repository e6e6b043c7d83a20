/*
 * Checks the message-box functions, each of which builds a TMessageRequest with text, kind and
 * buttons and hands it to the installed handler. TScopedMessageHandler records every request and
 * answers questions from a script consumed in order. With no handler, or with a handler that
 * throws anything at all, a question counts as unanswered: YesNo gives false and YesNoCancel gives
 * mrCancel. Plain boxes with no handler are written to stderr under their caption. Tests that call
 * SetMessageHandler keep the returned handler and put it back.
 */
#include "common/Messages.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

TEST(Messages, BoxesReachTheHandlerWithKindTextAndButtons)
{
  TScopedMessageHandler handler;
  InfoMessage("Saved & done");
  WarningMessage("w");
  ErrorMessage("e");
  DoShowMessage("d", TMsgDlgType::mtWarning);
  const QList<TMessageRequest> &shown = handler.Requests();
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown[0].text, u"Saved & done"); // shown as written
  EXPECT_EQ(shown[0].kind, TMsgDlgType::mtInformation);
  EXPECT_EQ(shown[0].buttons, TMsgDlgButtons::mbOK);
  EXPECT_EQ(shown[1].kind, TMsgDlgType::mtWarning);
  EXPECT_EQ(shown[2].kind, TMsgDlgType::mtError);
  EXPECT_EQ(shown[3].kind, TMsgDlgType::mtWarning);
}

TEST(Messages, QuestionsAnswerFromTheScript)
{
  struct Case {
    QList<TModalResult> script;
    bool yesNo;
    TModalResult yesNoCancel;
  };
  // Each case builds a fresh handler; answers go one per question, so {mrYes, mrCancel} gives Yes,
  // then Cancel.
  const Case cases[] = {
      {{mrYes, mrYes}, true, mrYes},
      {{mrNo, mrNo}, false, mrNo},
      {{mrYes, mrCancel}, true, mrCancel},
      {{}, false, mrCancel}, // nobody answers: No and Cancel
  };
  for (const Case &c : cases) {
    TScopedMessageHandler handler(c.script);
    EXPECT_EQ(YesNo("Save?"), c.yesNo);
    EXPECT_EQ(YesNoCancel("Save changes?"), c.yesNoCancel);
    ASSERT_EQ(handler.Requests().size(), 2);
    EXPECT_EQ(handler.Requests()[0].kind, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(handler.Requests()[0].buttons, TMsgDlgButtons::mbYesNo);
    EXPECT_EQ(handler.Requests()[1].buttons, TMsgDlgButtons::mbYesNoCancel);
  }
}

TEST(Messages, WithoutAHandlerQuestionsAnswerNoAndCancel)
{
  const TMessageHandler saved = SetMessageHandler({});
  // Without a handler the text goes to stderr after its caption, such as "Confirm: ", so stderr is
  // captured and then searched.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(YesNo("Really?"));
  EXPECT_EQ(YesNoCancel("Really?"), mrCancel);
  InfoMessage("Plain note");
  const std::string err = testing::internal::GetCapturedStderr();
  // Restored before the checks, so a failing check cannot leave the handler unset.
  SetMessageHandler(saved);
  EXPECT_NE(err.find("Confirm: Really?"), std::string::npos);
  EXPECT_NE(err.find("Information: Plain note"), std::string::npos);
}

TEST(Messages, ScopedHandlersNestAndRestore)
{
  TScopedMessageHandler outer({mrYes});
  {
    // The inner handler takes over while it lives, and the outer one answers again once it is
    // gone; each records only its own texts.
    TScopedMessageHandler inner({mrNo});
    EXPECT_FALSE(YesNo("inner"));
    EXPECT_EQ(inner.Texts(), QStringList{"inner"});
  }
  EXPECT_TRUE(YesNo("outer"));
  EXPECT_EQ(outer.Texts(), QStringList{"outer"});
}

TEST(Messages, AFailingHandlerCountsAsUnanswered)
{
  // The handler's exception is swallowed: the question ends as Cancel, and the error box returns
  // normally.
  const TMessageHandler saved = SetMessageHandler(
      [](const TMessageRequest &) -> TModalResult { throw std::runtime_error("no display"); });
  EXPECT_EQ(YesNoCancel("x"), mrCancel);
  EXPECT_NO_THROW(ErrorMessage("x"));
  SetMessageHandler(saved);
}

// Whatever a box's handler throws, no message-box function lets it through.
TEST(Messages, NoBoxLetsAnyFailureThrough)
{
  // Includes an int and a plain struct, so the swallowing must cover non-std types as well.
  struct NotAnException {};
  const std::function<void()> throwers[] = {
      [] { throw std::runtime_error("no display"); },
      [] { throw Exception(QStringLiteral("own")); },
      [] { throw 42; },
      [] { throw NotAnException{}; },
  };
  for (const std::function<void()> &thrower : throwers) {
    // Capturing by reference is sound here because this handler is replaced before the loop moves
    // on.
    const TMessageHandler saved = SetMessageHandler([&thrower](const TMessageRequest &) -> TModalResult {
      thrower();
      return mrOk;
    });
    EXPECT_NO_THROW(InfoMessage("x"));
    EXPECT_NO_THROW(WarningMessage("x"));
    EXPECT_NO_THROW(ErrorMessage("x"));
    EXPECT_NO_THROW(DoShowMessage("x", TMsgDlgType::mtError));
    EXPECT_NO_THROW(ExceptionMessage("x", "y", std::runtime_error("z")));
    EXPECT_FALSE(YesNo("x"));
    EXPECT_EQ(YesNoCancel("x"), mrCancel);
    SetMessageHandler(saved);
  }
}

TEST(Messages, ExceptionMessageText)
{
  struct Case {
    QString message, extra;
    QString expected;
  };
  // Layout: the message, a blank line, then " (" plus the exception text plus ")". A blank line
  // and the extra text follow only when the extra text is non-empty.
  const Case cases[] = {
      {"Unable to open the form.", "", "Unable to open the form.\r\n\r\n (File a.afd not found)"},
      {"Unable to open the form.", "Try again.",
       "Unable to open the form.\r\n\r\n (File a.afd not found)\r\n\r\nTry again."},
  };
  for (const Case &c : cases) {
    TScopedMessageHandler handler;
    ExceptionMessage(c.message, c.extra, Exception("File a.afd not found"));
    ASSERT_EQ(handler.Requests().size(), 1);
    EXPECT_EQ(handler.Requests()[0].text, c.expected);
    EXPECT_EQ(handler.Requests()[0].kind, TMsgDlgType::mtError);
  }
  // The text of a std exception is placed the same way as that of the program's own Exception.
  EXPECT_EQ(ExceptionMessageText("m", "", std::runtime_error("std")), u"m\r\n\r\n (std)");
}

TEST(Messages, Captions)
{
  // These captions are also the prefixes seen on stderr when no handler is set.
  EXPECT_EQ(MessageCaption(TMsgDlgType::mtInformation), u"Information");
  EXPECT_EQ(MessageCaption(TMsgDlgType::mtWarning), u"Warning");
  EXPECT_EQ(MessageCaption(TMsgDlgType::mtError), u"Error");
  EXPECT_EQ(MessageCaption(TMsgDlgType::mtConfirmation), u"Confirm");
}

} // namespace
