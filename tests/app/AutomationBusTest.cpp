// The automation objects on a session bus of the test's own (the test runs inside dbus-run-session):
// the frame and the server live in this process, the clients are dxauto processes with connections of
// their own.
#include "app/ComServer.h"
#include "app/DBusService.h"
#include "app/DextrelMain.h"

#include "AutomationClient.h"
#include "ProgramTestSupport.h"
#include "common/Messages.h"
#include "dbf/CBDatabase.h"
#include "dbf/DBRecords.h"
#include "forms/FormMapRecord.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using dxtest::TAutomationClient;

// The bus name that the server registers and that the calls below address.
const QString Service = QStringLiteral("com.quillmere.Dextrel");

// Every interface, member and argument of the automation interface in an XML text, one line each.
QStringList InterfaceLines(const QString &xml)
{
  QStringList lines;
  QXmlStreamReader reader(xml);
  // This flag is set at each interface element. Methods and arguments after it are kept only while
  // the last interface seen starts with the automation interface's name, so the standard
  // interfaces are dropped.
  bool ours = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (!reader.isStartElement())
      continue;
    const auto attribute = [&reader](const char *name) {
      return reader.attributes().value(QLatin1String(name)).toString();
    };
    if (reader.name() == u"interface")
      ours = attribute("name").startsWith(dxbus::ObjectInterface);
    if (!ours)
      continue;
    // Each start element inside gives one line: the element's name, then its name, type and
    // direction attributes, each empty where absent. A change of order, type or direction
    // therefore shows up as a different list.
    lines << reader.name().toString() + u' ' + attribute("name") + u' ' + attribute("type") + u' ' +
                 attribute("direction");
  }
  return lines;
}

