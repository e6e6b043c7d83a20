// The layout readers of shading, boxes, separators, pictures and user pictures: pages, sections,
// keys, geometry and the messages of lines that cannot be read.
#include "forms/LayoutItems.h"
#include "forms/TextItems.h"
#include "platform/Exception.h"

#include "DefinitionFixtures.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

using fx::Esc;
using fx::Lines;

// Every item of every layout kind, one word each, in reader order: "kind:key@page/line".
QString Summary(const QStringList &lines)
{
  QStringList words;
  // Every reader gets the same lines. A reader that throws adds one "kind:fault" word and then
  // still lists the items it kept before the fault, as in "box:fault box:1@1/3".
  auto add = [&](const char *kind, TFormItems &items) {
    try {
      items.LoadRecords(lines);
    } catch (const Exception &) {
      words << QStringLiteral("%1:fault").arg(QLatin1String(kind));
    }
    for (const auto &item : items.Items())
      words << QStringLiteral("%1:%2@%3/%4")
                   .arg(QLatin1String(kind))
                   .arg(item->Key())
                   .arg(item->Page())
                   .arg(item->SourceLine());
  };
  // Each reader is made with an empty folder because it reads only the given lines. The order of
  // the add calls fixes the word order of every expected string.
  TShadeItems shades(QString{});
  TBoxItems boxes(QString{});
  TTextItems texts(QString{});
  TImageItems images(QString{});
  TSeperatorItems seps(QString{});
  TUserImageItems users(QString{});
  add("shade", shades);
  add("box", boxes);
  add("text", texts);
  add("image", images);
  add("sep", seps);
  add("user", users);
  return words.join(u' ');
}

struct PageCase {
  const char *name;
  const char *file;
  const char *expected;
};

// Keys count up over all the pages of one reader, not per page: the page 2 box in the third case
// gets key 3.
const PageCase kPageCases[] = {
    {"no first page marker", "SHADING\n1,1,2,2,50\nLINES/BOXES\n1,1,2,2,1", ""},
    {"every section of one page",
     "!QVL FONT=Arial\nSIDE 1\nSHADING\n1,1,2,2,50\nLINES/BOXES\n1,1,2,2,1\nFORM TEXT\n"
     "\"1000XX\",1,1,\"L\",0,\"a\"\nIMAGES\n1,1,2,2,a.png\nSEPERATORS\n1,1,2,2\nUSERIMAGES\n1,1,2,2,T,F,0,1",
     "shade:1@1/4 box:1@1/6 text:1@1/8 image:1@1/10 sep:1@1/12 user:1@1/14"},
    {"keys run over the pages", "SIDE 1\nLINES/BOXES\n1,1,2,2,1\n1,1,2,3,1\nSIDE 2\nLINES/BOXES\n1,1,2,2,1",
     "box:1@1/3 box:2@1/4 box:3@2/7"},
    {"markers and keywords are trimmed, blank lines skipped",
     "  SIDE 1\t\nLINES/BOXES \n\n   \n1,1,2,2,1\n\tSIDE 2\n LINES/BOXES\n1,1,2,2,1", "box:1@1/5 box:2@2/8"},
    {"keywords in other letter case start nothing", "SIDE 1\nlines/boxes\n1,1,2,2,1\nside 2", ""},
    {"a marker with a leading zero is no marker", "SIDE 1\nSIDE 02\nLINES/BOXES\n1,1,2,2,1", "box:1@1/4"},
    {"pages 1 and 3 without 2: page 1 runs to the end", "SIDE 1\nSIDE 3\nLINES/BOXES\n1,1,2,2,1",
     "box:1@1/4"},
    {"a section runs over a later marker that is not the next page",
     "SIDE 1\nLINES/BOXES\n1,1,2,2,1\nSIDE 3\nLINES/BOXES\n1,1,2,3,1", "box:fault box:1@1/3"},
    {"a page that holds only blank lines ends the reading",
     "SIDE 1\nLINES/BOXES\n1,1,2,2,1\nSIDE 2\n  \nSIDE 3\nLINES/BOXES\n1,1,2,2,1", "box:1@1/3"},
    {"empty text section, pictures follow", "SIDE 1\nFORM TEXT\nIMAGES\n1,1,2,2,logo.bmp\nSEPERATORS",
     "image:1@1/4"},
    {"pictures only when page 1 holds IMAGES",
     "SIDE 1\nFORM TEXT\nSIDE 2\nFORM TEXT\nIMAGES\n1,1,2,2,logo.bmp", ""},
    {"user pictures only when page 1 holds USERIMAGES",
     "SIDE 1\nSEPERATORS\n1,1,2,2\nSIDE 2\nSEPERATORS\nUSERIMAGES\n1,1,2,2,T,F,0,1", "sep:1@1/3"},
    {"separators run to the end of a page without USERIMAGES", "SIDE 1\nIMAGES\nSEPERATORS\n1,1,2,2\n3,3,4,4",
     "sep:1@1/4 sep:2@1/5"},
    {"shading ends at LINES/BOXES even without FORM TEXT",
     "SIDE 1\nSHADING\n1,1,2,2,5\nLINES/BOXES\n1,1,2,2,5", "shade:1@1/3 box:1@1/5"},
    {"lines before the first section are read by no one", "SIDE 1\nnot an item\nLINES/BOXES\n1,1,2,2,1",
     "box:1@1/4"},
};

