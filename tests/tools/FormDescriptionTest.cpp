// The form authoring tool: what a description may not hold is refused with its line; what it holds is
// written with the library's writers and reads back.
#include "tools/dxformc/FormDescription.h"
#include "forms/FieldItems.h"
#include "forms/LayoutKinds.h"
#include "forms/LogicItems.h"
#include "forms/TextItems.h"
#include "platform/Exception.h"
#include "tools/dxformc/FormDump.h"

#include "TestEnv.h"

#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// The default pieces make a valid version 4 form with one box, one text and a single text field
// Name on page 1; each case below changes only what it tests.
struct Parts {
  QString version = QStringLiteral("4");
  QString layout =
      QStringLiteral("SIDE 1\nLINES/BOXES\n1,1,2,2,1\nFORM TEXT\n\"800NN\",3,1,\"L\",0,\"Name\"");
  QString fields = QStringLiteral("text Name 1 1,1,2,10");
  QString rules;
  QString renames;
  QString pictures;
};

// The description's text; its layout starts on line 8 and its fields on the line after the layout.
QByteArray Text(const Parts &p)
{
  return QStringLiteral("[form]\nVersion = %1\n[map]\nFormName = T 1\nLongName = Test form\n\n[layout]\n%2\n"
                        "[fields]\n%3\n[rules]\n%4\n[renames]\n%5\n%6")
      .arg(p.version, p.layout, p.fields, p.rules, p.renames, p.pictures)
      .toUtf8();
}

// The path is only used to name the description; each refusal message begins with it.
const QString kPath = QStringLiteral("/forms/TESTFORM.dxf");

// One refusal: the line it must name and a part of its message.
struct RefusalCase {
  const char *name;
  Parts parts;
  int line;
  const char *message;
};

// A captureless lambda converts to this function pointer; each call starts again from the default
// Parts.
Parts With(void (*change)(Parts &))
{
  Parts p;
  change(p);
  return p;
}

