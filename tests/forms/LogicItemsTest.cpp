// The field rules file: rules read as far as the file goes, and the writer.
#include "forms/LogicItems.h"
#include "platform/Exception.h"

#include "DefinitionFixtures.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

using fx::Bytes;

// Rules ------------------------------------------------------------------------------------------------

QString DescribeRules(const TLogicItems &rules)
{
  // Lists each rule as "type:description:[keys]" and checks that every loaded rule has key and
  // page 0.
  QStringList out;
  for (qsizetype i = 0; i < rules.Count(); ++i) {
    const TLogicItem &r = *rules.At(i);
    QStringList keys;
    for (const qint32 k : r.Fields())
      keys << QString::number(k);
    out << QStringLiteral("%1:%2:[%3]").arg(r.LogicType()).arg(r.Description(), keys.join(u','));
    EXPECT_EQ(r.Key(), 0);
    EXPECT_EQ(r.Page(), 0);
  }
  return out.join(u' ');
}

// Appends one rule: the description in a 51-byte field, where lengthByte, unless it is -1, is
// passed on to str, then the type, the key count (keys.size() unless count is given) and the keys,
// each as 16 bits.
Bytes &Rule(Bytes &out, const QByteArray &desc, int type, QList<int> keys, int count = -1,
            int lengthByte = -1)
{
  out.str(desc, 51, lengthByte).u16(type).u16(count < 0 ? int(keys.size()) : count);
  for (const int k : keys)
    out.u16(k);
  return out;
}

TEST(FieldRules, RulesAreReadAsFarAsTheFileGoes)
{
  struct RuleCase {
    const char *name;
    QByteArray bytes;
    const char *expected;
  };
  Bytes two;
  two.u16(2);
  Rule(two, "  Phone or e-mail ", 0, {3, 4, -1});
  Rule(two, "Prior carrier", 1, {});
  Bytes cut;
  cut.u16(3);
  Rule(cut, "Cut", 1, {5, 6, 7});
  cut.b.chop(3); // the second key ends after one byte, the third and the other rules are missing
  Bytes longDesc;
  longDesc.u16(1);
  // A length byte of 200 exceeds the field, and the expected description stops at the 50
  // characters the field holds.
  Rule(longDesc, QByteArray(50, 'L'), 0, {1}, -1, 200);
  Bytes negativeKeys;
  negativeKeys.u16(1);
  Rule(negativeKeys, "Negative", 0, {}, -4);
  const RuleCase cases[] = {
      {"empty", QByteArray(), ""},
      {"count 0", Bytes().u16(0).raw(two.b.mid(2)).b, ""},
      {"negative count", Bytes().u16(0xFFFF).raw(two.b.mid(2)).b, ""},
      {"two rules, trimmed description, no keys", two.b, "0:Phone or e-mail:[3,4,-1] 1:Prior carrier:[]"},
      {"short file", cut.b, "1:Cut:[5,6]"},
      {"length byte above the field", longDesc.b, "0:LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL:[1]"},
      {"negative key count", negativeKeys.b, "0:Negative:[]"},
      {"head cut short", Bytes().u16(1).str("Half", 51).b, "0:Half:[]"},
  };
  for (const RuleCase &c : cases) {
    TLogicItems rules(QString{});
    rules.LoadFromBytes(c.bytes);
    EXPECT_EQ(DescribeRules(rules).toStdString(), c.expected) << c.name;
  }
}

TEST(FieldRules, TheWriterCutsDescriptionsAndReadsBack)
{
  const QString folder = dxtest::MakeTempFolder();
  TLogicItems rules(folder);
  auto first = std::make_unique<TLogicItem>();
  first->SetLogicType(1);
  first->SetDescription(QString(60, u'r'));
  first->Fields() = {1, 2, 300};
  rules.Add(std::move(first));
  auto second = std::make_unique<TLogicItem>();
  second->SetDescription(QStringLiteral("None"));
  rules.Add(std::move(second));
  rules.SaveForm(QStringLiteral("RULES1"));
  // The size is 2 bytes of count, then 55 per rule head (51 of description, 2 of type, 2 of key
  // count) and 2 per key: 2 + 55 + 6 + 55.
  EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("RULES1.lgc")).size(), 2 + 55 + 6 + 55);

  TLogicItems back(folder);
  back.LoadForm(QStringLiteral("Rules1"));
  // The 60-character description comes back cut to 50, and the mixed-case name still finds
  // RULES1.lgc.
  EXPECT_EQ(DescribeRules(back), QStringLiteral("1:%1:[1,2,300] 0:None:[]").arg(QString(50, u'r')));
}

} // namespace
