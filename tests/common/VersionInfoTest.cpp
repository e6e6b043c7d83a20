/*
 * Checks that version resources can be read from the running test program, and that the values
 * match the generated version header. A file that has no version data, or that does not exist,
 * gives empty strings, as do key indexes outside the enum.
 */
#include "common/VersionInfo.h"

#include "DxVersion.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(Versions, OnlyTheProgramFileHasVersionData)
{
  const QString self = QCoreApplication::applicationFilePath();
  EXPECT_EQ(GetVersionInfo(self, viFileVersion), QStringLiteral(DX_VERSION_STRING));
  EXPECT_EQ(GetVersionInfo(self, viProductVersion), QStringLiteral(DX_VERSION_STRING));
  EXPECT_EQ(GetVersionInfo(self, viCompanyName), u"Quillmere Software");
  // Indexes outside the key range, here 10 and -1, give an empty string instead of throwing.
  EXPECT_EQ(GetVersionInfo(self, 10), u"");
  EXPECT_EQ(GetVersionInfo(self, -1), u"");
  const QString other = dxtest::MakeTempFolder() + "other.exe";
  // A file holding only the two-byte "MZ" header has no version resource to read.
  dxtest::WriteFileBytes(other, "MZ");
  EXPECT_EQ(GetVersionInfo(other, viFileVersion), u"");
  EXPECT_EQ(GetVersionInfo("/no/such/file", viFileVersion), u"");
  EXPECT_EQ(VersionInfoKeyName(viLegalTradeMarks), u"LegalTradeMarks");
}

TEST(Version, GeneratedHeaderMatchesItsParts)
{
  // The generated version string must be exactly major.minor.patch.
  EXPECT_EQ(QStringLiteral(DX_VERSION_STRING),
            QStringLiteral("%1.%2.%3").arg(DX_VERSION_MAJOR).arg(DX_VERSION_MINOR).arg(DX_VERSION_PATCH));
}

} // namespace
