#pragma once

#include "common/DialogSeam.h"

#include "TestEnv.h"

#include <QByteArray>
#include <QString>

namespace dxtest {

// Replaces a file by a folder of that name, so that writing it fails even for root; the file's bytes
// are returned so the test can put it back.
QByteArray MakeUnwritable(const QString &path);
void PutBack(const QString &path, const QByteArray &bytes);

// A scripted modal dialog that is shown, acted on and closed as act leaves it.
TScopedDialogScript::TDialogStep Acting(std::function<void(QDialog &)> act);

} // namespace dxtest