// A call from a connection of this process that is not the server's; the server answers meanwhile.
QDBusMessage CallFromOutside(const QDBusMessage &message)
{
  // A second, named connection, so the call travels over the bus from a client other than the
  // server's own connection.
  QDBusConnection probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
  QDBusPendingCall call = probe.asyncCall(message);
  const QDeadlineTimer deadline(30000);
  // The server lives in this thread, so events must be processed while waiting or it could never
  // answer; the wait gives up after 30 seconds.
  while (!call.isFinished() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return call.reply();
}

class AutomationBus : public ::testing::Test {
protected:
  AutomationBus()
  {
    // Records each data file the frame is asked to view, with " new" added when it is opened as
    // new.
    TDextrelMain::SetViewFormHandler(
        [this](TDextrelMain &, const QString &, const QString &, bool openingNew, const QString &dataFile) {
          fViewed << dataFile + (openingNew ? QStringLiteral(" new") : QString());
        });
    QString error;
    // A failure to serve is reported with its error text, but the fixture is still built.
    EXPECT_TRUE(fServer.Serve(error)) << error.toStdString();
    fFrame = std::make_unique<TDextrelMain>(&fServer, QStringList{QStringLiteral("/NOQSM")});
    fFrame->show();
    QCoreApplication::processEvents();
  }
  ~AutomationBus() override
  {
    // The static handler captures this, so the frame goes first and the handler is cleared before
    // fViewed and the server are destroyed.
    fFrame.reset();
    TDextrelMain::SetViewFormHandler({});
  }

  QString DataFolder() const { return fFolders.program + QStringLiteral("Data/"); }

  // A form map in the data folder with these form IDs and titles.
  void WriteFormMap(const QList<std::pair<QString, QString>> &forms) const
  {
    // The data folder may not exist yet in fresh program folders.
    QDir().mkpath(DataFolder());
    TCBDatabase store;
    CreateFormMapTable(store, DataFolder());
    TDBRecords map(store, DataFolder(), kFormMapTable);
    for (const auto &[id, title] : forms) {
      auto record = std::make_unique<TFormMapRecord>();
      record->SetFormName(id);
      record->SetLongName(title);
      map.Add(std::move(record));
    }
  }

  // Members are initialised in declaration order, so this one comes first and the program folders
  // exist before the server and the frame are built.
  const dxtest::TProgramFolders fFolders;
  TComServer fServer{TStartMode::smStandalone};
  std::unique_ptr<TDextrelMain> fFrame;
  QStringList fViewed;
};

QString ObjectOf(const QString &answer)
{
  // Answers look like "object /path", and the second space-separated word is the object's path.
  EXPECT_TRUE(answer.startsWith(QStringLiteral("object "))) << answer.toStdString();
  return answer.section(u' ', 1);
}

TEST_F(AutomationBus, ServesTheFrozenInterfaceFile)
{
  TAutomationClient client;
  const QString object = ObjectOf(client.Send(QStringLiteral("create")));
  const QDBusMessage introspection = CallFromOutside(QDBusMessage::createMethodCall(
      Service, object, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
  const QStringList frozen = InterfaceLines(QString::fromUtf8(dxtest::ReadFileBytes(
      dxtest::SourceDir() + QStringLiteral("/app/com.quillmere.Dextrel.IqvlDextrelAuto.xml"))));
  // Guards against an empty or unreadable file, whose empty list would otherwise match an empty
  // introspection.
  ASSERT_GT(frozen.size(), 20);
  EXPECT_EQ(InterfaceLines(introspection.arguments().value(0).toString()), frozen);

  // Every member answers the file's argument types with the file's results; other arguments are refused.
  const QString dataFile = fFolders.program + QStringLiteral("saved.afd");
  // A data file that exists, for OpenForm and OpenFormNew to name.
  dxtest::WriteFileBytes(dataFile, "DX 101\r\n");
  struct Case {
    const char *member;
    QVariantList arguments;
    const char *results;
  };
  // results is the reply's D-Bus signature, so SelectForm answers a boolean and two strings.
  const Case cases[] = {
      {"OpenForm", {dataFile}, ""},
      {"OpenFormNew", {dataFile}, ""},
      {"SelectForm", {QStringLiteral("DX 1"), QStringLiteral("Old")}, "bss"},
      {"NewForm", {}, ""},
      {"SetOneFormOnlyView", {}, ""},
      {"GetFormNameByID", {QString()}, "s"},
      {"SavedFormPath", {}, "s"},
      {"Advise", {}, ""},
      {"Unadvise", {}, ""},
  };
  TScopedMessageHandler boxes;
  for (const Case &c : cases) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, object, dxbus::ObjectInterface,
                                                       QString::fromLatin1(c.member));
    call.setArguments(c.arguments);
    const QDBusMessage reply = CallFromOutside(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << c.member << " " << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.signature(), QString::fromLatin1(c.results)) << c.member;
    // The same call with one extra integer must be refused by the bus layer before the member
    // runs.
    call.setArguments(c.arguments + QVariantList{42});
    EXPECT_EQ(CallFromOutside(call).errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))
        << c.member;
  }
  // Only the two correctly typed open calls reached the view handler, the second marked as new;
  // the refused calls with an extra argument never did.
  EXPECT_EQ(fViewed, (QStringList{dataFile, dataFile + QStringLiteral(" new")}));
  EXPECT_EQ(client.Send(QStringLiteral("release ") + object), QStringLiteral("released"));
  // Releasing the only object leaves the server with none.
  EXPECT_EQ(fServer.ObjectCount(), 0);
}

