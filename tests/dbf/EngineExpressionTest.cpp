// The expressions of keys and filters, evaluated on one record.
#include "dbf/engine/DbfEngine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// One record with a value of each type C, N, D and L; NAME gets "  Smith" with two leading blanks
// and is stored padded to ten as "  Smith   ", which the trimming, substring and comparison cases
// rely on.
std::unique_ptr<dxdbf::Table> OneRecord(dxdbf::Engine &engine)
{
  auto table = engine.Create(dxtest::MakeTempFolder() + QStringLiteral("e.dbf"),
                             {{QStringLiteral("NAME"), 'C', 10, 0},
                              {QStringLiteral("KEY"), 'N', 5, 0},
                              {QStringLiteral("RATE"), 'N', 7, 2},
                              {QStringLiteral("DAY"), 'D', 8, 0},
                              {QStringLiteral("OK"), 'L', 1, 0}},
                             {});
  table->AppendBlank();
  table->FieldByName(u"NAME")->Assign(u"  Smith");
  table->FieldByName(u"KEY")->AssignInt(42);
  table->FieldByName(u"RATE")->AssignDouble(3.5);
  table->FieldByName(u"DAY")->Assign(u"20240131");
  table->FieldByName(u"OK")->AssignChar('T');
  return table;
}

TEST(EngineExpressions, ValuesOnARecord)
{
  dxdbf::Engine engine;
  const auto table = OneRecord(engine);
  struct Case {
    const char16_t *source;
    char type;
    QByteArray text;
  };
  // Worked values: SUBSTR(NAME,8) takes the last three bytes, all blanks; KEY*1000 is 42000, too
  // wide for width 3, so it comes out as stars; STR(KEY) pads 42 to ten places; NAME-"x" moves the
  // trailing blanks behind the "x"; and = on texts compares only as far as the right operand, so
  // NAME = "  Sm" holds but the reverse does not.
  const Case cases[] = {
      {u"NAME", 'C', "  Smith   "},
      {u"upper(name)", 'C', "  SMITH   "},
      {u"LTRIM(NAME)", 'C', "Smith   "},
      {u"TRIM(NAME)+\"!\"", 'C', "  Smith!"},
      {u"ALLTRIM(NAME)", 'C', "Smith"},
      {u"NAME-\"x\"", 'C', "  Smithx   "},
      {u"LEFT(NAME,4)", 'C', "  Sm"},
      {u"RIGHT(TRIM(NAME),3)", 'C', "ith"},
      {u"SUBSTR(NAME,3,3)", 'C', "Smi"},
      {u"SUBSTR(NAME,8)", 'C', "   "},
      {u"STR(KEY,5)", 'C', "   42"},
      {u"STR(RATE,6,2)", 'C', "  3.50"},
      {u"STR(KEY*1000,3)", 'C', "***"},
      {u"STR(KEY)+DTOS(DAY)", 'C', "        4220240131"},
      {u"DTOC(DAY)", 'C', "01/31/24"},
      {u"VAL(\"12.5\")+KEY", 'N', QByteArray("54.5000").rightJustified(20)},
      {u"KEY - 2 * 3", 'N', QByteArray("36.0000").rightJustified(20)},
      {u"-KEY", 'N', QByteArray("-42").rightJustified(20)},
      {u"RECNO()", 'N', "                   1"},
      {u"IIF(OK, 'yes', 'no')", 'C', "yes"},
      {u"KEY = 42", 'L', "T"},
      {u"KEY > 42 .OR. RATE < 4", 'L', "T"},
      {u".NOT. (KEY >= 42 .AND. OK)", 'L', "F"},
      {u"NAME = \"  Sm\"", 'L', "T"},
      {u"\"  Sm\" = NAME", 'L', "F"},
      {u"NAME <> \"  Smith\"", 'L', "F"},
      {u"\"mit\" $ NAME", 'L', "T"},
      {u"DELETED()", 'L', "F"},
      {u"DAY > DAY", 'L', "F"},
      {u"[a]+'b'+\"c\"", 'C', "abc"},
  };
  // Source must give back each text exactly as written, lower case and blanks included.
  for (const Case &c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
    const auto expression = dxdbf::Expression::Parse(*table, c.source);
    EXPECT_EQ(expression->Type(), c.type);
    EXPECT_EQ(expression->Text(), c.text);
    EXPECT_EQ(expression->Source(), QString::fromUtf16(c.source));
  }
  // After Delete, DELETED() on the same record must turn true; RATE*2 checks Number on 3.5 times
  // 2.
  table->Delete();
  EXPECT_TRUE(dxdbf::Expression::Parse(*table, u"DELETED()")->True());
  EXPECT_DOUBLE_EQ(dxdbf::Expression::Parse(*table, u"RATE*2")->Number(), 7);
}

TEST(EngineExpressions, BadTextsRaise)
{
  dxdbf::Engine engine;
  const auto table = OneRecord(engine);
  // Each text fails to parse: empty text, unknown names or functions, dangling operators, stray
  // tokens, unclosed quotes or brackets, mismatched operand types or missing arguments.
  const char16_t *const sources[] = {
      u"",          u"NOPE",  u"NAME +",    u"UPPER(KEY)",      u"NAME + KEY", u"KEY .AND. OK",
      u"\"open",    u"(NAME", u"FOO(NAME)", u"LEFT(NAME, KEY)", u"NAME = 1",   u"KEY $ KEY",
      u"NAME NAME", u".X.",   u"STR()",     u"IIF(OK, 1, 'a')", u"NAME ; KEY", u"OK .AND.",
  };
  for (const char16_t *source : sources) {
    SCOPED_TRACE(QString::fromUtf16(source).toStdString());
    EXPECT_THROW(dxdbf::Expression::Parse(*table, source), dxdbf::DbfError);
    EXPECT_EQ(engine.ErrorCode(), dxdbf::eExpression);
  }
  // A character expression parses, but reading it as a logical value or a number raises.
  EXPECT_THROW(dxdbf::Expression::Parse(*table, u"NAME")->True(), dxdbf::DbfError);
  EXPECT_THROW(dxdbf::Expression::Parse(*table, u"NAME")->Number(), dxdbf::DbfError);
}

} // namespace
