// Writes one of the PDF forms of FormFixtures.h, making its folder: make_form_fixture
// sample|need-appearances|password|large <file>
#include "FormFixtures.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

int main(int argc, char **argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s sample|need-appearances|password|large <file>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path folder = std::filesystem::path(argv[2]).parent_path();
    if (!folder.empty())
      std::filesystem::create_directories(folder);
    const char *kind = argv[1];
    if (std::strcmp(kind, "sample") == 0)
      dxtest::WriteSampleForm(argv[2]);
    else if (std::strcmp(kind, "need-appearances") == 0)
      dxtest::WriteSampleForm(argv[2], true);
    else if (std::strcmp(kind, "password") == 0)
      dxtest::WritePasswordProtectedForm(argv[2]);
    else if (std::strcmp(kind, "large") == 0)
      dxtest::WriteLargeForm(argv[2], 3, 50);
    else {
      std::fprintf(stderr, "unknown fixture %s\n", kind);
      return 2;
    }
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
