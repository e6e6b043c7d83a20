#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace dxtest {

// A screen of the test's own: Xvfb on a display number it picks itself (-displayfd), with openbox as its
// window manager, since without one Qt windows are never activated and their shortcuts never fire. The
// keys for "ë" and "€" are bound before any program starts, so that typing them needs no keymap change
// while the program runs. Every process it starts dies with the test program and is stopped by its own
// process id when the session goes.
class TX11Session {
public:
  TX11Session() = default;
  ~TX11Session();
  TX11Session(const TX11Session &) = delete;
  TX11Session &operator=(const TX11Session &) = delete;

  // Starts the server and the window manager; false with Error() saying why.
  bool Start(QSize screen);
  void Stop();
  const QString &Error() const { return fError; }

  QString Display() const { return fDisplay; }
  QSize ScreenSize() const { return fScreen; }
  // The given environment with DISPLAY naming this screen and Qt on X11.
  QProcessEnvironment Environment(QProcessEnvironment base) const;

  // Runs an X client on this screen and returns its standard output; empty when it fails or takes longer
  // than ten seconds.
  QString Run(const QString &program, const QStringList &arguments) const;
  // Runs xdotool; false when it fails.
  bool Xdotool(const QStringList &arguments) const;

  // The visible top-level window whose title matches the regular expression, waiting up to timeoutMs
  // for it; empty when none appears.
  QString WaitForWindow(const QString &titlePattern, int timeoutMs) const;
  // Waits up to timeoutMs until no visible window's title matches; false when one still does.
  bool WaitUntilNoWindow(const QString &titlePattern, int timeoutMs) const;
  // Waits up to timeoutMs until the window's title is the given one; the last title seen either way.
  QString WaitForTitle(const QString &window, const QString &title, int timeoutMs) const;
  // Waits up to timeoutMs until the window's title matches the pattern; the last title seen either way.
  QString WaitForTitleMatching(const QString &window, const QRegularExpression &pattern, int timeoutMs) const;
  QString Title(const QString &window) const;
  // The visible windows of a program, by the instance name of its window class.
  QStringList ProgramWindows(const QString &program) const;
  // Waits up to timeoutMs for a visible window of the program that is not one of before (a menu, which
  // carries no title of its own); empty when none appears.
  QString WaitForNewWindow(const QString &program, const QStringList &before, int timeoutMs) const;
  // Waits up to timeoutMs until the window is no longer visible.
  bool WaitUntilHidden(const QString &program, const QString &window, int timeoutMs) const;
  // The size of the window's client area; empty when the window is gone.
  QSize WindowSize(const QString &window) const;
  QString ActiveWindow() const;
  // Makes the window the active one, as a click on its title would.
  bool Activate(const QString &window) const;

  // The values of a property of 32-bit numbers on the window (such as _NET_WM_ICON); empty when the
  // window has no such property.
  QList<quint32> NumberProperty(const QString &window, const QString &property) const;

  // The whole screen as a picture, also saved as path.
  QImage Screenshot(const QString &path) const;
  // The window's client area as a picture, also saved as path.
  QImage WindowPicture(const QString &window, const QString &path) const;

private:
  bool StartServer(QSize screen);
  bool StartWindowManager();
  bool BindTypedCharacters();
  QStringList VisibleWindows(const QString &titlePattern) const;

  std::unique_ptr<QProcess> fServer;
  std::unique_ptr<QProcess> fWindowManager;
  QString fDisplay;
  QSize fScreen;
  QString fError;
};

} // namespace dxtest
