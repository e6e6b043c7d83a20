// The automation objects on a session bus of the test's own (the test runs inside dbus-run-session):
// the frame and the server live in this process, the clients are dxauto processes with connections of
// their own.
#include "app/automation/AutomationServer.h"
#include "app/automation/BusService.h"
#include "app/commands/CommandLayer.h"
#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"

#include "AutomationClient.h"
#include "ProgramTestSupport.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "dbf/CBDatabase.h"
#include "dbf/DBRecords.h"
#include "forms/FormMapRecord.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using dxtest::ObjectOf;
using dxtest::TAutomationClient;

const QString Service = QStringLiteral("com.quillmere.Dextrel");

// Every interface, member and argument of the automation interface in an XML text, one line each.
QStringList InterfaceLines(const QString &xml)
{
  QStringList lines;
  QXmlStreamReader reader(xml);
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
    lines << reader.name().toString() + u' ' + attribute("name") + u' ' + attribute("type") + u' ' +
                 attribute("direction");
  }
  return lines;
}

// A call from a connection of this process that is not the server's; the server answers meanwhile.
QDBusMessage CallFromOutside(const QDBusMessage &message)
{
  QDBusConnection probe = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe"));
  QDBusPendingCall call = probe.asyncCall(message);
  const QDeadlineTimer deadline(30000);
  while (!call.isFinished() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return call.reply();
}

// An object created from that connection; its members answer only calls from there.
QString CreateFromOutside()
{
  const QDBusMessage reply = CallFromOutside(QDBusMessage::createMethodCall(
      Service, dxbus::FactoryPath, dxbus::FactoryInterface, QStringLiteral("CreateObject")));
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

// The introspection data of a path, asked from that connection.
QString IntrospectFromOutside(const QString &path)
{
  return CallFromOutside(QDBusMessage::createMethodCall(Service, path,
                                                        QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                        QStringLiteral("Introspect")))
      .arguments()
      .value(0)
      .toString();
}

class AutomationBus : public ::testing::Test {
protected:
  AutomationBus()
  {
    InstallCommandLayer();
    TDextrelMain::SetViewFormHandler(
        [this](TDextrelMain &, const QString &, const QString &, bool openingNew, const QString &dataFile) {
          fViewed << dataFile + (openingNew ? QStringLiteral(" new") : QString());
        });
    QString error;
    EXPECT_TRUE(fServer.Serve(error)) << error.toStdString();
    fFrame = std::make_unique<TDextrelMain>([this] { return fServer.MayTerminate(); },
                                            QStringList{QStringLiteral("/NOQSM")});
    fFrame->show();
    QCoreApplication::processEvents();
  }
  ~AutomationBus() override
  {
    fFrame.reset();
    TDextrelMain::SetViewFormHandler({});
    UninstallCommandLayer();
  }

  QString DataFolder() const { return fFolders.DataFolder(); }

  // A form map in the data folder with these form IDs and titles.
  void WriteFormMap(const QList<std::pair<QString, QString>> &forms) const
  {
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

  const dxtest::TProgramFolders fFolders;
  TComServer fServer{TStartMode::smStandalone};
  std::unique_ptr<TDextrelMain> fFrame;
  QStringList fViewed;
};

// The dxauto command calling a member, with its arguments as dxauto reads them.
QString Call(const QString &object, const QString &memberAndArguments)
{
  return QStringLiteral("call ") + object + u' ' + memberAndArguments;
}

// The line dxauto prints for an event of the object.
QStringList Event(const QString &object, const QString &eventAndArguments)
{
  return {QStringLiteral("signal ") + object + u' ' + eventAndArguments};
}

// The error name of a failed call's answer.
QString ErrorName(const QString &answer)
{
  return answer.section(u':', 0, 0).section(u' ', 1);
}

TEST_F(AutomationBus, ServesTheFrozenInterfaceFile)
{
  const QString object = CreateFromOutside();
  const QStringList frozen = InterfaceLines(QString::fromUtf8(dxtest::ReadFileBytes(
      dxtest::SourceDir() + QStringLiteral("/app/automation/com.quillmere.Dextrel.IqvlDextrelAuto.xml"))));
  ASSERT_GT(frozen.size(), 20);
  EXPECT_EQ(InterfaceLines(IntrospectFromOutside(object)), frozen);

  // Every member answers the file's argument types with the file's results; other arguments are refused.
  const QString dataFile = fFolders.program + QStringLiteral("saved.afd");
  dxtest::WriteFileBytes(dataFile, "DX 101\r\n");
  struct Case {
    const char *member;
    QVariantList arguments;
    const char *results;
  };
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
  fFolders.UseSampleData();
  TScopedMessageHandler boxes;
  const TScopedDialogScript dialogs;
  fFrame->AppInfo()->InitiateAppLog();
  for (const Case &c : cases) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, object, dxbus::ObjectInterface,
                                                       QString::fromLatin1(c.member));
    call.setArguments(c.arguments);
    const QDBusMessage reply = CallFromOutside(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << c.member << " " << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.signature(), QString::fromLatin1(c.results)) << c.member;
    call.setArguments(c.arguments + QVariantList{42});
    EXPECT_EQ(CallFromOutside(call).errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))
        << c.member;
  }
  EXPECT_EQ(fViewed, (QStringList{dataFile, dataFile + QStringLiteral(" new")}));
  // Each member of the interface, not the event connection, writes its line to the log.
  QStringList log;
  fFrame->AppInfo()->LoggerObj()->LogToStrings(log, false);
  QStringList memberLines;
  for (const QString &line : log) {
    if (const qsizetype at = line.indexOf(QStringLiteral("OLE Automation: ")); at >= 0)
      memberLines << line.mid(at + 16);
  }
  EXPECT_EQ(
      memberLines,
      (QStringList{QStringLiteral("OpenForm -> ") + dataFile, QStringLiteral("OpenFormNew -> ") + dataFile,
                   QStringLiteral("SelectForm -> DX 1/Old"), QStringLiteral("NewForm"),
                   QStringLiteral("SetOneFormOnlyView"), QStringLiteral("GetFormNameByID -> "),
                   QStringLiteral("Get_SavedFormPath")}));
  const QDBusMessage release = CallFromOutside(
      QDBusMessage::createMethodCall(Service, object, dxbus::ObjectInterface, QStringLiteral("Release")));
  EXPECT_EQ(release.type(), QDBusMessage::ReplyMessage) << release.errorMessage().toStdString();
  EXPECT_EQ(fServer.ObjectCount(), 0);
}