class PageStructure : public testing::TestWithParam<PageCase> {};

TEST_P(PageStructure, ItemsComeFromTheirSectionAndPage)
{
  EXPECT_EQ(Summary(Lines(GetParam().file)).toStdString(), GetParam().expected);
}

// gtest takes only letters, digits and underscores in parameter names, so every other character of
// a case name becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Layout, PageStructure, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase> &param) {
                           std::string name;
                           // The cast to unsigned char keeps std::isalnum defined for bytes above
                           // 127.
                           for (const char c : std::string(param.param.name))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The record fields run top, left, bottom, right, thickness, as the fault messages also name them,
// while TDefRect is built left, top, right, bottom.
struct GeometryCase {
  const char *line;
  TDefRect rect;
  qint32 whole; // thickness
};

// Worked example: "10.0,5.0,12.5,80.0,2" gives top 1000, left 500, bottom 1250 and right 8000. The
// later cases expect blanks and tabs around fields to be dropped, exponents and signs to be read,
// -0.004 to give 0, a negative thickness to stand, and "$10" to give 16, a hexadecimal reading.
const GeometryCase kGeometryCases[] = {
    {"10.0,5.0,12.5,80.0,2", {500, 1000, 8000, 1250}, 2},
    {"0.125,0.375,1,1,0", {38, 12, 100, 100}, 0}, // halves go to the even neighbour
    {"  1.5 , 2 ,\t3,4 , 7 ", {200, 150, 400, 300}, 7},
    {"1e1,+2.,.5,-0.004,-3", {200, 1000, 0, 50}, -3},
    {"0.625,0.875,1,1,$10", {88, 62, 100, 100}, 16},
};

TEST(LayoutGeometry, BoxLinesGiveTheirRectangleTimes100)
{
  // ASSERT on the count ends the test at the first case that does not yield exactly one box; each
  // message names the line.
  for (const GeometryCase &c : kGeometryCases) {
    TBoxItems boxes(QString{});
    boxes.LoadRecords({QStringLiteral("SIDE 1"), QStringLiteral("LINES/BOXES"), QString::fromLatin1(c.line)});
    ASSERT_EQ(boxes.Count(), 1) << c.line;
    EXPECT_EQ(boxes.At(0)->FormRect(), c.rect) << c.line;
    EXPECT_EQ(boxes.At(0)->Thickness(), c.whole) << c.line;
  }
}

