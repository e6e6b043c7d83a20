/*
 * Holds a user's two names; Clear and Assign leave the inherited key alone, and GetFullName defers
 * to MakeFullName.
 */
#include "appbase/AgencyContact.h"

#include "common/StringSupport.h"

void TAgencyContact::Clear()
{
  FirstName.clear();
  LastName.clear();
}

void TAgencyContact::Assign(const TAgencyContact &source)
{
  FirstName = source.FirstName;
  LastName = source.LastName;
}

QString TAgencyContact::GetFullName() const
{
  return MakeFullName(FirstName, LastName, true);
}
