// The grid row of a state's Text: the text is drawn in the state's own font
// (capped to the row's height) through the Unicode text base, and a text
// whose characters reach beyond the 8-bit range is edited in "Enter
// Text..." only: clicking to edit it beeps, Enter and Space open the
// dialog. Unicode editing is always on.
#pragma once

#include "ui/common/controls/CUniscribeBase.h"
#include "ui/properties/rows/CTextPropertyItem.h"

#include <cstdint>
#include <string>

class CQ7DocManager;

class CStateTextPropertyItem : public CTextPropertyItem, public Ravlin5::CUniscribeBase {
public:
    // Sizes above this fall back to the grid's font like sizes below 1.
    static constexpr std::int32_t kMaxFontSize = 1000;

    CStateTextPropertyItem(std::int32_t panelId, const std::string& name, const VARIANT& value, std::uint32_t propertyId,
                           CQ7DocManager* documents = nullptr);
    CStateTextPropertyItem(std::int32_t panelId, const std::string& name, std::uint32_t propertyId,
                           CQ7DocManager* documents = nullptr);
    ~CStateTextPropertyItem() override;

    // The font the text is drawn in: an installed font's file name, or the
    // name of one of the panel's font resources.
    void SetStateFont(const std::string& fontFile, std::int32_t size);
    bool HasStateFont() const { return HasRowFont(); }
    bool IsWideText() const { return m_wideText; }
    bool IsUnicodeEditing() const { return m_unicodeEditing; }
    // Whether the 8-bit text holds a character above 255 once in UTF-16.
    static bool HasWideCharacters(const std::string& text);

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    bool CustomDraw(QPainter& painter, const QRect& valueCell) override;
    void BeginEdit(const QRect& valueCell) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    void OpenTextDialog() override;

private:
    CQ7DocManager* m_documents;
    std::int32_t m_panelId = 0;
    std::string m_fontFile;
    std::int32_t m_fontSize = 0;
    bool m_unicodeEditing = true;
    bool m_wideText = false;
    bool m_forwarding = false;
    // The text last drawn, in UTF-16.
    bool m_drawnTextValid = false;
    std::string m_drawnText;
    std::u16string m_drawnWide;
};
