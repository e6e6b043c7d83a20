// Tables in folders that other users can write: whoever can write the folder can plant a link at a
// table, memo or index file there to turn our writes into a file of their choosing.
#include "dbf/engine/DbfEngine.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using dxtest::InAnotherProcess;
using dxtest::PlantLink;

const std::vector<dxdbf::FieldInfo> kFields = {{QStringLiteral("NAME"), 'C', 10, 0},
                                               {QStringLiteral("NOTES"), 'M', 0, 0}};
const std::vector<dxdbf::TagInfo> kTags = {{QStringLiteral("NAME"), QStringLiteral("NAME")}};
const char *const kExtensions[] = {".dbf", ".dbt", ".mdx"};

QString FileOf(const QString &base, const char *extension)
{
  return base + QLatin1String(extension);
}

// A table with a memo file and a production index, holding one record; base is its path without
// the extension.
void MakeTable(const QString &base, const QString &name)
{
  dxdbf::Engine engine;
  const auto table = engine.Create(FileOf(base, ".dbf"), kFields, kTags);
  table->AppendBlank();
  table->FieldByName(u"NAME")->Assign(name);
  table->FieldByName(u"NOTES")->MemoAssign(name + QStringLiteral(" notes"));
  table->Close();
}

// The user's own table, in a private folder: what a planted link would lead a write to.
QString MakePrivateTable()
{
  const QString victim = dxtest::MakeTempFolder(QStringLiteral("mine")) + QStringLiteral("private");
  MakeTable(victim, QStringLiteral("private"));
  return victim;
}

// The bytes of the table's three files, to see that nothing changed them.
QByteArray Contents(const QString &base)
{
  QByteArray all;
  for (const char *extension : kExtensions) {
    all += dxtest::ReadFileBytes(FileOf(base, extension)) + '|';
  }
  return all;
}

// Every change a writer can make: a record added and one changed, a tag, a pack and a memo
// compression.
void ChangeEverything(dxdbf::Table &table)
{
  table.AppendBlank();
  table.FieldByName(u"NAME")->Assign(QStringLiteral("added"));
  table.FieldByName(u"NOTES")->MemoAssign(QStringLiteral("added notes"));
  table.Go(1);
  table.FieldByName(u"NOTES")->MemoAssign(QStringLiteral("changed"));
  table.AddTag({QStringLiteral("NOTED"), QStringLiteral("UPPER(NAME)")});
  table.Delete();
  table.Pack();
  table.MemoCompress();
}

bool RefusesNaming(const dxdbf::DbfError &error, const QString &table, const QString &link)
{
  const QString &message = error.Message();
  return message.startsWith(QStringLiteral("Table ") + table + QLatin1Char(':')) && message.contains(link) &&
         message.contains(QLatin1String("a link in a folder that other users can write"));
}

// A table, memo or index file that another user made a link to one of ours is not opened for
// writing, and creating a table over such a link is refused, each naming the link; the files it
// points at stay as they were. Reading through it is no harm to them.
TEST(EngineLinks, ALinkPlantedInAFolderOthersCanWriteIsNotWrittenThrough)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = MakePrivateTable();
  struct Case {
    const char *name;
    const char *planted; // the extension of the file the other user replaced by a link
    bool create;         // creating the table rather than opening it
  };
  const Case cases[] = {
      {"table", ".dbf", false},
      {"memo file", ".dbt", false},
      {"index", ".mdx", false},
      {"create over a table", ".dbf", true},
      {"create over a memo file", ".dbt", true},
      {"create over an index", ".mdx", true},
  };
  const QString shared = dxtest::MakeSharedFolder();
  int number = 0;
  for (const Case &c : cases) {
    const QString base = shared + QStringLiteral("t%1").arg(++number);
    const QString link = FileOf(base, c.planted);
    const QByteArray before = Contents(victim);
    ASSERT_EQ(PlantLink(FileOf(victim, c.planted), link), 0) << c.name;
    if (!c.create) {
      const QString staging = dxtest::MakeTempFolder(QStringLiteral("staging")) + QStringLiteral("t");
      MakeTable(staging, QStringLiteral("shared"));
      for (const char *extension : kExtensions) {
        if (FileOf(base, extension) != link) {
          ASSERT_TRUE(QFile::copy(FileOf(staging, extension), FileOf(base, extension))) << c.name;
        }
      }
    }
    dxdbf::Engine engine;
    engine.SetSafety(false);
    engine.SetAccessMode(dxdbf::amExclusive);
    try {
      const auto table =
          c.create ? engine.Create(FileOf(base, ".dbf"), kFields, kTags) : engine.Open(FileOf(base, ".dbf"));
      ChangeEverything(*table);
      ADD_FAILURE() << c.name << ": opened for writing";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_TRUE(RefusesNaming(error, FileOf(base, ".dbf"), link)) << c.name << ": " << error.what();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.name;
    EXPECT_TRUE(Contents(victim) == before) << c.name << ": the linked files changed";
    if (!c.create) {
      engine.SetReadOnly(true);
      EXPECT_EQ(engine.Open(FileOf(base, ".dbf"))->RecordCount(), 1) << c.name;
    }
  }
}

