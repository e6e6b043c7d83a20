#pragma once

#include <QString>

#include <ostream>

// Failures show texts as text, not as the bytes of the object. Every test source gets this through
// dx_add_test, so all of them print a QString the same way.
inline void PrintTo(const QString &text, std::ostream *os)
{
  *os << '"' << text.toStdString() << '"';
}
