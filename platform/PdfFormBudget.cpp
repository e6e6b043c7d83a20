// The decode budget: what qpdf unpacks by itself, the cross-reference streams while it opens a file and the
// object streams when it reads an object out of one, is unpacked here first, within the budget, so a
// few kilobytes compressed twice never become gigabytes inside qpdf.
#include "platform/PdfFormMembers.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace dxp {

namespace {

// References followed, and arrays and dictionaries nested, deeper than this are damaged or hostile.
constexpr int kMaxDepth = 64;

// White space as PDF counts it.
bool IsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

// Takes a stream's decoded bytes and stops the decoding once the budget is spent. qpdf catches the
// exception and reports the stream as not decoded; Spent tells the two apart.
class BudgetedSink : public Pipeline {
public:
  BudgetedSink(std::string *data, size_t &budget)
      : Pipeline("decode budget", nullptr), fData(data), fBudget(budget)
  {
  }
  void write(unsigned char const *bytes, size_t length) override
  {
    if (length > fBudget) {
      fBudget = 0;
      fSpent = true;
      throw std::length_error("the decode budget is spent");
    }
    fBudget -= length;
    if (fData)
      fData->append(reinterpret_cast<const char *>(bytes), length);
  }
  void finish() override {}
  bool Spent() const { return fSpent; }

private:
  std::string *fData;
  size_t &fBudget;
  bool fSpent = false;
};

// An object as stored in the file, read from its bytes without the document: its value (whose indirect
// references lead nowhere) and, for a stream, the stored data.
struct StoredObject {
  QPDFObjectHandle value;
  std::string_view data;
  bool stream = false;
};

// Reads objects straight from the file's bytes, at the offsets qpdf uses: counted from the "%PDF-"
// header, as qpdf counts them when something comes before it.
class StoredObjects {
public:
  explicit StoredObjects(std::string_view bytes) : fBytes(bytes.substr(HeaderOffset(bytes)))
  {
    fScratch.setSuppressWarnings(true);
    fScratch.emptyPDF();
    fInput = std::make_shared<BufferInputSource>(
        "stored objects",
        new Buffer(reinterpret_cast<unsigned char *>(const_cast<char *>(fBytes.data())), fBytes.size()),
        true);
    for (size_t at = fBytes.find("endstream"); at != std::string_view::npos;
         at = fBytes.find("endstream", at + 1))
      fEndstreams.push_back(at);
  }

  std::string_view Bytes() const { return fBytes; }

  // The object whose "N G obj" starts at offset; none when no object can be read there.
  std::optional<StoredObject> At(qpdf_offset_t offset)
  {
    if (offset < 0 || static_cast<size_t>(offset) >= fBytes.size())
      return std::nullopt;
    try {
      fInput->seek(offset, SEEK_SET);
      QPDFTokenizer tokenizer;
      if (tokenizer.readToken(fInput, "", true).getType() != QPDFTokenizer::tt_integer ||
          tokenizer.readToken(fInput, "", true).getType() != QPDFTokenizer::tt_integer ||
          !tokenizer.readToken(fInput, "", true).isWord("obj"))
        return std::nullopt;
      return ReadValue(tokenizer);
    } catch (const std::exception &) {
      return std::nullopt;
    }
  }

  // The dictionary that follows the word at offset (a "trailer"), or null.
  QPDFObjectHandle DictionaryAfterWord(qpdf_offset_t offset, const char *word)
  {
    try {
      fInput->seek(offset, SEEK_SET);
      QPDFTokenizer tokenizer;
      if (!tokenizer.readToken(fInput, "", true).isWord(word))
        return QPDFObjectHandle::newNull();
      const std::optional<StoredObject> object = ReadValue(tokenizer);
      return object ? object->value : QPDFObjectHandle::newNull();
    } catch (const std::exception &) {
      return QPDFObjectHandle::newNull();
    }
  }

