// The viewer's plain value file: a line without "=" names no field.
#include "ModelFixtures.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewerValueFile, ALineWithoutEqualsNamesNoField)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::TextField(1, "Name", 100, 100, 1000), fx::OptionField(2, fftCheck, "Box", 100, 300),
                 fx::OptionField(3, fftCircle, "Q1_Yes", 100, 500)};
  const auto viewer = fx::LoadViewer(form);
  // Each field holds a value first, so a bare-name line read as clearing its field would show in
  // the checks below.
  viewer->GetFieldByKey(1)->SetText("Kept");
  viewer->GetFieldByKey(2)->SetText("X");
  viewer->GetFieldByKey(3)->SetCircled(true);
  const QString file = dxtest::MakeTempFolder("values") + "in.txt";
  // No line has "=": two are bare names in another case, one is a bare name, and one is a name and
  // a value split by a space.
  dxtest::WriteFileBytes(file, "Name\r\nbox\r\nQ1_Yes\r\nName Kept\r\n");
  // The load still succeeds, and all three fields keep the values set above.
  EXPECT_TRUE(viewer->LoadDataFromFile(file));
  EXPECT_EQ(viewer->GetFieldByKey(1)->Text(), "Kept");
  EXPECT_EQ(viewer->GetFieldByKey(2)->Text(), "X");
  EXPECT_TRUE(viewer->GetFieldByKey(3)->Circled());
}

} // namespace
