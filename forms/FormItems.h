#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

// The shared base of every reader of a form's definition files, and the text helpers that the layout
// readers share. A reader is created on the form-definition folder, reads one form and hands its items
// to the page model; it only parses and never converts to page units.

class TFormGraphic; // the page model's drawable; items only keep a reference to the one made from them

// A rectangle of a definition file: left, top, right and bottom as the file gives them (times 100 for
// the layout file). Not a QRect: right and bottom are the far edges, not the last pixels inside.
struct TDefRect {
  qint32 Left = 0;
  qint32 Top = 0;
  qint32 Right = 0;
  qint32 Bottom = 0;
  friend bool operator==(const TDefRect &, const TDefRect &) = default;
};

struct TDefPoint {
  qint32 X = 0;
  qint32 Y = 0;
  friend bool operator==(const TDefPoint &, const TDefPoint &) = default;
};

// One item of a definition file, with its running key in its list (from 1, in file order over all
// pages), the form name (field records only) and its page (from 1).
class TFormItem {
public:
  virtual ~TFormItem() = default;

  qint32 Key() const { return fKey; }
  void SetKey(qint32 value) { fKey = value; }
  const QString &Form() const { return fForm; }
  void SetForm(const QString &value) { fForm = value; }
  qint32 Page() const { return fPage; }
  void SetPage(qint32 value) { fPage = value; }
  // The 1-based line of the layout file the item was read from (0 for items of the binary files);
  // for messages and the authoring tool's listing.
  qint32 SourceLine() const { return fSourceLine; }
  void SetSourceLine(qint32 value) { fSourceLine = value; }

protected:
  qint32 fKey = 0;
  QString fForm;
  qint32 fPage = 0;
  qint32 fSourceLine = 0;
};

// The base of every definition reader: the folder it reads from and the owned list of its items.
class TFormItems {
public:
  // sDataPath is used as a prefix of the file names, so it ends with a path separator.
  explicit TFormItems(QString sDataPath);
  virtual ~TFormItems();
  TFormItems(const TFormItems &) = delete;
  TFormItems &operator=(const TFormItems &) = delete;

  // Parses the lines of a form layout file and appends this reader's items. Raises Exception naming
  // the source, the line and the fault for a line that cannot be parsed; items read before it stay.
  virtual void LoadRecords(const QStringList &lines) = 0;
  // Reads the definition file of the form sFormName from the folder and appends its items. The base
  // reads the layout file ("<folder><form>.crd", name resolved ignoring case) and raises Exception
  // naming the file when it is missing or unreadable.
  virtual void LoadForm(const QString &sFormName);
  // Parses the bytes of a layout file as if read from sourceName (for messages). Never touches the disk.
  void LoadFromBytes(QByteArrayView bytes, const QString &sourceName);

  // True when an item with the key is in the list; position receives the index of the first one.
  bool FindInList(qint32 key, qsizetype &position) const;

  const std::vector<std::unique_ptr<TFormItem>> &Items() const { return fList; }
  qsizetype Count() const { return qsizetype(fList.size()); }
  const QString &DataPath() const { return fDataPath; }
  // The file being read, for messages ("Form layout" when lines are handed in directly).
  QString SourceName() const;
  // The full path of a definition file of the form, resolved ignoring case when it exists.
  QString DefinitionFilePath(const QString &sFormName, const QString &extension) const;

protected:
  void Append(std::unique_ptr<TFormItem> item) { fList.push_back(std::move(item)); }

  QString fDataPath;
  QString fSourceName; // the file being read, for messages
  std::vector<std::unique_ptr<TFormItem>> fList;
};

// Module helpers of the layout readers (the rules of the form layout file).

// True when the line is the keyword once blanks and control characters around it are removed
// (exact letter case).
bool IsKeywordLine(const QString &line, const QString &keyword);

// Indexes (into source) of the non-blank lines after the first line matching startKeyword up to the
// first later line matching endKeyword; the end keyword "|END|" (or a missing end line) means the end
// of the source. Nothing when the start line is missing.
QList<qsizetype> GetStringItemsBetweenIdentifiers(const QStringList &source, const QList<qsizetype> &lines,
                                                  const QString &startKeyword, const QString &endKeyword);
// The same over every line of source, copying the lines into destination (cleared first).
void GetStringItemsBetweenIdentifiers(const QStringList &source, QStringList &destination,
                                      const QString &startKeyword, const QString &endKeyword);

// The 1-based position of the instance-th occurrence of subStr in text, 0 when there are fewer.
qsizetype FindSubStrInstance(const QString &subStr, const QString &text, int instance);

// The tests of whether a page holds an IMAGES or USERIMAGES line: a line equal to the keyword with
// nothing around it, in any letter case.
bool ImageItemsExist(const QStringList &lines);
bool UserImageItemsExist(const QStringList &lines);

// Per-character font styles of a static text, as a set of these bits.
enum TCharStyle : quint8 { csBold = 0x01, csItalic = 0x02, csUnderline = 0x04, csStrikeOut = 0x08 };
using TFontStyleSet = quint8;
using TStringFontStyles = QList<TFontStyleSet>;

// Removes the ESC sequences (ESC and the two characters after it) from textIn; ESC 21 28 flips the
// underline state, which starts off. styles gets one entry per kept character, in step with textOut.
void StripUnderlines(const QString &textIn, QString &textOut, TStringFontStyles &styles);
