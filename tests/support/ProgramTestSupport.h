#pragma once

#include "TestEnv.h"
#include "platform/Folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace dxtest {

// A folder of the system replaced by a test folder while it lives.
class TScopedProgramFolder {
public:
  TScopedProgramFolder(dxp::Folder which, const QString &path) : fWhich(which)
  {
    dxp::SetFolderOverride(which, path);
  }
  ~TScopedProgramFolder() { dxp::SetFolderOverride(fWhich, QString()); }
  TScopedProgramFolder(const TScopedProgramFolder &) = delete;
  TScopedProgramFolder &operator=(const TScopedProgramFolder &) = delete;

private:
  dxp::Folder fWhich;
};

// Fresh program, settings and maker folders for one test: the program folder holds what the test puts
// there, "QvlForms.Ini" starts absent, and "qvldextr.ini" is the agency given.
struct TProgramFolders {
  TProgramFolders()
      : program(MakeTempFolder(QStringLiteral("prog"))), config(MakeTempFolder(QStringLiteral("cfg"))),
        maker(config + QStringLiteral("Quillmere Software/")), programFolder(dxp::Folder::Program, program),
        configFolder(dxp::Folder::UserConfig, config), makerFolder(dxp::Folder::Maker, maker)
  {
  }

  QString SettingsFile() const { return maker + QStringLiteral("QvlForms.Ini"); }
  QString DataFolder() const { return program + QStringLiteral("Data/"); }

  // The build's sample data folder (form definitions, form map, saved forms) as the program's.
  void UseSampleData() const
  {
    const QString source = BinaryDir() + QStringLiteral("/bin/Data/");
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      const QString target = DataFolder() + file.mid(source.size());
      QDir().mkpath(QFileInfo(target).path());
      QFile::copy(file, target);
    }
    QDir().mkpath(DataFolder() + QStringLiteral("Rating"));
  }

  // An agency with or without a second street line.
  void WriteAgency(bool withStreet) const
  {
    QByteArray text = "[Agency Info]\r\nName=Harbor & Pine Insurance\r\nAttn=14 Quay Street\r\n";
    if (withStreet)
      text += "Street=Suite 3\xE9\r\n";
    text += "City=Portsmouth\r\nState=NH\r\nZip=03801\r\nPhone=(603) 555-0147\r\nFax=(603) 555-0148\r\n"
            "ProducerID=HP-2231\r\n";
    WriteFileBytes(config + QStringLiteral("qvldextr.ini"), text);
  }

  QString program;
  QString config;
  QString maker;
  TScopedProgramFolder programFolder;
  TScopedProgramFolder configFolder;
  TScopedProgramFolder makerFolder;
};

} // namespace dxtest
