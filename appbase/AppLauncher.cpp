/*
 * Keeps an ordered list of launchable entries, each pairing a list line text with an owned
 * TAppContainer, and finds them by list line, id, position or bare program file name. Add, Remove
 * and UpdateAppParams change the list and then call the virtual store hooks, so a derived class
 * can persist each change. Launching resolves the entry's stored program path against the root
 * path and hands it to the shell, raising Exception on any failure.
 */
#include "appbase/AppLauncher.h"

#include "common/General.h"
#include "common/ShellHelpers.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"

namespace {

// The shell's "show" command: a program's window appears as it likes.
constexpr int kShowCommand = 5;

} // namespace

TAppLauncher::~TAppLauncher()
{
  // Only frees the entries; no store hook is called here.
  Clear();
}

void TAppLauncher::UpdateAppToLaunch(const QString &oldDescription, TAppContainer &app)
{
  const int index = IndexOfDescription(oldDescription);
  if (index >= 0)
    fApps[static_cast<size_t>(index)].Text = app.Description;
}

TAppContainer &TAppLauncher::Add(const QString &description, const QString &exeName, const QString &params,
                                 bool isStatic)
{
  // Remove drops only the first match, so the loop repeats until no list line of that description,
  // compared ignoring ASCII case, is left.
  while (IndexOfDescription(description) >= 0)
    Remove(description);
  TAppContainer &app = AddToList(description, exeName, params, isStatic, GetNewAppId());
  AddAppToLaunch(app);
  return app;
}

void TAppLauncher::Remove(const QString &description)
{
  const int index = IndexOfDescription(description);
  if (index < 0)
    return;
  // The container is moved out before the erase so it is still alive when RemoveAppToLaunch
  // receives it.
  std::unique_ptr<TAppContainer> app = std::move(fApps[static_cast<size_t>(index)].App);
  fApps.erase(fApps.begin() + index);
  RemoveAppToLaunch(*app);
}

void TAppLauncher::Clear()
{
  fApps.clear();
}

bool TAppLauncher::ExeNameExistsInList(const QString &exeName, int &index) const
{
  for (size_t i = 0; i < fApps.size(); ++i) {
    // Only the text after the last '/' is compared, so "apps/Tool" matches "TOOL"; index is left
    // untouched when nothing matches.
    const QString fileName = dxp::StoredPath(fApps[i].App->ExeName).section(QLatin1Char('/'), -1);
    if (dxp::AsciiEqualsIgnoreCase(fileName, exeName)) {
      index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void TAppLauncher::LaunchApplication(const QString &description)
{
  const TAppContainer *app = GetAppByDesc(description);
  if (!app)
    throw Exception(QStringLiteral("Application, %1, not found in list to launch!").arg(description));
  DoLaunchApplication(*app);
}

void TAppLauncher::LaunchApplication(int id)
{
  const TAppContainer *app = GetAppByID(id);
  if (!app)
    throw Exception(QStringLiteral("Application with ID = %1 not found in list to launch!").arg(id));
  DoLaunchApplication(*app);
}

TAppContainer &TAppLauncher::GetAppByIndex(int index) const
{
  if (index < 0 || index >= Count())
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
  return *fApps[static_cast<size_t>(index)].App;
}

TAppContainer *TAppLauncher::GetAppByID(int id) const
{
  for (const TEntry &entry : fApps) {
    if (entry.App->Id == id)
      return entry.App.get();
  }
  return nullptr;
}

TAppContainer *TAppLauncher::GetAppByDesc(const QString &description) const
{
  const int index = IndexOfDescription(description);
  return index < 0 ? nullptr : fApps[static_cast<size_t>(index)].App.get();
}

void TAppLauncher::UpdateAppParams(const QString &description, const QString &newParams)
{
  TAppContainer *app = GetAppByDesc(description);
  if (!app)
    return;
  app->Parameters = newParams;
  // Old and new description are the same here, so the list line keeps its text; an override of
  // UpdateAppToLaunch can store the new parameters.
  UpdateAppToLaunch(app->Description, *app);
}

TAppContainer &TAppLauncher::AddToList(const QString &description, const QString &exeName,
                                       const QString &params, bool isStatic, int id)
{
  auto app = std::make_unique<TAppContainer>();
  app->Id = id;
  app->Description = description;
  app->ExeName = exeName;
  app->Parameters = params;
  app->Static = isStatic;
  // The reference stays valid after push_back, because the container lives on the heap and only
  // its owning pointer moves with the vector.
  TAppContainer &result = *app;
  fApps.push_back(TEntry{description, std::move(app)});
  return result;
}

int TAppLauncher::IndexOfDescription(const QString &description) const
{
  for (size_t i = 0; i < fApps.size(); ++i) {
    // Matching is on the list line text, not on the container's Description; the first match wins.
    if (dxp::AsciiEqualsIgnoreCase(fApps[i].Text, description))
      return static_cast<int>(i);
  }
  return -1;
}

// The program's folder may begin with a relative-path marker that stands for RootPath.
void TAppLauncher::DoLaunchApplication(const TAppContainer &app) const
{
  const QString exe = dxp::StoredPath(app.ExeName);
  // With no '/' slash is -1, so the folder is empty and the whole text is the program name; for
  // "bin/tool" the folder is "bin/" and the name "tool".
  const qsizetype slash = exe.lastIndexOf(QLatin1Char('/'));
  const QString folder = CheckForRelativePath(exe.left(slash + 1), fRootPath);
  const QString program = folder + exe.mid(slash + 1);
  const QString found = dxp::ResolvePath(program);
  if (found.isEmpty())
    throw Exception(QStringLiteral("Application, %1, not found and cannot be launched!").arg(program));
  // A document is only handed to the desktop's opener, which tells itself when it opens nothing.
  if (LaunchProgram(found, app.Parameters, kShowCommand) <= 32)
    throw Exception(QStringLiteral("Application, %1, could not be started!").arg(program));
}
