/*
 * Checks two exports of a viewer loaded from a small one-page form. The first is the HTML that
 * SaveToHTML writes into a buffer, with field values and form text escaped and positions scaled
 * down by the divisor. The second is the listing that SortByTop writes into the temporary folder.
 * ExportForm builds the form, and Html reads the buffer back as text.
 */
#include "ModelFixtures.h"
#include "TestEnv.h"

#include "forms/FormField.h"

#include "platform/Folders.h"
#include "platform/TextFile.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

fx::Form ExportForm()
{
  fx::Form form;
  form.layout = fx::OnePage({"LINES/BOXES", "1.0, 10.0, 4.0, 10.0, 1", "FORM TEXT",
                             R"("1000XX", 10.0, 1, "L", 0, "Terms & <Conditions>")"});
  form.fields = {fx::TextField(1, "Empty", 1000, 1200, 3000), fx::TextField(2, "Quoted", 1000, 1500, 3000),
                 fx::OptionField(3, fftRadio, "Q1%Yes", 1000, 1800)};
  return form;
}

QString Html(TQVLDextrel &viewer, int adj)
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(viewer.SaveToHTML(buffer, adj));
  const QByteArray bytes = buffer.data();
  // The exported bytes are read as UTF-16, two bytes a character, so the byte count halved is the
  // string length.
  return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
}

} // namespace

TEST(QVLDextrelExport, HtmlFieldsAndEscapedTexts)
{
  auto viewer = fx::LoadViewer(ExportForm());
  viewer->GetFieldByName("Quoted")->SetText("a\"b<c>&d");
  // An option field named Q1%Yes exports as radio group Q1 with value Yes, and holding X makes it
  // checked.
  viewer->GetFieldByName("Q1%Yes")->SetText("X");
  const QString html = Html(*viewer, 10);
  EXPECT_TRUE(html.startsWith(
      "<LINK REL=StyleSheet HREF=\"HTMLAcord.css\" TYPE=\"text/css\" MEDIA=screen> \r\n<nobr>\r\n"));
  EXPECT_TRUE(html.contains("name=\"Empty\" value=\"\">")) << qPrintable(html);
  EXPECT_TRUE(html.contains("name=\"Quoted\" value=\"a&quot;b&lt;c&gt;&amp;d\">"));
  EXPECT_TRUE(html.contains("<input type=radio style=\"font-size: 6 pt; ")) << qPrintable(html);
  EXPECT_TRUE(html.contains("name=\"Q1\" value=\"Yes\" checked>"));
  EXPECT_TRUE(html.contains("Terms &amp; &lt;Conditions&gt;</div>")) << qPrintable(html);
  EXPECT_TRUE(html.contains("<img src=\"1x1.gif\"style=\"height:50px; width:1px; top:19px; left:100px; \">"))
      << qPrintable(html);
  EXPECT_TRUE(html.endsWith("</DIV>\r\n"));
  EXPECT_FALSE(Html(*viewer, 0).isEmpty()) << "a zero divisor is taken as 1";
}

TEST(QVLDextrelExport, SortByTopReordersAndListsIntoTheTemporaryFolder)
{
  auto viewer = fx::LoadViewer(ExportForm());
  viewer->SortByTop();
  const TFormPage &page = viewer->GetPages(1);
  const QStringList listing = dxp::ReadTextFile(dxp::FolderPath(dxp::Folder::Temp) + "HTMLPage1.txt").lines;
  // The listing has one line for each item on page 1.
  ASSERT_EQ(listing.size(), page.Count());
  // Each line begins with the item's top, zero-padded to five digits, so text order is top order.
  EXPECT_TRUE(std::is_sorted(listing.begin(), listing.end()));
  EXPECT_TRUE(listing.filter("  -  Terms & <Conditions>").size() == 1) << qPrintable(listing.join('|'));
  EXPECT_EQ(listing.first().left(5), QString::number(page.Items(0)->BoundsRect().Top).rightJustified(5, '0'));
}
