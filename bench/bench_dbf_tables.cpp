// Figures for the table layer on a 10,000-row table shaped like the form map: opening it with its
// tags, loading it into declared-property records, and seeking keys through the data layer, each
// with its ratio to reading the table file's bytes.
#include "dbf/DBRecords.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Row count of the generated table, also the number of seeks timed and the divisor that turns the
// total seek time into time per seek.
constexpr int Rows = 10000;

// Record type the layer fills from each row: a key and eight QString members, one for each
// character column that CreateFormMap adds.
class TMapRecord : public TDBRecord {
public:
  QString LongName, FormType, FormName, OldName, FileName, Edition, Version, Release;

  // The list is built once, in a function-local static, so every call returns a reference to the
  // same list.
  const TDBPropertyList &DeclaredProperties() const override
  {
    // Pairs each member with a setter lambda that captures the same member pointer and assigns
    // through it; for example, text("Edition", &TMapRecord::Edition) makes a property whose setter
    // writes record.Edition.
    const auto text = [](const char *name, QString TMapRecord::*member) {
      return TextProperty<TMapRecord>(
          QString::fromLatin1(name), member,
          [member](TMapRecord &record, const QString &value) { record.*member = value; });
    };
    // The key property comes first, followed by the eight text properties in the table's column
    // order.
    static const TDBPropertyList list = {
        KeyProperty(),
        text("LongName", &TMapRecord::LongName),
        text("FormType", &TMapRecord::FormType),
        text("FormName", &TMapRecord::FormName),
        text("OldName", &TMapRecord::OldName),
        text("FileName", &TMapRecord::FileName),
        text("Edition", &TMapRecord::Edition),
        text("Version", &TMapRecord::Version),
        text("Release", &TMapRecord::Release),
    };
    return list;
  }
};

// steady_clock never steps backward, so a wall-clock change during the work cannot skew the
// figure. Returning a double in milliseconds keeps fractions of a millisecond.
double Milliseconds(const std::function<void()> &work)
{
  const auto start = std::chrono::steady_clock::now();
  work();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}

// Writes FormMap.dbf into folder with a numeric key, eight character columns and two tags, then
// appends Rows rows through the engine table that db creates.
void CreateFormMap(TCBDatabase &db, const QString &folder)
{
  // The holder collects the table's path, name, fields and tags; CreateAndAddNewTable takes
  // ownership of it.
  auto holder = std::make_unique<TTableHolder>(db);
  holder->Table().SetPath(folder);
  holder->Table().SetName(QStringLiteral("FormMap.dbf"));
  holder->AddNumericField(QStringLiteral("KEY"), 8, 0);
  holder->AddCharField(QStringLiteral("LONGNAME"), 80);
  holder->AddCharField(QStringLiteral("FORMTYPE"), 10);
  holder->AddCharField(QStringLiteral("FORMNAME"), 20);
  holder->AddCharField(QStringLiteral("OLDNAME"), 20);
  holder->AddCharField(QStringLiteral("FILENAME"), 20);
  holder->AddCharField(QStringLiteral("EDITION"), 10);
  holder->AddCharField(QStringLiteral("VERSION"), 10);
  holder->AddCharField(QStringLiteral("RELEASE"), 10);
  // KEYTAG indexes KEY, which FindByKey seeks on; FORMIDTAG indexes the upper-cased form name.
  holder->AddTag(QStringLiteral("KEYTAG"), QStringLiteral("KEY"), {}, false, false);
  holder->AddTag(QStringLiteral("FORMIDTAG"), QStringLiteral("UPPER(FORMNAME)"), {}, false, false);
  TCBTable *table = db.CreateAndAddNewTable(std::move(holder));
  // Row key sets KEY = key, FORMNAME zero-padded to six digits (key 42 gives "F000042") and
  // FILENAME unpadded ("F42"). OLDNAME, VERSION and RELEASE are left unset.
  for (int key = 1; key <= Rows; ++key) {
    table->AppendRecord();
    table->SetLongField(key, QStringLiteral("KEY"));
    table->SetStringField(QStringLiteral("Commercial insurance application number %1").arg(key),
                          QStringLiteral("LONGNAME"));
    table->SetStringField(QStringLiteral("ACORD"), QStringLiteral("FORMTYPE"));
    table->SetStringField(QStringLiteral("F%1").arg(key, 6, 10, QChar(u'0')), QStringLiteral("FORMNAME"));
    table->SetStringField(QStringLiteral("F%1").arg(key), QStringLiteral("FILENAME"));
    table->SetStringField(QStringLiteral("2024/03"), QStringLiteral("EDITION"));
    table->Unlock();
  }
  // Once every row is written, the table leaves db by its alias; main then opens the same file
  // through TDBRecords.
  db.RemoveTable(table->Alias());
}

} // namespace

