// The tests' automation client: it keeps one session-bus connection open, runs the commands it reads
// from standard input, one a line, and answers each with one line on standard output. The events that
// reach it are printed as they arrive, each on a line of its own; a reply is printed after the events
// that arrived before it.
//   create                          -> "object <path>"
//   release <path>                  -> "released"
//   call <path> <member> ["arg"]... -> "reply" and each out argument (text quoted, true or false)
//   ping                            -> "reply" (org.freedesktop.DBus.Peer.Ping of the program)
//   quit                            -> ends the client
// An event: "signal <path> <name>" and its arguments as a reply prints them. A failed call answers
// "error <error name>: <message>". Arguments are separated by blanks; double quotes keep blanks.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString Service = QStringLiteral("com.quillmere.Dextrel");
const QString ObjectInterface = QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAuto");
const QString EventsInterface = QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAutoEvents");
// Activation starts the program first, which takes a while under the sanitizers.
constexpr int CallTimeoutMs = 120000;

void Print(const QString &line)
{
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString Arguments(const QVariantList &arguments)
{
  QString text;
  for (const QVariant &argument : arguments) {
    if (argument.metaType().id() == QMetaType::Bool)
      text += argument.toBool() ? QStringLiteral(" true") : QStringLiteral(" false");
    else if (argument.canConvert<QDBusObjectPath>() && argument.metaType().id() != QMetaType::QString)
      text += u' ' + argument.value<QDBusObjectPath>().path();
    else
      text += QStringLiteral(" \"") + argument.toString() + u'"';
  }
  return text;
}

class TEventPrinter : public QObject {
  Q_OBJECT
public Q_SLOTS:
  void Event(const QDBusMessage &event)
  {
    Print(QStringLiteral("signal ") + event.path() + u' ' + event.member() + Arguments(event.arguments()));
  }
};

// The events that arrived while the call waited are printed before its answer.
QDBusMessage Call(QDBusMessage message)
{
  const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, CallTimeoutMs);
  QCoreApplication::processEvents();
  return reply;
}

void Answer(const QDBusMessage &reply, const QString &success)
{
  if (reply.type() == QDBusMessage::ErrorMessage)
    Print(QStringLiteral("error ") + reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
  else
    Print(success + Arguments(reply.arguments()));
}

// Words separated by blanks; double quotes keep blanks, and "" is an empty word.
QStringList SplitCommand(const QString &command)
{
  QStringList words;
  QString word;
  bool inWord = false;
  bool quoted = false;
  for (const QChar c : command) {
    if (c == u'"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == u' ' && !quoted) {
      if (inWord)
        words << std::exchange(word, QString());
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words << word;
  return words;
}

void Run(const QString &command)
{
  const QStringList words = SplitCommand(command);
  const QString verb = words.value(0);
  if (verb == QStringLiteral("quit")) {
    QCoreApplication::quit();
  } else if (verb == QStringLiteral("create")) {
    const QDBusMessage reply = Call(QDBusMessage::createMethodCall(
        Service, QStringLiteral("/com/quillmere/Dextrel"), QStringLiteral("com.quillmere.Dextrel.Factory"),
        QStringLiteral("CreateObject")));
    if (reply.type() == QDBusMessage::ErrorMessage)
      return Answer(reply, QString());
    Print(QStringLiteral("object ") + reply.arguments().value(0).value<QDBusObjectPath>().path());
  } else if (verb == QStringLiteral("release")) {
    const QDBusMessage reply = Call(
        QDBusMessage::createMethodCall(Service, words.value(1), ObjectInterface, QStringLiteral("Release")));
    Answer(reply, QStringLiteral("released"));
  } else if (verb == QStringLiteral("call") && words.size() >= 3) {
    QDBusMessage message = QDBusMessage::createMethodCall(Service, words[1], ObjectInterface, words[2]);
    QVariantList arguments;
    for (qsizetype i = 3; i < words.size(); ++i)
      arguments << words[i];
    message.setArguments(arguments);
    Answer(Call(message), QStringLiteral("reply"));
  } else if (verb == QStringLiteral("ping")) {
    Answer(Call(QDBusMessage::createMethodCall(Service, QStringLiteral("/com/quillmere/Dextrel"),
                                               QStringLiteral("org.freedesktop.DBus.Peer"),
                                               QStringLiteral("Ping"))),
           QStringLiteral("reply"));
  } else {
    Print(QStringLiteral("error unknown command: ") + command);
  }
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication application(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    Print(QStringLiteral("error no session bus"));
    return 1;
  }
  TEventPrinter printer;
  for (const char *event : {"OnDXNewFormSaved", "OnDXFormClose", "OnDXFormSelected"})
    bus.connect(QString(), QString(), EventsInterface, QString::fromLatin1(event), &printer,
                SLOT(Event(QDBusMessage)));
  QSocketNotifier input(0, QSocketNotifier::Read);
  // Lines that arrived together wait in the stream's buffer, where the notifier does not see them.
  QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
    do {
      std::string line;
      if (!std::getline(std::cin, line)) {
        input.setEnabled(false);
        QCoreApplication::quit();
        return;
      }
      Run(QString::fromStdString(line).trimmed());
    } while (std::cin.rdbuf()->in_avail() > 0);
  });
  return QCoreApplication::exec();
}

#include "dxauto.moc"
