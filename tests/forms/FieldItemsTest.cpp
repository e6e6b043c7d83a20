// The field definition and field rules files: record versions, short and hostile files, clamped
// strings, missing and unreadable files, and the writers read back.
#include "forms/FieldItems.h"
#include "forms/LogicItems.h"
#include "platform/Exception.h"

#include "DefinitionFixtures.h"
#include "TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using fx::Bytes;

// One field record's values in file order. The reader chooses the version from the size of the
// first record only.
struct Rec {
  int size;
  int key, page, type, next;
  QByteArray name;
  qint32 l, t, r, bt, ix, iy;
  int required = 0;
  QByteArray desc;
  int max = 0, autotab = 0, caseType = 0, mask = 0;
  QByteArray coded;
};

// Writes the parts of a record that a version holds; version 0 writes only the 56-byte base.
void Put(Bytes &out, const Rec &r, int version)
{
  // The base is five 16-bit values, a 22-byte name (one length byte plus 21 characters) and six
  // 32-bit coordinates: 10 + 22 + 24 = 56 bytes.
  out.u16(r.size).u16(r.key).u16(r.page).u16(r.type).u16(r.next).str(r.name, 22);
  out.i32(r.l).i32(r.t).i32(r.r).i32(r.bt).i32(r.ix).i32(r.iy);
  // Version 2 adds 1 + 101 bytes, giving 158. Version 3 adds 8 more, giving 166. Version 4 adds a
  // 32-byte coded value, giving 198.
  if (version >= 2)
    out.u8(r.required).str(r.desc, 101);
  if (version >= 3)
    out.u16(r.max).u8(r.autotab).u8(0x5A).u16(r.caseType).u16(r.mask);
  if (version >= 4)
    out.str(r.coded, 32);
}

// Flattens a read field into one slash-separated string, so a whole record compares in one assert.
QString Describe(const TFieldItem &f)
{
  const TDefRect &r = f.BoundsRect();
  return QStringLiteral("%1/%2/%3/t%4/n%5/%6,%7,%8,%9/%10,%11/r%12/%13/m%14/a%15/c%16/k%17/%18")
      .arg(f.Key())
      .arg(f.Page())
      .arg(f.Name())
      .arg(int(f.FieldType()))
      .arg(f.NextRadio())
      .arg(r.Left)
      .arg(r.Top)
      .arg(r.Right)
      .arg(r.Bottom)
      .arg(f.InsertPt().X)
      .arg(f.InsertPt().Y)
      .arg(int(f.Required()))
      .arg(f.Description())
      .arg(f.MaxChars())
      .arg(int(f.AutoTab()))
      .arg(f.CaseType())
      .arg(f.CharMask())
      .arg(f.CodedValue());
}

// Every loaded item must carry the form name passed to the load. The version is returned only when
// asked for.
QStringList Read(const QByteArray &bytes, int *version = nullptr)
{
  TFieldItems items(QString{});
  items.LoadFromBytes(bytes, QStringLiteral("FORMX"));
  QStringList out;
  for (qsizetype i = 0; i < items.Count(); ++i) {
    EXPECT_EQ(items.At(i)->Form(), QStringLiteral("FORMX"));
    out << Describe(*items.At(i));
  }
  if (version)
    *version = items.Version();
  return out;
}

const Rec kFirst{0,  7, 1, 2, 9,      "Insured", 1000, 600, 4000, 700, 1050, 610, 1, "Named insured",
                 40, 1, 1, 6, "NI-01"};
// The second record tests the limits: its type of 0x0103 reads back as 3, its next value of -3
// survives as a signed 16-bit value, and its coordinates at the 32-bit limits read back unchanged.
const Rec kSecond{0, 9, 2, 0x0103, -3, "Radio_B", -5, 0, 2147483647, -2147483647 - 1,
                  0, 0, 0, "",     0,  0,         0,  0, ""};

struct VersionCase {
  int size;
  int version;
  const char *first;
  const char *second;
};

// A first-record size of 56, 158, 166 or 198 selects versions 1 to 4. Any other size, such as 57
// or 0, falls back to version 1, and fields that version lacks read as zero or empty.
TEST(FieldRecords, TheFirstRecordSizeChoosesTheVersion)
{
  const VersionCase cases[] = {
      {56, 1, "7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r0//m0/a0/c0/k0/",
       "9/2/Radio_B/t3/n-3/-5,0,2147483647,-2147483648/0,0/r0//m0/a0/c0/k0/"},
      {158, 2, "7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r1/Named insured/m0/a0/c0/k0/", nullptr},
      {166, 3, "7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r1/Named insured/m40/a1/c1/k6/", nullptr},
      {198, 4, "7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r1/Named insured/m40/a1/c1/k6/NI-01", nullptr},
      {57, 1, "7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r0//m0/a0/c0/k0/", nullptr},
      {0, 1, "7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r0//m0/a0/c0/k0/", nullptr},
  };
  for (const VersionCase &c : cases) {
    Bytes file;
    file.u16(2);
    Rec first = kFirst;
    first.size = c.size;
    Rec second = kSecond;
    second.size = 56; // the sizes of later records are not looked at
    Put(file, first, c.version);
    Put(file, second, c.version);
    int version = 0;
    const QStringList read = Read(file.b, &version);
    SCOPED_TRACE(c.size);
    EXPECT_EQ(version, c.version);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].toStdString(), c.first);
    if (c.second) {
      EXPECT_EQ(read[1].toStdString(), c.second);
    }
  }
}

