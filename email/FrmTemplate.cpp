/*
 * Builds the body-template editor: three radio buttons for the sections, a plain-text box and Save
 * and Cancel buttons. Each radio button calls SwitchTemplate, which first asks CheckMemChange
 * whether a changed text should be saved, then loads the new section with GetNotesTemplate.
 * fChanged is set by every textChanged signal, including those caused by the dialog's own
 * setPlainText. Because of that, it is reset after each load. Save and Cancel only close the
 * dialog. Writing is left to the caller through SaveTemplate, which stores Lines() in
 * fCurrentTemplate.
 */
#include "email/FrmTemplate.h"

#include "email/BodyTemplate.h"

#include "common/Messages.h"
#include "common/WindowHelpers.h"
#include "platform/Exception.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmTemplate::TfrmTemplate(const QString &templateLoc, QWidget *parent)
    : QDialog(parent), fTemplateLoc(templateLoc)
{
  setObjectName(QStringLiteral("frmTemplate"));
  setWindowTitle(QStringLiteral("Email Body Template"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(50);
  Label1 = new QLabel(QStringLiteral("Template Changed.  Save Changes?"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label1->move(24, 8);
  // The caption and the section may differ: "Renewal" switches to the section "Renew".
  const auto radio = [this](const char *name, const char *caption, int x, const char *section) {
    auto *button = new QRadioButton(QString::fromLatin1(caption), Panel1);
    button->setObjectName(QString::fromLatin1(name));
    button->move(x, 32);
    connect(button, &QRadioButton::clicked, this,
            [this, section] { SwitchTemplate(QString::fromLatin1(section)); });
    return button;
  };
  rbNewTemplate = radio("rbNewTemplate", "New", 16, "New");
  rbRenewTemplate = radio("rbRenewTemplate", "Renewal", 144, "Renew");
  rbCustomTemplate = radio("rbCustomTemplate", "Custom", 272, "Custom");

  memBody = new QPlainTextEdit(this);
  memBody->setObjectName(QStringLiteral("memBody"));
  memBody->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Fires on programmatic loads too, which is why each load resets fChanged afterwards.
  connect(memBody, &QPlainTextEdit::textChanged, this, [this] { fChanged = true; });

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedHeight(39);
  btnSave = new QPushButton(QStringLiteral("&Save "), Panel2);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSave->setGeometry(96, 8, 75, 25);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), Panel2);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(208, 8, 75, 25);
  // Accepting does not write; the caller must call SaveTemplate.
  connect(btnSave, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  layout->addWidget(Panel1);
  layout->addWidget(memBody, 1);
  layout->addWidget(Panel2);
  resize(384, 264);
  CenterForm(this);
  fChanged = false;
}

QRadioButton *TfrmTemplate::RadioOf(const QString &section) const
{
  // Any other section, including an empty one, maps to the New button.
  if (section == u"Renew")
    return rbRenewTemplate;
  if (section == u"Custom")
    return rbCustomTemplate;
  return rbNewTemplate;
}

void TfrmTemplate::SelectTemplate(const QString &section)
{
  // setChecked does not emit clicked, so the template is loaded by a direct call.
  RadioOf(section)->setChecked(true);
  SwitchTemplate(section);
}

void TfrmTemplate::EditedTemplate(const QStringList &text, const QString &tempType)
{
  // LinesText ends every line with a break and TextLines drops one final break, so the list
  // survives the round trip. Example: ["a", ""] becomes "a\n\n" and reads back as ["a", ""].
  memBody->setPlainText(LinesText(text));
  fCurrentTemplate = tempType;
  // Set after setPlainText so that switching away asks to save the handed-in text.
  fChanged = true;
}

QStringList TfrmTemplate::Lines() const
{
  return TextLines(memBody->toPlainText());
}

void TfrmTemplate::SaveTemplate()
{
  WriteBodyTemplate(fTemplateLoc, fCurrentTemplate, Lines());
}

// Asks to keep a changed text before another template replaces it; false when it could not be kept.
bool TfrmTemplate::CheckMemChange()
{
  // Asks only about a changed text that belongs to a section; answering No drops the changes.
  if (fChanged && !fCurrentTemplate.isEmpty() &&
      YesNo(QStringLiteral("Template changed?  Save these changes?"))) {
    try {
      SaveTemplate();
    } catch (const Exception &error) {
      ErrorMessage(error.Message());
      // fChanged stays true, so the text is still treated as unsaved.
      return false;
    }
  }
  fChanged = false;
  return true;
}

void TfrmTemplate::SwitchTemplate(const QString &section)
{
  if (!CheckMemChange()) {
    // The text stays and so does the radio button of the template it belongs to.
    RadioOf(fCurrentTemplate)->setChecked(true);
    return;
  }
  fCurrentTemplate = section;
  GetNotesTemplate();
  // The load above fired textChanged and set fChanged, so it is cleared here.
  fChanged = false;
}

void TfrmTemplate::GetNotesTemplate()
{
  memBody->setPlainText(LinesText(ReadBodyTemplate(fTemplateLoc, fCurrentTemplate)));
}
