// Record lists by declared properties: properties matched to fields by name and converted by kind and
// field type, loading in tag order, adding, updating, removing, and properties without a field.
#include "TableTestSupport.h"
#include "TestEnv.h"

#include "dbf/DBRecords.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using dbftest::CreateTable;

namespace {

// Runs the call and returns the message of the Exception it throws. It returns a fixed marker when
// nothing is thrown, so a missing error shows up as a plain string mismatch.
template <typename F> QString MessageOf(F &&call)
{
  try {
    call();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

// The list stores the enum as its number, so pkLife goes into KIND as 2, as the dbfread row shows.
enum class TPolicyKind : qint32 { pkAuto, pkHome, pkLife };

// A record class with one property of every kind the list converts, and one it never touches.
class TPolicyRecord : public TDBRecord {
public:
  const QString &Holder() const { return fHolder; }
  void SetHolder(const QString &value) { fHolder = value; }
  qint32 Count() const { return fCount; }
  void SetCount(qint32 value) { fCount = value; }
  bool Active() const { return fActive; }
  void SetActive(bool value) { fActive = value; }
  double Premium() const { return fPremium; }
  void SetPremium(double value) { fPremium = value; }
  double Starts() const { return fStarts; }
  void SetStarts(double value) { fStarts = value; }
  QString Ends() const { return fEnds; }
  void SetEnds(const QString &value) { fEnds = value; }
  TPolicyKind Kind() const { return fKind; }
  void SetKind(TPolicyKind value) { fKind = value; }
  QString Code() const { return fCode; }
  void SetCode(const QString &value) { fCode = value; }

  // The list is static, so it is built once and shared by every instance. Each property pairs a
  // getter and a setter, and its name is matched to a field of that name. Cache has no field in
  // Policies.dbf, and the list never touches it.
  const TDBPropertyList &DeclaredProperties() const override
  {
    static const TDBPropertyList list = {
        KeyProperty(),
        TextProperty<TPolicyRecord>(QStringLiteral("Holder"), &TPolicyRecord::Holder,
                                    &TPolicyRecord::SetHolder),
        IntegerProperty<TPolicyRecord>(QStringLiteral("Count"), &TPolicyRecord::Count,
                                       &TPolicyRecord::SetCount),
        BooleanProperty<TPolicyRecord>(QStringLiteral("Active"), &TPolicyRecord::Active,
                                       &TPolicyRecord::SetActive),
        FloatProperty<TPolicyRecord>(QStringLiteral("Premium"), &TPolicyRecord::Premium,
                                     &TPolicyRecord::SetPremium),
        FloatProperty<TPolicyRecord>(QStringLiteral("Starts"), &TPolicyRecord::Starts,
                                     &TPolicyRecord::SetStarts),
        TextProperty<TPolicyRecord>(QStringLiteral("Ends"), &TPolicyRecord::Ends, &TPolicyRecord::SetEnds),
        EnumProperty<TPolicyRecord>(QStringLiteral("Kind"), QStringLiteral("TPolicyKind"),
                                    &TPolicyRecord::Kind, &TPolicyRecord::SetKind),
        TextProperty<TPolicyRecord>(QStringLiteral("Code"), &TPolicyRecord::Code, &TPolicyRecord::SetCode),
        OtherProperty(QStringLiteral("Cache")),
    };
    return list;
  }

private:
  QString fHolder;
  qint32 fCount = 0;
  bool fActive = false;
  double fPremium = 0;
  double fStarts = 0;
  QString fEnds;
  TPolicyKind fKind = TPolicyKind::pkAuto;
  QString fCode;
};

// A policy that remembers when it was created, to show the order of loading.
class TNumberedPolicy : public TPolicyRecord {
public:
  // Each new record takes the next value of the shared Counter, so Created shows the order in
  // which Load built the records. The tests reset Counter to 0 before each load.
  TNumberedPolicy() : Created(++Counter) {}
  const int Created;
  static inline int Counter = 0;
};

// A record class that declares nothing.
class TBareRecord : public TDBRecord {};

// A record class whose property has no field of its name.
class TStrayRecord : public TDBRecord {
public:
  // Policies.dbf has no field named Missing, so writing this record fails with engine code -60 and
  // loading it raises a field-not-found error.
  QString Missing() const { return {}; }
  void SetMissing(const QString &) {}
  const TDBPropertyList &DeclaredProperties() const override
  {
    static const TDBPropertyList list = {
        KeyProperty(), TextProperty<TStrayRecord>(QStringLiteral("Missing"), &TStrayRecord::Missing,
                                                  &TStrayRecord::SetMissing)};
    return list;
  }
};

// The constructor creates Policies.dbf with nine fields and two tags and then drops it from the
// store. Each List call therefore opens the file anew, and a second list acts as an independent
// reader of what the first one wrote.
struct Fixture {
  TCBDatabase db;
  QString folder = dxtest::MakeTempFolder();

  Fixture()
  {
    // Widths set the stored text: HOLDER is 12 wide, so Ann comes back with 9 trailing spaces.
    // CODE is numeric and 4 wide, so the text 42 reads back right-aligned as two spaces then 42.
    // PREMIUM keeps 2 decimals.
    TCBTable &table = CreateTable(db, folder, QStringLiteral("Policies.dbf"),
                                  {{"KEY", 'N', 8, 0},
                                   {"HOLDER", 'C', 12, 0},
                                   {"COUNT", 'N', 5, 0},
                                   {"ACTIVE", 'L', 1, 0},
                                   {"PREMIUM", 'N', 10, 2},
                                   {"STARTS", 'D', 8, 0},
                                   {"ENDS", 'D', 8, 0},
                                   {"KIND", 'N', 2, 0},
                                   {"CODE", 'N', 4, 0}},
                                  {{"KEYTAG", "KEY"}, {"HOLDERTAG", "UPPER(HOLDER)"}});
    db.RemoveTable(table.Alias());
  }

  std::unique_ptr<TDBRecords> List()
  {
    return std::make_unique<TDBRecords>(db, folder, QStringLiteral("Policies.dbf"));
  }
};

// Every property gets a fixed value. Starts is the number of days from 1899-12-30 to 2024-03-15,
// written as a float into a date field. Ends is month/day/year text written into another date
// field.
std::unique_ptr<TDBRecord> Policy(int key, const QString &holder)
{
  auto record = std::make_unique<TPolicyRecord>();
  record->SetKey(key);
  record->SetHolder(holder);
  record->SetCount(3);
  record->SetActive(true);
  record->SetPremium(1234.5);
  record->SetStarts(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15)));
  record->SetEnds(QStringLiteral("03/15/2025"));
  record->SetKind(TPolicyKind::pkLife);
  record->SetCode(QStringLiteral("42"));
  return record;
}

// Returns the keys in the list's own order.
QList<int> Keys(const TDBRecords &list)
{
  QList<int> keys;
  for (int i = 0; i < list.RecordCount(); ++i)
    keys.append(list.GetItems(i)->Key());
  return keys;
}

} // namespace

