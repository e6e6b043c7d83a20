#pragma once

// How the caller starts the program that does the PDF work (dxpdfjob) and learns how it ended: its name,
// its arguments and descriptors, its exit statuses and the last words it writes on its standard error.
// "dxpdfjob <memory MB> <processor milliseconds> [front]" reads the file on its standard input (and the
// front file at kPdfJobFrontDescriptor with "front") and speaks PdfJobMessage.h on its standard output.

namespace dxp {

// The name of the program, beside the module that holds the caller's layer, and its exit statuses.
inline constexpr const char *kPdfJobProgram = "dxpdfjob";
inline constexpr int kPdfJobFinished = 0;
inline constexpr int kPdfJobBadArguments = 2;
inline constexpr int kPdfJobOverLimit = 3;
// The last words it writes to its standard error when a limit stops it.
inline constexpr const char *kPdfJobOutOfMemory = "out of memory";
inline constexpr const char *kPdfJobOutOfTime = "out of processor time";
// The descriptor of the second file, with the argument that says it is there.
inline constexpr int kPdfJobFrontDescriptor = 3;
inline constexpr const char *kPdfJobWithFront = "front";

// What a confined process that made a system call outside what it may make writes on its standard error,
// followed by the call's number, before it ends with kPdfJobForbiddenCallStatus.
inline constexpr const char *kPdfJobForbiddenCall = "forbidden system call ";
inline constexpr int kPdfJobForbiddenCallStatus = 4;

} // namespace dxp