// In a folder that others can write and that is not sticky, another user can replace a file of a
// table we have open with a link; a pack, memo compression or index rewrite does not write through it.
TEST(EngineLinks, ALinkPlantedWhileTheTableIsOpenIsNotWrittenThrough)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = MakePrivateTable();
  struct Case {
    const char *name;
    const char *planted;
    std::function<void(dxdbf::Table &)> change;
  };
  const Case cases[] = {
      {"pack", ".dbf", [](dxdbf::Table &table) { table.Pack(); }},
      {"memo compression", ".dbf", [](dxdbf::Table &table) { table.MemoCompress(); }},
      {"index rewrite", ".mdx",
       [](dxdbf::Table &table) {
         table.AddTag({QStringLiteral("UPPER"), QStringLiteral("UPPER(NAME)")});
       }},
  };
  const QString shared = dxtest::MakeFolderToShare();
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
  int number = 0;
  for (const Case &c : cases) {
    const QString base = shared + QStringLiteral("t%1").arg(++number);
    MakeTable(base, QStringLiteral("shared"));
    dxdbf::Engine engine;
    engine.SetAccessMode(dxdbf::amExclusive);
    const auto table = engine.Open(FileOf(base, ".dbf"));
    const QByteArray before = Contents(victim);
    const QByteArray link = QFile::encodeName(FileOf(base, c.planted));
    const QByteArray target = QFile::encodeName(FileOf(victim, c.planted));
    ASSERT_EQ(InAnotherProcess([&] {
                return ::unlink(link.constData()) == 0 && ::symlink(target.constData(), link.constData()) == 0
                           ? 0
                           : errno;
              }),
              0)
        << c.name;
    try {
      c.change(*table);
      ADD_FAILURE() << c.name << ": written";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_TRUE(RefusesNaming(error, FileOf(base, ".dbf"), QFile::decodeName(link)))
          << c.name << ": " << error.what();
    }
    EXPECT_TRUE(QFileInfo(QFile::decodeName(link)).isSymLink()) << c.name;
    EXPECT_TRUE(Contents(victim) == before) << c.name << ": the linked files changed";
  }
}