// Key 0 is not kept, so Add gives the first record key 1. The reader then gets each kind of value
// back from its field.
TEST(DBRecords, DeclaredPropertiesRoundTripThroughTheirFields)
{
  Fixture f;
  auto list = f.List();
  list->Add(Policy(0, QStringLiteral("Ann")));
  auto reader = f.List();
  reader->Load<TPolicyRecord>();
  ASSERT_EQ(reader->RecordCount(), 1);
  const auto &read = static_cast<const TPolicyRecord &>(*reader->GetItems(0));
  EXPECT_EQ(read.Key(), 1);
  EXPECT_EQ(read.Holder(), QStringLiteral("Ann") + QString(9, u' ')); // AutoTrim is off
  EXPECT_EQ(read.Count(), 3);
  EXPECT_TRUE(read.Active());
  EXPECT_DOUBLE_EQ(read.Premium(), 1234.5);
  EXPECT_DOUBLE_EQ(read.Starts(), QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15))); // float on a date field
  EXPECT_EQ(read.Ends(), QStringLiteral("03/15/2025"));                            // text on a date field
  EXPECT_EQ(read.Kind(), TPolicyKind::pkLife);
  EXPECT_EQ(read.Code(), QStringLiteral("  42")); // text on a numeric field: the field's text

  // The same row as an independent reader sees it.
  const QJsonArray records = dbftest::ReadWithDbfread(f.folder + QStringLiteral("Policies.dbf"))
                                 .value(QStringLiteral("records"))
                                 .toArray();
  ASSERT_EQ(records.size(), 1);
  // dbfread shows the stored forms: the boolean as True, both date fields as 2024-03-15 and
  // 2025-03-15, and the enum as 2.
  EXPECT_EQ(records.at(0).toArray(),
            (QJsonArray{"1", "Ann", "3", "True", "1234.5", "2024-03-15", "2025-03-15", "2", "42"}))
      << QJsonDocument(records).toJson().toStdString();
}

