#pragma once

// The confinement of the program that does the PDF work, once it holds its descriptors and limits: a
// fault in the PDF library reached by a crafted file must not act with the user's rights. The confined
// process keeps the descriptors it has and can read and write them, manage its memory (never executable),
// read the clock and random bytes, signal itself and end; it opens nothing, makes no socket, starts no
// program and no process, and signals no other process.

namespace dxp {

// Confines the calling process for the rest of its life: no new privileges, and a system-call filter under
// which any other call ends the process, saying kPdfJobForbiddenCall and the call's number and exiting with
// kPdfJobForbiddenCallStatus (PdfJobProgram.h). Call it once everything the process needs from the system
// is open and mapped. False, with errno set, when it could not be confined; the process is then as it was,
// bar the lost privileges.
bool PdfJobConfine();

} // namespace dxp
