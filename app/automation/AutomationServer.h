#pragma once

#include "app/automation/StartMode.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QDBusServiceWatcher;
class TAutomationFolderAdaptor;
class TDextrelFactoryAdaptor;
class TDextrelAutoAdaptor;

// The automation server of the program on the session bus: it claims the program's well-known name,
// serves the factory that creates automation objects for clients, counts the live objects and ends a
// program that the bus started when the last of them is released (by the client, or because the client
// left the bus). A program that the user started runs on.
class TComServer : public QObject {
  Q_OBJECT
public:
  explicit TComServer(TStartMode startMode, QDBusConnection connection = QDBusConnection::sessionBus());
  ~TComServer() override;

  TStartMode StartMode() const { return fStartMode; }
  int ObjectCount() const { return fObjectCount; }

  // Claims the well-known name and serves the factory. False, with the reason in error, when there is
  // no bus or another program holds the name.
  bool Serve(QString &error);

  // A new automation object for a client (its unique bus name); returns its object path, which ends in
  // a part drawn at random, so that no client finds another's object from its own path.
  QString CreateObject(const QString &client);
  // Releases an object for a caller. Raises Exception when the object does not exist or the caller is
  // not the client that created it.
  void ReleaseObject(const QString &path, const QString &caller);

  // Asked before the program ends: while objects live, the user is asked ("COM Server Warning") and
  // the end goes on only on Yes.
  bool MayTerminate() const;

  // What the last release does for a program that the bus started; by default the event loop ends.
  void SetOnLastRelease(std::function<void()> handler) { fOnLastRelease = std::move(handler); }

private:
  void CountObject(bool created);
  void LastReleased();
  void ReleaseObjectsOf(const QString &client);

  struct Entry {
    QString client;
    std::unique_ptr<TDextrelAutoAdaptor> adaptor;
  };

  TStartMode fStartMode;
  QDBusConnection fConnection;
  int fObjectCount = 0;
  int fNextObject = 1;
  std::unique_ptr<TDextrelFactoryAdaptor> fFactory;
  std::unique_ptr<TAutomationFolderAdaptor> fFolder;
  QDBusServiceWatcher *fClientWatcher = nullptr;
  std::map<QString, Entry> fObjects;
  std::function<void()> fOnLastRelease;
};

// The text of the question asked when the program is to end while automation objects live.
QString ComServerWarningText();