int main()
{
  QTemporaryDir dir;
  // The trailing slash matters because the file name is appended straight onto folder, as in the
  // QFile path below.
  const QString folder = dir.path() + QStringLiteral("/");
  TCBDatabase db;
  CreateFormMap(db, folder);

  QByteArray bytes;
  // Baseline: one read of the whole file. Every other figure is printed as a multiple of this
  // time.
  const double readBytes = Milliseconds([&] {
    QFile file(folder + QStringLiteral("FormMap.dbf"));
    file.open(QIODevice::ReadOnly);
    bytes = file.readAll();
  });

  TDBRecords records(db, folder, QStringLiteral("FormMap.dbf"));
  const double open = Milliseconds([&] { records.Open(); });
  const double load = Milliseconds([&] { records.Load<TMapRecord>(); });
  // A second Load on the same records object times loading when records are already in place.
  const double reload = Milliseconds([&] { records.Load<TMapRecord>(); });
  // The same walk straight through the engine, to show what the layer adds.
  dxdbf::Table &engine = *records.DataSource().D4Table();
  // Sum of the string lengths of every field on every row, printed alongside the walk time.
  qsizetype characters = 0;
  const double walk = Milliseconds([&] {
    // Visits each row from Top to Eof and reads each field by its number, 1 through FieldCount.
    for (engine.Top(); !engine.Eof(); engine.Skip(1))
      for (int j = 1; j <= engine.FieldCount(); ++j)
        characters += engine.FieldByNumber(j)->Str().size();
  });
  int found = 0;
  const double seeks = Milliseconds([&] {
    // Keys are visited out of order: key 1 seeks 7920, and key 2 seeks (15838 % 10000) + 1 = 5839.
    // The result always falls in 1..Rows, so each target exists in the table.
    for (int key = 1; key <= Rows; ++key)
      found += records.FindByKey((key * 7919) % Rows + 1) ? 1 : 0;
  });

  std::printf("table layer, %d rows, %lld bytes\n", Rows, static_cast<long long>(bytes.size()));
  std::printf("  read file bytes          %9.3f ms\n", readBytes);
  std::printf("  open with tags           %9.3f ms  (%.1fx reading the bytes)\n", open, open / readBytes);
  std::printf("  load into records        %9.3f ms  (%.1fx)\n", load, load / readBytes);
  std::printf("  load again                %9.3f ms  (%.1fx)\n", reload, reload / readBytes);
  std::printf("  engine walk, same fields %9.3f ms  (%.1fx; %lld characters)\n", walk, walk / readBytes,
              static_cast<long long>(characters));
  std::printf("  open and load            %9.3f ms  (goal under 50 ms)\n", open + load);
  // seeks is in milliseconds; multiplying by 1000 and dividing by Rows gives microseconds per
  // seek.
  std::printf("  seek by key (FindByKey)  %9.3f us each (%d found; goal under 10 us)\n",
              seeks * 1000.0 / Rows, found);
  // Exits 0 only when every seek found its record.
  return found == Rows ? 0 : 1;
}
