#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Who and where the program runs, for the head of a new log.
struct TMachineInfo {
  QString UserDomain;
  QString ComputerName;
  QString UserName;
};

// Gives the machine information, or nothing when it cannot be had. Tests install a source of their
// own; an empty function restores the one that asks the system (user name, host name, domain).
using TMachineInfoSource = std::function<std::optional<TMachineInfo>()>;
void SetMachineInfoSource(TMachineInfoSource source);
std::optional<TMachineInfo> ReadMachineInfo();

// The program's diagnostic log: keeps every line of the run in memory and writes them to a text file in
// the ANSI code page, each line ended by CR LF. Without append mode every save rewrites the whole file
// (a temporary file renamed over the old one), so the file always holds the complete log so far. In
// append mode a save adds to the end of an existing file only the lines that no save has written yet.
// A new log begins with a block that describes the machine, the user and the program's version.
class TLoggerObj {
public:
  // Applies Initialize.
  TLoggerObj();
  // Writes the file one last time; a failure there is swallowed and the lines are simply dropped.
  ~TLoggerObj();
  TLoggerObj(const TLoggerObj &) = delete;
  TLoggerObj &operator=(const TLoggerObj &) = delete;

  // Folders from the system; time stamps and machine information on; flush interval 0; the file is the
  // program file's path with the extension ".log"; enabled; append off; disk writing allowed.
  void Initialize();

  // Adds one line: an empty list first gets the machine-information block (unless appending to a file
  // that exists), and the folders module's note when it has one (dxp::TakeFolderNote); a non-empty
  // line gets the date and time in front when time stamps are on. Nothing happens while the logger is
  // disabled. The line (and the note) stays one line of the file, whatever it holds: CR and LF are
  // written as \r and \n, every other control character (U+0000 to U+001F, TAB included, and DEL) as
  // \xNN with two upper-case hexadecimal digits, and a backslash as \\, so that text holding "\n"
  // never reads as an escaped line break.
  void AddToLog(const QString &line);
  // Adds lines as they are (no stamps, no block); without append the list is emptied first.
  void AddToLog(const QStringList &lines, bool append);
  // Counts n new lines and writes the file when the flush interval is reached.
  void Flush(int n);
  // Writes the file. A file or folder that cannot be created is given up silently and the lines stay in
  // memory for the next save; a failure while writing raises Exception "Unable to write to <file>: " and
  // the system's reason (such as "No space left on device"), and a link at the file in a folder that
  // other users can write (dxp::SaveTargetOf) raises "Unable to write to <file>: " naming the link. In
  // append mode a failed write leaves the file as long as it was, so nothing is written twice, and a
  // file there that is not ours alone (dxp::RefuseFileNotOursAlone) raises as well.
  void SaveToDisk();
  // Copies every line into lines, after emptying it unless append.
  void LogToStrings(QStringList &lines, bool append) const;
  // Empties the list; the next line brings a new machine-information block.
  void ClearLog();

  // The date and time as a log line carries it: "yyyy-mm-dd hh:nn:ss.zzz", the date alone at exactly
  // midnight.
  static QString FormatTimeStamp(const QDateTime &moment);

  const QString &FileName() const { return fFileName; }
  void SetFileName(const QString &fileName) { fFileName = fileName; }
  bool IncludeTimeStamp() const { return fTimeStamp; }
  void SetTimeStamp(bool on) { fTimeStamp = on; }
  bool IncludeMachineInfo() const { return fMachineInfo; }
  void SetMachineInfo(bool on) { fMachineInfo = on; }
  const QString &TempDir() const { return fTempDir; }
  void SetTempDir(const QString &folder) { fTempDir = folder; }
  const QString &WinDir() const { return fWinDir; }
  void SetWinDir(const QString &folder) { fWinDir = folder; }
  int FlushInterval() const { return fFlushInterval; }
  void SetFlushInterval(int interval);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool on) { fEnabled = on; }
  bool Append() const { return fAppend; }
  void SetAppend(bool on) { fAppend = on; }
  bool DenyDiskWrite() const { return fDenyDiskWrite; }
  void SetDenyDiskWrite(bool on) { fDenyDiskWrite = on; }
  const QStringList &Lines() const { return fLogList; }

private:
  void LogMachineInfo();
  // Adds the text as one line, with the date and time in front when time stamps are on and it is not
  // empty.
  void AppendLine(const QString &text);
  // Each gives false when the file cannot be created or opened (the lines then wait for the next save).
  bool WriteWholeFile();
  bool AppendNewLines();

  QString fFileName;
  bool fTimeStamp = true;
  bool fMachineInfo = true;
  QStringList fLogList;
  QString fTempDir;
  QString fWinDir;
  int fFlushInterval = 0;
  int fLinesWritten = 0;
  bool fEnabled = true;
  bool fAppend = false;
  bool fDenyDiskWrite = false;
  qsizetype fLinesOnDisk = 0; // lines of fLogList that a save has written
};

// The program file's full path, and the path the log takes by default: the same with the extension
// ".log".
QString ProgramFilePath();
QString DefaultLogFileName();
