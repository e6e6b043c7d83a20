/*
 * Keeps the launcher's list in an ini file: [Apps] maps each entry's number to a section, and that
 * section holds the entry's fields. Each method opens the file for its own call only, so nothing
 * stays open between calls. LoadApps rebuilds the in-memory list from the file, and the add,
 * update and remove methods rewrite the file to match. Writes run inside Quietly, so an Exception
 * thrown while writing is swallowed.
 */
#include "appbase/QvlAppLauncher.h"

#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <functional>

namespace {

const QString kApps = QStringLiteral("Apps");

void WriteEntry(TIniFile &ini, const QString &section, const TAppContainer &app)
{
  ini.WriteString(section, QStringLiteral("Description"), app.Description);
  ini.WriteString(section, QStringLiteral("ExeName"), app.ExeName);
  ini.WriteString(section, QStringLiteral("Parameters"), app.Parameters);
}

// The list file is written the way private-profile writes are: a failure is not reported.
void Quietly(const std::function<void()> &write)
{
  try {
    write();
  } catch (const Exception &) {
  }
}

} // namespace

TqvlAppLauncher::TqvlAppLauncher(QString iniFileName) : fIniFileName(std::move(iniFileName)) {}

QString TqvlAppLauncher::GetAppSection(int id, const TIniFile &ini)
{
  // The empty default marks a number that is not in use; LoadApps and GetNewAppId both stop at the
  // first such number.
  return ini.ReadString(kApps, QString::number(id), QString());
}

void TqvlAppLauncher::LoadApps()
{
  Clear();
  const TIniFile ini(fIniFileName);
  // Reading stops at the first gap: if [Apps] holds 1 and 3, only entry 1 is read.
  for (int n = 1;; ++n) {
    const QString section = GetAppSection(n, ini);
    if (section.isEmpty())
      break;
    const QString exeName = ini.ReadString(section, QStringLiteral("ExeName"), QString());
    // A section without ExeName is skipped but does not end the scan, and the numbering does not
    // shift: if entry 2 has no ExeName, entry 3 still loads with id 3.
    if (exeName.isEmpty())
      continue;
    AddToList(ini.ReadString(section, QStringLiteral("Description"), QString()), exeName,
              ini.ReadString(section, QStringLiteral("Parameters"), QString()),
              ini.ReadBool(section, QStringLiteral("Static"), false), n);
  }
}

int TqvlAppLauncher::GetNewAppId()
{
  const TIniFile ini(fIniFileName);
  int n = 1;
  while (!GetAppSection(n, ini).isEmpty())
    ++n;
  return n;
}

void TqvlAppLauncher::AddAppToLaunch(TAppContainer &app)
{
  Quietly([&] {
    TIniFile ini(fIniFileName);
    QString section = GetAppSection(app.Id, ini);
    // A new id gets a section named after its description; for example, id 4 "Rater" writes [Apps]
    // 4=Rater and a [Rater] section.
    if (section.isEmpty()) {
      ini.WriteString(kApps, QString::number(app.Id), app.Description);
      section = app.Description;
    }
    WriteEntry(ini, section, app);
  });
}

void TqvlAppLauncher::UpdateAppToLaunch(const QString &oldDescription, TAppContainer &app)
{
  TAppLauncher::UpdateAppToLaunch(oldDescription, app);
  TIniFile ini(fIniFileName);
  const QString section = GetAppSection(app.Id, ini);
  // The check runs outside Quietly, so this Exception reaches the caller.
  if (section.isEmpty())
    throw Exception(QStringLiteral("Application tool not found for update."));
  Quietly([&] {
    // The old section is erased first because the new description may name a different section.
    ini.EraseSection(section);
    ini.WriteString(kApps, QString::number(app.Id), app.Description);
    WriteEntry(ini, app.Description, app);
  });
}

void TqvlAppLauncher::RemoveAppToLaunch(TAppContainer &app)
{
  TIniFile ini(fIniFileName);
  const QString section = GetAppSection(app.Id, ini);
  if (section.isEmpty())
    return;
  Quietly([&] {
    ini.EraseSection(section);
    // All of [Apps] is rewritten in list order, and each entry's Id is changed to match, so the
    // numbers stay 1, 2, ... with no gap.
    ini.EraseSection(kApps);
    for (int i = 0; i < Count(); ++i) {
      TAppContainer &remaining = GetAppByIndex(i);
      remaining.Id = i + 1;
      ini.WriteString(kApps, QString::number(remaining.Id), remaining.Description);
    }
  });
}
