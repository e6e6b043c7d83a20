#pragma once

#include <QString>

// The wrapper of the e-mail library for one send: the first send call checks that the library file is
// there, loads and starts it; destroying the wrapper stops and unloads the library it loaded.
class TqvlEmailIntf {
public:
  TqvlEmailIntf() = default;
  ~TqvlEmailIntf();
  TqvlEmailIntf(const TqvlEmailIntf &) = delete;
  TqvlEmailIntf &operator=(const TqvlEmailIntf &) = delete;

  // True when the library file is in the program's folder.
  bool PlugInAvailable() const;

  // Raises "Attempt to access QVL Send Email library when plugin not available" when the file is missing;
  // otherwise loads the library once for this wrapper. A load that fails shows its box and leaves the
  // wrapper without a bound send, so the sends below return false.
  void VerifyLibrary();
  // The general message: the library's message dialog with the six texts; true once the message was sent.
  bool SendQVLSubmission(const QString &sRecipients, const QString &sName, const QString &sSubject,
                         const QString &sBodyFile, const QString &sAttachmentFile,
                         const QString &sTemplateFile);
  // The BOP message with its defaults from the library's folder; true once the message was sent.
  bool SendBopSubmission(const QString &sAttachment, const QString &sCompanyName);

private:
  bool fLibraryLoaded = false;
};