// The cases are a true flag with an end-of-century date, a false flag with an empty date, which
// must come back empty, and the leap day of 2024.
TEST(DBRecords, ABooleanAndADateKeepTheirValuesWhenWrittenAndReadBack)
{
  struct Case {
    bool active;
    QString ends;
  } cases[] = {
      {true, QStringLiteral("12/31/1999")}, {false, QString()}, {true, QStringLiteral("02/29/2024")}};
  for (const Case &c : cases) {
    Fixture f;
    auto list = f.List();
    auto policy = Policy(0, QStringLiteral("X"));
    auto &record = static_cast<TPolicyRecord &>(*policy);
    record.SetActive(c.active);
    record.SetEnds(c.ends);
    list->Add(std::move(policy));
    TPolicyRecord read;
    // LoadCurrentDBRecord fills the given record from the current row without adding it to the
    // list, so the row must be made current first.
    list->DataSource().First();
    list->LoadCurrentDBRecord(read);
    EXPECT_EQ(read.Active(), c.active);
    EXPECT_EQ(read.Ends(), c.ends);
  }
}

// TBareRecord declares no properties. GetRecord leaves its key at 77, and SetRecord changes
// neither KEY nor HOLDER of the current row, which stay 4 and Kept.
TEST(DBRecords, ARecordClassWithoutPropertiesIsLeftAloneAndWritesNothing)
{
  Fixture f;
  auto list = f.List();
  list->Add(Policy(4, QStringLiteral("Kept")));
  list->DataSource().First();
  TBareRecord bare;
  bare.SetKey(77);
  list->GetRecord(bare);
  EXPECT_EQ(bare.Key(), 77);
  list->SetRecord(bare);
  EXPECT_EQ(list->DataSource().GetLongField(QStringLiteral("KEY")), 4);
  EXPECT_EQ(list->DataSource().GetStringField(QStringLiteral("HOLDER")).trimmed(), QStringLiteral("Kept"));
}

// The failed Add of a TStrayRecord removes the row it appended and keeps no record in the list, so
// both the list and a fresh reader hold only key 1. Loading the current row into a TStrayRecord
// then fails on the missing field.
TEST(DBRecords, APropertyWithoutAFieldFailsAndItsAddLeavesNoRow)
{
  Fixture f;
  auto list = f.List();
  list->Add(Policy(1, QStringLiteral("One")));
  EXPECT_EQ(
      MessageOf([&] { list->Add(std::make_unique<TStrayRecord>()); }),
      QStringLiteral("Error writing field Missing in table Policies.dbf\r\n\r\nCodebase Error Code = -60"));
  EXPECT_EQ(Keys(*list), QList<int>{1});
  list->DataSource().First();
  TStrayRecord stray;
  EXPECT_EQ(MessageOf([&] { list->LoadCurrentDBRecord(stray); }),
            QStringLiteral("Field \"Missing\" not found in Policies.dbf."));
  auto reader = f.List();
  reader->Load<TPolicyRecord>();
  EXPECT_EQ(Keys(*reader), QList<int>{1});
}

// A Load of TStrayRecord fails on its missing field, but the next Load of TPolicyRecord still
// reads both rows whole, down to the Ends date text.
TEST(DBRecords, EachLoadMatchesItsOwnRecordClassWithTheFields)
{
  Fixture f;
  auto list = f.List();
  list->Add(Policy(1, QStringLiteral("One")));
  list->Add(Policy(2, QStringLiteral("Two")));
  auto reader = f.List();
  reader->Load<TPolicyRecord>();
  EXPECT_EQ(MessageOf([&] { reader->Load<TStrayRecord>(); }),
            QStringLiteral("Field \"Missing\" not found in Policies.dbf."));
  reader->Load<TPolicyRecord>();
  ASSERT_EQ(Keys(*reader), (QList<int>{1, 2}));
  EXPECT_EQ(static_cast<const TPolicyRecord &>(*reader->GetItems(1)).Holder().trimmed(),
            QStringLiteral("Two"));
  EXPECT_EQ(static_cast<const TPolicyRecord &>(*reader->GetItems(1)).Ends(), QStringLiteral("03/15/2025"));
}

