/*
 * Tests the application object's start-up and services through TTestApp, a TQVLApp subclass that
 * records each start-up step it overrides, created with TQVLApp::Create. The fixture points the
 * program, configuration, temporary and DoRuvo folders at test folders, fixes the machine
 * information, and freezes the clock at one moment so every time stamp is the same. Each case
 * writes its preferences to TestPrefs.ini in the configuration folder before CreateApp, because
 * they are read while the object is made. Cases check the derived folders, the log, version
 * figures, the users table, the shared-library host mode and the cursor stack.
 */
#include "appbase/QVLApp.h"
#include "AppbaseTestSupport.h"
#include "TestEnv.h"
#include "appbase/AgencyContacts.h"
#include "appbase/AgencyInformation.h"
#include "common/VersionInfo.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "tools/dxtables/UsersTable.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace dxtest;

namespace {

// One row of a users table: its key, then first and last names given as Latin-1 text.
struct UserRow {
  int key;
  const char *first;
  const char *last;
};

// Makes the data folder with any missing parents, creates the users table there through the
// TCBDatabase singleton, adds each row as a contact, and closes the table so the file holds every
// row before an application object reads it.
void MakeUsersTable(const QString &dataPath, std::initializer_list<UserRow> rows)
{
  QDir().mkpath(dataPath);
  CreateAgencyUsersTable(TCBDatabase::GetInstance(), dataPath);
  TAgencyContacts users(TCBDatabase::GetInstance(), dataPath);
  for (const UserRow &row : rows) {
    TAgencyContact contact;
    contact.SetKey(row.key);
    contact.FirstName = QString::fromLatin1(row.first);
    contact.LastName = QString::fromLatin1(row.last);
    users.Add(contact);
  }
  users.Close();
}

// A program's application object as a program would derive it: its preferences in an ini file of the
// configuration folder and the agency information as its settings.
class TTestApp : public TQVLApp {
public:
  // With ownPreferences false, CreateAndLoadUserPreferences still records its step but stores
  // nothing in fUserPreferences.
  TTestApp(QString version, TAppLoadCallback callBack, bool ownPreferences)
      : TQVLApp(std::move(version), std::move(callBack)), fOwnPreferences(ownPreferences)
  {
  }
  void SetVersionForTest(const QString &version)
  {
    fVersionNumber = ExtractMajorVersionNumber(version);
    fBuildNumber = ExtractBuildNumber(version);
  }

  // The cast holds because CreateAndLoadAppSettings only ever stores a TAgencyInformationStorage
  // as the settings.
  TAgencyInformationStorage *Agency() const
  {
    return static_cast<TAgencyInformationStorage *>(AppSettings());
  }
  // Filled by the overrides in call order; StartsOnAnEmptyHomeWithSampleData expects preferences,
  // version location, settings.
  std::vector<QString> steps; // the start-up steps as they ran

protected:
  // The step is recorded before the fOwnPreferences check, so it appears even when this override
  // stores nothing.
  void CreateAndLoadUserPreferences() override
  {
    steps.push_back(QStringLiteral("preferences"));
    if (!fOwnPreferences)
      return;
    // TestPrefs.ini is the file that WritePrefs writes into the configuration folder.
    auto preferences = std::make_unique<TDataPathUserPreferences>(QStringLiteral("TestPrefs.ini"));
    preferences->LoadUserPreferences();
    fUserPreferences = std::move(preferences);
  }
  // The tests write qvldextr.ini into the configuration folder, and its [Agency Info] values show
  // up through Agency().
  void CreateAndLoadAppSettings() override
  {
    steps.push_back(QStringLiteral("settings"));
    auto agency = std::make_unique<TAgencyInformationStorage>(QStringLiteral("qvldextr.ini"), AppPath());
    agency->LoadAppSettings();
    fAppSettings = std::move(agency);
  }
  // Only records the step; the base version is not called.
  void WriteLocalVersionLocation() override { steps.push_back(QStringLiteral("version location")); }
  // Records the step and raises the flag first, then runs the base cleanup, so destroying the
  // object is seen to call this and still does the normal cleanup.
  void AppCleanup() override
  {
    steps.push_back(QStringLiteral("cleanup"));
    if (cleanupSeen)
      *cleanupSeen = true;
    TQVLApp::AppCleanup();
  }

public:
  // Not owned; the flag must outlive the application object, and null means no report.
  bool *cleanupSeen = nullptr;

private:
  bool fOwnPreferences;
};

class AppObjectTest : public ::testing::Test {
protected:
  // The DoRuvo folder points at a path that is never made, so by default the log goes to the
  // program folder. The members are initialised in declaration order, so the folder strings are
  // ready before the overrides that use them. A clock step of 0 gives every reading the stamp
  // 08:37:12.045.
  AppObjectTest()
      : program(MakeTempFolder(QStringLiteral("prog"))), config(MakeTempFolder(QStringLiteral("config"))),
        temp(MakeTempFolder(QStringLiteral("tmp"))), doRuvo(TestHome() + QStringLiteral("/no-doruvo/")),
        programOverride(dxp::Folder::Program, program), configOverride(dxp::Folder::UserConfig, config),
        tempOverride(dxp::Folder::Temp, temp), doRuvoOverride(dxp::Folder::DoRuvo, doRuvo),
        machine(TMachineInfo{QStringLiteral("corp.example"), QStringLiteral("desk7"), QStringLiteral("ann")}),
        clock(LocalMoment(2026, 12, 12, 8, 37, 12, 45), 0)
  {
  }

