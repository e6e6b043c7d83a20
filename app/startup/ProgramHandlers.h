#pragma once

// Installs every replaceable handler of the program with the real one: message boxes, the modal, file,
// print and input dialogs, the "Required Fields" dialog, the form window's PDF writer, e-mail sender and
// file opener, and the command layer (the frame's dialogs, the stamp picker, New and Open). The program
// calls it once at start, before any window exists, so no seam falls back to its stand-in.
void InstallProgramHandlers();
