/*
 * Puts the automation objects on the session bus by hand. The frozen introspection file built into
 * the program supplies both the XML served to clients and, parsed once, the in and out argument
 * types of each member of the object interface. A call to an object adaptor is checked in order
 * for its interface, a known member, the creating client, the exact argument signature and a live
 * object. It is then dispatched by name through a static table of lambdas onto the automation
 * object, with Release routed to the server. Detach and EndCall share a count of running calls, so
 * an object released during a call is destroyed only after the last running call has replied.
 */
#include "app/automation/AutomationAdaptors.h"

#include "app/automation/AutomationServer.h"
#include "app/automation/BusService.h"
#include "app/automation/QvlDextrelAuto.h"

#include <QDBusMessage>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <functional>

namespace {

// A Qt resource path: the file is compiled into the program, so failing to open it is treated as
// fatal rather than reported.
const QString IntrospectionFile = QStringLiteral(":/dextrel/com.quillmere.Dextrel.IqvlDextrelAuto.xml");

// The concatenated bus type codes of a method's arguments in file order, split by direction; in is
// compared verbatim with the signature of every incoming call.
struct TMemberSignature {
  QString in;
  QString out;
};

QString ReadIntrospectionFile()
{
  QFile file(IntrospectionFile);
  // qFatal ends the process, so callers never receive an empty text.
  if (!file.open(QIODevice::ReadOnly))
    qFatal("The automation interface file %s is not built into the program", qPrintable(IntrospectionFile));
  return QString::fromUtf8(file.readAll());
}

// The argument types of every method of the automation interface, from the frozen file.
QHash<QString, TMemberSignature> ReadMemberSignatures()
{
  QHash<QString, TMemberSignature> members;
  // Parses the trimmed interface text, not the raw file, so only the interface elements are
  // walked.
  QXmlStreamReader xml(AutomationIntrospection());
  // State carried across elements: arg elements are credited to method until a signal clears it,
  // so the arguments of signals are skipped.
  QString interface;
  QString method;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    const auto attribute = [&xml](const char *name) {
      return xml.attributes().value(QLatin1String(name)).toString();
    };
    if (xml.name() == u"interface") {
      interface = attribute("name");
    } else if (xml.name() == u"method" && interface == dxbus::ObjectInterface) {
      method = attribute("name");
      // Creates an empty entry so that a method without arguments still has a signature, the empty
      // string, which matches a call with no arguments.
      members[method];
    } else if (xml.name() == u"signal") {
      method.clear();
    } else if (xml.name() == u"arg" && !method.isEmpty()) {
      // Any direction other than out counts as in. For example, args of types s and s in and b, s,
      // s out give in "ss" and out "bss".
      TMemberSignature &signature = members[method];
      (attribute("direction") == u"out" ? signature.out : signature.in) += attribute("type");
    }
  }
  return members;
}

const QHash<QString, TMemberSignature> &MemberSignatures()
{
  // A function-local static: the file is parsed once, on the first call, and the language makes
  // that initialisation thread-safe.
  static const QHash<QString, TMemberSignature> members = ReadMemberSignatures();
  return members;
}

QString Text(const QVariant &value)
{
  return value.toString();
}

using TMember = std::function<QVariantList(TqvlDextrelAuto &, const QVariantList &, const QString &caller)>;

