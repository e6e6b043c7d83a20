#include "DamagedPdfs.h"

#include <zlib.h>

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

// Deflates start followed by megabytes of blanks, a megabyte at a time.
std::string DeflateWithBlanks(const std::string &start, size_t megabytes)
{
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("deflateInit failed");
  std::string out;
  const auto feed = [&](const std::string &data, int flush) {
    char buffer[1 << 16];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    do {
      stream.next_out = reinterpret_cast<Bytef *>(buffer);
      stream.avail_out = sizeof buffer;
      result = deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
  };
  feed(start, Z_NO_FLUSH);
  const std::string blanks(size_t(1) << 20, ' ');
  for (size_t megabyte = 0; megabyte < megabytes; ++megabyte)
    feed(blanks, Z_NO_FLUSH);
  feed(std::string(), Z_FINISH);
  deflateEnd(&stream);
  return out;
}

// start and kUnpackedBombSize blanks, deflated twice.
std::string CompressedTwice(const std::string &start)
{
  return DeflateWithBlanks(DeflateWithBlanks(start, kUnpackedBombSize >> 20), 0);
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
                CompressedTwice(header + body)) +
         "\nendobj\n";
  const size_t xrefStream = out.size();
  const std::string table =
      XRefRows({{0, 0, 255}, {2, 4, 0}, {2, 4, 1}, {2, 4, 2}, {1, objectStream, 0}, {1, xrefStream, 0}});
  out += "5 0 obj\n" + Stream("/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R", table) + "\nendobj\n";
  return out + "startxref\n" + std::to_string(xrefStream) + "\n%%EOF\n";
}

// Catalog, page tree and page (objects 1 to 3) found through a cross-reference stream, object 4, whose
// rows are followed by kUnpackedBombSize blanks, compressed twice. With update set, the file ends in an
// update that changes nothing: a cross-reference table whose trailer leads back to the stream by /Prev.
// With manyRows set instead, the stream is compressed once and its rows go on with kManyRows free ones.
std::string CrossReferenceStreamCompressedTwice(bool update, bool manyRows = false)
{
  std::string out = "%PDF-1.5\n";
  std::vector<XRefRow> rows = {{0, 0, 255}};
  for (const auto &[number, text] : std::vector<Object>{{1, kCatalog}, {2, kPageTree}, {3, kPage}}) {
    rows.push_back({1, out.size(), 0});
    out += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
  }
  const size_t xrefStream = out.size();
  rows.push_back({1, xrefStream, 0});
  if (manyRows) {
    rows.resize(rows.size() + kManyRows, {0, 0, 0});
    out += "4 0 obj\n" +
           Stream("/Type /XRef /Size " + std::to_string(rows.size()) +
                      " /W [1 4 2] /Root 1 0 R /Filter /FlateDecode",
                  DeflateWithBlanks(XRefRows(rows), 0)) +
           "\nendobj\n";
  } else {
    out += "4 0 obj\n" +
           Stream("/Type /XRef /Size 5 /W [1 4 2] /Root 1 0 R /Filter [/FlateDecode /FlateDecode]",
                  CompressedTwice(XRefRows(rows))) +
           "\nendobj\n";
  }
  if (!update)
    return out + "startxref\n" + std::to_string(xrefStream) + "\n%%EOF\n";
  const size_t table = out.size();
  out += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 5 /Root 1 0 R /Prev " +
         std::to_string(xrefStream) + " >>\n";
  return out + "startxref\n" + std::to_string(table) + "\n%%EOF\n";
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
    return CrossReferenceStreamCompressedTwice(false);
  case DamagedPdf::EarlierCrossReferenceStreamCompressedTwice:
    return CrossReferenceStreamCompressedTwice(true);
  case DamagedPdf::ManyCrossReferenceRows:
    return CrossReferenceStreamCompressedTwice(false, true);
  }
  throw std::logic_error("unknown damaged PDF");
}

} // namespace dxtest
