// What the walk needs from the screen that the X tools cannot give it, asked by an X client of its own:
//   walk_probe clipboard      prints the text on the clipboard (a message box puts its text there on
//                             Ctrl+C) and ends;
//   walk_probe window TITLE   shows a plain window with that title and nothing set on it, so that the
//                             walk can read what Qt gives a window by default, until it is ended.
#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() == 2 && arguments[1] == QLatin1String("clipboard")) {
    std::fputs(QApplication::clipboard()->text().toUtf8().constData(), stdout);
    return 0;
  }
  if (arguments.size() != 3 || arguments[1] != QLatin1String("window")) {
    std::fputs("usage: walk_probe clipboard | walk_probe window TITLE\n", stderr);
    return 2;
  }
  QWidget window;
  window.setWindowTitle(arguments[2]);
  window.resize(200, 100);
  window.show();
  return app.exec();
}