TEST_F(AutomationBus, EventsReachOnlyTheClientOfTheObjectCreatedOrCalledLast)
{
  TAutomationClient first;
  TAutomationClient second;
  // Both clients advise, yet the event target is only whichever object was created or called last.
  const QString firstObject = ObjectOf(first.Send(QStringLiteral("create")));
  EXPECT_EQ(first.Send(QStringLiteral("call ") + firstObject + QStringLiteral(" Advise")),
            QStringLiteral("reply"));
  const QString secondObject = ObjectOf(second.Send(QStringLiteral("create")));
  EXPECT_EQ(second.Send(QStringLiteral("call ") + secondObject + QStringLiteral(" Advise")),
            QStringLiteral("reply"));

  // Created last: the second client hears the close.
  fFrame->FormClosingTrigger();
  EXPECT_EQ(second.TakeEvents(1),
            QStringList{QStringLiteral("signal ") + secondObject + QStringLiteral(" OnDXFormClose")});

  // Called last: the first client hears the save, and never heard the close.
  const QString rating = DataFolder() + QStringLiteral("Rating/");
  // This call makes the first object the last one called. The rating folder is named here but not
  // created.
  EXPECT_EQ(first.Send(QStringLiteral("call ") + firstObject + QStringLiteral(" SavedFormPath")),
            QStringLiteral("reply \"") + rating + u'"');
  EXPECT_FALSE(QFileInfo::exists(rating));
  fFrame->FormSaveTrigger(rating + QStringLiteral("DX1.afd"));
  EXPECT_EQ(first.TakeEvents(1),
            QStringList{QStringLiteral("signal ") + firstObject + QStringLiteral(" OnDXNewFormSaved \"") +
                        rating + QStringLiteral("DX1.afd\"")});

  // Released: nobody hears the next close, until the second client calls again.
  EXPECT_EQ(first.Send(QStringLiteral("release ") + firstObject), QStringLiteral("released"));
  // The first object, now released, was the target, so this close reaches nobody; the second
  // client's next events hold only the save.
  fFrame->FormClosingTrigger();
  // Any call makes the second object the target again.
  EXPECT_EQ(second.Send(QStringLiteral("call ") + secondObject + QStringLiteral(" GetFormNameByID \"\"")),
            QStringLiteral("reply \"\""));
  fFrame->FormSaveTrigger(QStringLiteral("/x.afd"));
  EXPECT_EQ(second.TakeEvents(1), QStringList{QStringLiteral("signal ") + secondObject +
                                              QStringLiteral(" OnDXNewFormSaved \"/x.afd\"")});

  // A client leaving the bus releases its object, and its events go nowhere.
  const QString thirdObject = ObjectOf(first.Send(QStringLiteral("create")));
  EXPECT_EQ(first.Send(QStringLiteral("call ") + thirdObject + QStringLiteral(" Advise")),
            QStringLiteral("reply"));
  first.Leave();
  // The server learns of the departed client through bus events. These are processed for up to 10
  // seconds, until only the second client's object remains.
  const QDeadlineTimer deadline(10000);
  while (fServer.ObjectCount() > 1 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(fServer.ObjectCount(), 1);
  // The third object was the target and is gone, so this close goes nowhere.
  fFrame->FormClosingTrigger();
  // Calling again makes the second object the target and, as the next check shows, puts the frame
  // in client mode.
  EXPECT_EQ(second.Send(QStringLiteral("call ") + secondObject + QStringLiteral(" SetOneFormOnlyView")),
            QStringLiteral("reply"));
  EXPECT_TRUE(fFrame->ClientIsTarvokin());
  // Exit in client mode with no form window open is a close for the rating suite.
  fFrame->mnuExitClick();
  EXPECT_EQ(second.TakeEvents(1),
            QStringList{QStringLiteral("signal ") + secondObject + QStringLiteral(" OnDXFormClose")});
  // The first client left the bus and never received either close.
  EXPECT_TRUE(first.TakeEvents().isEmpty());
}

TEST_F(AutomationBus, OneEventClientPerObject)
{
  TAutomationClient owner;
  TAutomationClient other;
  const QString object = ObjectOf(owner.Send(QStringLiteral("create")));
  const QString advise = QStringLiteral("call ") + object + QStringLiteral(" Advise");
  const QString unadvise = QStringLiteral("call ") + object + QStringLiteral(" Unadvise");
  // Unadvise before any Advise is refused. Error answers read "error <name>: <message>", so the
  // part before the first colon is the error name.
  EXPECT_EQ(other.Send(unadvise).section(u':', 0, 0),
            QStringLiteral("error com.quillmere.Dextrel.Error.NoConnection"));
  EXPECT_EQ(owner.Send(advise), QStringLiteral("reply"));
  // An object holds one event client, so a second Advise is refused, even from the client already
  // advised.
  EXPECT_EQ(owner.Send(advise).section(u':', 0, 0),
            QStringLiteral("error com.quillmere.Dextrel.Error.CannotConnect"));
  EXPECT_EQ(other.Send(advise).section(u':', 0, 0),
            QStringLiteral("error com.quillmere.Dextrel.Error.CannotConnect"));
  // Only the advised client may unadvise.
  EXPECT_EQ(other.Send(unadvise).section(u':', 0, 0),
            QStringLiteral("error com.quillmere.Dextrel.Error.NoConnection"));
  EXPECT_EQ(owner.Send(unadvise), QStringLiteral("reply"));
  // No one is advised, so this close is heard by no one.
  fFrame->FormClosingTrigger();
  EXPECT_EQ(other.Send(advise), QStringLiteral("reply"));
  fFrame->FormClosingTrigger();
  // Only the close after the other client's Advise reaches it; the earlier close was not kept for
  // it.
  EXPECT_EQ(other.TakeEvents(1),
            QStringList{QStringLiteral("signal ") + object + QStringLiteral(" OnDXFormClose")});
  EXPECT_TRUE(owner.TakeEvents().isEmpty());
}

TEST_F(AutomationBus, CancelledSelectionReturnsTheInputsWhileOthersAreServed)
{
  TAutomationClient chooser;
  TAutomationClient other;
  const QString object = ObjectOf(chooser.Send(QStringLiteral("create")));
  const QString otherObject = ObjectOf(other.Send(QStringLiteral("create")));
  QString servedMeanwhile;
  // This runs while SelectForm waits for an answer to its question. The other client's call is
  // sent from inside it and must be answered before the question returns, and the question itself
  // is then left unanswered.
  const TMessageHandler previous = SetMessageHandler([&](const TMessageRequest &request) {
    servedMeanwhile = other.Send(QStringLiteral("call ") + otherObject + QStringLiteral(" SavedFormPath"));
    return UnansweredResult(request.buttons);
  });
  EXPECT_EQ(
      chooser.Send(QStringLiteral("call ") + object + QStringLiteral(" SelectForm \"DX 7\" \"Old Title\"")),
      QStringLiteral("reply false \"DX 7\" \"Old Title\""));
  // Restores the handler that was in place before, for the tests that follow.
  SetMessageHandler(previous);
  // The other client was served while the question was still open.
  EXPECT_EQ(servedMeanwhile, QStringLiteral("reply \"") + DataFolder() + QStringLiteral("Rating/\""));
}

TEST_F(AutomationBus, FormNamesComeFromTheFormMap)
{
  TAutomationClient client;
  const QString object = ObjectOf(client.Send(QStringLiteral("create")));
  const QString lookUp = QStringLiteral("call ") + object + QStringLiteral(" GetFormNameByID ");
  // No form map at all: an empty ID never opens it.
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"\"")), QStringLiteral("reply \"\""));

  WriteFormMap({{QStringLiteral("DX 9"), QStringLiteral("Short Form")},
                {QStringLiteral("DX 101"), QStringLiteral("Personal Auto Application")}});
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"DX 9\"")), QStringLiteral("reply \"Short Form\""));
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"DX 101\"")),
            QStringLiteral("reply \"Personal Auto Application\""));
  // An ID missing from the map answers an empty title, not an error.
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"DX 77\"")), QStringLiteral("reply \"\""));

  // A form map file that is not a table makes the lookup fail with the Unexpected error, whose
  // message names the table file.
  dxtest::WriteFileBytes(DataFolder() + kFormMapTable, "not a table");
  const QString failure = client.Send(lookUp + QStringLiteral("\"DX 9\""));
  EXPECT_TRUE(failure.startsWith(QStringLiteral("error com.quillmere.Dextrel.Error.Unexpected: ")))
      << failure.toStdString();
  EXPECT_TRUE(failure.contains(DataFolder() + kFormMapTable)) << failure.toStdString();
}

} // namespace