TEST_F(AutomationBus, EventsReachOnlyTheClientOfTheObjectCreatedOrCalledLast)
{
  TAutomationClient first;
  TAutomationClient second;
  const QString firstObject = ObjectOf(first.Send(QStringLiteral("create")));
  EXPECT_EQ(first.Send(Call(firstObject, QStringLiteral("Advise"))), QStringLiteral("reply"));
  const QString secondObject = ObjectOf(second.Send(QStringLiteral("create")));
  EXPECT_EQ(second.Send(Call(secondObject, QStringLiteral("Advise"))), QStringLiteral("reply"));

  // Created last: the second client hears the close.
  fFrame->FormClosingTrigger();
  EXPECT_EQ(second.TakeEvents(1), Event(secondObject, QStringLiteral("OnDXFormClose")));

  // Called last: the first client hears the save, and never heard the close.
  const QString rating = DataFolder() + QStringLiteral("Rating/");
  EXPECT_EQ(first.Send(Call(firstObject, QStringLiteral("SavedFormPath"))),
            QStringLiteral("reply \"") + rating + u'"');
  EXPECT_FALSE(QFileInfo::exists(rating));
  fFrame->FormSaveTrigger(rating + QStringLiteral("DX1.afd"));
  EXPECT_EQ(first.TakeEvents(1),
            Event(firstObject, QStringLiteral("OnDXNewFormSaved \"") + rating + QStringLiteral("DX1.afd\"")));

  // Released: nobody hears the next close, until the second client calls again.
  EXPECT_EQ(first.Send(QStringLiteral("release ") + firstObject), QStringLiteral("released"));
  fFrame->FormClosingTrigger();
  EXPECT_EQ(second.Send(Call(secondObject, QStringLiteral("GetFormNameByID \"\""))),
            QStringLiteral("reply \"\""));
  fFrame->FormSaveTrigger(QStringLiteral("/x.afd"));
  EXPECT_EQ(second.TakeEvents(1), Event(secondObject, QStringLiteral("OnDXNewFormSaved \"/x.afd\"")));

  // A client leaving the bus releases its object, and its events go nowhere.
  const QString thirdObject = ObjectOf(first.Send(QStringLiteral("create")));
  EXPECT_EQ(first.Send(Call(thirdObject, QStringLiteral("Advise"))), QStringLiteral("reply"));
  first.Leave();
  const QDeadlineTimer deadline(10000);
  while (fServer.ObjectCount() > 1 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(fServer.ObjectCount(), 1);
  fFrame->FormClosingTrigger();
  EXPECT_EQ(second.Send(Call(secondObject, QStringLiteral("SetOneFormOnlyView"))), QStringLiteral("reply"));
  EXPECT_TRUE(fFrame->ClientIsTarvokin());
  // Exit in client mode with no form window open is a close for the rating suite.
  fFrame->mnuExitClick();
  EXPECT_EQ(second.TakeEvents(1), Event(secondObject, QStringLiteral("OnDXFormClose")));
  EXPECT_TRUE(first.TakeEvents().isEmpty());
}

TEST_F(AutomationBus, OneEventClientPerObject)
{
  TAutomationClient owner;
  const QString object = ObjectOf(owner.Send(QStringLiteral("create")));
  const QString advise = Call(object, QStringLiteral("Advise"));
  const QString unadvise = Call(object, QStringLiteral("Unadvise"));
  EXPECT_EQ(ErrorName(owner.Send(unadvise)), QStringLiteral("com.quillmere.Dextrel.Error.NoConnection"));
  EXPECT_EQ(owner.Send(advise), QStringLiteral("reply"));
  EXPECT_EQ(ErrorName(owner.Send(advise)), QStringLiteral("com.quillmere.Dextrel.Error.CannotConnect"));
  EXPECT_EQ(owner.Send(unadvise), QStringLiteral("reply"));
  EXPECT_EQ(ErrorName(owner.Send(unadvise)), QStringLiteral("com.quillmere.Dextrel.Error.NoConnection"));
  // Not connected: this close goes nowhere, the one after the next Advise arrives alone.
  fFrame->FormClosingTrigger();
  EXPECT_EQ(owner.Send(advise), QStringLiteral("reply"));
  fFrame->FormClosingTrigger();
  EXPECT_EQ(owner.TakeEvents(1), Event(object, QStringLiteral("OnDXFormClose")));
}

// An object belongs to the client that created it. Another client that calls one of its members gets
// the interface's error and changes nothing: no form opens, no file goes, no dialog shows, no log line
// is written, the object stays, its events stay free for its creator and keep going where they went.
TEST_F(AutomationBus, MembersAnswerTheirCreatorOnly)
{
  TDextrelMain::SetViewFormHandler({});
  fFolders.UseSampleData();
  TScopedMessageHandler boxes;
  const TScopedDialogScript dialogs;
  fFrame->AppInfo()->InitiateAppLog();
  TAutomationClient owner;
  TAutomationClient stranger;
  const QString object = ObjectOf(owner.Send(QStringLiteral("create")));
  const QString strangersOwn = ObjectOf(stranger.Send(QStringLiteral("create")));
  EXPECT_EQ(stranger.Send(Call(strangersOwn, QStringLiteral("Advise"))), QStringLiteral("reply"));

  const QString prepared =
      dxtest::MakeTempFolder(QStringLiteral("client")) + QStringLiteral("Prepared 7.afd");
  ASSERT_TRUE(
      QFile::copy(DataFolder() + QStringLiteral("Saved Forms/Okonkwo Auto Application.afd"), prepared));
  const QString unexpected = QStringLiteral("com.quillmere.Dextrel.Error.Unexpected");
  const QString noConnection = QStringLiteral("com.quillmere.Dextrel.Error.NoConnection");
  const struct {
    QString call;
    QString error;
  } cases[] = {
      {QStringLiteral("OpenForm \"") + prepared + u'"', unexpected},
      {QStringLiteral("OpenFormNew \"") + prepared + u'"', unexpected},
      {QStringLiteral("SelectForm \"DX 1\" \"Old\""), unexpected},
      {QStringLiteral("NewForm"), unexpected},
      {QStringLiteral("SetOneFormOnlyView"), unexpected},
      {QStringLiteral("GetFormNameByID \"DX 101\""), unexpected},
      {QStringLiteral("SavedFormPath"), unexpected},
      {QStringLiteral("Unadvise"), noConnection},
      {QStringLiteral("Advise"), unexpected},
      {QStringLiteral("Release"), unexpected},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ErrorName(stranger.Send(Call(object, c.call))), c.error) << c.call.toStdString();

  EXPECT_TRUE(QFileInfo::exists(prepared));
  EXPECT_EQ(fFrame->GetChildCount(), 0);
  EXPECT_TRUE(dialogs.DialogNames().isEmpty()) << dialogs.DialogNames().join(u',').toStdString();
  EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u',').toStdString();
  EXPECT_FALSE(fFrame->ClientIsTarvokin());
  QStringList log;
  fFrame->AppInfo()->LoggerObj()->LogToStrings(log, false);
  EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("OLE Automation: "))) << log.join(u'\n').toStdString();
  EXPECT_EQ(fServer.ObjectCount(), 2);
  // The stranger's own object, created last, still receives the frame's events.
  fFrame->FormClosingTrigger();
  EXPECT_EQ(stranger.TakeEvents(1), Event(strangersOwn, QStringLiteral("OnDXFormClose")));

  // The creator connects, calls and releases as if nobody else had called.
  EXPECT_EQ(owner.Send(Call(object, QStringLiteral("Advise"))), QStringLiteral("reply"));
  EXPECT_EQ(owner.Send(Call(object, QStringLiteral("SetOneFormOnlyView"))), QStringLiteral("reply"));
  fFrame->FormClosingTrigger();
  EXPECT_EQ(owner.TakeEvents(1), Event(object, QStringLiteral("OnDXFormClose")));
  EXPECT_EQ(owner.Send(QStringLiteral("release ") + object), QStringLiteral("released"));
  EXPECT_EQ(fServer.ObjectCount(), 1);
  EXPECT_TRUE(stranger.TakeEvents().isEmpty());
}

