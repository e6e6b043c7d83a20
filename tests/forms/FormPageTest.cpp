// The pages of a form: how many a form has and the paint order of the kinds on each.
#include "ModelFixtures.h"

#include "forms/AcordFormText.h"
#include "forms/LayoutGraphics.h"
#include "platform/Exception.h"
#include "platform/canvas/CanvasRecorder.h"

#include "TestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

using dxp::CanvasRecorder;
using Op = CanvasRecorder::Op;

namespace {

TEST(FormPage, PagesRunToTheHighestPageAnItemNames)
{
  fx::Form form;
  // The middle side has no items, yet it still counts as a page, because side 3 holds an item.
  form.layout = QStringList{"SIDE 1", "LINES/BOXES", "1.0, 1.0, 2.0, 20.0, 1", "SIDE 2", "LINES/BOXES",
                            "SIDE 3", "LINES/BOXES", "3.0, 1.0, 3.0, 20.0, 1"};
  const auto viewer = fx::LoadViewer(form);
  ASSERT_EQ(viewer->PageCount(), 3);
  EXPECT_EQ(viewer->GetPages(1).Count(), 1);
  EXPECT_EQ(viewer->GetPages(2).Count(), 0);
  EXPECT_EQ(viewer->GetPages(3).Count(), 1);
  // The viewer starts on page 1, and asking for a page outside 1 to 3 throws.
  EXPECT_EQ(viewer->Page(), 1);
  EXPECT_THROW(viewer->GetPages(4), Exception);
  EXPECT_THROW(viewer->GetPages(0), Exception);
}

TEST(FormPage, PaintOrderFollowsTheKinds)
{
  const QString folder = dxtest::MakeTempFolder("order");
  QImage png(4, 4, QImage::Format_RGB32);
  png.fill(Qt::blue);
  ASSERT_TRUE(png.save(folder + "logo.png"));
  fx::Form form;
  // The sections are listed with shading first, yet the page orders its items by kind: separators,
  // images, user images, shading, boxes, text, then fields.
  form.layout = fx::OnePage({"SHADING", "1.0, 1.0, 2.0, 10.0, 10", "LINES/BOXES", "1.0, 1.0, 2.0, 10.0, 1",
                             "FORM TEXT", R"("1000XX", 3.0, 1.00, "L", 0, "Caption")", "IMAGES",
                             "4.0, 1.0, 6.0, 3.0, logo.png", "SEPERATORS", "7.0, 0.0, 7.0, 80.0",
                             "USERIMAGES", "8.0, 1.0, 12.0, 30.0, Signature, Stamps, 0, 1"});
  form.fields = {fx::TextField(1, "Name", 100, 1300, 3000)};
  fx::WriteForm(folder, "F1", form);
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  // Separators are loaded only when asked for.
  viewer.SetLoadSeperators(true);
  viewer.LoadForm("F1");
  const TFormPage &page = viewer.GetPages(1);
  QStringList kinds;
  for (const auto &g : page)
    kinds.append(typeid(*g).name());
  const QStringList expected{typeid(TAcordFormSeperator).name(), typeid(TAcordFormImage).name(),
                             typeid(TAcordFormUserImage).name(), typeid(TAcordFormShade).name(),
                             typeid(TAcordFormBox).name(),       typeid(TAcordFormText).name(),
                             typeid(TFormField).name()};
  EXPECT_EQ(kinds, expected);
  const auto images = fx::GraphicsOf<TAcordFormImage>(page);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0]->Picture().size(), QSize(4, 4));
  // The picture is found in the data folder, and its file name is kept as the full path.
  EXPECT_EQ(images[0]->FileName(), folder + "logo.png");
}

} // namespace
