#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class TAgencyInformationStorage;

// The agency fields of a new form. The rules file "DXRules.Def" lists the fields that take agency
// information ([AgencyInformationFields] 1, 2, ... up to the first empty number) and, per field, the
// item that fills it: in the form's own rules section (named by [<form name>] Rules), else in
// [Standard]. A missing or unreadable rules file lists no field.
namespace dxprefill {

// One item of the agency information by name, ignoring case: Name, Address1, Address2, CityStateZip,
// ProducerID, Phone, Fax, or Date (today as "MM/dd/yyyy"); empty for any other name.
QString GetAgencyData(const TAgencyInformationStorage &agency, const QString &item, const QDate &today);

// The value of a rule for a field. A rule containing "OR" fills a two-line address block: Producer3
// takes Address2 when there is one, else the city line; Producer4 the city line when there is an
// Address2, else nothing; any other field nothing. Any other rule is an item name.
QString ProcessRule(const TAgencyInformationStorage &agency, const QString &field, const QString &rule,
                    const QDate &today);

// Appends one "field=value" line per listed agency field, in list order, to lines.
void SetAgencyInfoFields(const QString &rulesFile, const QString &formName, QStringList &lines,
                         const TAgencyInformationStorage &agency, const QDate &today);

// Writes the initial data file of a new form: "Untitled" and the count of open form windows plus 1, in
// the private temporary folder; the form name, then the agency lines (cp1252, CR LF). Returns its path.
// Raises Exception "Unable to write to <file>" when it cannot be written.
QString CreateTempFileDefaultNewFormData(const QString &formName, int openFormWindows,
                                         const QString &programFolder,
                                         const TAgencyInformationStorage &agency);

} // namespace dxprefill
