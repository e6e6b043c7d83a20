#pragma once

#include "platform/Exception.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantList>

class TDextrelMain;

// A failure that the automation interface answers with its own error name (Advise on a connected
// object, Unadvise by a client that is not connected) instead of com.quillmere.Dextrel.Error.Unexpected.
class EAutomationError : public Exception {
public:
  EAutomationError(QString errorName, QString message)
      : Exception(std::move(message)), fErrorName(std::move(errorName))
  {
  }
  const QString &ErrorName() const { return fErrorName; }

private:
  QString fErrorName;
};

// One automation object of the rating suite: what its members do in the program, and its one event
// connection. Every member writes its "OLE Automation: " log line and then makes this object the
// receiver of the frame's form events, as creating it does; the events go, as signals of
// com.quillmere.Dextrel.IqvlDextrelAutoEvents, to the one client connected by Advise, and nowhere while
// none is. Members that need the frame raise Exception when there is none.
class TqvlDextrelAuto {
public:
  TqvlDextrelAuto(QDBusConnection connection, QString path);
  // The frame's events stop reaching this object.
  ~TqvlDextrelAuto();
  TqvlDextrelAuto(const TqvlDextrelAuto &) = delete;
  TqvlDextrelAuto &operator=(const TqvlDextrelAuto &) = delete;

  const QString &Path() const { return fPath; }
  // The unique bus name of the connected client, or empty.
  const QString &EventClient() const { return fEventClient; }

  // Connects the client's events. EAutomationError CannotConnect while a client is connected.
  void Advise(const QString &client);
  // Disconnects them. EAutomationError NoConnection when that client is not the connected one.
  void Unadvise(const QString &client);

  // Opens a saved form; a missing file or one that cannot be loaded is reported by the frame alone.
  void OpenForm(const QString &sFile);
  // Opens a form the client prepared as a new, unsaved form.
  void OpenFormNew(const QString &sFile);
  // Lets the user choose a form: true with its form ID and title, or false with both left as given.
  bool SelectForm(QString &sFormID, QString &sFormName);
  void NewForm();
  // The one-form-only view, with the rating suite as the frame's client.
  void SetOneFormOnlyView();
  // The title of the form of that form ID in the form map; empty for an empty or unknown ID (an empty ID
  // never opens the map). The map's failures (ECBDBError, naming the file) reach the caller.
  QString GetFormNameByID(const QString &sFormID);
  // The folder of the forms saved for the rating suite: the data folder followed by "Rating/". It is
  // neither tested nor created.
  QString SavedFormPath();

  // The object is released: the frame's events no longer reach it and its client is disconnected.
  void ReleaseEvents();

  // The events, raised when a client is connected; a failed send changes nothing.
  void DXFormClosing();
  void DXFormSaved(const QString &sFile);

private:
  // The log line, then this object receives the frame's events.
  TDextrelMain &Begin(const QString &logLine);
  void AssignEventHandlers();
  void RaiseEvent(const QString &name, const QVariantList &arguments);

  QDBusConnection fConnection;
  QString fPath;
  QString fEventClient;
};
