// The main of every test program: a fresh home for the run, offscreen widgets, then GoogleTest.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string MakeRunHome()
{
  std::string tmpl = (std::filesystem::temp_directory_path() / "dxtest-XXXXXX").string();
  if (!mkdtemp(tmpl.data()))
    std::abort();
  return tmpl;
}

void SetFreshEnvironment(const std::string &home)
{
  for (const char *sub : {"/config", "/data", "/tmp", "/runtime"})
    std::filesystem::create_directories(home + sub);
  std::filesystem::permissions(home + "/runtime", std::filesystem::perms::owner_all);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("TMPDIR", (home + "/tmp").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

} // namespace

// Leaks of the libraries below Qt (fontconfig keeps caches to the end) are not ours to find here; the
// tests' own ASAN_OPTIONS, when set, still win over this default.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
  return "detect_leaks=0";
}

int main(int argc, char **argv)
{
  const std::string home = MakeRunHome();
  SetFreshEnvironment(home);
  int rc = 0;
  {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    rc = RUN_ALL_TESTS();
  }
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return rc;
}
