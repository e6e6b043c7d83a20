// The viewer's per-form settings in "config.ini", its field operations by name, and the output check
// with its required fields and field rules.
#include "ModelFixtures.h"

#include "forms/Requirements.h"
#include "platform/Exception.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

QString SampleForms()
{
  return dxtest::BinaryDir() + "/bin/Data/DefFiles/";
}

TEST(ViewerSettings, SampleConfigAndDefaults)
{
  TQVLDextrel viewer;
  viewer.SetDataPath(SampleForms());
  viewer.LoadForm("DX201");
  EXPECT_TRUE(viewer.UseCircleFields());
  EXPECT_TRUE(viewer.UsesEStamp());
  EXPECT_EQ(viewer.EStampByLineField(), "ProducerName");
  int page = 0, x = 0, y = 0;
  viewer.GetEStampCoordinates(page, x, y);
  EXPECT_EQ((QList<int>{page, x, y}), (QList<int>{1, 317, 660}));
  EXPECT_EQ(viewer.FlattenedPDFFileName(), "DX201.pdf");
  EXPECT_FALSE(viewer.UsesInstructionPDF());
  EXPECT_EQ(viewer.GetPDFFieldName(*viewer.GetFieldByName("HolderName")), "HolderName");

  viewer.LoadForm("DX101");
  EXPECT_TRUE(viewer.UseCircleFields());
  EXPECT_TRUE(viewer.EnforceRequirements());
  EXPECT_FALSE(viewer.UsesEStamp());
  EXPECT_EQ(viewer.GetPDFFieldName(*viewer.GetFieldByName("Applicant1")), "Applicant_FullName");
  EXPECT_EQ(viewer.GetPDFFieldName(*viewer.GetFieldByName("Pay_Monthly")), "PaymentPlan_Monthly");
  EXPECT_EQ(viewer.GetPDFFieldName(*viewer.GetFieldByName("Q1_YES")), "Question1_Yes");
}

// Every getter reads the file anew; missing, binary and malformed files give the defaults.
TEST(ViewerSettings, ConfigFileReadAnewAndBadFiles)
{
  const QString folder = dxtest::MakeTempFolder("cfg");
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::OptionField(1, fftRadio, "Q4_Yes", 100, 100, 2),
                 fx::OptionField(2, fftRadio, "Q4", 400, 100, 1), fx::TextField(3, "Name", 100, 400, 1000)};
  fx::WriteForm(folder, "F100", form);
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.LoadForm("F100");
  const TFormField &yes = *viewer.GetFieldByName("Q4_Yes");
  const TFormField &bare = *viewer.GetFieldByName("Q4");
  const TFormField &name = *viewer.GetFieldByName("Name");
  EXPECT_EQ(viewer.GetPDFFieldName(yes), "Q4_Yes");
  EXPECT_FALSE(viewer.UsesEStamp());

  dxtest::WriteFileBytes(folder + "config.ini", "[f100_pdfmap]\r\nq4=Question4\r\n[UseEStamp]\r\nF100=7\r\n");
  EXPECT_EQ(viewer.GetPDFFieldName(yes), "Question4_Yes");
  EXPECT_EQ(viewer.GetPDFFieldName(bare), "Question4_Q4");
  EXPECT_EQ(viewer.GetPDFFieldName(name), "Name");
  EXPECT_TRUE(viewer.UsesEStamp());

  // The first three parts are the page, X and Y; parts after them are not read.
  struct Position {
    const char *value;
    QList<int> pageXY;
  };
  const Position positions[] = {
      {"2, 300 ,450", {2, 300, 450}},
      {"1,2,3,4", {1, 2, 3}},
      {"4, 5, 6, not a number,", {4, 5, 6}},
  };
  int page = 0, x = 0, y = 0;
  for (const Position &p : positions) {
    dxtest::WriteFileBytes(folder + "config.ini", QByteArray("[eStampPosition]\r\nF100=") + p.value + "\r\n");
    page = x = y = 0;
    EXPECT_NO_THROW(viewer.GetEStampCoordinates(page, x, y)) << p.value;
    EXPECT_EQ((QList<int>{page, x, y}), p.pageXY) << p.value;
  }

  for (const char *bad : {"2, 300", "", "a,1,2", "1,,2", "1, 2.5, 3", "1,x,3,4"}) {
    dxtest::WriteFileBytes(folder + "config.ini", QByteArray("[eStampPosition]\r\nF100=") + bad + "\r\n");
    try {
      viewer.GetEStampCoordinates(page, x, y);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().contains("config.ini")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("F100")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(bad))) << e.Message().toStdString();
    }
  }

  for (const QByteArray &content :
       {QByteArray("[UseEStamp]\r\nF100=yes\r\n[UseCircleFields]\r\nF100=1.5\r\n"),
        QByteArray("\0\xff\xfe[\x01\n=", 7)}) {
    dxtest::WriteFileBytes(folder + "config.ini", content);
    EXPECT_FALSE(viewer.UsesEStamp());
    EXPECT_FALSE(viewer.UseCircleFields());
    EXPECT_EQ(viewer.GetPDFFieldName(name), "Name");
  }
}

