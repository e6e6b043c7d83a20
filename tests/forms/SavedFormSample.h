#pragma once

// Opening a saved form of the sample data folder, apart from SavedFormFixtures.h for tests of the
// viewer's window: the table layer's headers declare a TFieldInfo of their own, which is another
// class than the viewer's field information window.

class QString;
class TQVLDextrel;

namespace sfx {

// Opens "Saved Forms/<name>" of the sample data folder in the viewer as the program does: its form
// found through the sample form map, then its values.
void OpenSavedSample(TQVLDextrel &viewer, const QString &name);

} // namespace sfx
