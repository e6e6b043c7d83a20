// What the walk holds the program against on the screen, shown by an X client of its own:
//   screen_walk_probe window TITLE  a plain window with that title and nothing set on it, so that the walk
//                                   can read what Qt gives a window by default; until it is ended;
//   screen_walk_probe error TEXT    an error box with the text, made as the program makes its boxes, so
//                                   that the walk can compare the program's box with it; until answered.
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  if (arguments.size() != 3 ||
      (arguments[1] != QLatin1String("window") && arguments[1] != QLatin1String("error"))) {
    std::fputs("usage: screen_walk_probe window TITLE | screen_walk_probe error TEXT\n", stderr);
    return 2;
  }
  if (arguments[1] == QLatin1String("error")) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), arguments[2], QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return 0;
  }
  QWidget window;
  window.setWindowTitle(arguments[2]);
  window.resize(200, 100);
  window.show();
  return app.exec();
}