// The cut file claims three records. The second record is written in the 56-byte layout but read
// at version 2's size, and its last 12 bytes are removed. It is still kept, with its bottom and
// insert point read as 0, and reading stops at the missing third record.
TEST(FieldRecords, ShortAndHostileFilesReadAsFarAsTheyGo)
{
  Bytes v2;
  v2.u16(3);
  Rec first = kFirst;
  first.size = 158;
  Put(v2, first, 2);
  Bytes cut = v2;
  Rec second = kFirst;
  second.key = 8;
  second.size = 158;
  Put(cut, second, 1);
  cut.b.chop(12); // the second record ends before its bottom; the third is missing

  struct ShortCase {
    const char *name;
    QByteArray bytes;
    QStringList expected;
  };
  const QList<ShortCase> cases = {
      {"empty file", QByteArray(), {}},
      {"one byte", QByteArray("\x05", 1), {}},
      {"count zero", Bytes().u16(0).raw(v2.b.mid(2)).b, {}},
      {"negative count", Bytes().u16(0x8000).raw(v2.b.mid(2)).b, {}},
      {"count beyond the records",
       cut.b,
       {QStringLiteral("7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r1/Named insured/m0/a0/c0/k0/"),
        QStringLiteral("8/1/Insured/t2/n9/1000,600,4000,0/0,0/r0//m0/a0/c0/k0/")}},
      {"huge count, one record",
       Bytes().u16(0x7FFF).raw(v2.b.mid(2)).b,
       {QStringLiteral("7/1/Insured/t2/n9/1000,600,4000,700/1050,610/r1/Named insured/m0/a0/c0/k0/")}},
  };
  for (const ShortCase &c : cases)
    EXPECT_EQ(Read(c.bytes), c.expected) << c.name;
}

// Only the two page-1 records come back: the records on page 0 and page -2 are both dropped, and
// the record after them is still read.
TEST(FieldRecords, PageZeroIsSkippedAndOthersKeepTheirKeys)
{
  Bytes file;
  file.u16(3);
  for (const int page : {1, 0, -2}) {
    Rec r = kFirst;
    r.size = 56;
    r.page = page;
    r.key = 10 + page;
    Put(file, r, 1);
  }
  Rec last = kFirst;
  last.size = 56;
  last.key = 4;
  // Rewrites the count's low byte to 4 for the record added after the loop.
  file.b[0] = 4;
  Put(file, last, 1);
  const QStringList read = Read(file.b);
  ASSERT_EQ(read.size(), 2);
  EXPECT_TRUE(read[0].startsWith(QStringLiteral("11/1/")));
  EXPECT_TRUE(read[1].startsWith(QStringLiteral("4/1/")));
}

// Length bytes larger than the field are clamped: 255 becomes 21 for the name. The unused tail of
// each field is still read as characters, and bytes are decoded as code page 1252.
TEST(FieldRecords, StringsAreReadWholeAndLengthBytesClamped)
{
  struct StringCase {
    QByteArray name;
    int lengthByte;
    QString expected;
  };
  const QList<StringCase> cases = {
      {"ABCDEFGHIJKLMNOPQRSTU", -1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU")},  // exactly 21
      {"ABCDEFGHIJKLMNOPQRSTU", 255, QStringLiteral("ABCDEFGHIJKLMNOPQRSTU")}, // clamped to the field
      {"Caf\xE9 \x80", -1, QStringLiteral("Caf\u00E9 \u20AC")},                // cp1252
      {"Short", 0, QString()},
  };
  for (const StringCase &c : cases) {
    Bytes file;
    // A count of 1 and a size of 198 make this a version-4 record.
    file.u16(1).u16(198).u16(1).u16(1).u16(0).u16(0).str(c.name, 22, c.lengthByte);
    file.raw(QByteArray(24, '\0'));
    // The description's length byte of 250 is clamped to 100 and the coded value's 99 to 31. That
    // is why the filler 'z' appears in the expected strings.
    file.u8(0).str("D", 101, 250).raw(QByteArray(8, '\0')).str("CODE", 32, 99);
    TFieldItems items(QString{});
    items.LoadFromBytes(file.b, QString());
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items.At(0)->Name(), c.expected);
    EXPECT_EQ(items.At(0)->Description(), QStringLiteral("D") + QString(99, u'z'));
    EXPECT_EQ(items.At(0)->CodedValue(), QStringLiteral("CODE") + QString(27, u'z'));
  }
}

