/* Loads libfieldpress by path as a C host would and calls both exports through the public header:
 * fieldpress_dlopen_test <library> <sample form> <output folder> */
#include "fieldpress.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef int (*StuffFn)(const char *, const char *, const char *const *, size_t);
typedef int (*Stuff2Fn)(const char *, const char *, const char *const *, size_t, bool, bool, bool);
typedef const char *(*LastErrorFn)(void);

static int failures = 0;

/* Records a failure and carries on, so one run reports every check that failed; main's exit status
   depends on the count. */
static void expect(int condition, const char *what, const char *detail)
{
  if (!condition) {
    fprintf(stderr, "FAILED: %s (%s)\n", what, detail);
    ++failures;
  }
}

static int is_pdf(const char *path)
{
  /* A fifth zero byte ends the string, so strcmp compares exactly the four bytes read. A file
     shorter than four bytes fails the read count check first. */
  char head[5] = {0};
  FILE *file = fopen(path, "rb");
  if (!file)
    return 0;
  const size_t read = fread(head, 1, 4, file);
  fclose(file);
  return read == 4 && strcmp(head, "%PDF") == 0;
}

int main(int argc, char **argv)
{
  if (argc != 4) {
    fprintf(stderr, "usage: %s <library> <sample form> <output folder>\n", argv[0]);
    return 2;
  }
  /* RTLD_NOW resolves every symbol as the library loads, so unresolved dependencies fail here
     rather than at the first call. */
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "Unable to load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  StuffFn stuff = (StuffFn)dlsym(library, "StuffPDFFields");
  Stuff2Fn stuff2 = (Stuff2Fn)dlsym(library, "StuffPDFFields2");
  LastErrorFn lastError = (LastErrorFn)dlsym(library, "FieldpressLastError");
  /* FieldpressSetMessageHandler is only checked for presence; no call is made through it. */
  if (!stuff || !stuff2 || !lastError || !dlsym(library, "FieldpressSetMessageHandler")) {
    fprintf(stderr, "missing export: %s\n", dlerror());
    return 1;
  }

  /* snprintf cuts off a path longer than 4095 bytes instead of overflowing the buffer. */
  char byNumber[4096], byName[4096], byNameWritten[4096], missing[4096];
  snprintf(byNumber, sizeof byNumber, "%s/c-by-number.pdf", argv[3]);
  snprintf(byName, sizeof byName, "%s/c-by-name", argv[3]);
  snprintf(byNameWritten, sizeof byNameWritten, "%s/c-by-name.pdf", argv[3]);
  snprintf(missing, sizeof missing, "%s/missing.pdf", argv[3]);

  /* Fields are given by their number in the sample form's /Fields order: 0 is "Name" and 2 is the
     check box "Smoker". */
  const char *numbered[] = {"0=Filled from C", "2=X"};
  expect(stuff(argv[2], byNumber, numbered, 2) == FIELDPRESS_DONE, "StuffPDFFields by number", lastError());
  expect(is_pdf(byNumber), "a PDF written by number", byNumber);

  const char *named[] = {"Name=Filled from C", "COVERAGE_RADIO_0=X"};
  expect(stuff2(argv[2], byName, named, 2, false, true, true) == FIELDPRESS_DONE, "StuffPDFFields2 by name",
         lastError());
  /* The output name was passed without an extension, so the check looks for the same name with
     .pdf added. */
  expect(is_pdf(byNameWritten), "a PDF written by name with .pdf appended", byNameWritten);

  const char *unknown[] = {"Nobody=x"};
  /* The output path is reused on purpose: an unknown field name must fail with FIELDPRESS_ERROR
     before anything is written. */
  expect(stuff2(argv[2], byNumber, unknown, 1, false, false, true) == FIELDPRESS_ERROR, "an unknown name",
         lastError());
  expect(strstr(lastError(), "Nobody") != NULL, "the error names the field", lastError());

  /* A NULL list with a count of 0 means no lines. The input does not exist, so the result must be
     FIELDPRESS_INPUT_MISSING and the message must begin with the 26 characters "The PDF
     Integration failed". */
  expect(stuff(missing, byNumber, NULL, 0) == FIELDPRESS_INPUT_MISSING, "a missing input", lastError());
  expect(strncmp(lastError(), "The PDF Integration failed", 26) == 0, "the missing-input message",
         lastError());

  dlclose(library);
  if (failures == 0)
    printf("libfieldpress: both exports work through dlopen\n");
  return failures == 0 ? 0 : 1;
}
