/*
 * Derives every value the crash writers store from a single generation number, and gives the crash
 * table's fields and tags. A checker can then recompute each field from GEN alone and spot a row
 * that was cut off mid-write.
 */
#include "CrashRows.h"

namespace dxcrash {

QString TableName()
{
  return QStringLiteral("Crash.dbf");
}

std::vector<dxdbf::FieldInfo> TableFields()
{
  return {{QStringLiteral("KEY"), 'N', 8},        {QStringLiteral("GEN"), 'N', 10},
          {QStringLiteral("NAME"), 'C', 40},      {QStringLiteral("CITY"), 'C', 60},
          {QStringLiteral("AMOUNT"), 'N', 12, 2}, {QStringLiteral("FLAG"), 'L', 1},
          {QStringLiteral("NOTE"), 'M', 10}};
}

std::vector<dxdbf::TagInfo> TableTags()
{
  return {{QStringLiteral("KeyTag"), QStringLiteral("KEY")},
          {QStringLiteral("NameTag"), QStringLiteral("NAME")}};
}

QString NameOf(long gen)
{
  return QStringLiteral("name %1").arg(gen);
}

QString CityOf(long gen)
{
  return QStringLiteral("city of generation %1").arg(gen);
}

QString NoteOf(long gen)
{
  // Long enough to take more than one memo block now and then.
  return QStringLiteral("note %1 ").arg(gen).repeated(int(gen % 97) + 1);
}

double AmountOf(long gen)
{
  // gen % 1000000 keeps the value within the 12-wide, 2-decimal AMOUNT field: generation 3000005
  // gives 5.25.
  return double(gen % 1000000) + 0.25;
}

QStringList TextLinesOf(long gen)
{
  // The section line comes first, so a checker finds the generation after the first space of the
  // second line, "Key0=generation N"; the list holds 201 lines.
  QStringList lines{QStringLiteral("[Crash]")};
  for (int i = 0; i < 200; ++i)
    lines.append(QStringLiteral("Key%1=generation %2").arg(i).arg(gen));
  return lines;
}

} // namespace dxcrash
