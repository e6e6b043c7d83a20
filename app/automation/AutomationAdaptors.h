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

// One automation object on the bus. Its interface is the frozen introspection file
// (com.quillmere.Dextrel.IqvlDextrelAuto.xml, served as it stands); a call is checked against the file's
// argument types, forwarded to the object (Release to the server) and answered with the file's out
// arguments, every failure as a bus error. A member that opens a dialog answers when it closes; the
// event loop of the dialog serves other clients meanwhile.
class TDextrelAutoAdaptor : public QDBusVirtualObject {
  Q_OBJECT
public:
  TDextrelAutoAdaptor(TComServer &server, std::unique_ptr<TqvlDextrelAuto> object);
  ~TDextrelAutoAdaptor() override;

  TqvlDextrelAuto &Object() const { return *fObject; }
  // The object is released: the frame's events stop reaching it at once; the object and this adaptor
  // go once no call of theirs runs any more.
  void Detach();

  bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
  QString introspect(const QString &path) const override;

private:
  QVariantList Dispatch(const QDBusMessage &message);
  void EndCall();

  TComServer &fServer;
  std::unique_ptr<TqvlDextrelAuto> fObject;
  int fActiveCalls = 0;
  bool fDetached = false;
};

// The interfaces of the frozen introspection file, as the object serves them.
QString AutomationIntrospection();