  // The version is empty. Progress messages are collected only when a list is given.
  TAppInfoPtr<TTestApp> CreateApp(std::vector<QString> *progress = nullptr, bool ownPreferences = true)
  {
    return TQVLApp::Create<TTestApp>(
        QString(),
        [progress](const QString &message) {
          if (progress)
            progress->push_back(message);
        },
        ownPreferences);
  }

  // Overwrites the whole preferences file, so no setting carries over from one loop case to the
  // next.
  void WritePrefs(const QByteArray &content)
  {
    WriteFileBytes(config + QStringLiteral("TestPrefs.ini"), content);
  }

  // completeBaseName drops only the last suffix of the program file name before ".log" is added.
  QString LogName() const { return QFileInfo(ProgramFilePath()).completeBaseName() + QStringLiteral(".log"); }

  QString program;
  QString config;
  QString temp;
  QString doRuvo;
  TScopedFolder programOverride;
  TScopedFolder configOverride;
  TScopedFolder tempOverride;
  TScopedFolder doRuvoOverride;
  TScopedMachineInfo machine;
  TScopedClock clock;
};

TEST_F(AppObjectTest, StartsOnAnEmptyHomeWithSampleData)
{
  // Names are stored as given. The expected full names below show that the first and last names
  // are joined with their spaces trimmed: "Bo" with "" gives "Bo", and "Cy" with " Diaz " gives
  // "Cy Diaz".
  MakeUsersTable(program + QStringLiteral("Data/"), {{1, "Ann", "Lee"}, {2, "Bo", ""}, {7, "Cy", " Diaz "}});
  WriteFileBytes(config + QStringLiteral("qvldextr.ini"),
                 "[Agency Info]\r\nName=Harbor Mutual\r\nCity=Keene\r\n");
  std::vector<QString> progress;
  auto app = CreateApp(&progress);

  // The progress messages come in this fixed order while the object is made.
  EXPECT_EQ(progress, (std::vector<QString>{"Load User Preferences...", "Define Path Information...",
                                            "Define General Settings...", "Load Application Settings..."}));
  EXPECT_EQ(app->steps, (std::vector<QString>{"preferences", "version location", "settings"}));
  EXPECT_EQ(app->DB(), &TCBDatabase::GetInstance());
  EXPECT_EQ(app->AppPath(), program);
  EXPECT_EQ(app->DataPath(), program + QStringLiteral("Data/"));
  EXPECT_EQ(app->UserDataPath(), program + QStringLiteral("Data/User/"));
  EXPECT_EQ(app->QuotePath(), program + QStringLiteral("Data/"));
  EXPECT_FALSE(app->AltQuotePath());
  EXPECT_EQ(app->UserWinPath(), config);
  EXPECT_EQ(app->AppPaths()->AppPath(), program);
  EXPECT_EQ(app->AppPaths()->DataPath(), app->DataPath());
  EXPECT_EQ(app->AppPaths()->GetPath(QStringLiteral("QuotePath")), app->QuotePath());
  EXPECT_EQ(app->AppPaths()->GetPath(QStringLiteral("UserWinPath")), config);
  EXPECT_EQ(app->LogFile(), program + LogName());
  // With no preferences file: a log list of 1000 entries and no application log file.
  EXPECT_EQ(app->UserPreferences()->LogListLength, 1000);
  EXPECT_FALSE(app->UserPreferences()->UseAppLogFile);

  // The program file's version is the build's; the figures below follow from it.
  ASSERT_EQ(GetVersionInfo(ProgramFilePath(), viFileVersion), QStringLiteral("4.2.0"));
  // From the file version 4.2.0: the major figure is "4.2", the build is empty because the third
  // part is 0 and there is no fourth, and the full number is just "4.2".
  EXPECT_EQ(app->VersionNumber(), QStringLiteral("4.2"));
  EXPECT_EQ(app->BuildNumber(), QString());
  EXPECT_EQ(app->FullVersionNumber(), QStringLiteral("4.2"));

  EXPECT_EQ(app->Agency()->Name(), QStringLiteral("Harbor Mutual"));
  EXPECT_EQ(app->Agency()->City(), QStringLiteral("Keene"));
  // Setting the name and city in the ini file is not enough to make AgencyInfoSet true.
  EXPECT_FALSE(app->Agency()->AgencyInfoSet());

  ASSERT_NE(app->Users(), nullptr);
  // The table is read when the object is made but left closed.
  EXPECT_FALSE(app->Users()->IsOpen());
  ASSERT_EQ(app->Users()->Items().Count(), 3);
  // The index follows insertion order, so index 2 is the third row, key 7.
  EXPECT_EQ(app->Users()->GetByIndex(2)->Key(), 7);
  EXPECT_EQ(app->Users()->GetNameByKey(1), QStringLiteral("Ann Lee"));
  EXPECT_EQ(app->Users()->GetNameByKey(2), QStringLiteral("Bo"));
  EXPECT_EQ(app->Users()->GetNameByKey(7), QStringLiteral("Cy Diaz"));
  // An unknown key gives an empty name, not an error.
  EXPECT_EQ(app->Users()->GetNameByKey(3), QString());
}

// The build's sample data folder, made from data/tables by dxtables, serves as the program's data folder
// (the folders come from the build, as the test program is compiled in it).
TEST_F(AppObjectTest, LoadsTheUsersOfTheSampleDataFolder)
{
  // DX_BINARY_DIR is fixed when the test is compiled, so the sample data must already be built.
  const QString sample = QStringLiteral(DX_BINARY_DIR "/bin/Data/");
  for (const char *file : {"Users.dbf", "Users.mdx"}) {
    const QByteArray bytes = ReadFileBytes(sample + QLatin1String(file));
    // An empty read means the sample file is missing, so the test stops here rather than comparing
    // against an empty table.
    ASSERT_FALSE(bytes.isEmpty()) << file;
    WriteFileBytes(program + QStringLiteral("Data/") + QLatin1String(file), bytes);
  }
  // The users of data/tables/Users.txt.
  const struct {
    int key;
    const char *fullName;
  } expected[] = {{1, "Margaret Alvarez"}, {2, "Tom Becker"}, {3, "Priya Natarajan"},
                  {4, "Jose Oliveira"},    {5, "Dana"},       {8, "Lee Whitcombe-Hart"}};
  auto app = CreateApp();
  ASSERT_NE(app->Users(), nullptr);
  ASSERT_EQ(app->Users()->Items().Count(), static_cast<qsizetype>(std::size(expected)));
  for (const auto &user : expected)
    EXPECT_EQ(app->Users()->GetNameByKey(user.key), QString::fromLatin1(user.fullName)) << user.key;
}

TEST_F(AppObjectTest, WritesItsLogBesideTheProgram)
{
  auto app = CreateApp();
  // This entry comes before InitiateAppLog and is missing from the expected file.
  app->AddAppLogEntry(QStringLiteral("dropped before the log starts"));
  app->InitiateAppLog();
  // The prefix applies to entries added after it, as in "UI: Save Form Method".
  app->SetAppLogPrefix(QStringLiteral("UI: "));
  app->AddAppLogEntry(QStringLiteral("Save Form Method"));
  bool cleanupSeen = false;
  app->cleanupSeen = &cleanupSeen;
  // Destroying the object runs AppCleanup and leaves the log on disk for the check below.
  app.reset();
  EXPECT_TRUE(cleanupSeen);

  const QString stamp = QStringLiteral("2026-12-12 08:37:12.045 ");
  // The head matches the logger's own, followed by three time-stamped path lines, an empty line
  // and the prefixed entry.
  QStringList lines{QString(),
                    QStringLiteral("[MachineInfo]"),
                    QStringLiteral("---< MachineInfo >---"),
                    QStringLiteral("Application=") + ProgramFilePath(),
                    QStringLiteral("ApplicationVersion=4.2.0"),
                    QStringLiteral("UserDomain=corp.example"),
                    QStringLiteral("ComputerName=desk7"),
                    QStringLiteral("UserName=ann"),
                    QStringLiteral("WinDir=") + config.chopped(1),
                    QStringLiteral("TempDir=") + temp,
                    QStringLiteral("---< MachineInfo >---\r\n"),
                    QStringLiteral("[Log]"),
                    stamp + QStringLiteral("Application Path: ") + program,
                    stamp + QStringLiteral("Data Path: ") + program + QStringLiteral("Data/"),
                    stamp + QStringLiteral("Log File Name: ") + program + LogName(),
                    QString(),
                    stamp + QStringLiteral("UI: Save Form Method")};
  QByteArray expected;
  for (const QString &line : lines)
    expected += line.toUtf8() + "\r\n";
  EXPECT_EQ(ReadFileBytes(program + LogName()), expected);
}

// The cases show this order of choice: an existing alternate folder; otherwise DoRuvo/Logs when
// DoRuvo exists and Logs can be made; otherwise DoRuvo itself; otherwise the program folder.
TEST_F(AppObjectTest, LogFolderChoice)
{
  struct Case {
    const char *name;
    bool doRuvoExists;
    bool logsBlocked;      // a plain file named Logs stands in the way
    const char *alternate; // AlternateLogFilePath, relative to the test home; nullptr for none
    bool alternateExists;
    QString expectedFolder; // relative: "prog", "doruvo", "doruvo/Logs", "alt"
  };
  const Case cases[] = {
      {"program folder", false, false, nullptr, false, QStringLiteral("prog")},
      {"maker's log folder", true, false, nullptr, false, QStringLiteral("doruvo/Logs")},
      {"maker's folder when Logs cannot be made", true, true, nullptr, false, QStringLiteral("doruvo")},
      {"existing alternate folder", true, false, "  alt-logs  ", true, QStringLiteral("alt")},
      {"missing alternate folder", false, false, "alt-missing", false, QStringLiteral("prog")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh DoRuvo folder. When DoRuvo should be absent, the override names a
    // subfolder that is never made.
    const QString caseDoRuvo = MakeTempFolder(QStringLiteral("doruvo"));
    const TScopedFolder doRuvoFolder(dxp::Folder::DoRuvo,
                                     c.doRuvoExists ? caseDoRuvo : caseDoRuvo + QStringLiteral("absent/"));
    // A plain file named Logs means the Logs folder cannot be made.
    if (c.logsBlocked)
      WriteFileBytes(caseDoRuvo + QStringLiteral("Logs"), "x");
    const QString altBase = MakeTempFolder(QStringLiteral("alt"));
    QString altStored;
    if (c.alternate) {
      const QString name = QString::fromLatin1(c.alternate).trimmed();
      if (c.alternateExists)
        QDir().mkpath(altBase + name);
      altStored = QStringLiteral("  ") + altBase + name + QStringLiteral("  ");
      WritePrefs("[DataPath]\r\nAlternateLogFilePath=\"" + altStored.toUtf8() + "\"\r\n");
    } else {
      WritePrefs("");
    }
    auto app = CreateApp();
    // Turns the case's short name into the folder where the log is expected.
    QString folder = program;
    if (c.expectedFolder == QStringLiteral("doruvo"))
      folder = caseDoRuvo;
    else if (c.expectedFolder == QStringLiteral("doruvo/Logs"))
      folder = caseDoRuvo + QStringLiteral("Logs/");
    else if (c.expectedFolder == QStringLiteral("alt"))
      folder = altBase + QString::fromLatin1(c.alternate).trimmed() + QStringLiteral("/");
    EXPECT_EQ(app->LogFile(), folder + LogName());
    if (c.alternate) {
      EXPECT_EQ(app->UserPreferences()->AlternateLogFilePath, altStored.trimmed() + QStringLiteral("/"));
    }
  }
}

TEST_F(AppObjectTest, DataAndQuoteFolders)
{
  const QString shared = MakeTempFolder(QStringLiteral("shared"));
  struct Case {
    const char *name;
    QByteArray prefs;
    bool quoteFolderFile; // "qtfolder.def" in the data folder in use
    QString data, userData, quote;
    bool altQuote;
  };
  // The shared folder without its trailing separator; the case using it shows that the separator
  // is added back in memory.
  const QString bare = shared.chopped(1);
  const Case cases[] = {
      {"default", "", false, program + "Data/", program + "Data/User/", program + "Data/", false},
      {"qtfolder.def", "", true, program + "Data/", program + "Data/User/", program + "Data/Quotes/", false},
      {"alternate data folder without its separator",
       "[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=" + bare.toUtf8() + "\r\n", false, shared,
       shared + "User/", shared, false},
      {"alternate data folder stored with backslashes",
       "[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=" + QString(shared).replace('/', '\\').toUtf8() +
           "\r\n",
       true, shared, shared + "User/", shared + "Quotes/", false},
      {"alternate folder not in use", "[DataPath]\r\nUseAltDataPath=0\r\nAlternateDataPath=/x/\r\n", false,
       program + "Data/", program + "Data/User/", program + "Data/", false},
      {"alternate quote folder wins over qtfolder.def",
       "[DataPath]\r\nUseAltQuotePath=1\r\nAlternateQuotePath=/q/\r\n", true, program + "Data/",
       program + "Data/User/", "/q/", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WritePrefs(c.prefs);
    // Markers from the previous case are removed from both possible data folders, so only the
    // current case's marker counts.
    QFile::remove(program + QStringLiteral("Data/QTFOLDER.DEF"));
    QFile::remove(shared + QStringLiteral("QTFOLDER.DEF"));
    // The marker is written into the data folder the case expects to be in use, which is where it
    // is looked for.
    if (c.quoteFolderFile)
      WriteFileBytes(c.data + QStringLiteral("QTFOLDER.DEF"), "");
    auto app = CreateApp();
    EXPECT_EQ(app->DataPath(), c.data);
    EXPECT_EQ(app->UserDataPath(), c.userData);
    EXPECT_EQ(app->QuotePath(), c.quote);
    EXPECT_EQ(app->AltQuotePath(), c.altQuote);
    EXPECT_EQ(app->AppPaths()->DataPath(), c.data);
  }
  // The stored value keeps its form; only the folder in memory gains the separator.
  WritePrefs("[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=" + bare.toUtf8() + "\r\n");
  auto app = CreateApp();
  EXPECT_EQ(app->UserPreferences()->AlternateDataPath, bare);
  EXPECT_EQ(TIniFile(config + QStringLiteral("TestPrefs.ini"))
                .ReadString(QStringLiteral("DataPath"), QStringLiteral("AlternateDataPath"), QString()),
            bare);
}

TEST_F(AppObjectTest, LogListKeepsTheLatestEntries)
{
  struct Case {
    QByteArray prefs;
    int entries;
    QStringList expected;
  };
  // The list keeps one more entry than LogListLength: 2 keeps e3 to e5, and 0 keeps just e5.
  const Case cases[] = {
      {"[Preferences]\r\nLogListLength=2\r\n", 5, {"e3", "e4", "e5"}},
      {"[Preferences]\r\nLogListLength=0\r\n", 5, {"e5"}},
  };
  for (const Case &c : cases) {
    WritePrefs(c.prefs);
    auto app = CreateApp();
    app->InitiateAppLog();
    for (int i = 1; i <= c.entries; ++i)
      app->AddAppLogEntry(QStringLiteral("e%1").arg(i));
    EXPECT_EQ(*app->LogList(), c.expected);
    // While suspended, entries are neither added nor drop older ones.
    app->SetSuspendLogList(true);
    app->AddAppLogEntry(QStringLiteral("not listed"));
    EXPECT_EQ(*app->LogList(), c.expected);
    app->HaltAppLog();
  }
}

TEST_F(AppObjectTest, FlushIntervalWarnsInTheLogAndHaltStopsWriting)
{
  // A flush interval of 50 is above the number of lines written here, so nothing reaches the disk
  // before the halt.
  WritePrefs("[Preferences]\r\nLogFlushInterval=50\r\n");
  auto app = CreateApp();
  app->InitiateAppLog();
  EXPECT_TRUE(app->LoggerObj()->Lines().contains(
      QStringLiteral("2026-12-12 08:37:12.045 WARNING: Log Flush Interval is set to 50.  Affects speed.")));
  EXPECT_TRUE(app->TimeStampLogEntries());
  app->HaltAppLog();
  // After HaltAppLog, neither a new entry, nor SaveLog, nor destroying the object creates the log
  // file.
  app->AddAppLogEntry(QStringLiteral("after halt"));
  app->SaveLog();
  app.reset();
  EXPECT_FALSE(QFileInfo::exists(program + LogName()));
}

TEST_F(AppObjectTest, WithoutAStartedLogNothingIsWritten)
{
  auto app = CreateApp();
  // Without InitiateAppLog there is no time stamping and no log list, and nothing is written.
  EXPECT_FALSE(app->TimeStampLogEntries());
  app->AddAppLogEntry(QStringLiteral("x"));
  app->SaveLog();
  EXPECT_EQ(app->LogList(), nullptr);
  app.reset();
  EXPECT_FALSE(QFileInfo::exists(program + LogName()));
}

TEST_F(AppObjectTest, MissingUsersTableAndUIDefinition)
{
  auto app = CreateApp();
  // A missing users table gives null rather than an empty table.
  EXPECT_EQ(app->Users(), nullptr);
  EXPECT_EQ(app->GetUIDefAppData(QStringLiteral("LogoFile")), QString());
  // GetUIDefAppData gave nothing before this file existed and reads it afterwards, so the empty
  // answer was not kept. UIDefFile reports the name UI.Def while the file on disk is ui.def.
  WriteFileBytes(program + QStringLiteral("ui.def"), "[Application]\r\nLogoFile=logo.bmp\r\n");
  EXPECT_EQ(app->UIDefFile(), program + QStringLiteral("UI.Def"));
  EXPECT_EQ(app->GetUIDefAppData(QStringLiteral("LogoFile")), QStringLiteral("logo.bmp"));
  EXPECT_EQ(app->GetUIDefAppData(QStringLiteral("Version")), QString());
}

TEST_F(AppObjectTest, UsersFollowTheDataFolder)
{
  const QString other = MakeTempFolder(QStringLiteral("other"));
  MakeUsersTable(program + QStringLiteral("Data/"), {{1, "Ann", "Lee"}});
  MakeUsersTable(other, {{4, "Dee", "Fox"}, {5, "Eli", "Gray"}});
  // With no preferences of its own, the object starts from the program's Data folder.
  auto app = CreateApp(nullptr, false);
  ASSERT_NE(app->Users(), nullptr);
  EXPECT_EQ(app->Users()->GetNameByKey(1), QStringLiteral("Ann Lee"));

  const QString key = MakeTempFolder(QStringLiteral("host")) + QStringLiteral("Host.ini");
  WriteFileBytes(key, "[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=" + other.toUtf8() + "\r\n");
  // Pointing at an ini file with an alternate data path moves the data folder and reloads the
  // users table from there, so key 1 is gone and key 5 appears.
  app->SetUserPreferencesKey(key);
  EXPECT_EQ(app->GetUserPreferencesKey(), key);
  ASSERT_NE(app->UserPreferences(), nullptr);
  EXPECT_EQ(app->DataPath(), other);
  ASSERT_NE(app->Users(), nullptr);
  EXPECT_EQ(app->Users()->DataPath(), other);
  EXPECT_EQ(app->Users()->GetNameByKey(1), QString());
  EXPECT_EQ(app->Users()->GetNameByKey(5), QStringLiteral("Eli Gray"));

  // Preferences that existed are replaced by the program's own kind (none here): back to the default.
  app->SetUserPreferencesKey(key);
  EXPECT_EQ(app->UserPreferences(), nullptr);
  EXPECT_EQ(app->DataPath(), program + QStringLiteral("Data/"));
  EXPECT_EQ(app->Users()->GetNameByKey(1), QStringLiteral("Ann Lee"));
}

// At the end the users table is packed when it was left open, so deleted users do not pile up.
TEST_F(AppObjectTest, ShutdownPacksAnOpenUsersTable)
{
  const QString data = program + QStringLiteral("Data/");
  MakeUsersTable(data, {{1, "Ann", "Lee"}, {2, "Bo", "Fry"}, {3, "Cy", "Diaz"}});
  auto app = CreateApp();
  app->Users()->Remove(2);
  EXPECT_TRUE(app->Users()->IsOpen());
  app.reset();
  TCBDatabase &db = TCBDatabase::GetInstance();
  TAgencyContacts users(db, data);
  users.Open();
  EXPECT_EQ(users.DataSource().GetRecordCount(), 2);
  // The database is a singleton shared by all tests; the flag is checked and then set back to
  // true.
  EXPECT_TRUE(db.ShowOpenErrorMessage() == false);
  db.SetShowOpenErrorMessage(true);
}

TEST_F(AppObjectTest, SharedLibraryHostTakesTheProgramFolderFromItsPreferences)
{
  const QString hostProgram = MakeTempFolder(QStringLiteral("hostprog"));
  struct Case {
    QByteArray location;
    QString error; // empty: the folder is taken
  };
  // Location comes from [Version Info] in the host's ini file: empty and missing folders are
  // refused with these messages, and an existing folder without its separator is taken with the
  // separator added.
  const Case cases[] = {
      {"", QStringLiteral("Application Path undefined for app DLL")},
      {(hostProgram + "missing/").toUtf8(),
       QStringLiteral("Application Path (%1missing/) does not exist").arg(hostProgram)},
      {hostProgram.chopped(1).toUtf8(), QString()},
  };
  for (const Case &c : cases) {
    const QString key = MakeTempFolder(QStringLiteral("host")) + QStringLiteral("Host.ini");
    WriteFileBytes(key, "[Version Info]\r\nLocation=" + c.location + "\r\n");
    auto app = CreateApp(nullptr, false);
    // Before SetAsAppDll, the program folder comes from the fixture.
    EXPECT_EQ(app->AppPath(), program);
    try {
      app->SetAsAppDll(key);
      EXPECT_TRUE(c.error.isEmpty()) << "no error";
      EXPECT_EQ(app->AppPath(), hostProgram);
      EXPECT_EQ(app->DataPath(), hostProgram + QStringLiteral("Data/"));
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    // IsAppDll is true even when the folder was refused.
    EXPECT_TRUE(app->IsAppDll());
  }
}

TEST_F(AppObjectTest, VersionNumbers)
{
  struct Case {
    const char *version, *major, *build, *full;
  };
  const Case cases[] = {
      {"1.4.8.69", "1.4", "8.69", "1.4.8.69"},
      {"1.4.0.12", "1.4", ".12", "1.4..12"},
      {"2.0.0", "2.0", "", "2.0"},
      {"7", "7", "1", "7.1"},
      {"3.5", "3.5", "1", "3.5.1"},
  };
  auto app = CreateApp();
  for (const Case &c : cases) {
    const QString version = QString::fromLatin1(c.version);
    EXPECT_EQ(app->ExtractMajorVersionNumber(version), QString::fromLatin1(c.major)) << c.version;
    EXPECT_EQ(app->ExtractBuildNumber(version), QString::fromLatin1(c.build)) << c.version;
    app->SetVersionForTest(version);
    EXPECT_EQ(app->FullVersionNumber(), QString::fromLatin1(c.full)) << c.version;
  }
}

// The stack starts with the cursor that showed when the object was made, changes the screen cursor, and
// refuses to take off its bottom entry.
TEST_F(AppObjectTest, CursorStackDrivesTheScreenCursor)
{
  SetScreenCursor(crHourGlass);
  auto app = CreateApp();
  EXPECT_EQ(app->CursorList().CursorStack.GetElement(0), crHourGlass);
  app->ChangeCursor(crCross);
  EXPECT_EQ(ScreenCursor(), crCross);
  app->ChangeCursor(crIBeam);
  EXPECT_EQ(ScreenCursor(), crIBeam);
  app->RemoveCurrentCursor();
  EXPECT_EQ(ScreenCursor(), crCross);
  app->RemoveCurrentCursor();
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  // Removing the bottom entry throws EListError and leaves the stack and the screen cursor
  // unchanged.
  EXPECT_THROW(app->RemoveCurrentCursor(), EListError);
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  EXPECT_EQ(app->CursorList().CursorStack.GetNumItems(), 1);
  SetScreenCursor(crDefault);
}

} // namespace
