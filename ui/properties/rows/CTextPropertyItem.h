// The grid row whose value is typed: plain text, multi-line text (edited in
// place or in the multi-line text dialog behind the row's "..." button),
// numbers (each typed character keeps the text inside the range of the
// value type) and passwords. It edits in place with one of the shared
// editors laid over the value cell.
//
// A password row never hands its value out: the cell, the tool tip and the
// value text show a mask, the editor opens empty (an empty commit leaves
// the password as it is), a new password needs its confirmation, Delete
// clears it after the same confirmation, and the row can neither be
// dragged from nor dropped on.
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/rows/NumberTyping.h"

#include <QFont>

#include <cstdint>
#include <memory>
#include <string>

class CTextPropertyEdit;

class CTextPropertyItem : public CPropertyItemBase {
public:
    // Modes.
    static constexpr int kText = 0;
    static constexpr int kMultiLine = 1;
    static constexpr int kNumber = 2;
    static constexpr int kPassword = 3;
    // Font uses.
    static constexpr std::uint16_t kFontDraw = 1;
    static constexpr std::uint16_t kFontEdit = 2;
    static constexpr std::uint16_t kFontPreview = 4;
    static constexpr int kNoLimit = 2147483647;

    CTextPropertyItem(const std::string& name, const VARIANT& value, int mode, VARTYPE type, std::uint32_t itemData);
    CTextPropertyItem(const std::string& name, int mode, VARTYPE type, std::uint32_t itemData);
    ~CTextPropertyItem() override;

    int GetMode() const { return m_mode; }
    // 0 or less: no limit.
    void SetMaxLength(int length);
    int GetMaxLength() const { return m_maxLength; }
    const CNumberRange& GetNumberRange() const { return m_range; }
    void SetDialogCaption(const std::string& caption) { m_dialogCaption = caption; }
    const std::string& GetDialogCaption() const { return m_dialogCaption; }
    // The font the row shows its value in (set by the rows that have one).
    void SetRowFont(const QFont& font);
    // Back to the grid's font.
    void ClearRowFont();
    bool HasRowFont() const { return m_hasFont; }
    void SetFontUses(std::uint16_t uses) { m_fontUses = uses; }
    std::uint16_t GetFontUses() const { return m_fontUses; }
    // The row font as drawn: its height kept inside the cell (made on the
    // first drawing).
    const QFont* GetDrawnRowFont() const { return m_drawnFont.get(); }
    // The row font at its full size, for the text dialogs.
    const QFont* GetPreviewRowFont() const { return m_previewFont.get(); }

    std::string GetValueText() const override;
    bool CustomDraw(QPainter& painter, const QRect& valueCell) override;
    void OnButtonClicked(int controlId) override;
    void BeginEdit(const QRect& valueCell) override;
    bool EndEdit(bool commit) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    void MoveControls(const QRect& valueCell, const QRect& buttonCell) override;
    bool HasValue() const override;
    int OnDragOver(const QMimeData* data, std::uint32_t keyState) override;

    // Takes the editor's text as the new value; false when nothing was taken.
    virtual bool CommitEdit();
    // Edits the value in the multi-line text dialog.
    virtual void OpenTextDialog();

    // The editor's rule for one typed character over the selection.
    bool AcceptsTypedCharacter(const std::string& text, int start, int end, unsigned char character) const;
    bool IsEnding() const { return m_ending; }

protected:
    // The row font as drawn, kept inside a cell of this height.
    void MakeDrawnFont(int cellHeight);
    // For a row that set a tool tip of its own: the plain tip is made anew
    // on the next drawing.
    void ForgetPlainToolTip() { m_plainTipValid = false; }

private:
    void Apply(int mode, VARTYPE type);
    CTextPropertyEdit* Editor(bool create) const;
    bool Editing() const;
    // The text the editor starts with: the value text, empty for a password.
    std::string EditorText() const;
    // Whether a typed password equals the current one, in constant time.
    bool MatchesCurrentPassword(const std::string& typed) const;
    // The confirmation of a new password ("" to clear it); true when the
    // user confirmed the same text.
    bool ConfirmPassword(const std::string& typed);

    int m_mode = kText;
    QFont m_font;
    std::unique_ptr<QFont> m_previewFont;
    std::unique_ptr<QFont> m_drawnFont;
    bool m_hasFont = false;
    std::uint16_t m_fontUses = kFontDraw | kFontEdit | kFontPreview;
    bool m_ending = false;
    int m_maxLength = kNoLimit;
    CNumberRange m_range;
    std::string m_dialogCaption;
    // The text the plain tool tip was last made of.
    bool m_plainTipValid = false;
    std::string m_plainTipText;
};
