#pragma once

#include "forms/FormItems.h"

#include <QString>

// The words of a definition listing (the authoring tool's dump): one line per item, its values as
// "name=value" words that show every character.

// A text in double quotes; quotes, backslashes and control characters are escaped.
QString ListingQuote(const QString &text);
// "rect=left,top,right,bottom".
QString ListingRect(const TDefRect &r);
// "1" or "0".
QString ListingFlag(bool value);
