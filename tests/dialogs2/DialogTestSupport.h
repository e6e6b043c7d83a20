#pragma once

#include "common/DialogSeam.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class QWidget;

namespace dxtest {

// A file's bytes and modification time, to show that something left it alone.
struct TFileState {
  bool exists = false;
  QByteArray bytes;
  QDateTime modified;

  static TFileState Of(const QString &path);
  bool operator==(const TFileState &) const = default;
};

// Saves a picture of the window as renders/<name> in the build tree, for a person to look at.
void SaveRendering(QWidget &window, const QString &name);

// Replaces a file by a folder of that name, so that writing it fails even for root; the file's bytes
// are returned so the test can put it back.
QByteArray MakeUnwritable(const QString &path);
void PutBack(const QString &path, const QByteArray &bytes);

// A scripted modal dialog that is shown, acted on and closed as act leaves it.
TScopedDialogScript::TDialogStep Acting(std::function<void(QDialog &)> act);

} // namespace dxtest
