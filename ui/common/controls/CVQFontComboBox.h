// The drop-down list of the installed fonts: the first face of each font
// file by its full name, each drawn with the "TT" mark in front. An item's
// data is the catalogue's record, which the catalogue keeps owning.
#pragma once

#include "model/resources/CSystemFontInfo.h"

#include <QComboBox>

#include <string>

class CVQFontComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMinimumItemHeight = 16;
    static constexpr int kTextIndent = 22;

    // ownerDrawn: items drawn with the mark; otherwise a plain sorted list.
    explicit CVQFontComboBox(QWidget* parent = nullptr, bool ownerDrawn = true);

    // The catalogue the box lists (the document manager's); filled at once.
    void SetCatalogue(const CSystemFontInfoList* catalogue);
    // Empties the box, then adds every record of face index 0 in catalogue order.
    void FillFontList();
    const CSystemFontInfo* GetSelectedFont() const;
    // Selects the item of that name, ignoring case; false (selection kept)
    // when there is none.
    bool SelectFontByName(const std::string& fullName);

private:
    const CSystemFontInfoList* m_catalogue = nullptr;
    bool m_sorted = false;
};
