// The grid row of a state's font: a fixed list of the installed fonts (the
// first face of each file, by full name, sorted ignoring case), whose value
// is the font's file name in lower case, or the file name of the panel's
// font reference of that name. The cell and the tool tip show the chosen
// name in its own font; symbol fonts and the program's own "ORV" fonts are
// shown in the grid's face. Delete does nothing: a font cannot be cleared.
#pragma once

#include "ui/properties/rows/CListPropertyItem.h"

#include <cstdint>
#include <string>

class CQ7DocManager;

class CQ8FontPropertyItem : public CListPropertyItem {
public:
    CQ8FontPropertyItem(const std::string& name, const VARIANT& value, std::int32_t panelId, std::uint32_t propertyId,
                        CQ7DocManager* documents = nullptr);
    CQ8FontPropertyItem(const std::string& name, std::int32_t panelId, std::uint32_t propertyId,
                        CQ7DocManager* documents = nullptr);
    ~CQ8FontPropertyItem() override;

    void FillFontList();
    // The font the cell draws the current name in, for a cell height and the
    // grid's font; false when there is nothing to draw.
    bool DrawnFont(const QFont& gridFont, int cellHeight, QFont* font) const;

    // A state without a font holds an empty text: taken as no value.
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CustomDraw(QPainter& painter, const QRect& valueCell) override;
    void OnDelete(const QRect& valueCell) override;

private:
    CQ7DocManager* m_documents;
    std::int32_t m_panelId = 0;
};