// Another client learns no object's path from its own nor from the bus: each path carries a part of its
// own that is drawn at random, the object names are not listed under their common folder, and the
// paths a counter would give are served to nobody.
TEST_F(AutomationBus, ObjectPathsAreNeitherGuessableNorListed)
{
  TAutomationClient owner;
  TAutomationClient stranger;
  const QStringList objects{ObjectOf(owner.Send(QStringLiteral("create"))),
                            ObjectOf(owner.Send(QStringLiteral("create")))};
  const QString strangersOwn = ObjectOf(stranger.Send(QStringLiteral("create")));
  const QRegularExpression randomPart(QStringLiteral("[0-9a-f]{32}"));
  QStringList drawn;
  for (const QString &object : objects + QStringList{strangersOwn}) {
    EXPECT_TRUE(object.startsWith(dxbus::ObjectPathPrefix)) << object.toStdString();
    drawn << randomPart.match(object.mid(dxbus::ObjectPathPrefix.size())).captured();
  }
  drawn.removeAll(QString());
  drawn.removeDuplicates();
  EXPECT_EQ(drawn.size(), 3);

  const QString folder = IntrospectFromOutside(dxbus::ObjectFolderPath);
  EXPECT_TRUE(folder.contains(QStringLiteral("org.freedesktop.DBus.Introspectable"))) << folder.toStdString();
  for (const QString &object : objects + QStringList{strangersOwn})
    EXPECT_FALSE(folder.contains(object.section(u'/', -1))) << folder.toStdString();
  for (int n = 0; n <= 4; ++n) {
    const QString guess = dxbus::ObjectPathPrefix + QString::number(n);
    EXPECT_EQ(ErrorName(stranger.Send(Call(guess, QStringLiteral("SavedFormPath")))),
              QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"))
        << guess.toStdString();
  }
  for (const QString &object : objects)
    EXPECT_EQ(owner.Send(QStringLiteral("release ") + object), QStringLiteral("released"));
}

TEST_F(AutomationBus, CancelledSelectionReturnsTheInputsWhileOthersAreServed)
{
  TAutomationClient chooser;
  TAutomationClient other;
  const QString object = ObjectOf(chooser.Send(QStringLiteral("create")));
  const QString otherObject = ObjectOf(other.Send(QStringLiteral("create")));
  fFolders.UseSampleData();
  QString servedMeanwhile;
  TScopedDialogScript dialogs;
  dialogs.AddDialog([&](QDialog &) {
    servedMeanwhile = other.Send(Call(otherObject, QStringLiteral("SavedFormPath")));
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(chooser.Send(Call(object, QStringLiteral("SelectForm \"DX 7\" \"Old Title\""))),
            QStringLiteral("reply false \"DX 7\" \"Old Title\""));
  EXPECT_EQ(dialogs.DialogNames(), QStringList{QStringLiteral("FormSelectionForm")});
  EXPECT_EQ(servedMeanwhile, QStringLiteral("reply \"") + DataFolder() + QStringLiteral("Rating/\""));
}

TEST_F(AutomationBus, FormNamesComeFromTheFormMap)
{
  TAutomationClient client;
  const QString object = ObjectOf(client.Send(QStringLiteral("create")));
  const QString lookUp = Call(object, QStringLiteral("GetFormNameByID "));
  // No form map at all: an empty ID never opens it.
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"\"")), QStringLiteral("reply \"\""));

  WriteFormMap({{QStringLiteral("DX 9"), QStringLiteral("Short Form")},
                {QStringLiteral("DX 101"), QStringLiteral("Personal Auto Application")}});
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"DX 9\"")), QStringLiteral("reply \"Short Form\""));
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"DX 101\"")),
            QStringLiteral("reply \"Personal Auto Application\""));
  EXPECT_EQ(client.Send(lookUp + QStringLiteral("\"DX 77\"")), QStringLiteral("reply \"\""));

  dxtest::WriteFileBytes(DataFolder() + kFormMapTable, "not a table");
  const QString failure = client.Send(lookUp + QStringLiteral("\"DX 9\""));
  EXPECT_TRUE(failure.startsWith(QStringLiteral("error com.quillmere.Dextrel.Error.Unexpected: ")))
      << failure.toStdString();
  EXPECT_TRUE(failure.contains(DataFolder() + kFormMapTable)) << failure.toStdString();
}

