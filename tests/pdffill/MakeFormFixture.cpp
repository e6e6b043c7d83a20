// Writes one of the PDF forms of FormFixtures.h or DamagedPdfs.h, making its folder: make_form_fixture
// <kind> <file>. The damaged kinds are the fuzz seeds of fuzz/corpus/pdfstamp.
#include "DamagedPdfs.h"
#include "FormFixtures.h"
#include "LargeForms.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

// Maps each command-line kind to the damaged PDF that DamagedPdfBytes builds; the lookup happens
// only after every named form kind has failed to match.
const std::map<std::string, dxtest::DamagedPdf> kDamaged = {
    {"inherited-resources-stream", dxtest::DamagedPdf::InheritedResourcesStream},
    {"own-resources-stream", dxtest::DamagedPdf::OwnResourcesStream},
    {"shadowed-objects", dxtest::DamagedPdf::ShadowedObjects},
    {"content-compressed-twice", dxtest::DamagedPdf::ContentCompressedTwice},
    {"appearance-compressed-twice", dxtest::DamagedPdf::AppearanceCompressedTwice},
    {"object-stream-compressed-twice", dxtest::DamagedPdf::ObjectStreamCompressedTwice},
    {"xref-stream-compressed-twice", dxtest::DamagedPdf::CrossReferenceStreamCompressedTwice},
    {"earlier-xref-stream-compressed-twice", dxtest::DamagedPdf::EarlierCrossReferenceStreamCompressedTwice},
    {"many-xref-rows", dxtest::DamagedPdf::ManyCrossReferenceRows},
    {"signed-startxref", dxtest::DamagedPdf::SignedStartXRef},
    {"comment-after-startxref", dxtest::DamagedPdf::CommentAfterStartXRef},
    {"zero-padded-startxref", dxtest::DamagedPdf::ZeroPaddedStartXRef},
    {"long-version-after-junk", dxtest::DamagedPdf::LongVersionAfterJunk},
    {"wrong-length-endstream-inside", dxtest::DamagedPdf::WrongLengthWithEndstreamInside},
    {"scattered-sections", dxtest::DamagedPdf::ScatteredSections},
    {"many-tables-one-xref-stream", dxtest::DamagedPdf::ManyTablesOneXRefStream},
    {"huge-predictor-columns", dxtest::DamagedPdf::HugePredictorColumns},
    {"nested-filters", dxtest::DamagedPdf::NestedFilters},
};

// Truncates any existing file, and opens it in binary mode so the damaged bytes are written
// unchanged.
void WriteBytes(const char *path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream is flushed here so that a write error becomes an exception, which main turns into
  // exit status 1.
  if (!out.flush())
    throw std::runtime_error(std::string("unable to write ") + path);
}

} // namespace

// Exits with 2 for bad usage or an unknown kind, 1 when writing throws, and 0 when the file is
// written.
int main(int argc, char **argv)
{
  if (argc != 3) {
    std::fprintf(
        stderr,
        "usage: %s sample|need-appearances|password|large|many-fonts|many-widgets|shared-appearance|<damaged "
        "kind> <file>\n",
        argv[0]);
    return 2;
  }
  try {
    // A bare file name has an empty parent path, so no folder is made and the file goes into the
    // current directory.
    const std::filesystem::path folder = std::filesystem::path(argv[2]).parent_path();
    // The folder is created before the kind is checked, so an unknown kind still leaves the folder
    // behind.
    if (!folder.empty())
      std::filesystem::create_directories(folder);
    const char *kind = argv[1];
    // Each form kind is matched by exact string comparison. "large" writes 3 pages of 50 fields,
    // which is 150 fields.
    if (std::strcmp(kind, "sample") == 0)
      dxtest::WriteSampleForm(argv[2]);
    else if (std::strcmp(kind, "need-appearances") == 0)
      dxtest::WriteSampleForm(argv[2], true);
    else if (std::strcmp(kind, "password") == 0)
      dxtest::WritePasswordProtectedForm(argv[2]);
    else if (std::strcmp(kind, "large") == 0)
      dxtest::WriteLargeForm(argv[2], 3, 50);
    // The shapes of the large forms at a size for fuzz seeds.
    else if (std::strcmp(kind, "many-fonts") == 0)
      dxtest::WriteManyDefaultFonts(argv[2], 200, 100);
    else if (std::strcmp(kind, "many-widgets") == 0)
      dxtest::WriteOneFieldOfManyWidgets(argv[2], 300);
    else if (std::strcmp(kind, "shared-appearance") == 0)
      dxtest::WriteFieldsSharingOneAppearance(argv[2], 300);
    else if (const auto damaged = kDamaged.find(kind); damaged != kDamaged.end())
      WriteBytes(argv[2], dxtest::DamagedPdfBytes(damaged->second));
    else {
      // Anything that is neither a form kind nor a damaged kind exits here with status 2, the same
      // as bad usage.
      std::fprintf(stderr, "unknown fixture %s\n", kind);
      return 2;
    }
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