  // A stream over the object's data with its filters, for unpacking it.
  QPDFObjectHandle Unpackable(StoredObject object)
  {
    auto data = std::make_shared<Buffer>(
        reinterpret_cast<unsigned char *>(const_cast<char *>(object.data.data())), object.data.size());
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&fScratch, data);
    for (const char *key : {"/Filter", "/DecodeParms"})
      stream.getDict().replaceKey(key, object.value.getKey(key));
    return stream;
  }

private:
  // Where qpdf finds the header: the first "%PDF-" with a version in the first kilobyte.
  static size_t HeaderOffset(std::string_view bytes)
  {
    const std::string_view start = bytes.substr(0, 1024);
    for (size_t at = start.find("%PDF-"); at != std::string_view::npos; at = start.find("%PDF-", at + 1)) {
      const std::string_view version = bytes.substr(at + 5, 3);
      if (version.size() == 3 && std::isdigit(static_cast<unsigned char>(version[0])) && version[1] == '.' &&
          std::isdigit(static_cast<unsigned char>(version[2])))
        return at;
    }
    return 0;
  }

  std::optional<StoredObject> ReadValue(QPDFTokenizer &tokenizer)
  {
    bool empty = false;
    StoredObject object{
        QPDFObjectHandle::parse(fInput, "stored object", tokenizer, empty, nullptr, &fScratch), {}, false};
    if (empty)
      return std::nullopt;
    if (!object.value.isDictionary() || !tokenizer.readToken(fInput, "", true).isWord("stream"))
      return object;
    size_t start = static_cast<size_t>(fInput->tell());
    if (start < fBytes.size() && fBytes[start] == '\r')
      ++start;
    if (start < fBytes.size() && fBytes[start] == '\n')
      ++start;
    object.stream = true;
    object.data = fBytes.substr(std::min(start, fBytes.size()), StoredLength(object.value, start));
    return object;
  }

  // The longer of the stream's /Length and the distance to the next "endstream": qpdf takes the first
  // when "endstream" follows it and else looks for the second.
  size_t StoredLength(QPDFObjectHandle dictionary, size_t start) const
  {
    const auto next = std::lower_bound(fEndstreams.begin(), fEndstreams.end(), start);
    size_t length = (next == fEndstreams.end() ? fBytes.size() : *next) - std::min(start, fBytes.size());
    QPDFObjectHandle stated = dictionary.getKey("/Length");
    if (!stated.isIndirect() && stated.isInteger() && stated.getIntValue() > 0 &&
        static_cast<unsigned long long>(stated.getIntValue()) <=
            fBytes.size() - std::min(start, fBytes.size()))
      length = std::max(length, static_cast<size_t>(stated.getIntValue()));
    return length;
  }

  std::string_view fBytes;
  QPDF fScratch;
  std::shared_ptr<InputSource> fInput;
  std::vector<size_t> fEndstreams;
};

bool IsIndirectKey(QPDFObjectHandle dictionary, const char *key)
{
  return dictionary.getKey(key).isIndirect();
}

// A direct integer entry, or none.
std::optional<qpdf_offset_t> IntegerKey(QPDFObjectHandle dictionary, const char *key)
{
  QPDFObjectHandle value = dictionary.getKey(key);
  if (value.isIndirect() || !value.isInteger())
    return std::nullopt;
  return value.getIntValue();
}

// What qpdf's table of objects takes for each row of a cross-reference stream, measured: a few bytes that
// unpack to millions of rows would take gigabytes, so a row counts as that much unpacked.
constexpr size_t kRowCost = 160;

// The bytes of a row of the cross-reference stream (the sum of its /W), or 0 when qpdf would not read it.
size_t RowSize(QPDFObjectHandle dictionary)
{
  QPDFObjectHandle widths = dictionary.getKey("/W");
  if (widths.isIndirect() || !widths.isArray())
    return 0;
  size_t size = 0;
  for (QPDFObjectHandle width : widths.aitems()) {
    if (width.isIndirect() || !width.isInteger() || width.getIntValue() < 0 || width.getIntValue() > 8)
      return 0;
    size += static_cast<size_t>(width.getIntValue());
  }
  return size;
}

