// One row of the property grid: a named property with a value of a
// declared type, the text of that value, flags for how the grid draws and
// edits it, an optional square button at the right end of the row, and
// child rows shown under it when it is expanded. Every row type derives
// from it. A row is no window; once it is in a grid every change that
// alters what the grid shows goes through that grid, and a row without a
// grid only records the new state.
//
// The row knows nothing of the model: the lists that build rows keep the
// model's property id in the item data, and the grid's hooks turn value
// changes into commands.
#pragma once

#include "ui/properties/grid/CCellText.h"
#include "platform/Variant.h"
#include "ui/properties/grid/CPropertyButton.h"
#include "ui/properties/grid/PropertyGridTypes.h"

#include <QPointer>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPropertyListCtrl;
class QEvent;
class QMimeData;
class QPainter;

class CPropertyItemBase {
public:
    // Kinds of row.
    static constexpr int kPropertyRow = 0;
    static constexpr int kCategoryRow = 2;

    // The colour overrides, as pairs of background and text.
    enum ColourPair {
        NameNormal,
        NameSelected,
        NameSelectedNoFocus,
        NameDisabled,
        NameDisabledSelected,
        NameDisabledSelectedNoFocus,
        NameRequired,
        NameRequiredSelected,
        NameRequiredSelectedNoFocus,
        ValueNormal,
        ValueSelected,
        ValueSelectedNoFocus,
        ValueDisabled,
        ValueDisabledSelected,
        ValueDisabledSelectedNoFocus,
        ValueReadOnly,
        ValueReadOnlySelected,
        ValueReadOnlySelectedNoFocus,
        Highlighted,
        kColourPairCount
    };

    // Tells whether a row still exists, for code that calls hooks which may
    // remove and delete it.
    class CWatch {
    public:
        CWatch() = default;
        bool Alive() const { return !m_life.expired(); }

    private:
        friend class CPropertyItemBase;
        explicit CWatch(const std::shared_ptr<char>& life) : m_life(life) {}
        std::weak_ptr<char> m_life;
    };

    CPropertyItemBase(VARTYPE type, std::uint32_t itemData);
    CPropertyItemBase(const std::string& name, VARTYPE type, std::uint32_t itemData);
    virtual ~CPropertyItemBase();
    CPropertyItemBase(const CPropertyItemBase&) = delete;
    CPropertyItemBase& operator=(const CPropertyItemBase&) = delete;

    virtual std::string GetName() const;
    virtual VARIANT GetValue() const;
    virtual bool IsRequired() const;
    virtual std::string GetDisplayText() const;
    virtual std::string GetValueText() const;
    virtual std::string GetToolTipText() const;
    virtual std::uint32_t GetItemData() const;
    virtual void* GetOwnerData() const;
    virtual void SetName(const std::string& name);
    // Converts the value to the new type (VT_NULL clears it); false, with
    // nothing changed, for type 0 or a value that does not convert.
    virtual bool SetValueType(VARTYPE type);
    // Converts the given value in place to the row's type, asks the grid's
    // OnValueChanging (with notify) when the value differs, takes it and
    // tells OnValueChanged (whatever notify says). False when the row takes
    // no value, the value does not convert or the grid vetoed it.
    virtual bool SetValue(VARIANT& value, bool notify = true, bool redraw = true);
    virtual void SetRequired(bool required);
    virtual void SetItemData(std::uint32_t data);
    virtual void SetOwnerData(void* data);
    virtual void SetRange(std::int32_t minimum, std::int32_t maximum);
    virtual void GetRange(std::int32_t* minimum, std::int32_t* maximum) const;
    virtual bool CanConvert(const VARIANT& value) const;
    // A lazy row adds its children here on its first expansion.
    virtual void PopulateChildren();
    virtual bool HasValueText() const;
    // Draws the value cell itself; false lets the grid draw the text.
    virtual bool CustomDraw(QPainter& painter, const QRect& valueCell);
    virtual void ShowButton(const QRect& buttonCell);
    virtual void HideButton();
    virtual void OnButtonDown(int controlId);
    virtual void OnButtonUp(int controlId);
    virtual void OnButtonClicked(int controlId);
    // Rows with an editor show it in the rectangle; the base tells the grid.
    virtual void BeginEdit(const QRect& valueCell);
    virtual bool EndEdit(bool commit);
    // Enter (13) or Space (32) begins the edit.
    virtual void OnChar(const QRect& valueCell, int character);
    virtual void OnDelete(const QRect& valueCell);
    virtual void MoveControls(const QRect& valueCell, const QRect& buttonCell);
    // Every event the grid receives is offered here first while the row is
    // current; true ends its handling.
    virtual bool PreTranslateMessage(QEvent* event);
    virtual bool OnContextMenu(int x, int y);
    // A property row with a value: the grid drags only such rows.
    virtual bool HasValue() const;
    virtual void OnEndDrag();
    // -1 lets the grid decide.
    virtual int OnDragOver(const QMimeData* data, std::uint32_t keyState);
    virtual int OnDropEx(const QMimeData* data, int defaultEffect, int allowedEffects);
    virtual bool OnDrop(const QMimeData* data, int effect, bool* result);