// In a folder that other users can write, a table or memo file with a second name may be a hard link
// planted there to a table of ours elsewhere, and one that belongs to another user is not ours to
// write: neither is opened for writing, each refused naming it, and the files stay as they were.
TEST(EngineLinks, AHardLinkOrAnotherUsersFileInAFolderOthersCanWriteIsNotWritten)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = MakePrivateTable();
  struct Case {
    const char *name;
    const char *planted; // the extension of the file that is not ours alone
    bool hardLink;       // a hard link to the victim's file; otherwise a file given to the other user
    const char *refusal;
  };
  const Case cases[] = {
      {"hard link to a table", ".dbf", true, "a hard link in a folder that other users can write"},
      {"hard link to a memo file", ".dbt", true, "a hard link in a folder that other users can write"},
      {"another user's table", ".dbf", false, "belongs to another user"},
      {"another user's memo file", ".dbt", false, "belongs to another user"},
  };
  const QString shared = dxtest::MakeSharedFolder();
  int number = 0;
  for (const Case &c : cases) {
    const QString base = shared + QStringLiteral("h%1").arg(++number);
    const QString planted = FileOf(base, c.planted);
    const QString staging = dxtest::MakeTempFolder(QStringLiteral("staging")) + QStringLiteral("t");
    MakeTable(staging, QStringLiteral("shared"));
    for (const char *extension : kExtensions) {
      if (FileOf(base, extension) != planted || !c.hardLink) {
        ASSERT_TRUE(QFile::copy(FileOf(staging, extension), FileOf(base, extension))) << c.name;
      }
    }
    if (c.hardLink) {
      if (const int error = dxtest::PlantHardLink(FileOf(victim, c.planted), planted); error != 0) {
        GTEST_SKIP() << "no hard link can be planted: " << std::strerror(error);
      }
    } else if (::chown(QFile::encodeName(planted).constData(), dxtest::kOtherUser, dxtest::kOtherUser) != 0) {
      GTEST_SKIP() << "no file can be given to another user: " << std::strerror(errno);
    }
    const QByteArray victimBefore = Contents(victim);
    const QByteArray plantedBefore = dxtest::ReadFileBytes(planted);
    dxdbf::Engine engine;
    engine.SetSafety(false);
    engine.SetAccessMode(dxdbf::amExclusive);
    try {
      ChangeEverything(*engine.Open(FileOf(base, ".dbf")));
      ADD_FAILURE() << c.name << ": opened for writing";
    } catch (const dxdbf::DbfError &error) {
      const QString &message = error.Message();
      EXPECT_TRUE(message.startsWith(QStringLiteral("Table ") + FileOf(base, ".dbf") + QLatin1Char(':')) &&
                  message.contains(planted) && message.contains(QLatin1String(c.refusal)))
          << c.name << ": " << error.what();
    }
    EXPECT_TRUE(Contents(victim) == victimBefore) << c.name << ": the victim's table changed";
    EXPECT_TRUE(dxtest::ReadFileBytes(planted) == plantedBefore) << c.name << ": the file changed";
    engine.SetReadOnly(true);
    EXPECT_EQ(engine.Open(FileOf(base, ".dbf"))->RecordCount(), 1) << c.name;
  }
}

// Agents share the tables of a data folder they may all write: where they can replace each other's files
// anyway, a table another of them made is theirs and ours to change, and stays theirs.
TEST(EngineLinks, AnotherUsersTableInASharedFolderThatIsNotStickyIsWritten)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString shared = dxtest::MakeFolderToShare();
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
  const QString base = shared + QStringLiteral("agents");
  MakeTable(base, QStringLiteral("shared"));
  for (const char *extension : {".dbf", ".dbt"}) {
    if (::chown(QFile::encodeName(FileOf(base, extension)).constData(), dxtest::kOtherUser,
                dxtest::kOtherUser) != 0) {
      GTEST_SKIP() << "no file can be given to another user: " << std::strerror(errno);
    }
  }
  {
    dxdbf::Engine engine;
    engine.SetAccessMode(dxdbf::amExclusive);
    const auto table = engine.Open(FileOf(base, ".dbf"));
    table->AppendBlank();
    table->FieldByName(u"NAME")->Assign(QStringLiteral("added"));
    table->FieldByName(u"NOTES")->MemoAssign(QStringLiteral("added notes"));
  }
  dxdbf::Engine engine;
  engine.SetReadOnly(true);
  EXPECT_EQ(engine.Open(FileOf(base, ".dbf"))->RecordCount(), 2);
  EXPECT_EQ(QFileInfo(FileOf(base, ".dbf")).ownerId(), dxtest::kOtherUser);
}

// Links the user keeps in a folder of their own are followed for every change, and stay links.
TEST(EngineLinks, LinksInTheUsersOwnFolderAreFollowed)
{
  const QString mine = dxtest::MakeTempFolder(QStringLiteral("mine"));
  const QString real = mine + QStringLiteral("real");
  const QString linked = mine + QStringLiteral("linked");
  MakeTable(real, QStringLiteral("first"));
  for (const char *extension : kExtensions) {
    ASSERT_TRUE(QFile::link(FileOf(real, extension), FileOf(linked, extension)));
  }
  {
    dxdbf::Engine engine;
    engine.SetAccessMode(dxdbf::amExclusive);
    ChangeEverything(*engine.Open(FileOf(linked, ".dbf")));
  }
  for (const char *extension : kExtensions) {
    EXPECT_TRUE(QFileInfo(FileOf(linked, extension)).isSymLink()) << extension;
  }
  dxdbf::Engine engine;
  const auto table = engine.Open(FileOf(real, ".dbf"));
  ASSERT_EQ(table->RecordCount(), 1);
  EXPECT_EQ(table->FieldByName(u"NAME")->Str().trimmed(), QStringLiteral("added"));
  EXPECT_EQ(table->FieldByName(u"NOTES")->Memo(), QStringLiteral("added notes"));
  EXPECT_NE(table->FindTag(u"NOTED"), nullptr);
}

} // namespace
