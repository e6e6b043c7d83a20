// The exports of libfieldpress: every exception is trapped here and becomes a status with a message.
#include "fieldpress.h"

#include "FieldpressWorker.h"

#include <mutex>
#include <new>

namespace {

// Thread-local, so each thread keeps its own message, and the pointer FieldpressLastError gives
// stays valid until that thread calls again.
thread_local std::string lastError;

std::mutex handlerMutex;
FieldpressMessageHandler messageHandler = nullptr;
void *messageContext = nullptr;

void ShowMessage(const std::string &message)
{
  // The handler and its context are copied together under the lock and called outside it, so a
  // handler that sets a new handler cannot deadlock.
  FieldpressMessageHandler handler = nullptr;
  void *context = nullptr;
  {
    const std::lock_guard lock(handlerMutex);
    handler = messageHandler;
    context = messageContext;
  }
  if (handler)
    handler(message.c_str(), context);
}

std::string Text(const char *text)
{
  return text ? std::string(text) : std::string();
}

// No exception leaves here: the error is cleared first, so a call that succeeds leaves it empty,
// and any throw becomes FIELDPRESS_ERROR with its text.
int TrapErrors(const char *inputFile, const char *outputFile, const char *const *lines, size_t count,
               bool openAfterSave, bool readOnly, bool byName) noexcept
{
  try {
    lastError.clear();
    // A null list is allowed only with a count of zero; a null entry in the list reads as an empty
    // line.
    if (!lines && count > 0) {
      lastError = "The list of field lines is missing";
      return FIELDPRESS_ERROR;
    }
    std::vector<std::string> fieldLines;
    fieldLines.reserve(count);
    for (size_t line = 0; line < count; ++line)
      fieldLines.push_back(Text(lines[line]));
    return fieldpress::StuffFields(Text(inputFile), Text(outputFile), fieldLines, openAfterSave, readOnly,
                                   byName, ShowMessage, lastError);
  } catch (const std::exception &error) {
    lastError = error.what();
  } catch (...) {
    lastError = "Unexpected error while filling the PDF fields";
  }
  return FIELDPRESS_ERROR;
}

} // namespace

extern "C" {

int StuffPDFFields(const char *inputFile, const char *outputFile, const char *const *lines, size_t count)
{
  // The plain export is the second one with every switch off: numbers, read-only flags cleared,
  // nothing opened.
  return TrapErrors(inputFile, outputFile, lines, count, false, false, false);
}

int StuffPDFFields2(const char *inputFile, const char *outputFile, const char *const *lines, size_t count,
                    bool openAfterSave, bool readOnly, bool byName)
{
  return TrapErrors(inputFile, outputFile, lines, count, openAfterSave, readOnly, byName);
}

const char *FieldpressLastError(void)
{
  return lastError.c_str();
}

void FieldpressSetMessageHandler(FieldpressMessageHandler handler, void *context)
{
  const std::lock_guard lock(handlerMutex);
  messageHandler = handler;
  messageContext = context;
}

} // extern "C"