// The offset qpdf starts reading cross-reference sections at: the number after the last "startxref" in the
// last kilobyte or so of the file.
std::optional<qpdf_offset_t> StartXRef(std::string_view bytes)
{
  const size_t from = bytes.size() > 1054 ? bytes.size() - 1054 : 0;
  for (size_t at = bytes.rfind("startxref"); at != std::string_view::npos && at >= from;
       at = at == 0 ? std::string_view::npos : bytes.rfind("startxref", at - 1)) {
    size_t digits = at + 9;
    while (digits < bytes.size() && IsSpace(bytes[digits]))
      ++digits;
    size_t end = digits;
    while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])))
      ++end;
    if (end > digits && end - digits < 19)
      return std::stoll(std::string(bytes.substr(digits, end - digits)));
  }
  return std::nullopt;
}

} // namespace

bool PdfForm::Members::Decode(QPDFObjectHandle stream, std::string *data, size_t &budget,
                              const std::string &object)
{
  BudgetedSink sink(data, budget);
  bool filtered = false;
  bool piped = false;
  try {
    piped = stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true);
  } catch (const std::length_error &) {
    // A stream held in memory, not read from the file, passes the sink's stop on.
    if (!sink.Spent())
      throw;
  }
  if (sink.Spent())
    FailUnpacking(object.empty() ? "object " + stream.getObjGen().unparse(' ') : object);
  return piped && filtered;
}

void PdfForm::Members::FailUnpacking(const std::string &object) const
{
  throw PdfFormError("Unable to read the PDF file \"" + description +
                     "\": its compressed streams unpack to more than " + std::to_string(decodeLimit >> 10) +
                     " KB (stopped at " + object + ")");
}

void PdfForm::Members::CheckCrossReferenceStreams()
{
  StoredObjects stored(bytes);
  std::set<qpdf_offset_t> visited;
  std::vector<qpdf_offset_t> pending;
  if (const std::optional<qpdf_offset_t> start = StartXRef(stored.Bytes()))
    pending.push_back(*start);
  while (!pending.empty()) {
    const qpdf_offset_t offset = pending.back();
    pending.pop_back();
    if (offset <= 0 || !visited.insert(offset).second)
      continue;
    QPDFObjectHandle dictionary;
    const std::string_view rest =
        stored.Bytes().substr(std::min(static_cast<size_t>(offset), stored.Bytes().size()));
    const auto word = std::find_if_not(rest.begin(), rest.end(), IsSpace);
    if (std::string_view(word, static_cast<size_t>(rest.end() - word)).substr(0, 4) == "xref") {
      // A table: its trailer says where the sections before it, table or stream, are.
      const size_t trailer = rest.find("trailer");
      if (trailer == std::string_view::npos)
        continue;
      dictionary = stored.DictionaryAfterWord(offset + static_cast<qpdf_offset_t>(trailer), "trailer");
      if (!dictionary.isDictionary())
        continue;
      if (const std::optional<qpdf_offset_t> stream = IntegerKey(dictionary, "/XRefStm"))
        pending.push_back(*stream);
    } else {
      const std::optional<StoredObject> object = stored.At(offset);
      if (!object || !object->stream)
        continue;
      dictionary = object->value;
      QPDFObjectHandle type = dictionary.getKey("/Type");
      if (!type.isIndirect() && !type.isNameAndEquals("/XRef"))
        continue;
      // The filters qpdf would find only by reading other objects cannot be checked here.
      if (IsIndirectKey(dictionary, "/Filter") || IsIndirectKey(dictionary, "/DecodeParms"))
        FailDamaged("the cross-reference stream at byte " + std::to_string(offset) +
                    " has its filters in another object");
      const std::string where = "the cross-reference stream at byte " + std::to_string(offset);
      const size_t before = decodeBudget;
      Decode(stored.Unpackable(*object), nullptr, decodeBudget, where);
      if (const size_t rowSize = RowSize(dictionary)) {
        const size_t rows = (before - decodeBudget) / rowSize;
        if (rows > decodeBudget / kRowCost)
          FailUnpacking(where);
        decodeBudget -= rows * kRowCost;
      }
    }
    if (const std::optional<qpdf_offset_t> previous = IntegerKey(dictionary, "/Prev"))
      pending.push_back(*previous);
  }
}

