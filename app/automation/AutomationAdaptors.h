#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QObject>

#include <memory>

class TComServer;
class TqvlDextrelAuto;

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

// The node above the automation objects. Left to the bus library, its introspection would list every
// object's path to any client; it answers with no child nodes instead.
class TAutomationFolderAdaptor : public QDBusVirtualObject {
  Q_OBJECT
public:
  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
  QString introspect(const QString &path) const override;
};

// One automation object on the bus. Its interface is the frozen introspection file
// (com.quillmere.Dextrel.IqvlDextrelAuto.xml, served as it stands); a call is checked against the file's
// argument types, forwarded to the object (Release to the server) and answered with the file's out
// arguments, every failure as a bus error. A member that opens a dialog answers when it closes; the
// event loop of the dialog serves other clients meanwhile.
// Like an interface pointer, the object belongs to the client that created it (its unique bus name):
// a call of a member from any other client is refused before it reaches the object.
class TDextrelAutoAdaptor : public QDBusVirtualObject {
  Q_OBJECT
public:
  TDextrelAutoAdaptor(TComServer &server, QString client, std::unique_ptr<TqvlDextrelAuto> object);
  ~TDextrelAutoAdaptor() override;

  TqvlDextrelAuto &Object() const { return *fObject; }
  // The object is released: the frame's events stop reaching it at once; the object and this adaptor
  // go once no call of theirs runs any more.
  void Detach();

  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
  QString introspect(const QString &path) const override;

private:
  QVariantList Dispatch(const QDBusMessage &message);
  QDBusMessage RefusalOf(const QDBusMessage &message) const;
  void EndCall();

  TComServer &fServer;
  const QString fClient;
  std::unique_ptr<TqvlDextrelAuto> fObject;
  int fActiveCalls = 0;
  bool fDetached = false;
};

// The interfaces of the frozen introspection file, as the object serves them.
QString AutomationIntrospection();