const QHash<QString, TMember> &Members()
{
  // Each lambda receives the object, the call's arguments and the caller's unique bus name.
  // Indexing in[i] without a check relies on handleMessage having matched the call's signature to
  // the file's, so this table and the file must agree on argument counts.
  static const QHash<QString, TMember> members{
      {QStringLiteral("OpenForm"),
       [](TqvlDextrelAuto &object, const QVariantList &in, const QString &) {
         object.OpenForm(Text(in[0]));
         return QVariantList();
       }},
      {QStringLiteral("OpenFormNew"),
       [](TqvlDextrelAuto &object, const QVariantList &in, const QString &) {
         object.OpenFormNew(Text(in[0]));
         return QVariantList();
       }},
      {QStringLiteral("SelectForm"),
       [](TqvlDextrelAuto &object, const QVariantList &in, const QString &) {
         QString formID = Text(in[0]);
         QString formName = Text(in[1]);
         const bool chosen = object.SelectForm(formID, formName);
         // SelectForm's reference arguments come back as out values: the bool first, then the ID
         // and name, which are the given ones when nothing was chosen.
         return QVariantList{chosen, formID, formName};
       }},
      {QStringLiteral("NewForm"),
       [](TqvlDextrelAuto &object, const QVariantList &, const QString &) {
         object.NewForm();
         return QVariantList();
       }},
      {QStringLiteral("SetOneFormOnlyView"),
       [](TqvlDextrelAuto &object, const QVariantList &, const QString &) {
         object.SetOneFormOnlyView();
         return QVariantList();
       }},
      {QStringLiteral("GetFormNameByID"),
       [](TqvlDextrelAuto &object, const QVariantList &in, const QString &) {
         return QVariantList{object.GetFormNameByID(Text(in[0]))};
       }},
      {QStringLiteral("SavedFormPath"), [](TqvlDextrelAuto &object, const QVariantList &,
                                           const QString &) { return QVariantList{object.SavedFormPath()}; }},
      {QStringLiteral("Advise"),
       [](TqvlDextrelAuto &object, const QVariantList &, const QString &caller) {
         // Advise and Unadvise take the caller from the message rather than from an argument, so a
         // client can only connect or disconnect itself.
         object.Advise(caller);
         return QVariantList();
       }},
      {QStringLiteral("Unadvise"),
       [](TqvlDextrelAuto &object, const QVariantList &, const QString &caller) {
         object.Unadvise(caller);
         return QVariantList();
       }},
  };
  return members;
}

} // namespace

QString AutomationIntrospection()
{
  static const QString interfaces = [] {
    const QString text = ReadIntrospectionFile();
    // Keeps the text from the first <interface through the end of the last </interface>, dropping
    // any header or enclosing node, and appends a newline. sizeof counts the literal's terminating
    // null, so for "</interface>" it is 13 and 12 characters are kept.
    const qsizetype first = text.indexOf(QStringLiteral("<interface"));
    const qsizetype last = text.lastIndexOf(QStringLiteral("</interface>"));
    return text.mid(first, last + qsizetype(sizeof("</interface>") - 1) - first) + u'\n';
  }();
  return interfaces;
}

// Factory ---------------------------------------------------------------------------------------------

QDBusObjectPath TDextrelFactoryAdaptor::CreateObject()
{
  try {
    // service() is the caller's unique bus name, and it becomes the owner of the new object.
    return QDBusObjectPath(fServer.CreateObject(message().service()));
  } catch (const std::exception &error) {
    sendErrorReply(dxbus::ErrorUnexpected, QString::fromUtf8(error.what()));
  } catch (...) {
    sendErrorReply(dxbus::ErrorUnexpected, QStringLiteral("Unexpected failure"));
  }
  // Reached only after an error reply has been sent.
  return {};
}

// Folder of the objects ---------------------------------------------------------------------------------

bool TAutomationFolderAdaptor::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
  // Only a plain Introspect call is answered here: no arguments, and either no interface or the
  // introspection interface. Returning false leaves every other message to the library.
  const bool introspection =
      message.type() == QDBusMessage::MethodCallMessage && message.member() == u"Introspect" &&
      message.signature().isEmpty() &&
      (message.interface().isEmpty() || message.interface() == u"org.freedesktop.DBus.Introspectable");
  if (!introspection)
    return false;
  // The reply lists only the introspection interface and no child node, so no object path under
  // the folder is revealed.
  connection.send(message.createReply(
      QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
                     "<node>\n"
                     "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                     "    <method name=\"Introspect\">\n"
                     "      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
                     "    </method>\n"
                     "  </interface>\n"
                     "</node>\n")));
  return true;
}

QString TAutomationFolderAdaptor::introspect(const QString &) const
{
  return {};
}

// Automation object -----------------------------------------------------------------------------------

TDextrelAutoAdaptor::TDextrelAutoAdaptor(TComServer &server, QString client,
                                         std::unique_ptr<TqvlDextrelAuto> object)
    : fServer(server), fClient(std::move(client)), fObject(std::move(object))
{
}

