#pragma once

#include "common/ShellLaunch.h"

#include <QString>

#include <memory>
#include <vector>

// One program (or document) that the application can start.
class TAppContainer {
public:
  int Id = 0;
  QString Description;
  QString ExeName; // its folder part may begin with a relative-path marker
  QString Parameters;
  bool Static = false;
};

// A list of programs that the application starts by number or by description. A derived class keeps the
// list in a file; create launchers with Create so that the derived class loads its list.
class TAppLauncher {
public:
  template <class T, class... Args> static std::unique_ptr<T> Create(Args &&...args)
  {
    auto launcher = std::make_unique<T>(std::forward<Args>(args)...);
    launcher->LoadApps();
    return launcher;
  }

  virtual ~TAppLauncher();
  TAppLauncher(const TAppLauncher &) = delete;
  TAppLauncher &operator=(const TAppLauncher &) = delete;

  virtual int GetNewAppId() = 0;
  virtual void LoadApps() = 0;
  virtual void AddAppToLaunch(TAppContainer &app) = 0;
  virtual void RemoveAppToLaunch(TAppContainer &app) = 0;
  // Renames the list line of the old description after the entry's description.
  virtual void UpdateAppToLaunch(const QString &oldDescription, TAppContainer &app);

  // Replaces every entry of that description with a new one under a new id, and stores it.
  TAppContainer &Add(const QString &description, const QString &exeName, const QString &params,
                     bool isStatic);
  // Takes the entry of that description (ignoring case) out of the list and the store.
  void Remove(const QString &description);
  // Frees every entry; the store is not touched.
  void Clear();
  // The first entry whose ExeName has that bare file name, ignoring folder and case.
  bool ExeNameExistsInList(const QString &exeName, int &index) const;

  // Start an entry. Raise Exception when there is no such entry, its program file does not exist, or
  // it could not be started. An entry that is no program is only handed to the desktop's opener, never
  // run; nothing waits for the opener, whose failure comes later as the box "No program opened the file
  // <path>." (ShowWindowsFile).
  void LaunchApplication(const QString &description);
  void LaunchApplication(int id);

  TAppContainer &GetAppByIndex(int index) const;
  TAppContainer *GetAppByID(int id) const;
  TAppContainer *GetAppByDesc(const QString &description) const;
  // Sets the parameters of the entry of that description and stores them; nothing for an unknown one.
  void UpdateAppParams(const QString &description, const QString &newParams);
  TAppContainer &AddToList(const QString &description, const QString &exeName, const QString &params,
                           bool isStatic, int id);
  int Count() const { return static_cast<int>(fApps.size()); }

  const QString &RootPath() const { return fRootPath; }
  void SetRootPath(const QString &path) { fRootPath = path; }

protected:
  TAppLauncher() = default;

private:
  struct TEntry {
    QString Text;
    std::unique_ptr<TAppContainer> App;
  };
  int IndexOfDescription(const QString &description) const;
  void DoLaunchApplication(const TAppContainer &app) const;

  std::vector<TEntry> fApps;
  QString fRootPath;
};