TEST(FormDescription, RefusesWhatTheFilesCannotHoldNamingTheLine)
{
  // Line numbers: layout lines 8-12, [fields] 13, first field 14.
  const RefusalCase cases[] = {
      {"name longer than 21",
       With([](Parts &p) { p.fields = QStringLiteral("text ABCDEFGHIJKLMNOPQRSTUV 1 1,1,2,2"); }), 14,
       "is longer than 21 characters"},
      {"required in version 1", With([](Parts &p) {
         p.version = QStringLiteral("1");
         p.fields += QStringLiteral(" required");
       }),
       14, "\"required\" needs field records of version 2 or later; the form writes version 1"},
      {"maximum in version 2", With([](Parts &p) {
         p.version = QStringLiteral("2");
         p.fields += QStringLiteral(" max=4");
       }),
       14, "needs field records of version 3"},
      {"coded value in version 3", With([](Parts &p) {
         p.version = QStringLiteral("3");
         p.fields += QStringLiteral(" code=X");
       }),
       14, "needs field records of version 4"},
      {"description longer than 100",
       With([](Parts &p) { p.fields += QStringLiteral(" desc=\"%1\"").arg(QString(101, u'd')); }), 14,
       "is longer than 100 characters"},
      {"coded value longer than 31",
       With([](Parts &p) { p.fields += QStringLiteral(" code=%1").arg(QString(32, u'c')); }), 14,
       "is longer than 31 characters"},
      {"a position the records would round",
       With([](Parts &p) { p.fields = QStringLiteral("text Name 1 1.005,1,2,10"); }), 14,
       "at most two decimals"},
      {"a page outside the records",
       With([](Parts &p) { p.fields = QStringLiteral("text Name 0 1,1,2,10"); }), 14,
       "the page \"0\" is not a whole number from 1 to 32767"},
      {"radio without ring", With([](Parts &p) { p.fields = QStringLiteral("radio R 1 1,1,2,2"); }), 14,
       "ring=NAME"},
      {"unknown kind", With([](Parts &p) { p.fields = QStringLiteral("combo C 1 1,1,2,2"); }), 14,
       "is no field kind"},
      {"unknown mask", With([](Parts &p) { p.fields += QStringLiteral(" mask=hex"); }), 14, "the masks are"},
      {"same name in other case",
       With([](Parts &p) { p.fields += QStringLiteral("\ncheck NAME 1 3,1,4,2"); }), 15,
       "the field name \"NAME\" is already used on line 14"},
      {"character outside the code page", With([](Parts &p) { p.fields += QStringLiteral(" desc=\u03A9"); }),
       14, "characters that the definition files cannot hold"},
      {"rule description longer than 50",
       With([](Parts &p) { p.rules = QStringLiteral("atleastone \"%1\" Name").arg(QString(51, u'r')); }), 16,
       "is longer than 50 characters"},
      {"rule description with blanks around it",
       With([](Parts &p) { p.rules = QStringLiteral("atleastone \" Lost \" Name"); }), 16,
       "blanks around it"},
      {"rule naming no field",
       With([](Parts &p) { p.rules = QStringLiteral("ifanythenall \"R\" Name Other"); }), 16,
       "the rule names \"Other\", which is no field of the form"},
      {"rename to no field", With([](Parts &p) { p.renames = QStringLiteral("Old = Missing"); }), 18,
       "the new name \"Missing\" is no field of the form"},
      {"layout line no reader reads",
       With([](Parts &p) { p.layout = QStringLiteral("SIDE 1\nstray words\nLINES/BOXES\n1,1,2,2,1"); }), 9,
       "no layout reader reads this line"},
      {"pictures on a page after one without IMAGES", With([](Parts &p) {
         p.layout =
             QStringLiteral("SIDE 1\nLINES/BOXES\n1,1,2,2,1\nSIDE 2\nFORM TEXT\nIMAGES\n1,1,2,2,A.PNG");
         // A.PNG is given a picture, so this case cannot be refused the way "picture not drawn"
         // is.
         p.pictures = QStringLiteral("[picture A.PNG]\nx = #000000\nx");
       }),
       14, "no layout reader reads this line"},
      {"layout line that cannot be read",
       With([](Parts &p) { p.layout = QStringLiteral("SIDE 1\nLINES/BOXES\n1,1,two,2,1"); }), 10,
       "field 3 (bottom): \"two\" is not a number"},
      {"layout character outside the code page",
       With([](Parts &p) { p.layout += QStringLiteral("\n\"800NN\",4,1,\"L\",0,\"\u03A9\""); }), 13,
       "cannot hold"},
      {"font name longer than 30",
       With([](Parts &p) { p.layout = QStringLiteral("!QVL FONT=%1\n").arg(QString(31, u'f')) + p.layout; }),
       8, "at most 30 characters"},
      {"picture not drawn", With([](Parts &p) { p.layout += QStringLiteral("\nIMAGES\n1,1,2,2,LOGO.PNG"); }),
       14, "the picture \"LOGO.PNG\" is not drawn in this description"},
      {"picture rows of different widths",
       With([](Parts &p) { p.pictures = QStringLiteral("[picture B.BMP]\nx = #000000\nxx\nx"); }), 22,
       "every row of a picture has the same width"},
  };
  // A parse that returns is reported by the case's name and the loop goes on to the next case.
  for (const RefusalCase &c : cases) {
    try {
      ParseDescription(kPath, Text(c.parts));
      ADD_FAILURE() << "not refused: " << c.name;
    } catch (const Exception &e) {
      const QString prefix = QStringLiteral("%1, line %2: ").arg(kPath).arg(c.line);
      EXPECT_TRUE(e.Message().startsWith(prefix)) << c.name << ": " << e.what();
      // Only a part of the message has to appear, given as UTF-8 so that a quoted name compares as
      // text.
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.what();
    }
  }
}

