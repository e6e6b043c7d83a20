#pragma once

#include <QString>
#include <QStringList>

class TQVLDextrel;

// Writing the form shown in a viewer as a PDF file (module FormPDF). Two roads:
// - a form whose "config.ini" settings name a flattened PDF has an official PDF of its own: a copy of it
//   gets the user's stamp picture, its fields take the form's values and are flattened;
// - every other form is drawn page by page into a PDF device, the pages of its instruction PDF first.
// Fixed temporary names ("Stamped <F>", "<F>", "RMV3Fields.txt", F the flattened PDF's file name) lie in
// the private per-user temporary folder; the stamping's own output, "Stamped <F without its extension>.tmp",
// stays there. A target is replaced only by a complete new file: whatever fails, an old target stays as
// it was.

// The form's title as the name of a PDF file of it: every "/" a blank ("ACORD 25 (2016/03)" gives
// "ACORD 25 (2016 03)").
QString PDFFileTitle(const QString &formTitle);

// Writes the form's PDF to target. False when an existing target cannot be replaced (a message "The
// previous file (<target>) cannot be deleted.  Please check to see if it is open and try again"), when
// the user answers No to "All the fields are blank.  Continue?" for a flattened-PDF form whose fields are
// all blank (Yes copies "rmv3.pdf" of the forms folder), or when the flattened road produced no file.
// Raises Exception naming the file or the setting when a PDF of the forms folder is missing or no PDF,
// the stamp picture cannot be read, "eStampPosition" is malformed, or the target cannot be written.
bool CreatePDF(TQVLDextrel &viewer, const QString &target);

// The flattened road: the stamped copy of the flattened PDF is filled, flattened and copied to target.
// False when the filled file was not produced (the filling routine has shown why); raises as CreatePDF.
bool PrintRMV3byPDF(TQVLDextrel &viewer, const QString &target);

// Fills the fields of input (of output when input is empty) with the form's values by name, flattens
// them and writes output; the lines handed over are kept as "RMV3Fields.txt" in the temporary folder.
void StuffPDFFields(TQVLDextrel &viewer, const QString &input, const QString &output);

// The name and value lines StuffPDFFields hands on: one line "name=value" per distinct PDF field name
// (GetPDFFieldName, compared ignoring case), in the order the names first occur (pages in order, fields
// in field order); the value is the one of the last field of that name, trimmed, or a single blank.
QStringList PDFFieldLines(const TQVLDextrel &viewer);

// The device road alone: every page drawn into a PDF device (with an instruction PDF at the printer's
// resolution, its pages first). Raises Exception naming the file when it cannot be written.
void PrintFormToPDF(TQVLDextrel &viewer, const QString &target);
