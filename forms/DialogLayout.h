#pragma once

#include "platform/canvas/CanvasFonts.h"

#include <QFont>
#include <QRect>
#include <QWidget>

// Small fixed dialogs laid out in pixels as their designs give them.

// A font of a Windows family name, mapped as the canvas maps it, the given number of pixels high.
inline QFont DialogPixelFont(const char *windowsName, int pixels)
{
  QFont font(dxp::CanvasFonts::MapFamily(QLatin1String(windowsName)));
  font.setPixelSize(pixels);
  return font;
}

// A new child of the parent with the component name as objectName, placed at the geometry.
template <typename T> T *PlaceDialogControl(QWidget *parent, const char *name, QRect geometry)
{
  auto *widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  return widget;
}