TEST(FormDescription, WritesWhatItDescribesAndReadsItBack)
{
  Parts p;
  // The {UL} markers around "here" come back as underline styles, not as text.
  p.layout = QStringLiteral("SIDE 1\nFORM TEXT\n\"800NN\",3,1,\"L\",0,\"Sign {UL}here{UL}\"\nIMAGES\n"
                            "1,1,2,2,dot.png\nSEPERATORS\nUSERIMAGES\n1,1,2,2,Stamp,S,0,1");
  // Solo, on page 2, stands between the ring's members, so the ring R_A, R_B, R_C has to skip it;
  // the circle's name holds a colon.
  p.fields =
      QStringLiteral("text Name 1 1,1,2,10 desc=\"The \\\"full\\\" name\" required max=12 autotab case=upper "
                     "mask=alpha code=N1\n"
                     "radio R_A 1 3,1,4,2 ring=Ring\nradio R_B 1 3,3,4,4 ring=Ring\n"
                     "radio Solo 2 5,1,6,2 ring=Alone at=5.5,1.25\nradio R_C 1 3,5,4,6 ring=Ring\n"
                     "circle MAP:Name 2 1,1,2,10");
  // "r_b" is written in other case and still resolves to R_B's key, 3.
  p.rules = QStringLiteral("atleastone \"One of the ring\" R_A r_b R_C\nifanythenall \"Both\" Name Solo");
  // The new name "name" is matched to the field Name, but it is written to the file as typed.
  p.renames = QStringLiteral("OldName = name");
  p.pictures = QStringLiteral("[picture dot.png]\n# = #102030\n. = #FFFFFF\n#.\n.#");
  const TFormDescription form = ParseDescription(kPath, Text(p));
  const QString folder = dxtest::MakeTempFolder();
  const QString rows = folder + QStringLiteral("rows/TESTFORM.ini");
  // This stale renames file must be overwritten by the build.
  dxtest::WriteFileBytes(folder + QStringLiteral("TESTFORM.trn"), "stale");
  BuildForm(form, folder, rows);

  TFieldItems fields(folder);
  fields.LoadForm(QStringLiteral("TESTFORM"));
  ASSERT_EQ(fields.Count(), 6);
  EXPECT_EQ(fields.Version(), 4);
  const TFieldItem &name = *fields.At(0);
  EXPECT_EQ(name.Description(), QStringLiteral("The \"full\" name"));
  // Positions are scaled by 100, so 1,1,2,10 becomes 100, 100, 1000 and 200 in the rect's own
  // order.
  EXPECT_EQ(name.BoundsRect(), (TDefRect{100, 100, 1000, 200}));
  EXPECT_EQ(name.InsertPt(), (TDefPoint{130, 100}));
  EXPECT_TRUE(name.Required());
  EXPECT_TRUE(name.AutoTab());
  EXPECT_EQ(name.MaxChars(), 12);
  // case=upper reads back as 1 and mask=alpha as 6.
  EXPECT_EQ(name.CaseType(), 1);
  EXPECT_EQ(name.CharMask(), 6);
  EXPECT_EQ(name.CodedValue(), QStringLiteral("N1"));
  // The ring R_A, R_B, R_C (keys 2, 3, 5) closes on itself; a ring of one points to itself.
  EXPECT_EQ(fields.At(1)->NextRadio(), 3);
  EXPECT_EQ(fields.At(2)->NextRadio(), 5);
  EXPECT_EQ(fields.At(4)->NextRadio(), 2);
  // Solo, key 4, is a ring of one.
  EXPECT_EQ(fields.At(3)->NextRadio(), 4);
  // at=5.5,1.25 scales to 550 and 125, and the point holds them in the other order.
  EXPECT_EQ(fields.At(3)->InsertPt(), (TDefPoint{125, 550}));
  EXPECT_EQ(fields.At(5)->FieldType(), fftCircle);

  TLogicItems rules(folder);
  rules.LoadForm(QStringLiteral("TESTFORM"));
  ASSERT_EQ(rules.Count(), 2);
  EXPECT_EQ(rules.At(0)->Fields(), (QList<qint32>{2, 3, 5}));
  // ifanythenall reads back as logic type 1.
  EXPECT_EQ(rules.At(1)->LogicType(), 1);

  TTextItems texts(folder);
  texts.LoadForm(QStringLiteral("TESTFORM"));
  ASSERT_EQ(texts.Count(), 1);
  EXPECT_EQ(texts.At(0)->Text(), QStringLiteral("Sign here"));
  // The underline count is 4, one for each character of "here".
  EXPECT_EQ(texts.At(0)->FontStyles().count(csUnderline), 4);

  // Each rename becomes a line "old=new" ending in CRLF.
  EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("TESTFORM.trn")), QByteArray("OldName=name\r\n"));
  EXPECT_TRUE(dxtest::ReadFileBytes(rows).contains("FileName=TESTFORM"));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("dot.png")));
  // The listing of the written files must equal the listing of the parsed description, so whatever
  // the writers drop or change shows here.
  EXPECT_EQ(DumpFolder(folder, QStringLiteral("TESTFORM")), DumpDescription(form));

  // Without rules and renames the stale files go.
  Parts bare;
  // The build goes to the same folder, so the .lgc and .trn written above are the stale files.
  BuildForm(ParseDescription(kPath, Text(bare)), folder, QString());
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("TESTFORM.lgc")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("TESTFORM.trn")));
}