TEST(ViewerSettings, FieldValuesByName)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::TextField(1, "Name", 100, 100, 1000), fx::OptionField(2, fftCheck, "Box", 100, 300),
                 fx::OptionField(3, fftCircle, "Q1_Yes", 100, 500)};
  const auto viewer = fx::LoadViewer(form, [](TQVLDextrel &v) { v.SetReadOnly(true); });
  // Read-only set before loading leaves the fields loaded afterwards editable.
  EXPECT_FALSE(viewer->GetFieldEditable("name"));
  // A circle field's caption is no value: the form is blank until something is filled or circled.
  // Nor does its PDF field take the caption unless it is circled.
  TFormField &circle = *viewer->GetFieldByName("Q1_Yes");
  EXPECT_TRUE(viewer->AllFieldsAreBlank());
  EXPECT_EQ(TQVLDextrel::GetPDFFieldValue(circle), "");
  circle.SetCircled(true);
  EXPECT_FALSE(viewer->AllFieldsAreBlank());
  EXPECT_EQ(TQVLDextrel::GetPDFFieldValue(circle), "Yes");
  circle.SetCircled(false);
  viewer->SetFieldValue("BOX", "anything");
  viewer->SetFieldValue("missing", "x");
  EXPECT_EQ(viewer->GetFieldValue("box"), "X");
  EXPECT_EQ(viewer->GetFieldValue("missing"), "");
  EXPECT_FALSE(viewer->AllFieldsAreBlank());
  viewer->ClearFields();
  EXPECT_TRUE(viewer->AllFieldsAreBlank());
  viewer->SetFieldEditable("Name", true);
  EXPECT_TRUE(viewer->GetFieldEditable("Name"));
  viewer->SetReadOnly(false);
  EXPECT_FALSE(viewer->GetFieldEditable("Name"));
}

// Required fields and rules of a small form: a required text field, a required radio ring (one ring
// walks into itself past its own start), an at-least-one rule over the ring and a circle field, and
// an if-any-then-all rule.
fx::Form RulesForm()
{
  fx::Form form;
  form.layout = fx::OnePage({});
  fx::Field name = fx::TextField(1, "Name", 100, 100, 1000);
  name.required = true;
  fx::Field a = fx::OptionField(2, fftRadio, "Pay_A", 100, 300, 3);
  a.required = true;
  a.description = "Payment";
  fx::Field b = fx::OptionField(3, fftRadio, "Pay_B", 400, 300, 4);
  fx::Field c = fx::OptionField(4, fftRadio, "Pay_C", 700, 300, 3); // loops back to B, never to A
  fx::Field circle = fx::OptionField(5, fftCircle, "Q1_Yes", 100, 500);
  form.fields = {name,
                 a,
                 b,
                 c,
                 circle,
                 fx::TextField(6, "P1", 100, 700, 500),
                 fx::TextField(7, "P2", 700, 700, 500),
                 fx::TextField(8, "P3", 1300, 700, 500)};
  form.rules = {fx::Rule{0, {5}, "circle"}, fx::Rule{1, {6, 7, 8}, "prior"}};
  return form;
}

// A viewer that records where the check puts the focus, on a form written into a fresh folder.
class FocusRecorder : public TQVLDextrel {
public:
  explicit FocusRecorder(const fx::Form &form)
  {
    const QString folder = dxtest::MakeTempFolder("rules");
    fx::WriteForm(folder, "F1", form);
    SetDataPath(folder);
    LoadForm("F1");
  }
  QList<TFormField *> focused;
  void SetFocusToField(TFormField *field) override { focused.append(field); }
};

TEST(ViewerRules, RequiredFieldsThenRules)
{
  FocusRecorder viewer(RulesForm());
  EXPECT_TRUE(viewer.OKToPrint()); // not enforced
  viewer.SetEnforceRequirements(true);
  TScopedRequirementsHandler dialog({TRequirementsAnswer::Close, TRequirementsAnswer::Close,
                                     TRequirementsAnswer::Close, TRequirementsAnswer::Close,
                                     TRequirementsAnswer::Dismissed});
  // A blank-only value is no value; the message names the name when the description is blank.
  viewer.GetFieldByName("Name")->SetText("  ");
  EXPECT_FALSE(viewer.OKToPrint());
  ASSERT_EQ(dialog.Requests().size(), 1);
  EXPECT_EQ(dialog.Requests()[0].message,
            "Printing can't be performed because you need to complete the following field:");
  EXPECT_EQ(dialog.Requests()[0].items, QStringList{"Name"});
  EXPECT_TRUE(viewer.HighlightRequiredFields());
  EXPECT_EQ(viewer.focused.last(), viewer.GetFieldByName("Name"));

  // The required radio button's ring: the walk ends although the ring loops past it.
  viewer.GetFieldByName("Name")->SetText("Jane");
  EXPECT_FALSE(viewer.OKToPrint());
  EXPECT_EQ(dialog.Requests()[1].items, QStringList{"Payment"});
  EXPECT_TRUE(dialog.Requests()[1].message.contains("one or more of the items related"));
  viewer.GetFieldByName("Pay_C")->SetText("X");

  // The at-least-one rule: the circle field's caption does not count, its circle does.
  EXPECT_FALSE(viewer.OKToPrint());
  EXPECT_EQ(dialog.Requests()[2].message, "At least one of the following fields must have a value:");
  EXPECT_EQ(dialog.Requests()[2].items, QStringList{"Q1_Yes"});
  viewer.GetFieldByName("Q1_Yes")->SetCircled(true);

  // If any then all: one of three filled fails and the focus goes to the first empty one.
  viewer.GetFieldByName("P2")->SetText("x");
  EXPECT_FALSE(viewer.OKToPrint());
  EXPECT_EQ(dialog.Requests()[3].items, (QStringList{"P1", "P2", "P3"}));
  EXPECT_EQ(viewer.focused.last(), viewer.GetFieldByName("P1"));
  // Closed with the close box, the requirements stay.
  EXPECT_FALSE(viewer.OKToPrint());
  EXPECT_TRUE(viewer.EnforceRequirements());
  viewer.GetFieldByName("P2")->SetText("");
  EXPECT_TRUE(viewer.OKToPrint());
}

