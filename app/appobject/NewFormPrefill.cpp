/*
 * Builds the data file a new form starts from. The first line is the form name, followed by one
 * "field=value" line per agency field. SetAgencyInfoFields picks each field's rule from the rules
 * file, and ProcessRule turns that rule into a value, directly or through GetAgencyData.
 */
#include "app/appobject/NewFormPrefill.h"

#include "appbase/AgencyInformation.h"
#include "appbase/AppClock.h"
#include "common/StringSupport.h"
#include "platform/AsciiText.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QFile>

namespace dxprefill {

QString GetAgencyData(const TAgencyInformationStorage &agency, const QString &item, const QDate &today)
{
  // The comparison ignores ASCII case, so "name" and "NAME" both select the agency name.
  const auto is = [&item](QStringView name) { return dxp::AsciiEqualsIgnoreCase(item, name); };
  if (is(u"Name"))
    return agency.Name();
  if (is(u"Address1"))
    return agency.Address1();
  if (is(u"Address2"))
    return agency.Address2();
  if (is(u"CityStateZip"))
    return agency.CityStateZip();
  if (is(u"ProducerID"))
    return agency.ProducerID();
  if (is(u"Phone"))
    return agency.Phone();
  if (is(u"Fax"))
    return agency.Fax();
  if (is(u"Date"))
    return today.toString(QStringLiteral("MM/dd/yyyy"));
  return QString();
}

QString ProcessRule(const TAgencyInformationStorage &agency, const QString &field, const QString &rule,
                    const QDate &today)
{
  // Any rule containing "OR" takes the address-block path, whatever else it says.
  if (!StringContains(rule, QStringLiteral("OR")))
    return GetAgencyData(agency, rule, today);
  // With no Address2, Producer3 gets the city line and Producer4 stays empty, so the block has no
  // blank line in the middle.
  const bool hasAddress2 = !agency.Address2().isEmpty();
  if (dxp::AsciiEqualsIgnoreCase(field, u"Producer3"))
    return hasAddress2 ? agency.Address2() : agency.CityStateZip();
  if (dxp::AsciiEqualsIgnoreCase(field, u"Producer4"))
    return hasAddress2 ? agency.CityStateZip() : QString();
  return QString();
}

void SetAgencyInfoFields(const QString &rulesFile, const QString &formName, QStringList &lines,
                         const TAgencyInformationStorage &agency, const QDate &today)
{
  const TIniFile rules(rulesFile);
  const QString formRules = rules.ReadString(formName, QStringLiteral("Rules"), QString());
  // Numbering stops at the first missing key: with keys 1, 2 and 4, only fields 1 and 2 are
  // written.
  for (int i = 1;; ++i) {
    const QString field =
        rules.ReadString(QStringLiteral("AgencyInformationFields"), QString::number(i), QString());
    if (field.isEmpty())
      break;
    QString rule;
    // Without a form rules section, the form-specific lookup is skipped and only [Standard] is
    // consulted.
    if (!formRules.isEmpty())
      rule = rules.ReadString(formRules, field, QString());
    if (rule.isEmpty())
      rule = rules.ReadString(QStringLiteral("Standard"), field, QString());
    // A field with no rule anywhere still gets a line, "field=" with an empty value, because an
    // empty item name yields an empty string.
    lines << field + u'=' + ProcessRule(agency, field, rule, today);
  }
}

// The private temporary folder keeps other users from planting or reading these files.
QString CreateTempFileDefaultNewFormData(const QString &formName, int openFormWindows,
                                         const QString &programFolder,
                                         const TAgencyInformationStorage &agency)
{
  // With two form windows already open, the file is named "Untitled3" in the temporary folder.
  const QString path =
      dxp::FolderPath(dxp::Folder::Temp) + QStringLiteral("Untitled") + QString::number(openFormWindows + 1);
  QFile::remove(path);
  QStringList lines{formName};
  SetAgencyInfoFields(programFolder + QStringLiteral("DXRules.Def"), formName, lines, agency,
                      AppNow().date());
  dxp::WriteTextFile(path, lines);
  return path;
}

} // namespace dxprefill
