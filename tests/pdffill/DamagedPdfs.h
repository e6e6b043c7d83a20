#pragma once

#include <cstddef>
#include <string>

// Damaged and hostile PDFs for the tests and the fuzz seeds of the PDF-form layer, written byte by byte
// (qpdf would repair them on writing). Each has one letter page, object 3, under a catalog, object 1,
// and a page tree, object 2. A bomb that a job's limits refuse (150 MB and 2 s for a file under a
// megabyte) would cost at least four times the limit that stops it: 600 MB of memory, or 7.2 s of
// processor time, four times the 1.8 s the program takes for itself. What qpdf's work costs moves with the
// machine, the build and qpdf's version; a bomb just over a limit could pass on one of them.
namespace dxtest {

// What the streams of the "compressed twice" kinds unpack to, besides a few bytes of their own: far more
// than the layer unpacks for a file of their size.
constexpr size_t kUnpackedBombSize = size_t(16) << 20;
// What the cross-reference and object streams of the other bombs unpack to: far more than qpdf may take
// for a file of their size while the file is checked.
constexpr size_t kCheckBombSize = size_t(512) << 20;
// The free rows of ManyCrossReferenceRows: unpacked and in qpdf's table of objects, they take far more
// memory and processor time than a job allows a file of their size.
constexpr size_t kManyRows = 20000000;
// The width of the predictor rows of HugePredictorColumns.
constexpr size_t kHugeColumns = 400000000;
// The filters of NestedFilters, each of which takes qpdf a buffer of its own.
constexpr size_t kNestedFilters = 20000;
// The sections of ScatteredSections, and the white space behind their offsets.
constexpr size_t kManySections = 4000;
constexpr size_t kSectionBlanks = 64 << 10;
// The tables of ManyTablesOneXRefStream.
constexpr size_t kXRefStmTables = 3000;
// The entries of the dictionaries that the tables of both lead to.
constexpr int kManyEntries = 6000;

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
  // Catalog, page tree and page in an object stream compressed twice, unpacking to kCheckBombSize bytes.
  ObjectStreamCompressedTwice,
  // Catalog, page tree and page found through a cross-reference stream compressed twice, its rows followed
  // by kCheckBombSize blanks.
  CrossReferenceStreamCompressedTwice,
  // The same file with an update after it: a cross-reference table that leads back to the stream.
  EarlierCrossReferenceStreamCompressedTwice,
  // The same file with its cross-reference stream compressed once, its rows going on with kManyRows free
  // ones: a row for each of far more objects than a file of its size can hold.
  ManyCrossReferenceRows,
  // The file of CrossReferenceStreamCompressedTwice with the number after "startxref" written with a sign
  // ("+186"), after a comment, or after 19 zeros; or behind a line of junk with the header "%PDF-10.0".
  SignedStartXRef,
  CommentAfterStartXRef,
  ZeroPaddedStartXRef,
  LongVersionAfterJunk,
  // The same file with a /Length beyond the end of the file, and the word "endstreamX" stored near the
  // start of the stream's data.
  WrongLengthWithEndstreamInside,
  // A file that qpdf rebuilds quickly, whose kManySections cross-reference tables lead by /Prev to offsets
  // of their own in kSectionBlanks of white space before a dictionary of kManyEntries entries.
  ScatteredSections,
  // kXRefStmTables cross-reference tables naming one cross-reference stream, of a dictionary of
  // kManyEntries entries, by /XRefStm at offsets of their own in the white space before it.
  ManyTablesOneXRefStream,
  // A cross-reference stream under a predictor of kHugeColumns columns.
  HugePredictorColumns,
  // One text field "Name" whose empty appearance is stored under kNestedFilters filters.
  NestedFilters,
};

std::string DamagedPdfBytes(DamagedPdf kind);

// The content stream of ContentCompressedTwice as stored.
std::string TwiceCompressedSpaces();

} // namespace dxtest
