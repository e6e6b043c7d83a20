#pragma once

#include "platform/TextFile.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace dxp {

// The lines of an ini file with an index of its sections and keys, read and changed with the rules
// of private-profile files (see TIniFile). Lines that are neither a section, a key nor a comment are
// kept as they are and otherwise ignored, as are keys before the first section.
class IniDocument {
public:
  // The longest value a read gives; longer values are cut.
  static constexpr qsizetype kMaxValueLength = 2047;

  IniDocument() = default;
  explicit IniDocument(TextFileContent content);
  static IniDocument FromBytes(QByteArrayView bytes);

  // The value of the first key of that name in the first section of that name, or null.
  const QString *Value(QStringView section, QStringView key) const;
  bool HasSection(QStringView section) const;
  QStringList SectionNames() const;
  QStringList KeyNames(QStringView section) const;

  // Each returns whether the lines changed.
  bool SetValue(QStringView section, QStringView key, QStringView value);
  bool EraseSection(QStringView section);
  bool DeleteKey(QStringView section, QStringView key);

  const QStringList &Lines() const { return fLines; }
  QByteArray ToBytes() const;

private:
  struct Key {
    QString name;  // as the file spells it
    QString value; // trimmed, unquoted, cut
    qsizetype line = 0;
  };
  struct Section {
    QString name;
    qsizetype header = 0;
    qsizetype end = 0; // the line after its last line
    QList<Key> keys;   // first of each name, in file order
    QHash<QString, qsizetype> keyIndex;
  };

  void Reindex();
  const Section *FindSection(QStringView name) const;
  static const Key *FindKey(const Section &section, QStringView name);
  qsizetype InsertionLine(const Section &section) const;

  QStringList fLines;
  TextEncoding fEncoding = TextEncoding::Cp1252;
  QList<Section> fSections;
  QHash<QString, qsizetype> fSectionIndex; // upper-cased name to the first section of that name
};

} // namespace dxp
