#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

// Hands out file names that exist neither on disk nor among the names it handed out before in this run
// for the same folder text. One instance per process; every request and Clear are serialised, so several
// threads may ask for names. Each result is a full path: the folder (with a trailing "/" added when
// missing), then the file name. Any entry on disk takes a name, a link to nothing too. In a folder that
// other users can write (dxp::OthersCanWriteFolder) the name is handed out as a new empty file that
// this request created, never through a link, which the caller's save then replaces.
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

  // Gives back a name whose save failed: the empty file made for it in a folder that other users can
  // write goes, so the failed save leaves nothing behind. A file that holds anything stays, and the
  // name is not handed out again.
  void ReleaseFileName(const QString &name);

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
  // False when path is found taken; a file made for it is remembered for ReleaseFileName.
  bool Claim(const QString &folder, const QString &path);

  std::mutex fLock;
  QHash<QString, QSet<QString>> fPathList;
  QSet<QString> fMade; // the names handed out as empty files made for them
};
