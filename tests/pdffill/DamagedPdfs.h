#pragma once

#include <cstddef>
#include <string>

// Damaged and hostile PDFs for the tests and the fuzz seeds of the PDF-form layer, written byte by byte
// (qpdf would repair them on writing). Each has one letter page, object 3, under a catalog, object 1,
// and a page tree, object 2.
namespace dxtest {

// What the streams of the "compressed twice" kinds unpack to, besides a few bytes of their own: far more
// than the layer unpacks for a file of their size.
constexpr size_t kUnpackedBombSize = size_t(16) << 20;
// The free rows of ManyCrossReferenceRows.
constexpr size_t kManyRows = 100000;

enum class DamagedPdf {
  // The page inherits /Resources that are a stream; it holds one text field "Name" with an appearance.
  InheritedResourcesStream,
  // The same with /Resources of the page's own.
  OwnResourcesStream,
  // No cross-reference table and no /Size: the file is rebuilt on reading. A stream stored before the
  // other objects holds text that reads as objects 2 to 12 (empty page trees) in any file where the
  // stream comes after them.
  ShadowedObjects,
  // The page content compressed twice with /FlateDecode, unpacking to kUnpackedBombSize bytes.
  ContentCompressedTwice,
  // One text field "Name" whose appearance is compressed twice, unpacking to kUnpackedBombSize bytes.
  AppearanceCompressedTwice,
  // Catalog, page tree and page in an object stream compressed twice, unpacking to kUnpackedBombSize
  // bytes.
  ObjectStreamCompressedTwice,
  // Catalog, page tree and page found through a cross-reference stream compressed twice, its rows followed
  // by kUnpackedBombSize blanks.
  CrossReferenceStreamCompressedTwice,
  // The same file with an update after it: a cross-reference table that leads back to the stream.
  EarlierCrossReferenceStreamCompressedTwice,
  // The same file with its cross-reference stream compressed once, its rows going on with kManyRows free
  // ones: few bytes unpacked, but a row for each of far more objects than a file of its size can hold.
  ManyCrossReferenceRows,
};

std::string DamagedPdfBytes(DamagedPdf kind);

// The content stream of ContentCompressedTwice as stored.
std::string TwiceCompressedSpaces();

} // namespace dxtest
