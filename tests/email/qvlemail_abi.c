/* qvlemail_abi LIBRARY qvl|bop send|cancel TEXT...
 *
 * A plain C host of libqvlEmail.so that uses only its public header: it loads the library, binds the
 * four exports, starts it, sends (qvl: six texts, bop: two) with the named button pressed by the test
 * driver, stops it, unloads it, and then loads, starts and stops it once more. Exit 0 when the send
 * returned true, 1 when it returned false, 2 when the library or one of its exports is missing. */
#include "email/qvlEmail.h"

#include "AbiDriver.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*start_fn)(void *);
typedef void (*stop_fn)(void);
typedef bool (*bop_fn)(const qvl_char16 *, const qvl_char16 *);
typedef bool (*qvl_fn)(const qvl_char16 *, const qvl_char16 *, const qvl_char16 *, const qvl_char16 *,
                       const qvl_char16 *, const qvl_char16 *);

struct exports {
  void *handle;
  start_fn start;
  stop_fn stop;
  bop_fn bop;
  qvl_fn qvl;
};

/* UTF-8 to NUL-terminated UTF-16; the caller frees the result. */
static qvl_char16 *to_utf16(const char *text)
{
  size_t length = strlen(text);
  qvl_char16 *out = calloc(2 * length + 1, sizeof *out);
  size_t n = 0;
  const unsigned char *s = (const unsigned char *)text;
  while (*s) {
    unsigned long c = *s++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
    while (more-- > 0 && (*s & 0xC0) == 0x80)
      c = (c << 6) | (*s++ & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out[n++] = (qvl_char16)(0xD800 + (c >> 10));
      out[n++] = (qvl_char16)(0xDC00 + (c & 0x3FF));
    } else {
      out[n++] = (qvl_char16)c;
    }
  }
  return out;
}

static void *bind_export(void *handle, const char *name, const char *library)
{
  void *symbol = dlsym(handle, name);
  if (!symbol)
    fprintf(stderr, "The library %s does not export %s\n", library, name);
  return symbol;
}

static int load(const char *library, struct exports *e)
{
  e->handle = dlopen(library, RTLD_NOW | RTLD_NODELETE);
  if (!e->handle) {
    fprintf(stderr, "Unable to load %s: %s\n", library, dlerror());
    return 0;
  }
  e->start = (start_fn)bind_export(e->handle, "qvlEmailStart", library);
  e->stop = (stop_fn)bind_export(e->handle, "qvlEmailStop", library);
  e->bop = (bop_fn)bind_export(e->handle, "qvlBopSendEmail", library);
  e->qvl = (qvl_fn)bind_export(e->handle, "qvlQVLSendEmail", library);
  return e->start && e->stop && e->bop && e->qvl;
}

int main(int argc, char **argv)
{
  const int isQvl = argc > 2 && strcmp(argv[2], "qvl") == 0;
  const int texts = isQvl ? 6 : 2;
  if (argc != 4 + texts || (!isQvl && strcmp(argv[2], "bop") != 0) ||
      (strcmp(argv[3], "send") != 0 && strcmp(argv[3], "cancel") != 0)) {
    fprintf(stderr, "usage: qvlemail_abi LIBRARY qvl|bop send|cancel TEXT... (6 texts for qvl, 2 for bop)\n");
    return 2;
  }
  qvl_char16 *text[6] = {0};
  for (int i = 0; i < texts; ++i)
    text[i] = to_utf16(argv[4 + i]);

  struct exports e;
  if (!load(argv[1], &e))
    return 2;
  e.start(NULL);
  qvlemail_driver_arm(strcmp(argv[3], "send") == 0 ? "BtnSend" : "XiButton1");
  const bool sent = isQvl ? e.qvl(text[0], text[1], text[2], text[3], text[4], text[5]) : e.bop(text[0], text[1]);
  e.stop();
  dlclose(e.handle);

  /* A second load finds the same QApplication and the library state fresh. */
  if (!load(argv[1], &e))
    return 2;
  e.start(NULL);
  e.stop();
  dlclose(e.handle);

  for (int i = 0; i < texts; ++i)
    free(text[i]);
  printf("sent: %s\n", sent ? "true" : "false");
  return sent ? 0 : 1;
}
