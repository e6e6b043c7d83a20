// A small automation client for the tests: it keeps one session-bus connection open and runs the
// commands it reads from standard input, one a line, answering each with one line on standard output.
//   create          -> "object <path>"
//   release <path>  -> "released"
//   quit            -> ends the client
// A failed call answers "error <error name>: <message>".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const QString Service = QStringLiteral("com.quillmere.Dextrel");
// Activation starts the program first, which takes a while under the sanitizers.
constexpr int CallTimeoutMs = 120000;

void Answer(const QString &line)
{
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString ErrorLine(const QDBusError &error)
{
  return QStringLiteral("error ") + error.name() + QStringLiteral(": ") + error.message();
}

void Run(const QString &command)
{
  const QString verb = command.section(u' ', 0, 0);
  const QString argument = command.section(u' ', 1);
  if (verb == QStringLiteral("quit")) {
    QCoreApplication::quit();
  } else if (verb == QStringLiteral("create")) {
    QDBusInterface factory(Service, QStringLiteral("/com/quillmere/Dextrel"),
                           QStringLiteral("com.quillmere.Dextrel.Factory"));
    factory.setTimeout(CallTimeoutMs);
    const QDBusReply<QDBusObjectPath> reply = factory.call(QStringLiteral("CreateObject"));
    Answer(reply.isValid() ? QStringLiteral("object ") + reply.value().path() : ErrorLine(reply.error()));
  } else if (verb == QStringLiteral("release")) {
    QDBusInterface object(Service, argument, QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAuto"));
    object.setTimeout(CallTimeoutMs);
    const QDBusReply<void> reply = object.call(QStringLiteral("Release"));
    Answer(reply.isValid() ? QStringLiteral("released") : ErrorLine(reply.error()));
  } else {
    Answer(QStringLiteral("error unknown command: ") + command);
  }
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication application(argc, argv);
  if (!QDBusConnection::sessionBus().isConnected()) {
    Answer(QStringLiteral("error no session bus"));
    return 1;
  }
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &application, [&input] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      QCoreApplication::quit();
      return;
    }
    Run(QString::fromStdString(line).trimmed());
  });
  return QCoreApplication::exec();
}
