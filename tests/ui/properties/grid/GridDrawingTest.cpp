// The grid's drawing, probed in the pixels of the painted grid: expand
// boxes, check boxes and ticks, bold names, grid lines, the colour that
// each state of a row takes, row colour overrides, the text of an empty
// grid, the row button that follows the focus and the tool tips of texts
// that were cut off.
#include "GridTestSupport.h"

#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GridTest;

namespace {

// Sets up rows, has the grid painted and checks single pixels at places taken from the grid's own
// cell and box rectangles, so the checks move with the layout. Expected colours come from the
// application's palette through Role, or from colours the test has set itself. Focus changes what
// is drawn, so the fixture puts a line edit beside the grid and FocusGrid moves the focus between
// the two. The scrolling test reads the screen instead of asking for a new drawing, because it
// compares what scrolling left there with a full repaint, and it counts drawn rows through
// CCountedRow.
QColor Role(QPalette::ColorRole role, QPalette::ColorGroup group = QPalette::Active)
{
    // As the screen shows it: eight bits a channel.
    return QColor(QGuiApplication::palette().color(group, role).rgb());
}

class GridDrawingTest : public ::testing::Test {
protected:
    GridDrawingTest()
    {
        // Made before the window is shown, since a child added to a visible Qt window stays hidden
        // until it is shown itself. The window owns it as its parent.
        other = new QLineEdit(window.window.get());
        other->setGeometry(310, 10, 80, 20);
        window.Show();
    }
    void FocusGrid(bool onGrid)
    {
        if (onGrid) grid->setFocus(Qt::OtherFocusReason);
        else other->setFocus(Qt::OtherFocusReason);
        // Lets the focus events arrive, so that the next drawing already sees the new state.
        Settle();
    }
    CTestWindow window;
    CRecordingGrid* grid = window.AddGrid(0, QRect(0, 0, 300, 200));
    QLineEdit* other = nullptr;
};

// The pixels of a rectangle that are not the given colour.
int CountOther(const QImage& image, const QRect& r, const QColor& background)
{
    // QRect's right and bottom are the last pixels inside, so the loops run up to and including
    // them; with < they would miss a column and a row.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Pixel(image, x, y) != background) ++n;
    return n;
}

// A row that counts how often its value cell is drawn.
class CCountedRow : public CPropertyItemBase {
public:
    // Rows share one counter, which belongs to the test.
    CCountedRow(const std::string& name, int* draws) : CPropertyItemBase(name, VT_BSTR, 0), m_draws(draws) {}
    bool CustomDraw(QPainter&, const QRect&) override
    {
        ++*m_draws;
        // False leaves the drawing to the grid, so the row is counted and still looks like any
        // other.
        return false;
    }

private:
    int* m_draws;
};

// The viewport as the window on the screen shows it.
QImage OnScreen(CPropertyListCtrl& grid)
{
    // Pending paints are carried out first. Reading the screen afterwards draws nothing, so it
    // does not disturb the count of drawn rows.
    Settle();
    // The capture is of the whole window, so the viewport's corner is needed in the window's
    // coordinates.
    const QPoint at = grid.viewport()->mapTo(grid.window(), QPoint(0, 0));
    return grid.screen()
        ->grabWindow(grid.window()->winId(), at.x(), at.y(), grid.viewport()->width(), grid.viewport()->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST_F(GridDrawingTest, TheExpandBoxShowsPlusWhileCollapsedAndMinusWhileExpanded)
{
    auto* category = new CPropertyCategory("Category", 0);
    grid->AddChildItem(category, new CPropertyItemBase("child", VT_I4, 0));
    grid->InsertPropertyItem(category);
    const QColor grey(141, 141, 141), black(0, 0, 0), background = Role(QPalette::Window);
    // Collapsed comes first because that is how the category starts; the second pass expands the
    // same row.
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "expanded" : "collapsed");
        if (expanded) grid->Expand(category);
        const QImage image = Grab(*grid);
        const QRect box = grid->GetExpandBoxRect(0);
        EXPECT_EQ(box.size(), QSize(9, 9));
        // In a box 9 pixels wide the frame runs from offset 0 to 8, so these two checks hit
        // opposite corners and offset 1 is already inside.
        EXPECT_EQ(Pixel(image, box.left(), box.top()), grey);
        EXPECT_EQ(Pixel(image, box.left() + 8, box.top() + 8), grey);
        EXPECT_EQ(Pixel(image, box.left() + 1, box.top() + 1), background);
        // The minus, from 2 pixels inside the left edge to 2 inside the right.
        EXPECT_EQ(Pixel(image, box.left() + 2, box.top() + 4), black);
        EXPECT_EQ(Pixel(image, box.left() + 6, box.top() + 4), black);
        // The minus covers offsets 2 to 6; offset 7 is the gap before the frame.
        EXPECT_EQ(Pixel(image, box.left() + 7, box.top() + 4), background);
        // The upright of the plus.
        EXPECT_EQ(Pixel(image, box.left() + 4, box.top() + 2), expanded ? background : black);
        EXPECT_EQ(Pixel(image, box.left() + 4, box.top() + 6), expanded ? background : black);
    }
    // A row without children has none.
    const QRect childBox = grid->GetExpandBoxRect(1);
    // Row 1, the child, is there because the last pass left the category open. Its box rectangle
    // can still be asked for, but no frame may be drawn in it.
    EXPECT_EQ(Pixel(Grab(*grid), childBox.left(), childBox.top()), background);
}

TEST_F(GridDrawingTest, CheckBoxesDrawTheirTickByStateAndGreyForMixedChildren)
{
    struct Case {
        const char* what;
        // The row's own check state: 0 unchecked, 1 checked, 2 partly checked.
        std::int32_t parent;
        std::vector<std::int32_t> children;
        QColor tick;
    };
    const QColor black(0, 0, 0);
    // Where the children differ the tick is grey whatever the parent's own state is; where they
    // agree the parent's state decides. An unchecked box shows the window colour at the place of
    // the tick.
    const std::vector<Case> cases = {
        {"checked", 1, {}, black},
        {"unchecked", 0, {}, Role(QPalette::Window)},
        {"partly checked", 2, {}, Role(QPalette::Dark)},
        {"children alike", 1, {1, 1}, black},
        {"mixed children, parent checked", 1, {1, 0}, Role(QPalette::Dark)},
        {"mixed children, parent unchecked", 0, {1, 0}, Role(QPalette::Dark)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->ResetContent();
        auto* row = new CPropertyCategory("row", 0);
        row->SetCheckBox(true);
        for (std::int32_t state : c.children) {
            auto* child = new CPropertyItemBase("child", VT_I4, 0);
            child->SetCheck(state);
            grid->AddChildItem(row, child);
        }
        // Set after the children are in place, so that the state asked for is the last one
        // written.
        row->SetCheck(c.parent);
        grid->InsertPropertyItem(row);
        const QImage image = Grab(*grid);
        const QRect box = grid->GetCheckBoxRect(0);
        // The right and bottom values lie one past the box, which is 13 pixels wide and 12 high;
        // its last pixel is therefore r - 1, b - 1.
        const int l = box.left(), t = box.top(), r = l + 13, b = t + 12;
        // Two pixels stay free between the box and the end of the name cell: a cell over columns 0
        // to 99 has a box that ends at column 97.
        EXPECT_EQ(box.right() + 1, grid->GetNameCell(0).left() + grid->GetNameCell(0).width() - 2);
        EXPECT_EQ(Pixel(image, l, t), Role(QPalette::Dark));
        EXPECT_EQ(Pixel(image, r - 1, b - 1), Role(QPalette::Dark));
        // One pixel in from the dark frame, on the light lines inside it, again at two opposite
        // corners.
        EXPECT_EQ(Pixel(image, l + 1, b - 2), Role(QPalette::Light));
        EXPECT_EQ(Pixel(image, r - 2, t + 1), Role(QPalette::Light));
        // The tick's lowest point, on each of its three strokes.
        for (int d = 0; d < 3; ++d) EXPECT_EQ(Pixel(image, l + 5, b - 5 + d), c.tick) << d;
    }
}

TEST_F(GridDrawingTest, BoldNamesUseMoreInkAndGridLinesSeparateTheCells)
{
    auto* plain = new CPropertyItemBase("Abcdefgh", VT_I4, 0);
    auto* bold = new CPropertyItemBase("Abcdefgh", VT_I4, 0);
    bold->SetBold(true);
    auto* category = new CPropertyCategory("Heading", 0);
    grid->InsertPropertyItem(plain);
    grid->InsertPropertyItem(bold);
    grid->InsertPropertyItem(category);
    const QImage image = Grab(*grid);
    const QColor background = Role(QPalette::Window);
    const int h = grid->GetRowHeight();
    // Trimmed on all sides to keep the grid lines out of the count.
    const QRect plainText = grid->GetNameCell(0).adjusted(1, 1, -2, -2);
    const QRect boldText = grid->GetNameCell(1).adjusted(1, 1, -2, -2);
    // Both rows have the same name, so only the bold font can account for more ink.
    EXPECT_GT(CountOther(image, boldText, background), CountOther(image, plainText, background));

    const QColor line = Role(QPalette::Light);
    // The line stands where the first two columns end: column 0 comes before the names and column
    // 1 holds them.
    const int boundary = grid->GetColumnWidth(0) + grid->GetColumnWidth(1);
    EXPECT_EQ(Pixel(image, boundary, 2), line);
    // Each row's last pixel line is its grid line: h - 1 for row 0 and 2h - 1 for row 1.
    EXPECT_EQ(Pixel(image, 3, h - 1), line);
    EXPECT_EQ(Pixel(image, 3, 2 * h - 1), line);
    // A category has no line between the name and the value.
    EXPECT_NE(Pixel(image, boundary, 2 * h + 2), line);
    // The lines are part of the row height, so three rows end at exactly 3h.
    EXPECT_EQ(grid->GetRowsBottom(), 3 * h);
}

TEST_F(GridDrawingTest, EachStateOfARowTakesItsColoursFromTheTable)
{
    // Every entry of the table a colour of its own, so that the probed
    // background tells which entry was used.
    for (int i = 0; i < CPropertyListCtrl::kColourCount; ++i)
        grid->SetColour(i, MakeColorRef(3 * i, 255 - 2 * i, (7 * i) % 256));
    // Reads the colour back from the grid. Entry 6, for one, was set to red 18, green 243, blue
    // 42, which no other entry shares.
    const auto entry = [this](int i) { return ToQColor(grid->GetColour(i)); };
    grid->ModifyListStyle(0, CPropertyListCtrl::kSelectionWithoutFocus);
    struct Case {
        const char* what;
        bool category, disabled, readOnly, required, selected, focused, highlighted, withoutFocusOption;
        // The table entries expected as the backgrounds of the two cells; -1 means that the value
        // cell is not probed.
        int name, value;
    };
    // Within a group of entries, selection adds 2 and selection without focus adds 4: names go 6,
    // 8, 10, values 24, 26, 28 and categories 0, 2, 4. Read-only changes the value cell only (36,
    // or 40 without focus), an empty required row the name only (18). Highlighting puts 42 in both
    // cells, even over a focused selection.
    const std::vector<Case> cases = {
        {"normal", false, false, false, false, false, true, false, true, 6, 24},
        {"disabled", false, true, false, false, false, true, false, true, 12, 30},
        {"read-only", false, false, true, false, false, true, false, true, 6, 36},
        {"required and empty", false, false, false, true, false, true, false, true, 18, 24},
        {"selected", false, false, false, false, true, true, false, true, 8, 26},
        {"selected without focus", false, false, false, false, true, false, false, true, 10, 28},
        {"selected without focus, option off", false, false, false, false, true, false, false, false, 6, 24},
        {"disabled and selected", false, true, false, false, true, true, false, true, 14, 32},
        {"read-only, selected without focus", false, false, true, false, true, false, false, true, 10, 40},
        {"highlighted", false, false, false, false, true, true, true, true, 42, 42},
        {"category", true, false, false, false, false, true, false, true, 0, -1},
        {"category selected", true, false, false, false, true, true, false, true, 2, -1},
        {"category selected without focus", true, false, false, false, true, false, false, true, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid->ResetContent();
        // The first argument takes styles away and the second adds them, so each case sets the
        // option afresh whatever the one before left.
        grid->ModifyListStyle(c.withoutFocusOption ? 0 : CPropertyListCtrl::kSelectionWithoutFocus,
                              c.withoutFocusOption ? CPropertyListCtrl::kSelectionWithoutFocus : 0);
        CPropertyItemBase* row = c.category ? static_cast<CPropertyItemBase*>(new CPropertyCategory("row", 0))
                                            : new CPropertyItemBase("row", VT_BSTR, 0);
        // A required row is left without a value, because entry 18 is for one that is still empty.
        if (!c.category && !c.required) {
            VARIANT v = VARIANT::Bstr("value");
            row->SetValue(v);
        }
        row->SetRequired(c.required);
        row->SetReadOnly(c.readOnly);
        // Clearing its check is what disables a row here; no check box is needed for it.
        if (c.disabled) row->SetCheck(0);
        grid->InsertPropertyItem(row);
        if (c.selected) grid->SelectPropertyItem(row);
        // After the selection, so that the highlight is tested against a row that is also
        // selected.
        if (c.highlighted) grid->SetHighlightedItem(row);
        FocusGrid(c.focused);
        const QImage image = Grab(*grid);
        const QRect name = grid->GetNameCell(0);
        // Two pixels in from the corner, where the background shows without grid line or letters.
        EXPECT_EQ(Pixel(image, name.left() + 2, name.top() + 2), entry(c.name));
        if (c.value >= 0) {
            const QRect value = grid->GetValueCell(0);
            EXPECT_EQ(Pixel(image, value.left() + 2, value.top() + 2), entry(c.value));
        }
    }
}

TEST_F(GridDrawingTest, ARowsOwnColoursReplaceTheTableEntryByEntry)
{
    auto* row = new CPropertyItemBase("row", VT_I4, 0);
    const COLORREF own = MakeColorRef(10, 20, 30);
    // Replaces one entry for this row; kNoColour leaves the other colour of the call as it was.
    row->SetColourOverride(CPropertyItemBase::ValueNormal, own, kNoColour);
    row->SetColourOverride(CPropertyItemBase::NameSelected, MakeColorRef(40, 50, 60), kNoColour);
    grid->InsertPropertyItem(row);
    FocusGrid(true);
    QImage image = Grab(*grid);
    // Unselected, the row uses its own value colour. The name keeps the palette's, since its
    // override is for the selected state only.
    EXPECT_EQ(Pixel(image, grid->GetValueCell(0).left() + 2, 2), ToQColor(own));
    EXPECT_EQ(Pixel(image, grid->GetNameCell(0).left() + 2, 2), Role(QPalette::Window));
    grid->SelectPropertyItem(row);
    image = Grab(*grid);
    // Selected, the two swap: the name takes its own colour, and the value falls back to the
    // palette's highlight because ValueNormal no longer applies.
    EXPECT_EQ(Pixel(image, grid->GetNameCell(0).left() + 2, 2), QColor(40, 50, 60));
    EXPECT_EQ(Pixel(image, grid->GetValueCell(0).left() + 2, 2), Role(QPalette::Highlight));
}

TEST_F(GridDrawingTest, AnEmptyGridCentresItsTextOrShowsNothing)
{
    const QColor background = Role(QPalette::Window);
    QImage image = Grab(*grid);
    // Without an empty text there must be no stray line or box anywhere in the view.
    EXPECT_EQ(CountOther(image, image.rect(), background), 0);
    grid->SetEmptyText("There are no properties to show.");
    image = Grab(*grid);
    // Grows into the smallest rectangle around the pixels that are not background.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) != background) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // A few pixels of leeway, because the ink of the letters is not centred exactly within the
    // line that is centred.
    EXPECT_NEAR(ink.center().x(), image.width() / 2, 3);
    EXPECT_NEAR(ink.center().y(), image.height() / 2, 4);
}

TEST_F(GridDrawingTest, TheSelectedRowsButtonShowsOnlyWhileTheGridHasTheFocus)
{
    auto* row = new CEditingRow("row", VT_I4, 0);
    row->SetHasButton(true);
    grid->InsertPropertyItem(new CPropertyItemBase("first", VT_I4, 0));
    grid->InsertPropertyItem(row);
    grid->SelectPropertyItem(row);
    FocusGrid(true);
    // The button is made and shown by the drawing, so each check of it follows a Grab.
    Grab(*grid);
    ASSERT_NE(row->GetButton(), nullptr);
    EXPECT_TRUE(row->IsButtonShown());
    EXPECT_EQ(row->GetButton()->geometry(), grid->GetButtonCell(1));
    EXPECT_EQ(row->GetButton()->GetGlyph(), CPropertyButton::kGlyphDots);
    // The row stays selected while the focus goes to the line edit, so the lost focus alone has to
    // hide the button.
    FocusGrid(false);
    Grab(*grid);
    EXPECT_FALSE(row->IsButtonShown());
    FocusGrid(true);
    Grab(*grid);
    EXPECT_TRUE(row->IsButtonShown());
    // Leaving the row hides it.
    grid->SelectRow(0);
    Grab(*grid);
    EXPECT_FALSE(row->IsButtonShown());
}

TEST_F(GridDrawingTest, ScrollingByRowsDrawsOnlyTheRowsScrolledIn)
{
    int draws = 0;
    for (int i = 0; i < 60; ++i) {
        auto* row = new CCountedRow("row " + std::to_string(i), &draws);
        // Each row gets its own text, so that a row left in the wrong place shows up in the
        // comparison of pixels.
        VARIANT v = VARIANT::Bstr("value " + std::to_string(i * 7));
        row->SetValue(v);
        grid->InsertPropertyItem(row);
    }
    Settle();
    // Whole rows that fit in the view; a row cut by the bottom edge is not counted.
    const int visible = grid->viewport()->height() / grid->GetRowRect(0).height();
    ASSERT_GT(visible, 5);
    QScrollBar* bar = grid->verticalScrollBar();
    // From 0 the bar goes to 1, 3, 2, 5 and 3, so both directions occur and no step is cut short
    // at the top.
    for (const int step : {1, 2, -1, 3, -2}) {
        SCOPED_TRACE(step);
        // Reset right before the scroll, to leave out the drawings of the set-up and of the
        // repaint that ends each pass.
        draws = 0;
        bar->setValue(bar->value() + step);
        const QImage scrolled = OnScreen(*grid);
        ASSERT_FALSE(scrolled.isNull());
        // A capture of one plain colour would equal another such capture, so there has to be real
        // content before the two are compared.
        EXPECT_GT(CountOther(scrolled, scrolled.rect(), QColor(scrolled.pixel(0, 0))), 500) << "rows on the screen";
        // The rows scrolled in, and the row cut by the bottom edge.
        EXPECT_LE(draws, std::abs(step) + 1);
        // At least the rows that came in must be drawn: a step of 3 allows 3 or 4 drawings.
        EXPECT_GE(draws, std::abs(step));
        // The same pixels as a whole new drawing.
        grid->viewport()->repaint();
        EXPECT_TRUE(OnScreen(*grid) == scrolled);
    }
    // A page or more draws the whole view.
    draws = 0;
    // Further than one view, so no row on the screen can be kept.
    bar->setValue(bar->value() + visible + 2);
    Settle();
    EXPECT_GE(draws, visible);
}

TEST_F(GridDrawingTest, OnlyTextsThatWereCutOffHaveToolTips)
{
    // The <b> at the end is part of the name, there to show that the tip treats it as text.
    auto* longName = new CPropertyItemBase("A property name far too long for its column <b>", VT_BSTR, 0);
    longName->SetBold(true);
    auto* shortName = new CPropertyItemBase("Short", VT_BSTR, 0);
    VARIANT longValue = VARIANT::Bstr("a value text that is much too long to be shown in the value column");
    shortName->SetValue(longValue);
    auto* ownTip = new CPropertyItemBase("Own", VT_BSTR, 0);
    VARIANT v = longValue;
    ownTip->SetValue(v);
    // A tip set by the caller is markup and is passed on as it is, unlike names, which are
    // escaped.
    ownTip->SetToolTipText("<i>tip</i>");
    grid->InsertPropertyItem(longName);
    grid->InsertPropertyItem(shortName);
    grid->InsertPropertyItem(ownTip);
    // Whether a text was cut is known only after it has been fitted to its cell, so the grid is
    // drawn before the flags and tips are read.
    Grab(*grid);
    EXPECT_TRUE(longName->IsNameTruncated());
    EXPECT_FALSE(shortName->IsNameTruncated());
    EXPECT_TRUE(shortName->IsValueTruncated());
    const auto tipAt = [this](const QRect& cell) { return grid->GetToolTipAt(cell.center(), nullptr); };
    const QString nameTip = tipAt(grid->GetNameCell(0));
    // The outer tags come from the row being bold, while the name's own <b> appears escaped as
    // &lt;b&gt;.
    EXPECT_TRUE(nameTip.contains(QStringLiteral("<b>A property name far too long for its column &lt;b&gt;</b>")))
        << nameTip.toStdString();
    // A name that fits has no tip, even though the value in the same row has one.
    EXPECT_TRUE(tipAt(grid->GetNameCell(1)).isEmpty());
    EXPECT_TRUE(tipAt(grid->GetValueCell(1)).contains(QStringLiteral("much too long")));
    EXPECT_TRUE(tipAt(grid->GetValueCell(2)).contains(QStringLiteral("<i>tip</i>")));
    // This row was given no value, so there is nothing that could have been cut.
    EXPECT_TRUE(tipAt(grid->GetValueCell(0)).isEmpty());
    // The tip shows under the cell.
    QPoint where;
    grid->GetToolTipAt(grid->GetNameCell(0).center(), &where);
    // The bottom of a QRect is its last pixel line, so one more is the first line below the cell;
    // the place is given in screen coordinates.
    EXPECT_EQ(where, grid->viewport()->mapToGlobal(grid->GetNameCell(0).bottomLeft() + QPoint(0, 1)));
}

TEST_F(GridDrawingTest, RowsAreAsHighAsTheFontWithItsLeadingAndFourPixels)
{
    // Two sizes, to show that the height follows each setFont and is not fixed when the grid is
    // made.
    for (int size : {9, 20}) {
        QFont font = grid->font();
        font.setPixelSize(size);
        grid->setFont(font);
        const QFontMetrics metrics(font);
        // Some fonts report a negative leading, which counts as 0: a height of 23 with a leading
        // of -1 gives a row of 27 pixels, not 26.
        EXPECT_EQ(grid->GetRowHeight(), metrics.height() + std::max(0, metrics.leading()) + 4) << size;
    }
}
