// The reader of printed text: font descriptors, positions, the X expression, justification, the
// text with its escapes and underline switch, and the header's font name.
#include "forms/TextItems.h"
#include "platform/Exception.h"

#include "DefinitionFixtures.h"

#include <gtest/gtest.h>

namespace {

using fx::Esc;

// Wraps the given text lines in a one-page definition and loads it. Header lines go first because
// only lines above the first "SIDE" marker count as header, as the last font case shows. The
// caller owns the returned items.
std::unique_ptr<TTextItems> ReadText(const QStringList &textLines, const QStringList &header = {})
{
  QStringList lines = header;
  // "SIDE 1" opens page one and "FORM TEXT" opens its text section, so every entry of textLines is
  // read as a text item on page 1.
  lines << QStringLiteral("SIDE 1") << QStringLiteral("FORM TEXT") << textLines;
  auto items = std::make_unique<TTextItems>(QString{});
  items->LoadRecords(lines);
  return items;
}

// One expected reading of a text line, whose fields run font descriptor, Y, X, justification,
// width, text. Y and width come back scaled by 100 (10.0 gives 1000, 6.5 gives 650), while X is
// kept as the raw string, spaces included.
struct TextCase {
  QString line;
  float size;
  bool bold, italic, white;
  QString x;
  qint32 y;
  TJustification just;
  qint32 width;
  QString text;
  QString underline; // "_" for an underlined character, "." for a plain one
};

const QList<TextCase> &TextCases()
{
  // Built once on the first call and then shared by reference. In these cases a lowercase style
  // letter sets nothing ("750bi" gives 7.5 and no style). An unknown justification letter falls
  // back to ajLeft, while a lowercase known one ("c", "o") is still read. The text ends at the
  // first unescaped quote, and is empty when no closing quote follows.
  static const QList<TextCase> cases = {
      {QStringLiteral("\"1000BI\",10.0,5.0,\"L\",20.0,\"Hello\""), 10, true, true, false,
       QStringLiteral("5.0"), 1000, ajLeft, 2000, QStringLiteral("Hello"), QStringLiteral(".....")},
      {QStringLiteral("\" 800XK \", 6.5, 12.25 ,\"R\", 30 ,\"Net\""), 8, false, true, true,
       QStringLiteral(" 12.25 "), 650, ajRight, 3000, QStringLiteral("Net"), QStringLiteral("...")},
      {QStringLiteral("\"900 J\",1,1,\"c\",0,\"x\""), 9, false, false, true, QStringLiteral("1"), 100,
       ajCenter, 0, QStringLiteral("x"), QStringLiteral(".")},
      {QStringLiteral("\"750bi\",1,1,\"o\",0,\"x\""), 7.5f, false, false, false, QStringLiteral("1"), 100,
       ajOffset, 0, QStringLiteral("x"), QStringLiteral(".")},
      {QStringLiteral("\"1000XX\",1,1,\"Z\",0,\"x\""), 10, false, false, false, QStringLiteral("1"), 100,
       ajLeft, 0, QStringLiteral("x"), QStringLiteral(".")},
      // A width term whose quoted strings hold a comma, plus a number, stays whole.
      {QStringLiteral("\"800XX\",12,LNWIDTH(\"800 B\",\"Name, first\")+1.5,\"O\",0,\"(cont.)\""), 8, false,
       false, false, QStringLiteral("LNWIDTH(\"800 B\",\"Name, first\")+1.5"), 1200, ajOffset, 0,
       QStringLiteral("(cont.)"), QStringLiteral(".......")},
      {QStringLiteral("\"800XX\",12,2+LNWIDTH(\"800XX\",\"a(b\")-0.5,\"L\",0,\"t\""), 8, false, false, false,
       QStringLiteral("2+LNWIDTH(\"800XX\",\"a(b\")-0.5"), 1200, ajLeft, 0, QStringLiteral("t"),
       QStringLiteral(".")},
      {QStringLiteral("\"800XX\",1,,\"L\",0,\"empty X\""), 8, false, false, false, QString(), 100, ajLeft, 0,
       QStringLiteral("empty X"), QStringLiteral(".......")},
      // Backslashes: \" puts a quote into the text, \\ a backslash.
      {QStringLiteral("\"800XX\",1,1,\"L\",0,\"say \\\"hi\\\" \\\\ ok\""), 8, false, false, false,
       QStringLiteral("1"), 100, ajLeft, 0, QStringLiteral("say \"hi\" \\ ok"),
       QStringLiteral(".............")},
      {QStringLiteral("\"800XX\",1,1,\"L\",0,\"no closing quote"), 8, false, false, false,
       QStringLiteral("1"), 100, ajLeft, 0, QString(), QString()},
      {QStringLiteral("\"800XX\",1,1,\"L\",0"), 8, false, false, false, QStringLiteral("1"), 100, ajLeft, 0,
       QString(), QString()},
      {QStringLiteral("\"800XX\",1,1,\"L\",0,\"a \"b\" c\""), 8, false, false, false, QStringLiteral("1"),
       100, ajLeft, 0, QStringLiteral("a "), QStringLiteral("..")},
      // ESC 21 28 switches underline; any other ESC pair is dropped.
      {QStringLiteral("\"800XX\",1,1,\"L\",0,\"Sign ") + Esc("\x15\x1c") + QStringLiteral("here") +
           Esc("\x15\x1c") + QStringLiteral(" now") + Esc("ab") + QStringLiteral("!\""),
       8, false, false, false, QStringLiteral("1"), 100, ajLeft, 0, QStringLiteral("Sign here now!"),
       QStringLiteral(".....____.....")},
      {QStringLiteral("\"800XX\",1,1,\"L\",0,\"") + Esc("\x15\x1c") + QStringLiteral("all") + Esc("\x15") +
           QStringLiteral("\""),
       8, false, false, false, QStringLiteral("1"), 100, ajLeft, 0, QStringLiteral("all"),
       QStringLiteral("___")},
  };
  return cases;
}

TEST(TextItems, EveryPartOfATextLineIsRead)
{
  // Each case gets a fresh set of items. SCOPED_TRACE prints the source line with any failure so
  // the failing case can be found.
  for (const TextCase &c : TextCases()) {
    SCOPED_TRACE(c.line.toStdString());
    const auto items = ReadText({c.line});
    ASSERT_EQ(items->Count(), 1);
    const TTextItem &t = *items->At(0);
    EXPECT_FLOAT_EQ(t.FontSize(), c.size);
    EXPECT_EQ(t.Bold(), c.bold);
    EXPECT_EQ(t.Italic(), c.italic);
    EXPECT_EQ(t.White(), c.white);
    EXPECT_EQ(t.X(), c.x);
    EXPECT_EQ(t.Y(), c.y);
    EXPECT_EQ(t.Justification(), c.just);
    EXPECT_EQ(t.Width(), c.width);
    EXPECT_EQ(t.Text(), c.text);
    QString underline;
    // Adds one mark per entry of FontStyles, so the expected underline string must have exactly as
    // many characters as the expected text.
    for (const TFontStyleSet style : t.FontStyles())
      underline += (style & csUnderline) ? u'_' : u'.';
    EXPECT_EQ(underline, c.underline);
    // No case sets a colour or attaches data, so these check the values an item has right after
    // loading.
    EXPECT_EQ(t.FontColor(), 0u);
    EXPECT_EQ(t.MyData(), nullptr);
  }
}

TEST(TextItems, KeysAndPreviousRunOverThePages)
{
  const QString line = QStringLiteral("\"800XX\",1,1,\"L\",0,\"x\"");
  TTextItems items(QString{});
  // Three items on page 1 and two on page 2, all read from the same line.
  items.LoadRecords({QStringLiteral("SIDE 1"), QStringLiteral("FORM TEXT"), line, line, line,
                     QStringLiteral("SIDE 2"), QStringLiteral("FORM TEXT"), line, line});
  ASSERT_EQ(items.Count(), 5);
  EXPECT_EQ(items.At(0)->Previous(), 0);
  // The fifth item has key 5 and previous 4, so keys and the previous link keep counting across
  // the SIDE 2 marker instead of restarting per page. The first item's previous is 0.
  EXPECT_EQ(items.At(4)->Key(), 5);
  EXPECT_EQ(items.At(4)->Previous(), 4);
  EXPECT_EQ(items.At(4)->Page(), 2);
  EXPECT_EQ(items.At(3)->Page(), 2);
}

struct FontCase {
  QStringList header;
  // The expected family name, compared as std::string so that a mismatch prints readably.
  const char *font;
};

TEST(TextItems, TheHeaderNamesTheFont)
{
  // Without a FONT header line the name is Helvetica. The match is case-sensitive and allows no
  // space before "=". A later FONT line replaces an earlier one, and a FONTCOLOR line leaves the
  // name alone. The name is cut to its first 30 characters, and spaces around it are kept.
  const QList<FontCase> cases = {
      {{}, "Helvetica"},
      {{QStringLiteral("!QVL FONT=Times New Roman")}, "Times New Roman"},
      {{QStringLiteral("!QVLXFONT=Courier")}, "Courier"}, // the fifth character is not examined
      {{QStringLiteral("!QVL FONT=Arial"), QStringLiteral("!QVL FONTCOLOR=255")}, "Arial"},
      {{QStringLiteral("!QVL FONT=Arial"), QStringLiteral("!QVL FONT=Verdana")}, "Verdana"},
      {{QStringLiteral("!QVL font=Arial"), QStringLiteral("!QVL FONT =Arial")}, "Helvetica"},
      {{QStringLiteral("!QVL FONT=An Extremely Long Font Family Name Indeed")},
       "An Extremely Long Font Family "},
      {{QStringLiteral("!QVL FONT= Spaced ")}, " Spaced "},
  };
  for (const FontCase &c : cases) {
    // Every case uses the same text line, so the header lines, joined with "|", go into the
    // failure message to tell the cases apart.
    const auto items = ReadText({QStringLiteral("\"800XX\",1,1,\"L\",0,\"x\"")}, c.header);
    EXPECT_EQ(items->At(0)->FontName().toStdString(), std::string(c.font))
        << c.header.join(u'|').toStdString();
  }
  // A FONT line below the first page marker is no header line.
  TTextItems items(QString{});
  // The FONT line sits after "SIDE 1", so it is not read as a header and the default name remains.
  items.LoadRecords({QStringLiteral("SIDE 1"), QStringLiteral("!QVL FONT=Arial"), QStringLiteral("FORM TEXT"),
                     QStringLiteral("\"800XX\",1,1,\"L\",0,\"x\"")});
  EXPECT_EQ(items.At(0)->FontName(), QStringLiteral("Helvetica"));
}

// Each bad line must throw an Exception whose message names the file, the line and the fault. An
// unclosed LNWIDTH parenthesis hides every later comma, so it reads as the X position having no
// comma after it.
TEST(TextItems, ALineThatCannotBeReadFailsNamingTheFault)
{
  const QList<QPair<QString, const char *>> cases = {
      {QStringLiteral("\"800XX\",1,5.0"), "the X position is not followed by a comma outside parentheses"},
      {QStringLiteral("\"800XX\",1,LNWIDTH(\"800\",\"a\",\"L\",0,\"x\""),
       "the X position is not followed by a comma outside parentheses"},
      {QStringLiteral("\"800XX\",1"), "the X position is missing (too few commas)"},
      {QStringLiteral("\"abcXX\",1,1,\"L\",0,\"x\""),
       "font descriptor \"abcXX\": \"abc\" is not a whole number"},
      {QStringLiteral("no quotes,1,1,L,0,x"), "the font descriptor is missing (no pair of double quotes)"},
      {QStringLiteral("\"8\",1,1,\"L\",0,\"x\""), "font descriptor \"8\": the number is empty"},
      {QStringLiteral("\"800XX\",one,1,\"L\",0,\"x\""), "the Y position: \"one\" is not a number"},
      {QStringLiteral("\"800XX\",1,1,\"L\",wide,\"x\""), "the width: \"wide\" is not a number"},
      {QStringLiteral("\"800XX\",1,1,\"L\""), "the width is missing (too few commas after the X position)"},
  };
  for (const auto &[line, message] : cases) {
    TTextItems items(QString{});
    try {
      items.LoadFromBytes(
          QStringList({QStringLiteral("SIDE 1"), QStringLiteral("FORM TEXT"), line}).join(u'\n').toLatin1(),
          QStringLiteral("F.crd"));
      // Reached only when loading did not throw, which marks the case as failed.
      ADD_FAILURE() << "no error for " << line.toStdString();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message().toStdString(), std::string("F.crd, line 3: ") + message);
    }
  }
}

} // namespace
