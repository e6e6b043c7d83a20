/* Fieldpress: fills the form fields of an existing PDF from "name=value" lines and writes a new PDF.
 *
 * Texts are NUL-terminated UTF-8, borrowed for the call; NULL reads as an empty text. Nothing changes
 * owner across these functions. The functions may be called from any thread; each thread has its own
 * last error. */
#ifndef FIELDPRESS_H
#define FIELDPRESS_H

#include <stdbool.h>
#include <stddef.h>

#if defined(__GNUC__)
#define FIELDPRESS_API __attribute__((visibility("default")))
#else
#define FIELDPRESS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Results of StuffPDFFields and StuffPDFFields2. */
enum FieldpressStatus {
  FIELDPRESS_DONE = 0,               /* the output file was written */
  FIELDPRESS_INPUT_MISSING = 1,      /* the input file does not exist; nothing was written */
  FIELDPRESS_OUTPUT_NOT_WRITTEN = 2, /* the output file could not be written; an old one stays whole */
  FIELDPRESS_ERROR = 3               /* any other error; nothing was written */
};

/* Fills inputFile's fields from count lines and writes outputFile; ".pdf" is appended to an output name
 * whose extension is another one. Each line is a name, "=" and a value; a line's value is that of the
 * first line of its name compared ignoring the case of a-z. Names are field numbers counted from 0, in
 * the order of the document's field tree; a name may end in "_RADIO_" and an option position counted
 * from 0 (the group then being the field number before the marker); without the marker a radio group's
 * position is 1. Text fields take the value; a value that is not blank checks a check box or selects the
 * radio option. Every field named loses its read-only flag. A number that is not a whole number or
 * names no field, a position outside its group, a line without "=" and an unreadable input give
 * FIELDPRESS_ERROR (a document without fields skips every line), as does an output name that is empty,
 * NULL, ends in "/" or names a folder as "." or "..", before anything is read or written. The missing-input
 * and output messages also go to the message handler. */
FIELDPRESS_API int StuffPDFFields(const char *inputFile, const char *outputFile, const char *const *lines,
                                  size_t count);

/* The same with switches: byName reads names as exact full field names (letters compared with their
 * case; "_RADIO_" then names the group in upper case), a name the document lacks being an error;
 * readOnly sets the read-only flag of every field named instead of clearing it; openAfterSave opens the
 * written file with the desktop's application (xdg-open). */
FIELDPRESS_API int StuffPDFFields2(const char *inputFile, const char *outputFile, const char *const *lines,
                                   size_t count, bool openAfterSave, bool readOnly, bool byName);

/* The message of the calling thread's last call that did not give FIELDPRESS_DONE: the two texts of
 * the missing input and the output not written, or the error naming the file or field. Empty after a
 * call that succeeded. Valid until the thread's next call. */
FIELDPRESS_API const char *FieldpressLastError(void);

/* A handler for the messages a desktop program would show in a box (missing input, output not
 * written); none is shown without one. NULL removes it. The handler runs on the calling thread. */
typedef void (*FieldpressMessageHandler)(const char *message, void *context);
FIELDPRESS_API void FieldpressSetMessageHandler(FieldpressMessageHandler handler, void *context);

#ifdef __cplusplus
}
#endif

#endif