TEST(FormDescription, EveryKindOfTheLayoutIsBuiltAndListed)
{
  // One line of each kind; a kind without a line here fails, so every new kind is built and listed.
  const QHash<QString, QString> samples = {
      {"seperator", "4,1,4,8"}, {"image", "1,1,2,2,dot.png"}, {"userimage", "5,1,6,3,Stamp %4,S,0,1"},
      {"shade", "1,1,2,8,25"},  {"box", "1,1,2,8,1"},         {"text", "\"800NN\",3,1,\"L\",0,\"Name\""},
  };
  // The sort is stable, so kinds that share a section keep their table order.
  std::vector<TLayoutKindRow> kinds(LayoutKinds().begin(), LayoutKinds().end());
  std::stable_sort(kinds.begin(), kinds.end(),
                   [](const TLayoutKindRow &a, const TLayoutKindRow &b) { return a.fSection < b.fSection; });
  // The font name holds "%9" to check that the listing leaves it as it stands.
  QStringList layout = {QStringLiteral("!QVL FONT=Sans %9"), QStringLiteral("SIDE 1")};
  for (const TLayoutKindRow &kind : kinds) {
    ASSERT_TRUE(samples.contains(QLatin1String(kind.fWord))) << "no sample line for " << kind.fWord;
    // The section keyword is repeated before every kind's line, even when two kinds share a
    // section.
    layout << SectionKeyword(kind.fSection) << samples.value(QLatin1String(kind.fWord));
  }
  Parts p;
  p.layout = layout.join(u'\n');
  // A one-by-one picture lets the image sample's dot.png count as drawn.
  p.pictures = QStringLiteral("[picture dot.png]\n# = #102030\n#");
  const TFormDescription form = ParseDescription(kPath, Text(p));
  const QString folder = dxtest::MakeTempFolder();
  BuildForm(form, folder, QString());

  const QStringList listed = DumpFolder(folder, QStringLiteral("TESTFORM"));
  EXPECT_EQ(listed, DumpDescription(form));
  // Values holding "%n" are listed as they stand.
  EXPECT_TRUE(listed.join(u'\n').contains(QStringLiteral("title=\"Stamp %4\"")));
  EXPECT_TRUE(listed.join(u'\n').contains(QStringLiteral("font=\"Sans %9\" size=")));
  for (const TLayoutKindRow &kind : LayoutKinds()) {
    // The trailing blank stops one kind's word from matching a longer word that begins with it.
    const QString word = QLatin1String(kind.fWord) + u' ';
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(),
                            [&](const QString &line) { return line.startsWith(word); }),
              1)
        << kind.fWord;
  }
}

} // namespace