TEST(LayoutGeometry, EveryKindFillsItsFields)
{
  const QStringList lines =
      Lines("SIDE 1\nSHADING\n1,2,3,4,15\nLINES/BOXES\nIMAGES\n1,2,3,4, pics\\seal, big.png \n"
            "SEPERATORS\n1,2,3,4\nUSERIMAGES\n10,20,30,40, Agent stamp , Stamps ,3,0\n"
            "1,2,3,4,MAP: Agent stamp,,0, 2");
  TShadeItems shades(QString{});
  shades.LoadRecords(lines);
  ASSERT_EQ(shades.Count(), 1);
  // The fifth shading field is a percentage: 15 becomes 0.15. The rectangle is scaled by 100 like
  // a box's, so top 1 and left 2 give 100 and 200.
  EXPECT_FLOAT_EQ(shades.At(0)->Density(), 0.15f);
  EXPECT_EQ(shades.At(0)->FormRect(), (TDefRect{200, 100, 400, 300}));

  TImageItems images(QString{});
  images.LoadRecords(lines);
  ASSERT_EQ(images.Count(), 1);
  // Everything after the fourth field is one name, commas included; only the outer blanks go.
  EXPECT_EQ(images.At(0)->FileName(), QStringLiteral("pics\\seal, big.png"));

  TSeperatorItems seps(QString{});
  seps.LoadRecords(lines);
  ASSERT_EQ(seps.Count(), 1);
  EXPECT_EQ(seps.At(0)->Thickness(), 0);
  EXPECT_EQ(seps.At(0)->FormRect(), (TDefRect{200, 100, 400, 300}));

  TUserImageItems users(QString{});
  users.LoadRecords(lines);
  ASSERT_EQ(users.Count(), 2);
  const TUserImageItem &stamp = *users.At(0);
  // Title and folder are trimmed. The seventh field is the edit button location, and a last field
  // of 0 gives CanEdit false.
  EXPECT_EQ(stamp.FormRect(), (TDefRect{2000, 1000, 4000, 3000}));
  EXPECT_EQ(stamp.Title(), QStringLiteral("Agent stamp"));
  EXPECT_EQ(stamp.SaveFolder(), QStringLiteral("Stamps"));
  EXPECT_EQ(stamp.EditButtonLocation(), 3);
  EXPECT_FALSE(stamp.CanEdit());
  // The second user picture has an empty folder and " 2" as its last field, which is expected to
  // give CanEdit true.
  EXPECT_EQ(users.At(1)->Title(), QStringLiteral("MAP: Agent stamp"));
  EXPECT_TRUE(users.At(1)->CanEdit());
  EXPECT_EQ(users.At(1)->Key(), 2);
}

struct FaultCase {
  const char *section;
  const char *line;
  const char *message; // what the message says after "<source>, line 3: "
};

// Geometry fields are named by number and role, and the others by number only. Empty, non-numeric,
// fractional and out-of-range values each have their own wording.
const FaultCase kFaultCases[] = {
    {"LINES/BOXES", "1,2,3", "field 4 (right) is missing (too few commas)"},
    {"LINES/BOXES", "1,,3,4,1", "field 2 (left): the number is empty"},
    {"LINES/BOXES", "1,2,x3,4,1", "field 3 (bottom): \"x3\" is not a number"},
    {"LINES/BOXES", "1,2,3,4,", "field 5: the number is empty"},
    {"LINES/BOXES", "1,2,3,4,1.5", "field 5: \"1.5\" is not a whole number"},
    {"LINES/BOXES", "1,2,3,99999999,1", "field 4 (right): \"99999999\" is out of range"},
    {"LINES/BOXES", "1,2,3,inf,1", "field 4 (right): \"inf\" is not a number"},
    {"SHADING", "1,2,3,4,50%", "field 5: \"50%\" is not a whole number"},
    {"SEPERATORS", "1,2,3", "field 4 (right) is missing (too few commas)"},
    {"USERIMAGES", "1,2,3,4,Title,Folder,0", "field 8 is missing (too few commas)"},
    {"USERIMAGES", "1,2,3,4,Title,Folder,left,1", "field 7: \"left\" is not a whole number"},
};

TEST(LayoutFaults, ALineThatCannotBeReadNamesTheSourceLineAndFault)
{
  for (const FaultCase &c : kFaultCases) {
    const QStringList lines = {QStringLiteral("SIDE 1"), QString::fromLatin1(c.section),
                               QString::fromLatin1(c.line), QStringLiteral("1,2,3,4,5,6,7,8")};
    const QString section = QString::fromLatin1(c.section);
    std::unique_ptr<TFormItems> reader;
    if (section == QLatin1String("SHADING"))
      reader = std::make_unique<TShadeItems>(QString{});
    else if (section == QLatin1String("SEPERATORS"))
      reader = std::make_unique<TSeperatorItems>(QString{});
    else if (section == QLatin1String("USERIMAGES"))
      reader = std::make_unique<TUserImageItems>(QString{});
    else
      reader = std::make_unique<TBoxItems>(QString{});
    // Joined with CR LF as Latin-1 bytes so that the lines go through the byte loader, whose
    // second argument is the source named in the message.
    QByteArray bytes = lines.join(QStringLiteral("\r\n")).toLatin1();
    try {
      reader->LoadFromBytes(bytes, QStringLiteral("/forms/ABC.crd"));
      ADD_FAILURE() << "no error for " << c.line;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message().toStdString(), std::string("/forms/ABC.crd, line 3: ") + c.message);
    }
    // Nothing precedes the bad line, so a count of 0 shows that the fourth line was not read
    // either.
    EXPECT_EQ(reader->Count(), 0) << c.line;
  }
}

