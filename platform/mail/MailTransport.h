#pragma once

#include "platform/mail/MailProfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dxp {

// One message to send. Every line of the body is sent followed by CR LF, in UTF-8. Attachments are
// file paths, attached in order under their file names.
struct TMailMessage {
  QString from;
  QStringList to;
  QString subject;
  QStringList bodyLines;
  QStringList attachments;
};

// The message in Internet format. CR and LF in the subject become blanks, so no text adds a header.
// Raises Exception naming an attachment that cannot be read, or a sender or recipient that is not a
// plain address.
QByteArray ComposeMailMessage(const TMailMessage &message);

// Hands the message to the profile's transport and returns once the server or sendmail took it. Then
// files a copy in SentMaildir when it is set; a copy that cannot be written is not a failed send: its
// message is returned (empty when all went well). Raises Exception naming the server (host:port) or the
// program when the message was not taken, within TimeoutSeconds. The password is never part of a
// message, and it is sent only over TLS unless the profile's TLS is off.
QString SubmitMail(const TMailProfile &profile, const TMailMessage &message);

// Stores the message bytes as a new message of a Maildir (tmp, then rename into new), creating the
// Maildir's folders. Raises Exception naming the folder on failure.
void DeliverToMaildir(const QString &maildir, const QByteArray &bytes);

} // namespace dxp
