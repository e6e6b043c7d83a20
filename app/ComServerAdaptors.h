#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>

class TComServer;

// The factory object on the bus: it only forwards to the server and turns failures into bus errors.
class TDextrelFactoryAdaptor : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.quillmere.Dextrel.Factory")
public:
  explicit TDextrelFactoryAdaptor(TComServer &server) : fServer(server) {}

public Q_SLOTS:
  QDBusObjectPath CreateObject();

private:
  TComServer &fServer;
};

// One automation object on the bus: it only forwards to the server and turns failures into bus errors.
class TDextrelAutoAdaptor : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.quillmere.Dextrel.IqvlDextrelAuto")
public:
  TDextrelAutoAdaptor(TComServer &server, QString path) : fServer(server), fPath(std::move(path)) {}
  const QString &Path() const { return fPath; }

public Q_SLOTS:
  void Release();

private:
  TComServer &fServer;
  QString fPath;
};
