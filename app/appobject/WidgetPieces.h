#pragma once

#include <QString>
#include <QStyle>

#include <functional>

class QToolButton;
class QWidget;

// Small pieces that the frame and its windows build alike.

// A flat square button with a standard glyph and a hint, named for tests.
QToolButton *MakeGlyphButton(QWidget *parent, const char *name, const QString &hint,
                             QStyle::StandardPixmap glyph, int size);
// A window on a white background with a border of 10 pixels around its layout.
void MakeWhiteWindow(QWidget *window);
// Runs an action of a window; an exception it raises is shown in an error box and goes no further.
void RunGuarded(const std::function<void()> &action);
