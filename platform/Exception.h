#pragma once

#include <QString>

#include <exception>

// The plain exception of the system: a complete message text and nothing else. Every exception class
// of the system (ESortedListError, ECBDBError, EDextrelIOError, ...) derives from it.
class Exception : public std::exception {
public:
  explicit Exception(QString message) : fMessage(std::move(message)), fUtf8(fMessage.toUtf8()) {}

  const QString &Message() const noexcept { return fMessage; }
  const char *what() const noexcept override { return fUtf8.constData(); }

private:
  QString fMessage;
  QByteArray fUtf8;
};
