/* Fills a PDF through a copy of libfieldpress loaded by its path, in a process of its own, for the tests of
 * the caller's side of a job (PdfJobTest.cpp): whatever program lies beside that copy does the PDF work.
 * pdfjob_driver <library> <input> <output>
 * Writes the library's status and its last error, one a line. */
#include <dlfcn.h>
#include <stdio.h>

/* The leak checker of a sanitizer build cannot trace its process here; what the driver leaks is not looked
 * for. */
__attribute__((visibility("default"), used)) const char *__asan_default_options(void)
{
  return "detect_leaks=0";
}

typedef int (*StuffFn)(const char *, const char *, const char *const *, size_t);
typedef const char *(*LastErrorFn)(void);

int main(int argc, char **argv)
{
  if (argc != 4) {
    fprintf(stderr, "usage: %s <library> <input> <output>\n", argv[0]);
    return 2;
  }
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  const StuffFn stuff = (StuffFn)dlsym(library, "StuffPDFFields");
  const LastErrorFn lastError = (LastErrorFn)dlsym(library, "FieldpressLastError");
  if (!stuff || !lastError) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  const int status = stuff(argv[2], argv[3], NULL, 0);
  printf("%d\n%s\n", status, lastError());
  return 0;
}
