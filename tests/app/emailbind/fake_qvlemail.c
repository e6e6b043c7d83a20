/* A stand-in for libqvlEmail.so with the same four exports (without qvlBopSendEmail when built with
 * FAKE_WITHOUT_BOP). It shows nothing and appends one line per call, in UTF-16 in the byte order of the
 * machine, to the file that DX_FAKE_EMAIL_LOG names: "start N" (N counts the starts of this copy in memory,
 * so a library that stays mapped between loads shows as 2), "send" and "bop" with their texts after tabs,
 * "stop". Every send returns true. */
#include "email/qvlEmail.h"

#include <stdio.h>
#include <stdlib.h>

#define FAKE_EXPORT __attribute__((visibility("default")))

static int starts;

static FILE *OpenLog(void)
{
  const char *path = getenv("DX_FAKE_EMAIL_LOG");
  return path ? fopen(path, "a") : NULL;
}

static void WriteUnits(FILE *log, const qvl_char16 *text)
{
  for (; text && *text; ++text)
    fwrite(text, sizeof *text, 1, log);
}

static void WriteAscii(FILE *log, const char *text)
{
  for (; *text; ++text) {
    const qvl_char16 unit = (unsigned char)*text;
    fwrite(&unit, sizeof unit, 1, log);
  }
}

static void LogCall(const char *call, int count, const qvl_char16 *const *texts)
{
  FILE *log = OpenLog();
  if (!log)
    return;
  WriteAscii(log, call);
  for (int i = 0; i < count; ++i) {
    WriteAscii(log, "\t");
    WriteUnits(log, texts[i]);
  }
  WriteAscii(log, "\n");
  fclose(log);
}

FAKE_EXPORT void qvlEmailStart(void *hostWindow)
{
  (void)hostWindow;
  char line[32];
  snprintf(line, sizeof line, "start %d", ++starts);
  LogCall(line, 0, NULL);
}

FAKE_EXPORT void qvlEmailStop(void)
{
  LogCall("stop", 0, NULL);
}

#ifndef FAKE_WITHOUT_BOP
FAKE_EXPORT bool qvlBopSendEmail(const qvl_char16 *sAttachment, const qvl_char16 *sCompanyName)
{
  const qvl_char16 *texts[] = {sAttachment, sCompanyName};
  LogCall("bop", 2, texts);
  return true;
}
#endif

FAKE_EXPORT bool qvlQVLSendEmail(const qvl_char16 *sRecipients, const qvl_char16 *sName,
                                 const qvl_char16 *sSubject, const qvl_char16 *sBodyFile,
                                 const qvl_char16 *sAttachmentFile, const qvl_char16 *sTemplateFile)
{
  const qvl_char16 *texts[] = {sRecipients, sName, sSubject, sBodyFile, sAttachmentFile, sTemplateFile};
  LogCall("send", 6, texts);
  return true;
}