// Version 0 writes version 4. Each output is the 2-byte count plus one record of that version's
// size. Long strings are cut to their field: the name to 21 characters, the description to 100,
// and "Café" plus 40 'c' to 31. Fields a version lacks read back empty.
TEST(FieldRecords, TheWriterWritesEveryVersionAndCutsLongStrings)
{
  TFieldItems out(QString{});
  auto item = std::make_unique<TFieldItem>();
  item->SetKey(3);
  item->SetPage(2);
  item->SetName(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY")); // 25 characters
  item->SetFieldType(fftCircle);
  item->SetNextRadio(0);
  item->SetBoundsRect({-1, 2, 3, 4});
  item->SetInsertPt({5, 6});
  item->SetRequired(true);
  item->SetDescription(QString(120, u'd'));
  item->SetMaxChars(12);
  item->SetAutoTab(true);
  item->SetCaseType(3);
  item->SetCharMask(7);
  item->SetCodedValue(QStringLiteral("Caf\u00E9") + QString(40, u'c'));
  out.Add(std::move(item));

  const QString name21 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTU");
  const QString expected[] = {
      QStringLiteral("3/2/%1/t3/n0/-1,2,3,4/5,6/r0//m0/a0/c0/k0/").arg(name21),
      QStringLiteral("3/2/%1/t3/n0/-1,2,3,4/5,6/r1/%2/m0/a0/c0/k0/").arg(name21, QString(100, u'd')),
      QStringLiteral("3/2/%1/t3/n0/-1,2,3,4/5,6/r1/%2/m12/a1/c3/k7/").arg(name21, QString(100, u'd')),
      QStringLiteral("3/2/%1/t3/n0/-1,2,3,4/5,6/r1/%2/m12/a1/c3/k7/%3")
          .arg(name21, QString(100, u'd'), QStringLiteral("Caf\u00E9") + QString(27, u'c')),
  };
  for (int version = 0; version <= 4; ++version) {
    const QByteArray bytes = out.ToBytes(version);
    const int effective = version == 0 ? 4 : version;
    EXPECT_EQ(bytes.size(), 2 + kFieldRecordSizes[effective - 1]) << version;
    int read = 0;
    EXPECT_EQ(Read(bytes, &read), QStringList{expected[effective - 1]}) << version;
    EXPECT_EQ(read, effective);
  }
  // Only versions 0 to 4 are accepted.
  EXPECT_THROW(out.ToBytes(5), Exception);
  EXPECT_THROW(out.ToBytes(-1), Exception);
}

struct FileCase {
  const char *name;
  bool makeFolderInstead;
};

// A form with no definition files loads as empty. A folder standing where a file should be makes
// the load throw with the file's name, and "bad" finds BAD.lgc regardless of letter case.
TEST(DefinitionFiles, MissingMeansNoneAndUnreadableFailsNamingTheFile)
{
  const QString folder = dxtest::MakeTempFolder();
  TFieldItems fields(folder);
  fields.LoadForm(QStringLiteral("NONE"));
  EXPECT_EQ(fields.Count(), 0);
  TLogicItems rules(folder);
  rules.LoadForm(QStringLiteral("NONE"));
  EXPECT_EQ(rules.Count(), 0);

  // An existing file that cannot be read fails the load, so a later save cannot lose the values.
  QDir().mkpath(folder + QStringLiteral("BAD.crf"));
  QDir().mkpath(folder + QStringLiteral("BAD.lgc"));
  try {
    fields.LoadForm(QStringLiteral("BAD"));
    ADD_FAILURE() << "no error";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("BAD.crf"))) << e.what();
  }
  try {
    rules.LoadForm(QStringLiteral("bad"));
    ADD_FAILURE() << "no error";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("BAD.lgc"))) << e.what();
  }
}

// The two zero bytes are a count of zero. The save replaces the file of the other letter case
// rather than adding a second file. The loaded items take the form name as it was asked for,
// "home3".
TEST(DefinitionFiles, SavedFilesAreFoundIgnoringCaseAndReadBack)
{
  const QString folder = dxtest::MakeTempFolder();
  dxtest::WriteFileBytes(folder + QStringLiteral("Home3.CRF"), QByteArray(2, '\0'));
  TFieldItems fields(folder);
  auto item = std::make_unique<TFieldItem>();
  item->SetKey(1);
  item->SetPage(1);
  item->SetName(QStringLiteral("Zip"));
  fields.Add(std::move(item));
  fields.SaveForm(QStringLiteral("HOME3"), 3); // replaces the file of the other letter case
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("HOME3.crf")));

  TFieldItems back(folder);
  back.LoadForm(QStringLiteral("home3"));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.At(0)->Name(), QStringLiteral("Zip"));
  EXPECT_EQ(back.At(0)->Form(), QStringLiteral("home3"));
  EXPECT_EQ(back.Version(), 3);
}

} // namespace
