#pragma once

#include <QIcon>

// The program's icon, a form sheet with a pen, in every size the build draws it (the desktop asks for
// 16 to 256 pixels).
QIcon ProgramIcon();
// Gives every window of the program the icon.
void InstallProgramIcon();
