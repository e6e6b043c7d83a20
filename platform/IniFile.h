#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// An ini file with the semantics of Windows private-profile files:
// - sections and keys compared ignoring ASCII case; blanks around keys and values trimmed; one pair of
//   matching quotes around a value stripped; lines beginning with ";" ignored; no escapes, no inline
//   comments; the first section and the first key of a name win; "key=" reads as empty, not as default;
// - a read value is cut at 2047 characters; ReadInteger takes "0x" hex, else a whole number, else the
//   default; ReadBool is ReadInteger != 0; WriteBool writes "1" or "0";
// - each write goes to disk at once: it changes one line in place and keeps comments, order and other
//   sections; a new key goes at the end of its section, a new section at the end of the file; CR and LF
//   in written values become blanks; the file is written whole to a temporary name and renamed; it is
//   written back in the encoding it was read in (cp1252 unless it had a byte-order mark);
// - a missing or unreadable file reads as empty; a write that fails raises Exception
//   "Unable to write to <file>", followed by the reason where the system gave one (": No space left
//   on device") or by the link refused in a folder that other users can write.
// A bare file name (no "/" or "\") lies in the user configuration folder (the "Windows folder").
// Stored "\" separators in the file name are turned into "/" and the name is resolved ignoring case.
class TIniFile {
public:
  explicit TIniFile(const QString &fileName);
  ~TIniFile();
  TIniFile(const TIniFile &) = delete;
  TIniFile &operator=(const TIniFile &) = delete;

  const QString &FileName() const;

  QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
  int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
  bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

  void WriteString(const QString &section, const QString &key, const QString &value);
  void WriteInteger(const QString &section, const QString &key, int value);
  void WriteBool(const QString &section, const QString &key, bool value);

  bool SectionExists(const QString &section) const;
  bool ValueExists(const QString &section, const QString &key) const;
  // Key names of a section in file order (first of each name); sections in file order.
  QStringList ReadSection(const QString &section) const;
  QStringList ReadSections() const;
  // "key=value" lines of a section in file order, one for each key of ReadSection, with the value
  // that ReadString gives.
  QStringList ReadSectionValues(const QString &section) const;

  void EraseSection(const QString &section);
  void DeleteKey(const QString &section, const QString &key);

private:
  struct Members;
  std::unique_ptr<Members> m;
};
