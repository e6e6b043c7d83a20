#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <memory>

class TDBRecords;
class TQVLDextrel;

// A form's definition files are missing, or a saved-form file cannot be taken as one.
class EDextrelIOError : public Exception {
public:
  using Exception::Exception;
};

// The saved-form file names no form, or a form the form map does not know.
class EFormIDNotFoundInDB : public EDextrelIOError {
public:
  using EDextrelIOError::EDextrelIOError;
};

// Reader and writer of one saved-form data file (extension afd): text lines in cp1252 with CR LF (a
// byte-order mark selects UTF-8 or UTF-16 on reading). Lines beginning with "!" are comments; the
// first other line is the form ID, compared after trimming; every later line is a field line, the
// field name, "=" and the value, neither trimmed. Check boxes, radio buttons and circled circle
// fields hold "X". The form ID leads through the form map (a record list of TFormMapRecord, which
// the caller owns and which is loaded on first use) to the form's definition files.
class TFormDataIO {
public:
  // A reader and writer for the data file; the file name's extension does not choose the format.
  static std::unique_ptr<TFormDataIO> CreateIOStream(const QString &fileName, TDBRecords &formList);

  virtual ~TFormDataIO() = default;
  TFormDataIO(const TFormDataIO &) = delete;
  TFormDataIO &operator=(const TFormDataIO &) = delete;

  // Reads the file and shows it in the viewer: the form the file names is loaded into the viewer and
  // its fields take the file's values (a field named twice takes the later value). Raises
  // EFormIDNotFoundInDB when the file names no form or one the map does not know, EDextrelIOError
  // when the form's layout or field definition file is missing; the viewer is left untouched then.
  // A file that cannot be read raises Exception naming it.
  virtual void LoadData(TQVLDextrel &viewer) = 0;
  // Writes the viewer's form ID and fields, page by page in field order, to the file: through a
  // temporary file in the same folder renamed over the old one, so a failure leaves the old file as
  // it was and raises Exception "Unable to write to <file>".
  virtual void SaveData(TQVLDextrel &viewer) = 0;
  // Reads the file's lines and form ID without touching a viewer; FormNumber, FormTitleName and
  // GetDataByFieldName then describe the file.
  virtual void Read() = 0;
  // The value of the first field line whose name matches ignoring case (renames not applied); empty
  // when there is none.
  virtual QString GetDataByFieldName(const QString &fieldName) const = 0;
  // The renames of the form the file names (after Read), from its rename file in the form-definition
  // folder: none when the form map does not know the form or the form has no rename file. Raises
  // Exception naming a rename file that cannot be read.
  QStringList ReadFormRenames(const QString &formsFolder);
  // The value the field of that name takes when the file is loaded into its form: that of the last
  // field line whose name, or the name the renames give it (GetFieldName), matches ignoring case; empty
  // when there is none.
  QString GetLoadedValue(const QString &fieldName, const QStringList &renames) const;

  // The definition base name of the first map row whose FormName or OldName matches the form ID
  // ignoring case; FormTitleName and FormNumber then are the row's LongName and FormName. Empty when
  // no row matches (an empty ID matches none), leaving both unchanged.
  QString GetFormFileName(const QString &formID);
  // The FormName of the first map row whose FileName matches the base name ignoring case, with
  // FormTitleName set to its LongName; empty when no row matches.
  QString GetFormFileID(const QString &fileName);

  const QString &FileName() const { return fFilename; }
  // The form ID of the map row found for the file (its current ID, also when the file names an old one).
  const QString &FormNumber() const { return fFormNumber; }
  const QString &FormTitleName() const { return fFormTitleName; }

protected:
  TFormDataIO(const QString &fileName, TDBRecords &formList);

  QString fFilename;
  QString fFormTitleName;
  QString fFormToFind;
  QString fFormNumber;
  TDBRecords &fFormList;
  QStringList fData;

private:
  void LoadFormListWhenEmpty();
};

// The text format of saved-form data files.
class TTextFormDataIO : public TFormDataIO {
public:
  TTextFormDataIO(const QString &fileName, TDBRecords &formList);

  void LoadData(TQVLDextrel &viewer) override;
  void SaveData(TQVLDextrel &viewer) override;
  void Read() override;
  QString GetDataByFieldName(const QString &fieldName) const override;

private:
  void ApplyValues(TQVLDextrel &viewer, const QStringList &renames) const;
};

// A saved form larger than this is refused unread (EDextrelIOError): real ones are a few kilobytes.
inline constexpr qint64 kMaxFormDataFileSize = 16 * 1024 * 1024;

// The field name of a data line: the text before the first "=" (the whole line when it has none),
// replaced by its new name when the renames (lines "OldName=NewName" of a ".trn" file, or none) give
// one for it, old names compared ignoring case.
QString GetFieldName(const QStringList *renames, const QString &line);
// The value of a data line: the text after the first "=" (the whole line when it has none).
QString GetFieldValue(const QString &line);
