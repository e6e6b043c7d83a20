#pragma once

#include "common/Sortlist.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

// Hands out file names that exist neither on disk nor among the names it handed out before in this run
// for the same folder text. One instance per process; every request and Clear are serialised, so several
// threads may ask for names. Each result is a full path: the folder (with a trailing "/" added when
// missing), then the file name.
class TqvlUniqueFileGenerator {
public:
  static TqvlUniqueFileGenerator &GetInstance();

  // A time-based name in the private temporary folder; an empty text when there is none.
  QString GetFileName(const QString &ext);
  // A time-based name in the folder: month, day, year, hour, minute, second and milliseconds in the long
  // form; day, hour, minute and second in the short form.
  QString GetFileName(const QString &path, const QString &ext, bool shortOnly = false);
  // A numbered name in the folder: the name without the characters a file name cannot hold, then a
  // three-digit number from 001 to 100. An empty text when all of them are taken.
  QString GetFileName(const QString &path, const QString &name, const QString &ext);

  // Forgets every name handed out, so each may be handed out again.
  void Clear();

  TqvlUniqueFileGenerator() = default;
  TqvlUniqueFileGenerator(const TqvlUniqueFileGenerator &) = delete;
  TqvlUniqueFileGenerator &operator=(const TqvlUniqueFileGenerator &) = delete;

private:
  // Names handed out per folder, folders and names compared ignoring ASCII case.
  QSet<QString> &NamesFor(const QString &path);
  // A numbered name when a name is given, else a time-based one.
  QString DoGetFileName(const QString &path, const std::optional<QString> &name, const QString &ext,
                        bool shortOnly);
  QString NextTimeBasedName(const QString &path, const QString &ext, bool shortOnly, QSet<QString> &taken);

  std::mutex fLock;
  QHash<QString, QSet<QString>> fPathList;
};

// Named folders of the application object; resolves the relative-path markers of stored paths.
class TAppPaths {
public:
  // Stores the folder under the name (replacing one stored before); an empty path removes the name.
  void SetPath(const QString &name, const QString &path);
  // The folder stored under the name, or an empty text.
  QString GetPath(const QString &name) const;
  // Resolves "%Relative%" and "?Relative?" against "AppPath", then "%RelativeData%" against "DataPath",
  // then "%RelativeAttachedFiles%" against "AttachedFilesPath". A resolved remainder comes back in upper
  // case; a path without markers comes back unchanged.
  QString CheckRelativePathing(const QString &path) const;

  QString AppPath() const { return GetPath(QStringLiteral("AppPath")); }
  QString DataPath() const { return GetPath(QStringLiteral("DataPath")); }

private:
  QStringList fPaths; // name=value lines
};

// One agency user: the key of the users table and the first and last names.
class TAgencyContact : public TKeyItem {
public:
  // Empties both names; the key stays.
  void Clear();
  // Copies the first and last names (not the key).
  void Assign(const TAgencyContact &source);
  // The first name as stored, a blank and the trimmed last name; the first name alone when the last name
  // is blank.
  QString GetFullName() const;

  QString FirstName;
  QString LastName;
};
