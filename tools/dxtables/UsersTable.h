#pragma once

#include "appbase/AgencyContact.h"

#include <QString>

#include <vector>

// The readable source of the sample agency users: one user a line as "key|first name|last name";
// blank lines and lines beginning with "#" are skipped. Raises Exception naming the file and the line
// for a line that is not of that form or a key that is not a positive whole number or comes twice.
std::vector<TAgencyContact> ReadUsersSource(const QString &path);

// Makes "Users.dbf" (with its index) in the data folder from the users, through the program's own
// table layer, replacing a table that is there.
void WriteUsersTable(const std::vector<TAgencyContact> &users, const QString &dataPath);