    // Tree and flags.
    CPropertyItemBase* GetParent() const { return m_parent; }
    CPropertyListCtrl* GetOwner() const { return m_owner; }
    int GetRow() const { return m_row; }
    int GetItemType() const { return m_kind; }
    VARTYPE GetValueType() const { return m_valueType; }
    bool HasChildren() const { return m_hasChildren; }
    bool HasVisibleChildren() const { return m_hasVisibleChildren; }
    bool IsExpanded() const { return m_expanded; }
    // True when the row or one of its ancestors is hidden.
    bool IsHidden() const;
    bool IsSelected() const { return m_selected; }
    bool IsHighlighted() const { return m_highlighted; }
    bool IsBold() const { return m_bold; }
    bool IsReadOnly() const { return m_readOnly; }
    bool HasCheckBox() const { return m_checkBox; }
    std::int32_t GetCheck() const { return m_check; }
    bool IsLazy() const { return m_lazy; }
    bool ChildrenMade() const { return !m_lazy || m_childrenMade; }
    bool HasButton() const { return m_hasButton; }
    bool IsNameTruncated() const { return m_nameTruncated; }
    bool IsValueTruncated() const { return m_valueTruncated; }
    int GetValueTextOffset() const { return m_valueTextOffset; }
    std::size_t GetChildCount() const { return m_children.size(); }
    CPropertyItemBase* GetChild(std::size_t index) const
    {
        return index < m_children.size() ? m_children[index].get() : nullptr;
    }

    // The children in turn: the first after the end, none at the end again.
    CPropertyItemBase* GetNextChild();
    void ResetChildIterator() { m_childIterator = kIteratorEnd; }

    // The rule of that iteration, which the grid's top-level rows follow
    // too: the next row of the list at the iterator (kept as a position),
    // and the position once the row at an index has left the list.
    using CItemList = std::vector<std::unique_ptr<CPropertyItemBase>>;
    static constexpr std::size_t kIteratorEnd = static_cast<std::size_t>(-1);
    static CPropertyItemBase* NextInTurn(const CItemList& items, std::size_t* iterator);
    static void ErasedFromTurn(std::size_t* iterator, std::size_t erased);

    void SetReadOnly(bool readOnly);
    void SetCheckBox(bool checkBox);
    void SetLazyChildren(bool lazy) { m_lazy = lazy; }
    void SetExpandOnClick(bool expandOnClick) { m_expandOnClick = expandOnClick; }
    bool IsExpandOnClick() const { return m_expandOnClick; }
    void SetBold(bool bold) { m_bold = bold; }
    void SetHasButton(bool hasButton) { m_hasButton = hasButton; }
    void SetDisplayText(const std::string& text) { m_displayText = text; }
    void SetToolTipText(const std::string& text) { m_toolTipText = text; }
    void SetColourOverride(int pair, COLORREF background, COLORREF text);
    COLORREF GetColourOverride(int pair, bool text) const;
    // The glyph of the row's button (three dots unless changed).
    void SetButtonGlyph(int glyph);
    CPropertyButton* GetButton() const { return m_button.data(); }
    bool IsButtonShown() const;

    void SetCheck(std::int32_t state, bool makeVisible = false);
    bool Expand(bool makeVisible = false);
    bool Show(bool show, bool makeVisible = false);
    bool Select(bool makeVisible = true, bool expand = false);
    bool StartEdit();
    bool StopEdit(bool commit);
    void Redraw();

    CWatch Watch();

protected:
    COLORREF m_colours[2 * kColourPairCount];
    QPointer<CPropertyButton> m_button;
    int m_buttonGlyph = 1;
    VARTYPE m_valueType = VT_USERDEFINED;
    std::string m_name;
    std::string m_displayText;
    std::string m_valueText;
    VARIANT m_value;
    bool m_required = false;
    std::uint32_t m_itemData = 0;
    void* m_ownerData = nullptr;
    std::string m_toolTipText;
    bool m_lazy = false;
    bool m_childrenMade = false;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_bold = false;
    bool m_readOnly = false;
    bool m_checkBox = false;
    std::int32_t m_check = 1;
    bool m_hidden = false;
    bool m_hasButton = false;
    bool m_hasChildren = false;
    bool m_hasVisibleChildren = false;
    bool m_expanded = false;
    bool m_expandOnClick = false;
    int m_row = -1;
    int m_kind = kPropertyRow;
    CPropertyItemBase* m_parent = nullptr;
    CPropertyListCtrl* m_owner = nullptr;
    std::int32_t m_rangeMin = 0;
    std::int32_t m_rangeMax = 0;
    bool m_nameTruncated = false;
    bool m_valueTruncated = false;
    int m_valueTextOffset = 0;
    // The name and the value as last drawn.
    CCellText m_drawnName;
    CCellText m_drawnValue;
    CItemList m_children;
    std::size_t m_childIterator = kIteratorEnd;

private:
    friend class CPropertyListCtrl;
    friend class CPLCDragData;
    void Initialise(VARTYPE type);

    std::shared_ptr<char> m_life;
    // The token naming the row in a drag (0 until the row is first dragged).
    std::uint32_t m_dragToken = 0;
};
