/*
 * Carries out the automation members on the program's main frame and sends the frame's form events
 * back to one client. Each member goes through Begin, which requires the frame, writes the log
 * line and registers this object's handlers with the frame again. Advise and Unadvise set and
 * clear the single client name that RaiseEvent targets. ReleaseEvents, which the destructor also
 * runs, clears both that name and the handlers.
 */
#include "app/automation/QvlDextrelAuto.h"

#include "app/automation/BusService.h"
#include "app/commands/CommandLayer.h"
#include "app/frame/DextrelMain.h"
#include "common/StringSupport.h"
#include "dbf/DBRecords.h"
#include "forms/FormMapRecord.h"

#include <QDBusMessage>

namespace {

// IDs are padded on the right to six characters before the index seek, so an ID of 3 characters
// gets 3 characters of padding.
constexpr int FormIDWidth = 6;

} // namespace

TqvlDextrelAuto::TqvlDextrelAuto(QDBusConnection connection, QString path)
    : fConnection(std::move(connection)), fPath(std::move(path))
{
  // A missing frame at creation is tolerated, since every member assigns the handlers again
  // through Begin.
  AssignEventHandlers();
}

TqvlDextrelAuto::~TqvlDextrelAuto()
{
  ReleaseEvents();
}

void TqvlDextrelAuto::ReleaseEvents()
{
  // Clearing the client first means that no event is sent after release, even if the frame still
  // fires.
  fEventClient.clear();
  if (TDextrelMain *frame = TDextrelMain::Instance())
    frame->ClearDXEventHandlers(this);
}

void TqvlDextrelAuto::AssignEventHandlers()
{
  TDextrelMain *frame = TDextrelMain::Instance();
  if (!frame)
    return;
  frame->SetDXEventHandlers(
      this, [this] { DXFormClosing(); }, [this](const QString &file) { DXFormSaved(file); });
}

TDextrelMain &TqvlDextrelAuto::Begin(const QString &logLine)
{
  // Unlike Instance(), which may return null, Current() is used where a frame is required.
  TDextrelMain &frame = TDextrelMain::Current();
  frame.AppInfo()->AddAppLogEntry(QStringLiteral("OLE Automation: ") + logLine);
  AssignEventHandlers();
  return frame;
}

void TqvlDextrelAuto::Advise(const QString &client)
{
  // A second Advise is refused while a client is connected, even when it comes from the same
  // client.
  if (!fEventClient.isEmpty())
    throw EAutomationError(dxbus::ErrorCannotConnect,
                           QStringLiteral("The automation object ") + fPath +
                               QStringLiteral(" already has a client connected to its events"));
  fEventClient = client;
}

void TqvlDextrelAuto::Unadvise(const QString &client)
{
  // An empty fEventClient never matches, so Unadvise with no client connected fails even for an
  // empty name.
  if (fEventClient.isEmpty() || fEventClient != client)
    throw EAutomationError(dxbus::ErrorNoConnection,
                           QStringLiteral("The client ") + client +
                               QStringLiteral(" is not connected to the events of ") + fPath);
  fEventClient.clear();
}

void TqvlDextrelAuto::OpenForm(const QString &sFile)
{
  Begin(QStringLiteral("OpenForm -> ") + sFile).DoOpenForms(sFile, false);
}

void TqvlDextrelAuto::OpenFormNew(const QString &sFile)
{
  Begin(QStringLiteral("OpenFormNew -> ") + sFile).DoOpenForms(sFile, true);
}

bool TqvlDextrelAuto::SelectForm(QString &sFormID, QString &sFormName)
{
  Begin(QStringLiteral("SelectForm -> ") + sFormID + u'/' + sFormName);
  QString fileName;
  QString longName;
  QString formName;
  // The given ID and name serve only the log line; on cancel they are returned unchanged.
  if (!QueryUserForForm(fileName, longName, formName))
    return false;
  sFormID = formName;
  sFormName = longName;
  return true;
}

void TqvlDextrelAuto::NewForm()
{
  Begin(QStringLiteral("NewForm")).NewForm();
}

void TqvlDextrelAuto::SetOneFormOnlyView()
{
  TDextrelMain &frame = Begin(QStringLiteral("SetOneFormOnlyView"));
  frame.DoSet1FormOnlyView(true);
  frame.SetClientIsTarvokin(true);
}

QString TqvlDextrelAuto::GetFormNameByID(const QString &sFormID)
{
  TDextrelMain &frame = Begin(QStringLiteral("GetFormNameByID -> ") + sFormID);
  // Checked after Begin, so an empty ID is still logged and still needs the frame, but it never
  // opens the map.
  if (sFormID.isEmpty())
    return {};
  const TQvlDextrelApp &app = *frame.AppInfo();
  TDBRecords formMap(*app.DB(), app.DataPath(), kFormMapTable);
  formMap.Open();
  if (!formMap.DataSource().Seek(qvlPadRight(sFormID, FormIDWidth), kFormMapFormIDTag))
    return {};
  TFormMapRecord record;
  formMap.LoadCurrentDBRecord(record);
  return record.LongName();
}

QString TqvlDextrelAuto::SavedFormPath()
{
  // "Rating/" is appended directly to DataPath, with no separator added.
  return Begin(QStringLiteral("Get_SavedFormPath")).AppInfo()->DataPath() + QStringLiteral("Rating/");
}

void TqvlDextrelAuto::DXFormClosing()
{
  RaiseEvent(QStringLiteral("OnDXFormClose"), {});
}

void TqvlDextrelAuto::DXFormSaved(const QString &sFile)
{
  RaiseEvent(QStringLiteral("OnDXNewFormSaved"), {sFile});
}

// A targeted signal reaches the connected client alone; whether it arrives changes nothing here.
void TqvlDextrelAuto::RaiseEvent(const QString &name, const QVariantList &arguments)
{
  if (fEventClient.isEmpty())
    return;
  QDBusMessage event = QDBusMessage::createTargetedSignal(fEventClient, fPath, dxbus::EventsInterface, name);
  event.setArguments(arguments);
  fConnection.send(event);
}