TEST(LayoutFaults, ItemsBeforeTheBadLineStayAndTheRestIsNotRead)
{
  TBoxItems boxes(QString{});
  EXPECT_THROW(boxes.LoadRecords(Lines("SIDE 1\nLINES/BOXES\n1,1,2,2,1\n1,1,2,2\n1,1,2,2,1")), Exception);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.At(0)->Key(), 1);
}

TEST(LayoutFaults, ImagesWithBlanksBeforeTheKeywordAreReadAsText)
{
  // " IMAGES" starts the picture section but does not count as present, so the text runs on to the
  // end of the page and the picture line fails as a text line; the picture reader stops at that page.
  const QStringList lines = Lines("SIDE 1\nFORM TEXT\n\"1000XX\",1,1,\"L\",0,\"a\"\n IMAGES\n1,1,2,2,a.png");
  TTextItems texts(QString{});
  try {
    texts.LoadRecords(lines);
    ADD_FAILURE() << "no error";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Form layout, line 4: "))) << e.what();
  }
  TImageItems images(QString{});
  images.LoadRecords(lines);
  EXPECT_EQ(images.Count(), 0);
}

TEST(LayoutFaults, LowerCaseImagesCountsButStartsNoSection)
{
  const QStringList lines = Lines("SIDE 1\nFORM TEXT\n\"1000XX\",1,1,\"L\",0,\"a\"\nimages\n1,1,2,2,a.png");
  TTextItems texts(QString{});
  try {
    texts.LoadRecords(lines);
    ADD_FAILURE() << "no error";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Form layout, line 4: "))) << e.what();
  }
  EXPECT_EQ(texts.Count(), 1);
  TImageItems images(QString{});
  images.LoadRecords(lines);
  EXPECT_EQ(images.Count(), 0);
}

TEST(LayoutFaults, PagesOutOfOrderAreRefusedNotReadForMinutes)
{
  // Markers 1, 3, 5 ... then 2, 4, 6 ...: every page runs over half the file again.
  QStringList lines;
  const int pages = 4000;
  for (int n = 1; n <= pages; n += 2)
    lines << QStringLiteral("SIDE %1").arg(n);
  for (int n = 2; n <= pages; n += 2)
    lines << QStringLiteral("SIDE %1").arg(n);
  TBoxItems boxes(QString{});
  // The reader is expected to throw rather than read each page through half of the file.
  EXPECT_THROW(boxes.LoadRecords(lines), Exception);
}

TEST(LayoutFile, ReadsTheLayoutFileByNameIgnoringCase)
{
  const QString folder = dxtest::MakeTempFolder();
  // The file name and extension differ in case from the name asked for below, and each of the two
  // pages holds one box.
  dxtest::WriteFileBytes(folder + QStringLiteral("Auto01.CRD"),
                         "SIDE 1\r\nLINES/BOXES\r\n1,1,2,2,1\r\nSIDE 2\r\nLINES/BOXES\r\n3,3,4,4,2\r\n");
  TBoxItems boxes(folder);
  boxes.LoadForm(QStringLiteral("AUTO01"));
  ASSERT_EQ(boxes.Count(), 2);
  EXPECT_EQ(boxes.At(1)->Page(), 2);
  // The position starts at -1, so the check below shows that FindInList wrote it.
  qsizetype position = -1;
  // FindInList looks up by key: key 2 sits at index 1.
  EXPECT_TRUE(boxes.FindInList(2, position));
  EXPECT_EQ(position, 1);
  EXPECT_FALSE(boxes.FindInList(3, position));
  // Items are appended: a second load adds the same items again, keys from 1.
  boxes.LoadForm(QStringLiteral("auto01"));
  EXPECT_EQ(boxes.Count(), 4);
  // The third item is the first box of the second load, again with key 1.
  EXPECT_EQ(boxes.At(2)->Key(), 1);
}

TEST(LayoutFile, AMissingLayoutFileFailsNamingIt)
{
  const QString folder = dxtest::MakeTempFolder();
  TBoxItems boxes(folder);
  try {
    boxes.LoadForm(QStringLiteral("NOFORM"));
    ADD_FAILURE() << "no error";
  } catch (const Exception &e) {
    // The message names the file by the form name with a lower-case .crd added.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("NOFORM.crd"))) << e.what();
  }
}

} // namespace
