/*
 * Runs the server side of automation. Serve claims the well-known name and exports the factory and
 * the folder node, undoing earlier steps when a later one fails. Each created object gets a path
 * built from a counter and random hex, a registered adaptor, an entry keyed by path that records
 * its owning client, and a watch on that client's bus name. Releases come either from the client's
 * Release call or from the watcher when the client leaves. Both go through ReleaseObject, which
 * hands the adaptor to Detach and decrements the count of live objects.
 */
#include "app/automation/AutomationServer.h"

#include "app/automation/AutomationAdaptors.h"
#include "app/automation/BusService.h"
#include "app/automation/QvlDextrelAuto.h"
#include "common/Messages.h"
#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QRandomGenerator>

#include <array>

namespace {

// 128 bits from the system's secure source, in hex: a path part nobody can work out from another.
QString RandomPathPart()
{
  // Four 32-bit words give 16 bytes, which toHex turns into 32 lowercase hex characters.
  std::array<quint32, 4> bits{};
  QRandomGenerator::system()->fillRange(bits.data(), bits.size());
  return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bits.data()), sizeof bits).toHex());
}

} // namespace

TComServer::TComServer(TStartMode startMode, QDBusConnection connection)
    : fStartMode(startMode), fConnection(std::move(connection)),
      fFactory(std::make_unique<TDextrelFactoryAdaptor>(*this)),
      fFolder(std::make_unique<TAutomationFolderAdaptor>()), fClientWatcher(new QDBusServiceWatcher(this)),
      fOnLastRelease([] { QCoreApplication::exit(0); })
{
  fClientWatcher->setConnection(fConnection);
  // Only unregistration is watched: a unique bus name is never reused, so once it disappears the
  // client has left the bus.
  fClientWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(fClientWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
          [this](const QString &client) { ReleaseObjectsOf(client); });
}

TComServer::~TComServer()
{
  // Live paths are unregistered here, before fObjects and its adaptors are destroyed with the
  // members.
  for (const auto &[path, entry] : fObjects)
    fConnection.unregisterObject(path);
  // isConnected skips unregistering on a connection that never came up.
  if (fFactory && fConnection.isConnected()) {
    fConnection.unregisterObject(dxbus::ObjectFolderPath);
    fConnection.unregisterObject(dxbus::FactoryPath);
    fConnection.unregisterService(dxbus::ServiceName);
  }
}

bool TComServer::Serve(QString &error)
{
  if (!fConnection.isConnected()) {
    error = QStringLiteral("No session bus: ") + fConnection.lastError().message();
    return false;
  }
  const auto reply =
      fConnection.interface()->registerService(dxbus::ServiceName, QDBusConnectionInterface::DontQueueService,
                                               QDBusConnectionInterface::DontAllowReplacement);
  // DontQueueService with DontAllowReplacement makes the claim fail at once when another program
  // holds the name, instead of queueing for it.
  if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
    error = QStringLiteral("The name ") + dxbus::ServiceName + QStringLiteral(" is taken on the session bus");
    return false;
  }
  // Each later failure undoes the earlier steps, so a failed Serve leaves nothing registered.
  if (!fConnection.registerObject(dxbus::FactoryPath, fFactory.get(), QDBusConnection::ExportAllSlots)) {
    fConnection.unregisterService(dxbus::ServiceName);
    error = QStringLiteral("Unable to serve ") + dxbus::FactoryPath + QStringLiteral(" on the session bus");
    return false;
  }
  if (!fConnection.registerVirtualObject(dxbus::ObjectFolderPath, fFolder.get())) {
    fConnection.unregisterObject(dxbus::FactoryPath);
    fConnection.unregisterService(dxbus::ServiceName);
    error =
        QStringLiteral("Unable to serve ") + dxbus::ObjectFolderPath + QStringLiteral(" on the session bus");
    return false;
  }
  return true;
}

QString TComServer::CreateObject(const QString &client)
{
  // Example: the third object created gets the prefix, then 3, an underscore and 32 hex
  // characters. The counter alone keeps paths distinct.
  const QString path = dxbus::ObjectPathPrefix + QString::number(fNextObject++) + u'_' + RandomPathPart();
  auto adaptor = std::make_unique<TDextrelAutoAdaptor>(*this, client,
                                                       std::make_unique<TqvlDextrelAuto>(fConnection, path));
  // If registration fails, the unique_ptr still owns the adaptor and the object, so both are
  // destroyed as the exception leaves.
  if (!fConnection.registerVirtualObject(path, adaptor.get()))
    throw Exception(QStringLiteral("Unable to serve ") + path + QStringLiteral(" on the session bus"));
  fObjects[path] = Entry{client, std::move(adaptor)};
  // One watch covers all of a client's objects: when the client leaves, ReleaseObjectsOf releases
  // every one of them.
  fClientWatcher->addWatchedService(client);
  CountObject(true);
  return path;
}

void TComServer::ReleaseObject(const QString &path, const QString &caller)
{
  const auto found = fObjects.find(path);
  if (found == fObjects.end())
    throw Exception(QStringLiteral("No automation object ") + path);
  if (found->second.client != caller)
    throw Exception(QStringLiteral("The automation object ") + path +
                    QStringLiteral(" belongs to another client"));
  // Unregistering first stops new calls from reaching the path. release() gives up ownership, so
  // that erase does not delete the adaptor.
  fConnection.unregisterObject(path);
  // The adaptor may be the one answering this call: it goes once its calls are done.
  found->second.adaptor.release()->Detach();
  fObjects.erase(found);
  CountObject(false);
}

void TComServer::ReleaseObjectsOf(const QString &client)
{
  fClientWatcher->removeWatchedService(client);
  // Paths are gathered first because ReleaseObject erases from fObjects, which would break an
  // iteration over it.
  QStringList paths;
  for (const auto &[path, entry] : fObjects) {
    if (entry.client == client)
      paths << path;
  }
  for (const QString &path : paths)
    ReleaseObject(path, client);
}

void TComServer::CountObject(bool created)
{
  // LastReleased fires only when a release brings the count to zero, never when the program starts
  // with no objects.
  fObjectCount += created ? 1 : -1;
  if (!created && fObjectCount == 0)
    LastReleased();
}

void TComServer::LastReleased()
{
  // For a program that the user started, the last release does nothing and the program runs on.
  if (fStartMode == TStartMode::smAutomation && fOnLastRelease)
    fOnLastRelease();
}

QString ComServerWarningText()
{
  return QStringLiteral(
             "There are still active COM objects in this application.  One or more clients may have "
             "references to these objects, so manually closing ") +
         QStringLiteral("this application may cause those client application(s) to fail.\r\n\r\n"
                        "Are you sure you want to close this application?");
}

bool TComServer::MayTerminate() const
{
  if (fObjectCount <= 0)
    return true;
  return WarningYesNo(QStringLiteral("COM Server Warning"), ComServerWarningText());
}
