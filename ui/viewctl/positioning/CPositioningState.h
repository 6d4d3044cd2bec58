// One state edited in the positioning editor: the text's and the bitmaps'
// justifications and offsets as the model holds them, changed in place by
// the editor and turned into set-value commands on OK.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPanelAccess;
class CQ7DocManager;
class CQ8Command;
class VARIANT;

class CPositioningState {
public:
    static constexpr std::int32_t kTextChanged = 0;
    static constexpr std::int32_t kBitmapsChanged = 1;
    static constexpr std::uint32_t kTransparent = 0x00633563u;

    struct Bitmap {
        std::int32_t justification = 0, x = 0, y = 0;
        std::optional<std::pair<std::int32_t, std::int32_t>> size;  // read on first use
    };

    CPositioningState(const CTargID& target, std::int32_t defaultState, CQ7DocManager* documents);
    virtual ~CPositioningState() = default;

    void SetPanelAccess(CPanelAccess* access) { m_panelAccess = access; }
    void SetResourceFolder(const std::string& folder) { m_folder = folder; }
    HRESULT Load();

    std::int32_t PanelId() const { return m_panelId; }
    std::int32_t PageId() const { return m_pageId; }
    std::int32_t ButtonId() const { return m_buttonId; }
    std::int32_t StateNumber() const { return m_state; }
    std::int32_t Level() const { return m_level; }
    std::int32_t ButtonType() const { return m_buttonType; }
    const std::string& DrawOrder() const { return m_drawOrder; }
    const std::string& Text() const { return m_text; }
    const std::string& Font() const { return m_font; }
    std::int32_t FontSize() const { return m_fontSize; }
    bool WordWrap() const { return m_wordWrap; }

    std::int32_t TextJustification() const { return m_textJustification; }
    std::int32_t TextX() const { return m_textX; }
    std::int32_t TextY() const { return m_textY; }
    void SetTextPosition(std::int32_t justification, std::int32_t x, std::int32_t y);
    void SetTextJustification(std::int32_t justification);
    std::int32_t BitmapCount() const { return static_cast<std::int32_t>(m_bitmaps.size()); }
    // Entries from 1; null outside.
    const Bitmap* BitmapEntry(std::int32_t entry) const;
    void SetBitmapPosition(std::int32_t entry, std::int32_t justification, std::int32_t x, std::int32_t y);
    void SetBitmapJustification(std::int32_t entry, std::int32_t justification);

    bool IsChanged(std::int32_t bit) const;
    void SetChanged(std::int32_t bit, bool on);
    bool AnyChanged() const { return m_changed != 0; }

    std::string GetDisplayName();
    HRESULT GetButtonSize(std::int32_t* width, std::int32_t* height);
    HRESULT GetBitmapSize(std::int32_t entry, std::int32_t* width, std::int32_t* height);
    HRESULT GetViewSize(std::int32_t* width, std::int32_t* height);

    // The colours the view paints with (ARGB).
    std::uint32_t PageColour() const { return m_pageColour; }
    std::uint32_t FillColour() const { return m_fillColour; }
    std::uint32_t OutlineColour() const { return m_outlineColour; }
    std::uint32_t TextColour() const { return m_textColour; }
    void ComputeDisplayColours();
    // The same rules on given colours (page, fill, text) -> page, fill, outline.
    static void DisplayColours(std::uint32_t* page, std::uint32_t* fill, std::uint32_t text, std::uint32_t* outline);

    // The set-value commands of the changed positions: without a parent the
    // first command made is returned with the others as its sub-commands;
    // with one, the parent receives them all. Null when nothing was made.
    CQ8Command* BuildCommands(CQ8Command* parent, std::unique_ptr<CQ8Command>* head);

private:
    bool Read(std::int32_t property, std::int32_t entry, VARIANT* out, std::int32_t button = -1,
              std::int32_t state = -1) const;
    bool ReadInt(std::int32_t property, std::int32_t entry, std::int32_t* out) const;

    std::int32_t m_panelId = 0, m_pageId = 0, m_buttonId = 0, m_state = 0, m_level = 0;
    std::int32_t m_buttonType = 0;
    std::string m_drawOrder = "0102030405";
    std::string m_font;
    std::int32_t m_fontSize = 12;
    std::int32_t m_textJustification = 0, m_textY = 0, m_textX = 0;
    std::string m_text;
    bool m_wordWrap = false;
    std::int32_t m_marqueeDirection = 0;
    bool m_marqueeRepeat = false;
    std::vector<Bitmap> m_bitmaps;
    std::uint32_t m_changed = 0;
    std::optional<std::pair<std::int32_t, std::int32_t>> m_buttonSize, m_viewSize;
    std::string m_displayName;
    std::uint32_t m_pageColour = 0xFFDDDDDD, m_fillColour = 0xFF0000DF, m_outlineColour = 0xFF000000,
                  m_textColour = 0xFFFFFFFF;
    CQ7DocManager* m_documents;
    CPanelAccess* m_panelAccess = nullptr;
    std::string m_folder;
};