TEST(ViewerRules, IgnoringRequirements)
{
  FocusRecorder viewer(RulesForm());
  viewer.SetEnforceRequirements(true);
  {
    // On a required field the output goes ahead at once, without the rules.
    TScopedRequirementsHandler dialog({TRequirementsAnswer::CloseIgnoring});
    EXPECT_TRUE(viewer.OKToPrint());
    EXPECT_EQ(dialog.Requests().size(), 1);
    EXPECT_TRUE(viewer.focused.isEmpty());
  }
  viewer.SetEnforceRequirements(true);
  viewer.GetFieldByName("Name")->SetText("Jane");
  viewer.GetFieldByName("Pay_A")->SetText("X");
  {
    // On a rule this output stops, the next passes.
    TScopedRequirementsHandler dialog({TRequirementsAnswer::CloseIgnoring});
    EXPECT_FALSE(viewer.OKToPrint());
    EXPECT_TRUE(viewer.OKToPrint());
    EXPECT_EQ(dialog.Requests().size(), 1);
  }
  // A rule whose keys match no field fails every check with an empty list and moves no focus.
  fx::Form form;
  form.layout = fx::OnePage({});
  form.rules = {fx::Rule{0, {42}, "none"}};
  FocusRecorder empty(form);
  TScopedRequirementsHandler dialog;
  EXPECT_FALSE(empty.CheckLogic());
  EXPECT_FALSE(empty.CheckLogic());
  EXPECT_EQ(dialog.Requests()[1].items, QStringList{});
  EXPECT_TRUE(empty.focused.isEmpty());
}

// A key of the PDF map under a name that a field had before (the form's renames) still maps the field,
// named as under that name: the field's own name first, then its old names in the order of the renames.
TEST(ViewerSettings, PdfMapKeysUnderOldNames)
{
  const QString folder = dxtest::MakeTempFolder("renamed");
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::OptionField(1, fftRadio, "Plan_Full", 100, 100, 1),
                 fx::TextField(2, "Applicant1", 100, 300, 1000), fx::TextField(3, "Company", 100, 500, 1000),
                 fx::TextField(4, "Other", 100, 700, 1000)};
  fx::WriteForm(folder, "F200", form);
  dxtest::WriteFileBytes(folder + "F200.trn", "InsuredName=Applicant1\r\nApplicantName=Applicant1\r\n"
                                              "Payment_Full=Plan_Full\r\nInsurerA=Company\r\n");
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.LoadForm("F200");
  const struct {
    const char *map;
    const char *field;
    const char *pdfName;
  } cases[] = {
      {"ApplicantName=Applicant_FullName", "Applicant1", "Applicant_FullName"},
      {"applicantname=Second\r\nINSUREDNAME=First", "Applicant1", "First"},
      {"ApplicantName=Old\r\nApplicant1=Current", "Applicant1", "Current"},
      {"Payment=PaymentPlan", "Plan_Full", "PaymentPlan_Full"},
      {"InsurerA=Insurer_Name", "Company", "Insurer_Name"},
      {"InsurerA=Insurer_Name", "Applicant1", "Applicant1"},
      {"InsurerA=Insurer_Name", "Other", "Other"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.map);
    dxtest::WriteFileBytes(folder + "config.ini", QByteArray("[F200_PDFMap]\r\n") + c.map + "\r\n");
    EXPECT_EQ(viewer.GetPDFFieldName(*viewer.GetFieldByName(c.field)), QString::fromLatin1(c.pdfName))
        << c.field;
  }
  // The renames are those of the form loaded: another form's, none here, give the field no old name.
  fx::WriteForm(folder, "F201", form);
  viewer.LoadForm("F201");
  dxtest::WriteFileBytes(folder + "config.ini", "[F201_PDFMap]\r\nApplicantName=Applicant_FullName\r\n");
  EXPECT_EQ(viewer.GetPDFFieldName(*viewer.GetFieldByName("Applicant1")), "Applicant1");
}

} // namespace