// Four adds with key 0 get keys 1 to 4. Removing key 4 deletes Dunn, so only three rows load.
TEST(DBRecords, LoadSkipsDeletedRecordsAndFollowsTheSelectedTag)
{
  Fixture f;
  auto list = f.List();
  for (const char *holder : {"Cole", "Adams", "Baker", "Dunn"})
    list->Add(Policy(0, QString::fromLatin1(holder)));
  list->Remove(4);
  EXPECT_EQ(Keys(*list), (QList<int>{1, 2, 3}));

  auto reader = f.List();
  reader->Open();
  // With HOLDERTAG selected, Load visits Adams (key 2), Baker (key 3) and Cole (key 1) in that
  // order. Created therefore reads 3, 1, 2 when the records are listed by key.
  reader->DataSource().SetSortOrder(QStringLiteral("HOLDERTAG"));
  TNumberedPolicy::Counter = 0;
  reader->Load<TNumberedPolicy>();
  EXPECT_EQ(Keys(*reader), (QList<int>{1, 2, 3})); // the list itself is kept by key
  QList<int> created;
  for (int i = 0; i < reader->RecordCount(); ++i)
    created.append(static_cast<TNumberedPolicy *>(reader->GetItems(i))->Created);
  EXPECT_EQ(created, (QList<int>{3, 1, 2})); // Adams, Baker, Cole

  // An empty sort order brings back record order, in which creation and key order agree.
  reader->DataSource().SetSortOrder(QString());
  TNumberedPolicy::Counter = 0;
  reader->Load<TNumberedPolicy>();
  created.clear();
  for (int i = 0; i < reader->RecordCount(); ++i)
    created.append(static_cast<TNumberedPolicy *>(reader->GetItems(i))->Created);
  EXPECT_EQ(created, (QList<int>{1, 2, 3}));
  // FindInList gives the position of a key in the list, and it sets the index to -1 when the key
  // is absent.
  int index = -1;
  EXPECT_TRUE(reader->FindInList(3, index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(reader->FindInList(4, index));
  EXPECT_EQ(index, -1);
}

// TDBRecords.Add keeps the added records in the list, so UpdateAll here writes Count 10 and 11
// into keys 1 and 2, and a new reader sees those values.
TEST(DBRecords, UpdateAllRewritesEveryLoadedRecord)
{
  Fixture f;
  auto list = f.List();
  list->Add(Policy(0, QStringLiteral("A")));
  list->Add(Policy(0, QStringLiteral("B")));
  for (int i = 0; i < list->RecordCount(); ++i)
    static_cast<TPolicyRecord *>(list->GetItems(i))->SetCount(10 + i);
  list->UpdateAll();
  auto reader = f.List();
  reader->Load<TPolicyRecord>();
  EXPECT_EQ(static_cast<TPolicyRecord *>(reader->GetItems(0))->Count(), 10);
  EXPECT_EQ(static_cast<TPolicyRecord *>(reader->GetItems(1))->Count(), 11);
}

// Add returns the stored record. Key 5 is then taken, so the second record asking for 5 gets 6.
TEST(DBRecords, AddKeepsAFreeKeyAndRefusesADuplicateInTheList)
{
  Fixture f;
  auto list = f.List();
  TDBRecord &five = list->Add(Policy(5, QStringLiteral("Five")));
  EXPECT_EQ(five.Key(), 5);
  EXPECT_EQ(list->Add(Policy(5, QStringLiteral("Again"))).Key(), 6);
  EXPECT_EQ(Keys(*list), (QList<int>{5, 6}));
}

// A second store holds the lock on the only row. Update and Remove each raise, the row keeps
// Locked and is not deleted, and the list still has its one record.
TEST(DBRecords, AFailedLockRaisesAndWritesNothing)
{
  Fixture f;
  auto list = f.List();
  list->Add(Policy(0, QStringLiteral("Locked")));
  TCBDatabase other;
  int alias = 0;
  TCBTable &holder = other.AddTable(QStringLiteral("Policies.dbf"), f.folder, true, alias);
  holder.First();
  ASSERT_TRUE(holder.LockRecord());
  auto &record = static_cast<TPolicyRecord &>(*list->GetItems(0));
  record.SetHolder(QStringLiteral("Changed"));
  EXPECT_TRUE(MessageOf([&] {
                list->Update(record);
              }).startsWith(QStringLiteral("TDBRecords.Update could not lock")));
  EXPECT_TRUE(
      MessageOf([&] { list->Remove(1); }).startsWith(QStringLiteral("TDBRecords.Remove could not lock")));
  holder.Unlock();
  EXPECT_EQ(holder.GetStringField(QStringLiteral("HOLDER")).trimmed(), QStringLiteral("Locked"));
  EXPECT_FALSE(holder.RecordDeleted());
  EXPECT_EQ(list->RecordCount(), 1);
}