namespace {

// Unpacks the document's object streams within the budget before qpdf reads an object out of one. Reading
// a stream, qpdf resolves the references of its dictionary (an indirect /Length, filters kept elsewhere),
// so the object streams those objects live in are unpacked before the stream that needs them.
class ObjectStreamCheck {
public:
  explicit ObjectStreamCheck(PdfForm::Members &members)
      : fMembers(members), fTable(members.pdf->getXRefTable()), fStored(members.bytes)
  {
  }

  void Run()
  {
    for (const auto &[object, entry] : fTable)
      if (entry.getType() == 2)
        Container(entry.getObjStreamNumber(), 0);
  }

private:
  void Container(int number, int depth)
  {
    if (fChecked.count(number))
      return;
    if (!fOpen.insert(number).second)
      fMembers.FailDamaged("the object stream " + std::to_string(number) + " 0 is needed to read itself");
    Prepare(QPDFObjGen(number, 0), depth);
    if (QPDFObjectHandle stream = fMembers.pdf->getObjectByID(number, 0); stream.isStream())
      fMembers.Decode(stream, nullptr, fMembers.decodeBudget);
    fOpen.erase(number);
    fChecked.insert(number);
  }

  // Makes the object safe for qpdf to resolve: the object streams that it, and what qpdf reads with it,
  // come from are checked first.
  void Prepare(QPDFObjGen object, int depth)
  {
    if (!fPrepared.insert(object).second)
      return;
    if (depth > kMaxDepth)
      fMembers.FailDamaged("its objects refer to each other too deeply");
    const auto entry = fTable.find(object);
    if (entry == fTable.end())
      return;
    if (entry->second.getType() == 2) {
      Container(entry->second.getObjStreamNumber(), depth + 1);
      QPDFObjectHandle value = fMembers.pdf->getObjectByID(object.getObj(), object.getGen());
      PrepareItems(value, depth + 1);
    } else if (entry->second.getType() == 1) {
      const std::optional<StoredObject> stored = fStored.At(entry->second.getOffset());
      if (!stored)
        return;
      QPDFObjectHandle value = stored->value;
      if (!stored->stream) {
        PrepareItems(value, depth + 1);
        return;
      }
      // Of a stream, qpdf resolves what it reads the stream with: its length, type and filters.
      for (const char *key : {"/Length", "/Type", "/Filter", "/DecodeParms"})
        PrepareValue(value.getKey(key), depth + 1);
    }
  }

  void PrepareValue(QPDFObjectHandle value, int depth)
  {
    if (value.isIndirect())
      Prepare(value.getObjGen(), depth);
    else
      PrepareItems(value, depth);
  }

  void PrepareItems(QPDFObjectHandle value, int depth)
  {
    if (depth > kMaxDepth)
      fMembers.FailDamaged("its objects refer to each other too deeply");
    if (value.isArray()) {
      for (QPDFObjectHandle item : value.aitems())
        PrepareValue(item, depth + 1);
    } else if (value.isDictionary()) {
      for (const std::string &key : value.getKeys())
        PrepareValue(value.getKey(key), depth + 1);
    }
  }

  PdfForm::Members &fMembers;
  const std::map<QPDFObjGen, QPDFXRefEntry> fTable;
  StoredObjects fStored;
  std::set<int> fChecked;
  std::set<int> fOpen;
  std::set<QPDFObjGen> fPrepared;
};

} // namespace

void PdfForm::Members::CheckObjectStreams()
{
  ObjectStreamCheck(*this).Run();
}

} // namespace dxp
