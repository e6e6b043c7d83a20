#pragma once

#include <QString>

// The names under which the program serves automation on the session bus, and the activation file
// that lets the bus start the program for a client.
namespace dxbus {

inline const QString ServiceName = QStringLiteral("com.quillmere.Dextrel");
inline const QString FactoryPath = QStringLiteral("/com/quillmere/Dextrel");
inline const QString FactoryInterface = QStringLiteral("com.quillmere.Dextrel.Factory");
inline const QString ObjectPathPrefix = QStringLiteral("/com/quillmere/Dextrel/qvlDextrelAuto/");
// The node above the objects; it answers introspection without naming them.
inline const QString ObjectFolderPath = QStringLiteral("/com/quillmere/Dextrel/qvlDextrelAuto");
inline const QString ObjectInterface = QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAuto");
inline const QString EventsInterface = QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAutoEvents");
inline const QString ErrorUnexpected = QStringLiteral("com.quillmere.Dextrel.Error.Unexpected");
inline const QString ErrorCannotConnect = QStringLiteral("com.quillmere.Dextrel.Error.CannotConnect");
inline const QString ErrorNoConnection = QStringLiteral("com.quillmere.Dextrel.Error.NoConnection");

// $XDG_DATA_HOME/dbus-1/services/com.quillmere.Dextrel.service ($XDG_DATA_HOME defaults to
// ~/.local/share).
QString ServiceFilePath();
// The activation file's text: the service name and the program, quoted for the bus, with -Embedding.
QString ServiceFileText(const QString &programPath);
// Writes the activation file (its folder is created when missing). Raises Exception
// "Unable to write to <file>" when it cannot be written.
void WriteServiceFile(const QString &programPath);
// Removes the activation file; a file that is not there is no error. Raises Exception
// "Unable to remove <file>" when it stays.
void RemoveServiceFile();

} // namespace dxbus