// The rating suite's road: a form it prepared opens as new, a save announces the generated file once,
// and a file that cannot be loaded stays with the client.
TEST_F(AutomationBus, PreparedFormsOpenAsNewAndTheirSaveIsAnnounced)
{
  TDextrelMain::SetViewFormHandler({});
  fFolders.UseSampleData();
  TScopedMessageHandler boxes;
  TAutomationClient client;
  const QString object = ObjectOf(client.Send(QStringLiteral("create")));
  EXPECT_EQ(client.Send(Call(object, QStringLiteral("Advise"))), QStringLiteral("reply"));
  EXPECT_EQ(client.Send(Call(object, QStringLiteral("SetOneFormOnlyView"))), QStringLiteral("reply"));

  const QString folder = dxtest::MakeTempFolder(QStringLiteral("client"));
  const QString bad = folder + QStringLiteral("unknown.afd");
  dxtest::WriteFileBytes(bad, "ZZ 999\r\nName=X\r\n");
  EXPECT_EQ(client.Send(Call(object, QStringLiteral("OpenFormNew \"") + bad + u'"')),
            QStringLiteral("reply"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(QFileInfo::exists(bad));
  EXPECT_EQ(fFrame->GetChildCount(), 0);
  ASSERT_EQ(boxes.Texts().size(), 1);
  EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral(
      "An error was encountered while loading the form data.  The form cannot be displayed.\r\n\r\n(")))
      << boxes.Texts()[0].toStdString();

  const QString prepared = folder + QStringLiteral("Prepared 7.afd");
  ASSERT_TRUE(
      QFile::copy(DataFolder() + QStringLiteral("Saved Forms/Okonkwo Auto Application.afd"), prepared));
  EXPECT_EQ(client.Send(Call(object, QStringLiteral("OpenFormNew \"") + prepared + u'"')),
            QStringLiteral("reply"));
  EXPECT_FALSE(QFileInfo::exists(prepared));
  ASSERT_EQ(fFrame->GetChildCount(), 1);
  auto *form = qobject_cast<TFormViewForm *>(fFrame->MdiArea()->subWindowList().last()->widget());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Filename(), QStringLiteral("Prepared 7.afd"));
  EXPECT_EQ(form->SaveStatus(), TFormViewForm::TSaveStatus::ssNewNotSaved);
  EXPECT_TRUE(form->Modified());

  form->SaveForm();
  form->SaveForm();
  form->CloseWindow();
  const QStringList events = client.TakeEvents(2);
  ASSERT_EQ(events.size(), 2);
  const QString announced = events[0].section(u'"', 1, 1);
  EXPECT_EQ(events[0], Event(object, QStringLiteral("OnDXNewFormSaved \"") + announced + u'"').value(0));
  EXPECT_TRUE(announced.startsWith(DataFolder() + QStringLiteral("Rating/"))) << announced.toStdString();
  EXPECT_TRUE(QFileInfo::exists(announced));
  EXPECT_EQ(events[1], Event(object, QStringLiteral("OnDXFormClose")).value(0));
}

} // namespace