TDextrelAutoAdaptor::~TDextrelAutoAdaptor() = default;

void TDextrelAutoAdaptor::Detach()
{
  // Later calls are refused with UnknownObject. While a call runs, the adaptor and object must
  // outlive it, so only the events are cut off now and EndCall finishes the destruction. With no
  // call running, both go at once, the adaptor through deleteLater so that it is deleted from the
  // event loop.
  fDetached = true;
  if (fActiveCalls > 0) {
    fObject->ReleaseEvents();
    return;
  }
  fObject.reset();
  deleteLater();
}

void TDextrelAutoAdaptor::EndCall()
{
  // A Release call is itself a running call. The count is 1 when Detach runs inside it, so the
  // object is kept until this decrement reaches 0 after the reply.
  if (--fActiveCalls == 0 && fDetached) {
    fObject.reset();
    deleteLater();
  }
}

QString TDextrelAutoAdaptor::introspect(const QString &) const
{
  return AutomationIntrospection();
}

bool TDextrelAutoAdaptor::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
  if (message.type() != QDBusMessage::MethodCallMessage)
    return false;
  // A call that names no interface is accepted, as the bus allows.
  if (!message.interface().isEmpty() && message.interface() != dxbus::ObjectInterface)
    return false;
  const auto signature = MemberSignatures().constFind(message.member());
  if (signature == MemberSignatures().constEnd())
    return false;
  // Ownership is checked before the signature, so another client learns nothing, not even the
  // expected arguments. From here on every message is answered here and true is returned.
  if (message.service() != fClient) {
    connection.send(RefusalOf(message));
    return true;
  }
  if (message.signature() != signature->in) {
    connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                             QStringLiteral("%1 takes the arguments (%2), not (%3)")
                                                 .arg(message.member(), signature->in, message.signature())));
    return true;
  }
  // Covers a call that arrives after Detach but before the adaptor is deleted; the object is not
  // touched.
  if (fDetached) {
    connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                             QStringLiteral("The automation object is released")));
    return true;
  }
  // Counted before dispatch, so that a Release or the client leaving during the call, even from a
  // dialog's nested event loop, defers destruction to EndCall.
  ++fActiveCalls;
  QDBusMessage reply;
  try {
    reply = message.createReply(Dispatch(message));
  } catch (const EAutomationError &error) {
    reply = message.createErrorReply(error.ErrorName(), error.Message());
  } catch (const std::exception &error) {
    reply = message.createErrorReply(dxbus::ErrorUnexpected, QString::fromUtf8(error.what()));
  } catch (...) {
    reply = message.createErrorReply(dxbus::ErrorUnexpected, QStringLiteral("Unexpected failure"));
  }
  // EndCall may delete the object and this adaptor, so it comes only after the reply has been
  // sent.
  connection.send(reply);
  EndCall();
  return true;
}

// What a client that holds no interface pointer would get: it is not connected to the events, and any
// other member fails. Nothing of the object is touched, not even which object receives the frame's events.
QDBusMessage TDextrelAutoAdaptor::RefusalOf(const QDBusMessage &message) const
{
  const QString path = message.path();
  if (message.member() == u"Unadvise")
    return message.createErrorReply(dxbus::ErrorNoConnection,
                                    QStringLiteral("The client ") + message.service() +
                                        QStringLiteral(" is not connected to the events of ") + path);
  return message.createErrorReply(dxbus::ErrorUnexpected, QStringLiteral("The automation object ") + path +
                                                              QStringLiteral(" belongs to another client"));
}

QVariantList TDextrelAutoAdaptor::Dispatch(const QDBusMessage &message)
{
  // Release is not in the member table. It goes to the server, which checks ownership again,
  // unregisters the path and detaches this adaptor; Detach only flags the adaptor here, since this
  // call is counted.
  if (message.member() == QStringLiteral("Release")) {
    fServer.ReleaseObject(fObject->Path(), message.service());
    return {};
  }
  const auto member = Members().constFind(message.member());
  if (member == Members().constEnd())
    throw Exception(QStringLiteral("The member ") + message.member() + QStringLiteral(" is not served"));
  return (*member)(*fObject, message.arguments(), message.service());
}
