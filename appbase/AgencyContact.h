#pragma once

#include "common/SortedList.h"

#include <QString>

// One agency user: the key of the users table and the first and last names.
class TAgencyContact : public TKeyItem {
public:
  // Empties both names; the key stays.
  void Clear();
  // Copies the first and last names (not the key).
  void Assign(const TAgencyContact &source);
  // The first name as stored, a blank and the trimmed last name; the first name alone when the last name
  // is blank.
  QString GetFullName() const;

  QString FirstName;
  QString LastName;
};
