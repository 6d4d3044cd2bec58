// Fonts of the installed-font catalogue as Qt fonts for the rows that draw
// in them. Each font file is given to Qt once, by the path the catalogue
// holds (installed fonts and the panel's own fonts alike); no path is ever
// made from a name read from a project.
#pragma once

#include <QFont>

class CSystemFontInfo;

// The face of the record: its family as Qt knows the file, with the
// record's weight and italic; false (the font untouched) when the file
// cannot be loaded.
bool RowFontFromRecord(const CSystemFontInfo& record, QFont* font);
