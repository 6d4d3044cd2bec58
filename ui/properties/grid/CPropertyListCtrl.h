// The property grid: a list of rows in three columns (a narrow expand
// column, the property name and the value) that shows a two-level tree of
// CPropertyItemBase rows. It owns its top-level rows, keeps the row index
// of every shown row right, draws every row itself with a colour table that
// callers can change, lets the user move the boundary between the name and
// value columns and remembers it in the settings, shows tool tips for names
// and values that were cut off, and tells the grids derived from it of
// selection, expansion, editing, value changes and drag and drop through
// its hooks.
//
// The rows are laid out and painted here, not by a Qt item model; the
// vertical scroll bar scrolls by whole rows.
#pragma once

#include "platform/Variant.h"
#include "platform/settings/CSettingsKey.h"
#include "ui/properties/grid/CPLCDropSource.h"
#include "ui/properties/grid/CPLCDropTarget.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/grid/PropertyGridTypes.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CPropertyButton;
class QMimeData;

class CPropertyListCtrl : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Options (ModifyListStyle; the low seven bits of a creation style).
    static constexpr std::uint32_t kSingleExpanded = 0x01;
    static constexpr std::uint32_t kRememberSplitter = 0x02;
    static constexpr std::uint32_t kSelectionFollowsMouse = 0x04;
    static constexpr std::uint32_t kSelectionWithoutFocus = 0x08;
    static constexpr std::uint32_t kDraggableRows = 0x10;
    static constexpr std::uint32_t kDropTarget = 0x20;
    static constexpr std::uint32_t kHighlightDropRow = 0x40;
    static constexpr std::uint32_t kOptionMask = 0x7F;

    // Parts of a row (HitTestItem).
    static constexpr int kPartNone = 0;
    static constexpr int kPartExpand = 1;
    static constexpr int kPartName = 3;
    static constexpr int kPartCheckBox = 4;
    static constexpr int kPartValue = 5;
    static constexpr int kPartButton = 6;

    // The colour table: the category pairs, the name pairs, the value
    // pairs (background, text each), the highlighted pair and the grid lines.
    static constexpr int kCategoryColours = 0;
    static constexpr int kNameColours = 6;
    static constexpr int kValueColours = 24;
    static constexpr int kHighlightedColours = 42;
    static constexpr int kGridLineColour = 44;
    static constexpr int kColourCount = 45;

    static constexpr int kExpandColumnWidth = 15;
    static constexpr int kSplitterMargin = 25;
    static constexpr int kDragThreshold = 4;
    static constexpr int kScrollBand = 16;
    static constexpr int kAutoExpandDelay = 300;
    static constexpr int kScrollDelay = 100;
    // The settings section of the grids and the value of the splitter.
    static constexpr const char* kSettingsSection = "PropertyListCtrl";
    static constexpr const char* kSplitterValue = "ColumnDragPos";
    // The messages a grid posts to itself.
    static constexpr std::uint32_t kShowButtonMessage = 0x600;
    static constexpr std::uint32_t kHideButtonMessage = 0x601;
    static constexpr std::uint32_t kRecalcColumnsMessage = 0x602;

    explicit CPropertyListCtrl(QWidget* parent = nullptr);
    ~CPropertyListCtrl() override;

    // Makes the grid a child of the parent with the control id: the low
    // seven bits of the style are options, WS_TABSTOP leaves Tab to the
    // dialog and WS_VISIBLE shows it. Opens the grid's settings key.
    bool Create(std::uint32_t style, const QRect& rect, QWidget* parent, int controlId);
    // Ends the window's life before the grid goes: the last hook a derived
    // grid hears (OnDestroyList).
    void DestroyWindow();
    int GetDlgCtrlID() const { return m_controlId; }
    std::uint32_t GetWindowStyle() const { return m_windowStyle; }

    // Rows.
    bool InsertPropertyItem(CPropertyItemBase* item, bool makeVisible = false, bool hidden = false,
                            bool expand = false);
    bool InsertPropertyItemBefore(CPropertyItemBase* item, CPropertyItemBase* before, bool makeVisible = false,
                                  bool hidden = false, bool expand = false);
    bool AddChildItem(CPropertyItemBase* parent, CPropertyItemBase* child, bool makeVisible = false,
                      bool hidden = false, bool expandParent = false);
    bool RemovePropertyItem(CPropertyItemBase* item, bool deleteItem = true);
    virtual void ResetContent();
    bool ShowPropertyItem(CPropertyItemBase* item, bool show, bool makeVisible = false);
    bool Expand(CPropertyItemBase* item, bool makeVisible = false);
    bool ExpandRow(int row, bool makeVisible = false);
    bool Collapse(CPropertyItemBase* item, bool makeVisible = false);
    bool ToggleExpand(CPropertyItemBase* item, bool makeVisible = false);
    int SetCheck(CPropertyItemBase* item, std::int32_t state, bool makeVisible = false);
    bool SelectPropertyItem(CPropertyItemBase* item, bool makeVisible = true, bool expand = false);
    bool SelectRow(int row, bool makeVisible = true, bool expand = false);

    // Queries.
    CPropertyItemBase* GetPropertyItem(int index) const;
    int GetPropertyItemCount() const { return static_cast<int>(m_items.size()); }
    int GetPropertyItemIndex(const CPropertyItemBase* item) const;
    CPropertyItemBase* GetItemAtRow(int row) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    CPropertyItemBase* GetCurrentItem() const { return m_currentItem; }
    int GetCurrentRow() const { return m_currentRow; }
    CPropertyItemBase* GetNextItem();
    void ResetItemIterator() { m_itemIterator = kIteratorEnd; }
    CSettingsKey& GetRegistryKey() { return m_registryKey; }
    CPropertyItemBase* GetHighlightedItem() const { return m_highlightedItem; }
    // The row a drag from a grid of this process carries, while it exists.
    CPropertyItemBase* GetDraggedItem() const;

    // Drawing.
    void SetRedraw(bool redraw);
    bool IsRedrawOn() const { return m_redrawOn; }
    int GetRedrawLockCount() const { return m_redrawLocks; }
    void RedrawPropertyItem(const CPropertyItemBase* item);
    void RedrawRow(int row);
    void SetHighlightedItem(CPropertyItemBase* item);
    COLORREF GetColour(int index) const;
    void SetColour(int index, COLORREF colour);
    COLORREF GetGridBackground() const { return m_gridBackground; }
    void SetGridBackground(COLORREF colour) { m_gridBackground = colour; }
    void SetEmptyText(const std::string& text);
    const std::string& GetEmptyText() const { return m_emptyText; }

    // Editing.
    bool EndEdit(bool commit);
    bool EndItemEdit(CPropertyItemBase* item, bool commit);
    bool BeginItemEdit(CPropertyItemBase* item);
    bool SendCharToItem(CPropertyItemBase* item, int character);
    void RepositionEditor();
    // Not read-only, checked and shown in this grid.
    bool IsEditable(const CPropertyItemBase* item) const;

    // Options and columns.
    void ModifyListStyle(std::uint32_t remove, std::uint32_t add);
    std::uint32_t GetListStyle() const { return m_options; }
    void RecalcColumns();
    int GetColumnWidth(int column) const;
    int GetSavedSplitterPosition() const { return m_savedSplitter; }
    int GetRowHeight() const { return m_rowHeight; }
    int GetTopRow() const;
    int GetRowsBottom() const { return m_rowsBottom; }
    bool IsSplitterDragging() const { return m_splitterDragging; }

    // Geometry in client (viewport) coordinates. The value cell for
    // editing runs from one pixel right of the name column to the row's
    // right, less the button cell of an editable row with a button.
    QRect GetRowRect(int row) const;
    QRect GetExpandCell(int row) const;
    QRect GetNameCell(int row) const;
    QRect GetValueCell(int row) const;
    QRect GetEditValueCell(int row) const;
    QRect GetButtonCell(int row) const;
    QRect GetCheckBoxRect(int row) const;
    QRect GetExpandBoxRect(int row) const;
    CPropertyItemBase* HitTestItem(const QPoint& point, int* part, int* row = nullptr) const;
    // The tool tip for a point: empty unless the name or the value under it
    // was cut off; globalPos gets where the tip shows.
    QString GetToolTipAt(const QPoint& point, QPoint* globalPos) const;
    // Whether the focus is in the grid (or in a shared editor of its rows).
    bool IsGridFocused() const;
    // Whether the focus is in one of the rows' editors: inside the grid or a
    // shared editor, but not on the grid window itself.
    bool IsEditorFocused() const;

    // Drag and drop.
    CPLCDropSource& DropSource() { return m_dropSource; }
    CPLCDropTarget& DropTarget() { return m_dropTarget; }
    // Starts the drag of the current row (the mouse moved far enough with a
    // button held).
    void StartDrag();

    // Takes a row's button into the grid: a child of the grid's client
    // area whose press, release and click reach this grid.
    void AdoptRowButton(CPropertyButton* button);

    // Hooks.
    virtual bool CheckRequiredValues();
    virtual void OnDeleteKeyAt(int row);
    virtual void OnDeleteKey(CPropertyItemBase* item);
    virtual void OnSelectionChanged(CPropertyItemBase* item, bool selected);
    virtual void OnExpandChanged(CPropertyItemBase* item, bool expanded);
    virtual void OnShowChanged(CPropertyItemBase* item, bool shown);
    virtual void OnCheckChanged(CPropertyItemBase* item, std::int32_t state);
    virtual void OnBeginEdit(CPropertyItemBase* item);
    virtual void OnEndEdit(CPropertyItemBase* item);
    virtual bool OnValueChanging(CPropertyItemBase* item, const VARIANT& newValue);
    // A row that carries a second property in its first child: both values
    // change together (by default only the row's own value is asked about).
    virtual bool OnPairedValueChanging(CPropertyItemBase* item, const VARIANT& newValue, const VARIANT& secondValue)
    {
        (void)secondValue;
        return OnValueChanging(item, newValue);
    }
    virtual void OnValueChanged(CPropertyItemBase* item, const VARIANT& value);
    // part 1 the name cell, 2 the value cell with the button cell.
    virtual std::unique_ptr<QPixmap> CreateDragImage(CPropertyItemBase* item, int part, QPoint* hotSpot);
    virtual void DeleteDragImage(std::unique_ptr<QPixmap> image);
    virtual bool OwnsItem(CPropertyItemBase* item);
    virtual void OnInitList();
    virtual void OnDestroyList();
    virtual void PopulateChildren(CPropertyItemBase* item);
    virtual void OnContextMenu(CPropertyItemBase* item, int x, int y);
    virtual bool CanDragItem(CPropertyItemBase* item);
    virtual void OnEndDrag(CPropertyItemBase* item);
    virtual bool GetDragData(CPropertyItemBase* item, QString* format, QByteArray* data, int* allowedEffects);
    virtual bool OnGiveFeedback(int effect);
    virtual void OnDragEnter(const QMimeData* data, std::uint32_t keyState, QString* imageFormat);
    virtual int OnDragOver(CPropertyItemBase* item, const QMimeData* data, std::uint32_t keyState,
                           const QPoint& point);
    virtual void OnDragLeave();
    virtual int OnDropEx(CPropertyItemBase* item, const QMimeData* data, int defaultEffect, int allowedEffects,
                         const QPoint& point);
    virtual bool OnDrop(CPropertyItemBase* item, const QMimeData* data, int effect, const QPoint& point);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class CPropertyItemBase;
    friend class CPLCDropTarget;
    static constexpr std::size_t kIteratorEnd = CPropertyItemBase::kIteratorEnd;

    // Holds one redraw lock for its lifetime.
    class CRedrawLock {
    public:
        explicit CRedrawLock(CPropertyListCtrl& grid) : m_grid(grid) { m_grid.SetRedraw(false); }
        ~CRedrawLock() { m_grid.SetRedraw(true); }
        CRedrawLock(const CRedrawLock&) = delete;
        CRedrawLock& operator=(const CRedrawLock&) = delete;

    private:
        CPropertyListCtrl& m_grid;
    };

    void Initialise();
    void UpdateFontMetrics();
    bool ShownHere(const CPropertyItemBase* item) const;
    bool CanExpandItem(const CPropertyItemBase* item) const;
    void AdoptTree(CPropertyItemBase* item);
    void ReleaseTree(CPropertyItemBase* item);
    void ForgetItem(const CPropertyItemBase* item);
    // Empties the grid's lists and deletes the rows it owns.
    void DropAllItems();
    // The first row and the number of rows of an item's shown children.
    int ShownChildRows(const CPropertyItemBase* item, int* count) const;
    bool InsertTopLevel(CPropertyItemBase* item, std::size_t index, bool makeVisible, bool hidden, bool expand);
    int LastShownRowOf(const CPropertyItemBase* item) const;
    int RowFor(const CPropertyItemBase* item) const;
    void InsertRows(int at, const std::vector<CPropertyItemBase*>& items);
    void EraseRows(int first, int count);
    void Renumber(int from);
    void RetakeCurrentRow();
    void UpdateScrollBars();
    void EnsureVisible(int row);
    void SetExpandColumn(int width);
    void NarrowExpandColumnIfUnused();
    void SetColumnWidths(int name, int value);
    int VisibleRowCount() const;
    // The list's own selection: the row that loses it and the row that
    // gains it tell the grid (current row and item, OnSelectionChanged).
    void SetControlSelection(int row);
    void LoseSelection();
    void GainSelection(int row);
    bool MoveSelection(int row);
    void ToggleCheck(CPropertyItemBase* item);
    bool IsOverSplitter(const QPoint& point) const;
    void WriteSplitterPosition();
    void PostButtonMessage(std::uint32_t message, int row, CPropertyItemBase* item);
    void OnButtonMessage(std::uint32_t message, int row, CPropertyItemBase* item);
    void OnRowButtonMessage(std::uint32_t message, int controlId);
    void OnRowButtonClicked(int controlId);
    void OnAutoExpandTimer();
    static std::uint32_t KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

    // Drawing.
    void DrawItem(QPainter& painter, int row, bool focused);
    void DrawName(QPainter& painter, CPropertyItemBase* item, const QRect& cell, bool focused);
    void DrawValue(QPainter& painter, CPropertyItemBase* item, const QRect& cell, int textRight, bool focused);
    void DrawGridLines(QPainter& painter, int firstRow, int lastRow);
    void DrawEmptyText(QPainter& painter);
    void CellColours(const CPropertyItemBase* item, bool valueCell, bool focused, COLORREF* background,
                     COLORREF* text) const;

    COLORREF m_gridBackground = 0;
    COLORREF m_colours[kColourCount];
    CPLCDropSource m_dropSource;
    CPLCDropTarget m_dropTarget;
    CSettingsKey m_registryKey;
    std::string m_emptyText;
    int m_currentRow = -1;
    CPropertyItemBase* m_currentItem = nullptr;
    CPropertyItemBase* m_highlightedItem = nullptr;
    QByteArray m_draggedToken;
    CPropertyItemBase* m_autoExpandItem = nullptr;
    std::uint32_t m_options = 0;
    bool m_mouseCaptured = false;
    bool m_overSplitter = false;
    bool m_splitterDragging = false;
    bool m_dragCarriesItem = false;
    bool m_buttonPressed = false;
    bool m_redrawOn = true;
    int m_redrawLocks = 0;
    QPoint m_pressPoint;
    int m_savedSplitter = 0;
    int m_rowsBottom = -1;
    CPropertyItemBase::CItemList m_items;
    std::size_t m_itemIterator = kIteratorEnd;

    // The list itself: the item of every row, the column widths, the row
    // height and the window it lives in.
    std::vector<CPropertyItemBase*> m_rows;
    int m_columns[3] = {0, 0, 0};
    int m_rowHeight = 16;
    int m_controlId = 0;
    std::uint32_t m_windowStyle = 0;
    bool m_initialised = false;
    bool m_destroyed = false;
    bool m_endingEdit = false;
    bool m_scrollBarsStale = false;
    bool m_splitterDirty = false;
    // What the button-up does after a press the grid kept for itself.
    enum class ReleaseAction { None, Toggle, Edit };
    ReleaseAction m_releaseAction = ReleaseAction::None;
    QPoint m_lastMousePoint{-1, -1};
    QFont m_boldFont;
    QMetaObject::Connection m_focusConnection;
    QTimer m_autoExpandTimer;
    QTimer m_scrollUpTimer;
    QTimer m_scrollDownTimer;
};
