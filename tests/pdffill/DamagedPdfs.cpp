#include "DamagedPdfs.h"

#include <zlib.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace dxtest {

namespace {

struct Object {
  int number;
  std::string text;
};

const std::string kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string kPageTree = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
const std::string kPage = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";

// Writes zlib data part by part: parts deflated, parts stored as they are (their bytes stand in the data
// as they are), and parts repeated many times. Each part ends with a full flush, after which the
// compressor starts afresh: every copy of a repeated part then compresses to the same bytes, made once and
// repeated, so a bomb of gigabytes costs nothing to make.
class ZlibWriter {
public:
  ZlibWriter() : fOut("\x78\xda")
  {
    if (deflateInit2(&fStream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw std::runtime_error("deflateInit2 failed");
  }
  ~ZlibWriter() { deflateEnd(&fStream); }
  ZlibWriter(const ZlibWriter &) = delete;
  ZlibWriter &operator=(const ZlibWriter &) = delete;

  ZlibWriter &Deflate(const std::string &data)
  {
    fOut += Feed(data, Z_FULL_FLUSH);
    Check(data);
    return *this;
  }
  // A stored block: its bytes are the data's own.
  ZlibWriter &Store(const std::string &data)
  {
    const auto length = static_cast<unsigned>(data.size());
    if (length > 0xffff)
      throw std::logic_error("a stored block holds at most 65535 bytes");
    fOut += '\0';
    for (const unsigned half : {length, ~length & 0xffff}) {
      fOut += static_cast<char>(half & 0xff);
      fOut += static_cast<char>((half >> 8) & 0xff);
    }
    fOut += data;
    Check(data);
    return *this;
  }
  ZlibWriter &Repeat(const std::string &part, size_t times)
  {
    const std::string compressed = times ? Feed(part, Z_FULL_FLUSH) : std::string();
    const uLong sum =
        adler32(1, reinterpret_cast<const Bytef *>(part.data()), static_cast<uInt>(part.size()));
    for (size_t copy = 0; copy < times; ++copy) {
      fOut += compressed;
      fSum = adler32_combine(fSum, sum, static_cast<z_off_t>(part.size()));
    }
    return *this;
  }
  ZlibWriter &Blanks(size_t megabytes) { return Repeat(std::string(size_t(1) << 20, ' '), megabytes); }
  std::string Finish()
  {
    fOut += Feed(std::string(), Z_FINISH);
    for (int shift = 24; shift >= 0; shift -= 8)
      fOut += static_cast<char>((fSum >> shift) & 0xff);
    return fOut;
  }

private:
  std::string Feed(const std::string &data, int flush)
  {
    std::string out;
    char buffer[1 << 16];
    fStream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    fStream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    do {
      fStream.next_out = reinterpret_cast<Bytef *>(buffer);
      fStream.avail_out = sizeof buffer;
      result = deflate(&fStream, flush);
      out.append(buffer, sizeof buffer - fStream.avail_out);
    } while (fStream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return out;
  }
  void Check(const std::string &data)
  {
    fSum = adler32(fSum, reinterpret_cast<const Bytef *>(data.data()), static_cast<uInt>(data.size()));
  }

  z_stream fStream{};
  std::string fOut;
  uLong fSum = adler32(0, nullptr, 0);
};

// Deflates start followed by megabytes of blanks.
std::string DeflateWithBlanks(const std::string &start, size_t megabytes)
{
  return ZlibWriter().Deflate(start).Blanks(megabytes).Finish();
}

// start and megabytes of blanks, deflated twice.
std::string CompressedTwice(const std::string &start, size_t megabytes = kUnpackedBombSize >> 20)
{
  return DeflateWithBlanks(DeflateWithBlanks(start, megabytes), 0);
}

std::string Stream(const std::string &entries, const std::string &data)
{
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string Offset(size_t offset)
{
  std::string digits = std::to_string(offset);
  return std::string(10 - digits.size(), '0') + digits;
}

// The objects in the order given, then a cross-reference table of objects 0 to the highest number
// (when xref is set) and the trailer.
std::string File(const std::vector<Object> &objects, bool xref, const std::string &trailer)
{
  std::string out = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (const Object &object : objects) {
    if (offsets.size() <= static_cast<size_t>(object.number))
      offsets.resize(static_cast<size_t>(object.number) + 1, 0);
    offsets[static_cast<size_t>(object.number)] = out.size();
    out += std::to_string(object.number) + " 0 obj\n" + object.text + "\nendobj\n";
  }
  if (!xref)
    return out + "trailer\n" + trailer + "\n%%EOF\n";
  const size_t start = out.size();
  out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
  for (size_t number = 1; number < offsets.size(); ++number)
    out += offsets[number] ? Offset(offsets[number]) + " 00000 n \n" : "0000000000 65535 f \n";
  return out + "trailer\n" + trailer + "\nstartxref\n" + std::to_string(start) + "\n%%EOF\n";
}

std::string Trailer(int size)
{
  return "<< /Size " + std::to_string(size) + " /Root 1 0 R >>";
}

// A page with one text field "Name" (object 4, its appearance object 5, Helvetica object 6); the
// resources stream, object 7, hangs where resourcesOf says ("/Pages" or "/Page").
std::string FieldForm(const std::string &resourcesOf, const std::string &appearance,
                      const std::string &appearanceFilter)
{
  const std::string resources = " /Resources 7 0 R";
  return File(
      {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DR << /Font << /Helv 6 0 R >> >> >> "
           ">>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1" + (resourcesOf == "/Pages" ? resources : "") + " >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R]" +
               (resourcesOf == "/Page" ? resources : "") + " >>"},
       {4, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Name) /F 4 /Rect [72 700 272 722] "
           "/DA (/Helv 10 Tf 0 g) /P 3 0 R /AP << /N 5 0 R >> >>"},
       {5,
        Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 22] /Resources << /Font << /Helv 6 0 R >> >>" +
                   appearanceFilter,
               appearance)},
       {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"},
       {7, Stream("", "abc")}},
      true, Trailer(8));
}

std::string ShadowedObjects()
{
  std::string shadows;
  for (int number = 2; number <= 12; ++number)
    shadows += "\n" + std::to_string(number) + " 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
  // A filter the reader does not undo, so any writer keeps the text as it is.
  return File({{20, Stream("/Filter /DCTDecode", shadows)},
               {1, kCatalog},
               {2, kPageTree},
               {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 20 0 R >>"}},
              false, "<< /Root 1 0 R >>");
}

// A row of a cross-reference stream of /W [1 4 2]: the type, then the offset or object stream, then the
// generation or the index in the object stream.
struct XRefRow {
  int type;
  size_t second;
  int third;
};

std::string XRefRows(const std::vector<XRefRow> &rows)
{
  std::string table;
  for (const XRefRow &row : rows) {
    table += static_cast<char>(row.type);
    for (int shift = 24; shift >= 0; shift -= 8)
      table += static_cast<char>((row.second >> shift) & 0xff);
    table += static_cast<char>((row.third >> 8) & 0xff);
    table += static_cast<char>(row.third & 0xff);
  }
  return table;
}

std::string ObjectStreamCompressedTwice()
{
  const std::vector<std::string> inside = {kCatalog, kPageTree, kPage};
  std::string header;
  std::string body;
  for (size_t i = 0; i < inside.size(); ++i) {
    header += std::to_string(i + 1) + " " + std::to_string(body.size()) + " ";
    body += inside[i] + "\n";
  }
  header += "\n";
  std::string out = "%PDF-1.5\n";
  const size_t objectStream = out.size();
  out += "4 0 obj\n" +
         Stream("/Type /ObjStm /N 3 /First " + std::to_string(header.size()) +
                    " /Filter [/FlateDecode /FlateDecode]",
                CompressedTwice(header + body, kCheckBombSize >> 20)) +
         "\nendobj\n";
  const size_t xrefStream = out.size();
  const std::string table =
      XRefRows({{0, 0, 255}, {2, 4, 0}, {2, 4, 1}, {2, 4, 2}, {1, objectStream, 0}, {1, xrefStream, 0}});
  out += "5 0 obj\n" + Stream("/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R", table) + "\nendobj\n";
  return out + "startxref\n" + std::to_string(xrefStream) + "\n%%EOF\n";
}

// The rows of the cross-reference stream of a file whose catalog, page tree and page (objects 1 to 3)
// start at offsets, and whose stream is object 4 at xrefStream.
std::string CrossReferenceRows(const std::vector<size_t> &offsets, size_t xrefStream)
{
  std::vector<XRefRow> rows = {{0, 0, 255}};
  for (const size_t offset : offsets)
    rows.push_back({1, offset, 0});
  rows.push_back({1, xrefStream, 0});
  return XRefRows(rows);
}

// How a file around a cross-reference stream is written.
struct XRefFile {
  // The file's first bytes, the header included.
  std::string header = "%PDF-1.5\n";
  // The cross-reference stream, object 4, from the rows it lists: dictionary and data.
  std::function<std::string(const std::string &rows)> stream;
  // What follows "startxref": the offset of the stream as a number.
  std::function<std::string(size_t offset)> startxref = [](size_t offset) { return std::to_string(offset); };
};

// Catalog, page tree and page (objects 1 to 3) found through a cross-reference stream, object 4.
std::string WithCrossReferenceStream(const XRefFile &file)
{
  std::string out = file.header;
  std::vector<size_t> offsets;
  for (const auto &[number, text] : std::vector<Object>{{1, kCatalog}, {2, kPageTree}, {3, kPage}}) {
    offsets.push_back(out.size());
    out += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
  }
  const size_t xrefStream = out.size();
  out += "4 0 obj\n" + file.stream(CrossReferenceRows(offsets, xrefStream)) + "\nendobj\n";
  return out + "startxref\n" + file.startxref(xrefStream) + "\n%%EOF\n";
}

const std::string kXRefEntries = "/Type /XRef /Size 5 /W [1 4 2] /Root 1 0 R";

// The stream's rows followed by kCheckBombSize blanks, compressed twice.
std::string XRefStreamCompressedTwice(const std::string &rows)
{
  return Stream(kXRefEntries + " /Filter [/FlateDecode /FlateDecode]",
                CompressedTwice(rows, kCheckBombSize >> 20));
}

// The same, with an update after it that changes nothing: a cross-reference table whose trailer leads back
// to the stream by /Prev.
std::string EarlierCrossReferenceStreamCompressedTwice()
{
  const std::string before = WithCrossReferenceStream({.stream = XRefStreamCompressedTwice});
  const size_t xrefStream = before.find("4 0 obj");
  std::string out = before.substr(0, before.rfind("startxref"));
  const size_t table = out.size();
  out += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 5 /Root 1 0 R /Prev " +
         std::to_string(xrefStream) + " >>\n";
  return out + "startxref\n" + std::to_string(table) + "\n%%EOF\n";
}

// The stream compressed once, its rows going on with kManyRows free ones, written a hundred thousand at a
// time.
std::string ManyCrossReferenceRows(const std::string &rows)
{
  constexpr size_t kRowsAPart = 100000;
  static_assert(kManyRows % kRowsAPart == 0);
  const std::string freeRows = XRefRows(std::vector<XRefRow>(kRowsAPart, {0, 0, 0}));
  return Stream("/Type /XRef /Size " + std::to_string(5 + kManyRows) +
                    " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode",
                ZlibWriter().Deflate(rows).Repeat(freeRows, kManyRows / kRowsAPart).Finish());
}

// The stream's data compressed twice, with the word "endstreamX" near its start stored as it is, and a
// /Length beyond the end of the file.
std::string WrongLengthWithEndstreamInside(const std::string &rows)
{
  const std::string word = " endstreamX ";
  const std::string inner = ZlibWriter().Deflate(rows).Store(word).Blanks(kCheckBombSize >> 20).Finish();
  const size_t split = inner.find(word) + word.size();
  const std::string outer = ZlibWriter().Store(inner.substr(0, split)).Deflate(inner.substr(split)).Finish();
  return "<< " + kXRefEntries + " /Filter [/FlateDecode /FlateDecode] /Length 999999999 >>\nstream\n" +
         outer + "\nendstream";
}

// The stream deflated once, its predictor rows /Columns wide.
std::string HugePredictorColumns(const std::string &rows)
{
  return Stream(kXRefEntries + " /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns " +
                    std::to_string(kHugeColumns) + " >>",
                DeflateWithBlanks(rows, 0));
}

// The filters of an appearance stored under kNestedFilters filters.
std::string NestedFilters()
{
  std::string filters;
  for (size_t i = 0; i < kNestedFilters; ++i)
    filters += " /FlateDecode";
  return " /Filter [" + filters + " ]";
}

// kManyEntries entries of a dictionary, slow to parse.
std::string ManyEntries()
{
  std::string entries;
  for (int key = 0; key < kManyEntries; ++key)
    entries += " /K" + std::to_string(key) + " " + std::to_string(key);
  return entries;
}

// Catalog, page tree and page; behind them white space and object 4, a dictionary of kManyEntries
// entries, then kManySections empty tables
// each leading by /XRefStm to the one before and by /Prev into the white space, at an offset of its own.
std::string ScatteredSections()
{
  std::string out = File({{1, kCatalog}, {2, kPageTree}, {3, kPage}}, false, "");
  out.resize(out.rfind("trailer"));
  const size_t blanks = out.size();
  out += std::string(kSectionBlanks, ' ') + "4 0 obj\n<<" + ManyEntries() + " >>\nendobj\n";
  size_t previous = 0;
  for (size_t section = 0; section < kManySections; ++section) {
    const size_t table = out.size();
    out += "xref\n0 0\ntrailer\n<< /Size 5 /Root 1 0 R /Prev " +
           std::to_string(blanks + section * (kSectionBlanks / kManySections)) +
           (previous ? " /XRefStm " + std::to_string(previous) : std::string()) + " >>\n";
    previous = table;
  }
  return out + "startxref\n" + std::to_string(previous) + "\n%%EOF\n";
}

// Catalog, page tree and page in a cross-reference stream, object 4, stored plainly under a dictionary of
// many entries and behind white space, and kXRefStmTables tables chained by /Prev, each naming the stream
// by /XRefStm at an offset of its own in that white space.
std::string ManyTablesOneXRefStream()
{
  std::string out = "%PDF-1.5\n";
  std::vector<size_t> offsets;
  for (const auto &[number, text] : std::vector<Object>{{1, kCatalog}, {2, kPageTree}, {3, kPage}}) {
    offsets.push_back(out.size());
    out += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
  }
  const size_t blanks = out.size();
  out += std::string(kXRefStmTables, ' ');
  const size_t xrefStream = out.size();
  out += "4 0 obj\n" + Stream(kXRefEntries + ManyEntries(), CrossReferenceRows(offsets, xrefStream)) +
         "\nendobj\n";
  size_t previous = 0;
  for (size_t section = 0; section < kXRefStmTables; ++section) {
    const size_t table = out.size();
    out += "xref\n0 0\ntrailer\n<< /Size 5 /Root 1 0 R /XRefStm " + std::to_string(blanks + section) +
           (previous ? " /Prev " + std::to_string(previous) : std::string()) + " >>\n";
    previous = table;
  }
  return out + "startxref\n" + std::to_string(previous) + "\n%%EOF\n";
}

} // namespace

std::string TwiceCompressedSpaces()
{
  return CompressedTwice("");
}

std::string DamagedPdfBytes(DamagedPdf kind)
{
  const std::string emptyAppearance = "/Tx BMC\nEMC\n";
  switch (kind) {
  case DamagedPdf::InheritedResourcesStream:
    return FieldForm("/Pages", emptyAppearance, "");
  case DamagedPdf::OwnResourcesStream:
    return FieldForm("/Page", emptyAppearance, "");
  case DamagedPdf::ShadowedObjects:
    return ShadowedObjects();
  case DamagedPdf::ContentCompressedTwice:
    return File({{1, kCatalog},
                 {2, kPageTree},
                 {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>"},
                 {4, Stream("/Filter [/FlateDecode /FlateDecode]", TwiceCompressedSpaces())}},
                true, Trailer(5));
  case DamagedPdf::AppearanceCompressedTwice:
    return FieldForm("", CompressedTwice(emptyAppearance), " /Filter [/FlateDecode /FlateDecode]");
  case DamagedPdf::ObjectStreamCompressedTwice:
    return ObjectStreamCompressedTwice();
  case DamagedPdf::CrossReferenceStreamCompressedTwice:
    return WithCrossReferenceStream({.stream = XRefStreamCompressedTwice});
  case DamagedPdf::EarlierCrossReferenceStreamCompressedTwice:
    return EarlierCrossReferenceStreamCompressedTwice();
  case DamagedPdf::ManyCrossReferenceRows:
    return WithCrossReferenceStream({.stream = ManyCrossReferenceRows});
  case DamagedPdf::SignedStartXRef:
    return WithCrossReferenceStream({.stream = XRefStreamCompressedTwice,
                                     .startxref = [](size_t at) { return "+" + std::to_string(at); }});
  case DamagedPdf::CommentAfterStartXRef:
    return WithCrossReferenceStream({.stream = XRefStreamCompressedTwice, .startxref = [](size_t at) {
                                       return "% where\n" + std::to_string(at);
                                     }});
  case DamagedPdf::ZeroPaddedStartXRef:
    return WithCrossReferenceStream({.stream = XRefStreamCompressedTwice, .startxref = [](size_t at) {
                                       return std::string(19, '0') + std::to_string(at);
                                     }});
  case DamagedPdf::LongVersionAfterJunk:
    return "junk\n" +
           WithCrossReferenceStream({.header = "%PDF-10.0\n", .stream = XRefStreamCompressedTwice});
  case DamagedPdf::WrongLengthWithEndstreamInside:
    return WithCrossReferenceStream({.stream = WrongLengthWithEndstreamInside});
  case DamagedPdf::ScatteredSections:
    return ScatteredSections();
  case DamagedPdf::ManyTablesOneXRefStream:
    return ManyTablesOneXRefStream();
  case DamagedPdf::HugePredictorColumns:
    return WithCrossReferenceStream({.stream = HugePredictorColumns});
  case DamagedPdf::NestedFilters:
    return FieldForm("", "", NestedFilters());
  }
  throw std::logic_error("unknown damaged PDF");
}

} // namespace dxtest
