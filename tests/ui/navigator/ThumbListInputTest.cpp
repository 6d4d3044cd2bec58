// Keys by view mode, Tab, Return, Space and Escape, type-ahead, and the
// mouse: clicks, Control and Shift, the right button, double clicks, group
// buttons and the start of a drag.
#include "TestThumbList.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

namespace {

// Every mouse test goes through here: Click calls Press and Release, and both build their event
// with this helper. The event is sent to the viewport, not to the list, with the point in viewport
// coordinates plus the matching global one. sendEvent delivers it before returning, so a test can
// check the list on the very next line.
void Mouse(CThumbListCtrl& list, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(at), list.viewport()->mapToGlobal(QPointF(at)), button, held, modifiers);
    QApplication::sendEvent(list.viewport(), &event);
}

// The button is passed twice because Qt counts the button that has just gone down among the held
// ones.
void Press(CThumbListCtrl& list, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(list, QEvent::MouseButtonPress, at, button, button, modifiers);
}

// On release the held set is empty, as Qt no longer counts the button that has just come up.
void Release(CThumbListCtrl& list, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(list, QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

void Click(CThumbListCtrl& list, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton)
{
    Press(list, at, modifiers, button);
    Release(list, at, modifiers, button);
}

// The image rectangle is in content coordinates, so it has to be converted for the current scroll
// position before it can serve as a mouse point. The centre of the image keeps the point clear of
// the frame, the label and the spacing. The index must name an existing thumbnail.
QPoint Centre(const CThumbListCtrl& list, int index)
{
    const QRect r = list.GetImageRectAt(index);
    return list.ContentToClient(r.center());
}

// Sends a key press with no text and no release, to the list itself rather than its viewport. A
// letter therefore reaches type-ahead through its key code alone.
void Key(CThumbListCtrl& list, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&list, &event);
}

}  // namespace

TEST(ThumbListKeys, NavigationFollowsTheViewMode)
{
    // One case of the table: a key pressed at index start in the given mode. The target is a
    // function rather than a number, so it can use the column and row counts that the list really
    // reports.
    struct Row {
        int mode;
        int start;
        Qt::Key key;
        // The expected target from the current index c and the layout.
        std::function<int(int c, int columns, int rows)> target;
    };
    // For keys that must not leave the current row or column, or that have no meaning in the mode.
    const auto stays = [](int c, int, int) { return c; };
    const Row rows[] = {
        {TLCV_ROWS, 0, Qt::Key_Right, [](int c, int, int) { return c + 1; }},
        {TLCV_ROWS, 3, Qt::Key_Right, stays},  // the last of its row
        {TLCV_ROWS, 4, Qt::Key_Left, stays},   // the first of its row
        {TLCV_ROWS, 5, Qt::Key_Left, [](int c, int, int) { return c - 1; }},
        {TLCV_ROWS, 1, Qt::Key_Down, [](int c, int columns, int) { return c + columns; }},
        {TLCV_ROWS, 8, Qt::Key_Down, stays},   // the last row
        {TLCV_ROWS, 1, Qt::Key_Up, stays},
        {TLCV_ROWS, 5, Qt::Key_Up, [](int c, int columns, int) { return c - columns; }},
        {TLCV_COLUMNS, 0, Qt::Key_Right, [](int c, int, int rows) { return c + rows; }},
        {TLCV_COLUMNS, 0, Qt::Key_Down, [](int c, int, int) { return c + 1; }},
        {TLCV_COLUMNS, 1, Qt::Key_Down, stays},  // the last of its column (2 rows)
        {TLCV_COLUMNS, 2, Qt::Key_Up, stays},
        {TLCV_COLUMNS, 0, Qt::Key_Left, stays},
        {TLCV_SINGLECOLUMN, 2, Qt::Key_Down, [](int c, int, int) { return c + 1; }},
        {TLCV_SINGLECOLUMN, 2, Qt::Key_Up, [](int c, int, int) { return c - 1; }},
        {TLCV_SINGLECOLUMN, 2, Qt::Key_Left, stays},
        {TLCV_SINGLECOLUMN, 2, Qt::Key_Right, stays},
        {TLCV_SINGLEROW, 2, Qt::Key_Right, [](int c, int, int) { return c + 1; }},
        {TLCV_SINGLEROW, 2, Qt::Key_Left, [](int c, int, int) { return c - 1; }},
        {TLCV_SINGLEROW, 9, Qt::Key_Right, stays},
        {TLCV_SINGLEROW, 2, Qt::Key_Up, stays},
        {TLCV_ROWS, 5, Qt::Key_Home, [](int, int, int) { return 0; }},
        {TLCV_ROWS, 5, Qt::Key_End, [](int, int, int) { return 9; }},
        {TLCV_ROWS, 5, Qt::Key_PageDown, stays},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " from " << row.start << " key " << row.key);
        auto list = MakeList(10, QSize(560, 330));
        list->SetViewMode(row.mode);
        // The start indices in the table hold for these two layouts only: index 1 ends its column
        // when there are 2 rows, and indices 3 and 4 lie on either side of a row break when there
        // are 4 columns. A font that changed the layout stops the test here instead of giving
        // misleading failures.
        if (row.mode == TLCV_COLUMNS) ASSERT_EQ(list->GetRows(), 2);
        if (row.mode == TLCV_ROWS) ASSERT_EQ(list->GetColumns(), 4);
        list->SelectOnly(list->GetThumbnail(row.start), false, true);
        Key(*list, row.key);
        // In row mode, Down from 1 with 4 columns gives 5. In column mode, Right from 0 with 2
        // rows gives 2.
        const int expected = row.target(row.start, list->GetColumns(), list->GetRows());
        EXPECT_EQ(list->GetFocusIndex(), expected);
        // Captions are T plus the index, so comparing the whole list also proves that nothing else
        // is selected.
        EXPECT_EQ(SelectedCaptions(*list), (Strings{"T" + std::to_string(expected)}));
        // The single-selection handler moves the selection the same way.
        auto single = MakeList(10, QSize(560, 330), TLCS_SINGLESEL);
        single->SetViewMode(row.mode);
        single->SelectOnly(single->GetThumbnail(row.start));
        Key(*single, row.key);
        EXPECT_EQ(SelectedCaptions(*single), (Strings{"T" + std::to_string(expected)}));
    }
}

TEST(ThumbListKeys, ShiftExtendsFromTheAnchorAndControlMovesOnlyTheFocus)
{
    auto list = MakeList(10, QSize(560, 330));
    list->SelectOnly(list->GetThumbnail(1), false, true);
    Key(*list, Qt::Key_Right);  // plain: T2, the anchor
    // The focus goes to 3 while the anchor stays at 2, which selects the two between them.
    Key(*list, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2", "T3"}));
    // Down adds the 4 columns to the focus, 3 + 4 = 7, and the range from the anchor becomes 2 to
    // 7, six thumbnails.
    Key(*list, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2", "T3", "T4", "T5", "T6", "T7"}));
    // The focus steps back from 7 to 6, and the six selected thumbnails stay as they are.
    Key(*list, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(list->GetFocusIndex(), 6);
    EXPECT_EQ(list->GetSelectedCount(), 6);
    Key(*list, Qt::Key_Space, Qt::ControlModifier);  // toggles the focus thumbnail
    EXPECT_EQ(list->GetSelectedCount(), 5);
    EXPECT_FALSE(list->GetThumbnail(6)->IsSelected());
    // A range from the old anchor would run from T2 to T6. The lone T6 fits an anchor that the
    // Control+Space before it has moved to 6.
    Key(*list, Qt::Key_Space, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T6"}));
    Key(*list, Qt::Key_Escape);
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST(ThumbListKeys, TabReturnAndEscapeWithAndWithoutTabStop)
{
    auto list = MakeList(3, QSize(560, 330));
    // HandleKey is called directly here because its result tells whether the list used the key,
    // which the Key helper doesn't pass on. The first Tab already lands on 1, so the focus counts
    // as being on 0 at the start.
    EXPECT_TRUE(list->HandleKey(TLC_VK_TAB, false, false));
    EXPECT_EQ(list->GetFocusIndex(), 1);
    EXPECT_TRUE(list->HandleKey(TLC_VK_TAB, false, false));
    EXPECT_TRUE(list->HandleKey(TLC_VK_TAB, false, false));  // wraps to the first
    EXPECT_EQ(list->GetFocusIndex(), 0);
    EXPECT_TRUE(list->HandleKey(TLC_VK_TAB, true, false));   // back: the last
    EXPECT_EQ(list->GetFocusIndex(), 2);
    EXPECT_TRUE(list->HandleKey(TLC_VK_RETURN, false, false));
    ASSERT_EQ(list->activated.size(), 1u);
    EXPECT_EQ(list->activated[0]->GetCaption(), "T2");

    // With the tab stop style the list leaves Tab, Return and Escape unused. Space still works and
    // selects T0, since none of the refused keys has moved the focus.
    auto dialog = MakeList(3, QSize(560, 330), TLC_WS_TABSTOP);
    EXPECT_FALSE(dialog->HandleKey(TLC_VK_TAB, false, false));
    EXPECT_FALSE(dialog->HandleKey(TLC_VK_RETURN, false, false));
    EXPECT_FALSE(dialog->HandleKey(TLC_VK_ESCAPE, false, false));
    EXPECT_TRUE(dialog->HandleKey(TLC_VK_SPACE, false, false));
    EXPECT_EQ(SelectedCaptions(*dialog), (Strings{"T0"}));

    // Home and End count as used even with nothing to go to. The letter is refused because the
    // list was made without the type-ahead style.
    auto empty = MakeList(0);
    EXPECT_TRUE(empty->HandleKey(TLC_VK_HOME, false, false));
    EXPECT_TRUE(empty->HandleKey(TLC_VK_END, false, false));
    EXPECT_FALSE(empty->HandleKey('A', false, false));  // no type-ahead
}

TEST(ThumbListKeys, TypeAheadGrowsThePrefixCyclesARepeatedLetterAndBeepsOnAMiss)
{
    auto list = MakeList(0, QSize(560, 330), TLCS_TYPEAHEAD);
    for (const char* caption : {"Apple", "Avocado", "Banana", "Blueberry", "Cherry", "apricot"})
        list->AddThumbnail(new CTestThumbnail(caption));
    // Returns the selection after the key, so each expectation below reads as one keystroke and
    // its result.
    auto typed = [&](Qt::Key key) {
        Key(*list, key);
        return SelectedCaptions(*list);
    };
    EXPECT_EQ(typed(Qt::Key_A), (Strings{"Apple"}));
    EXPECT_TRUE(list->timer->running);
    EXPECT_EQ(list->timer->interval, CThumbListCtrl::kTypeAheadDelay);
    // A repeated letter steps to the next caption with that initial instead of searching for "AA",
    // which is why the buffer still holds a single "A" after four presses. The lower-case
    // "apricot" takes part, so case is ignored.
    EXPECT_EQ(typed(Qt::Key_A), (Strings{"Avocado"}));
    EXPECT_EQ(typed(Qt::Key_A), (Strings{"apricot"}));
    EXPECT_EQ(typed(Qt::Key_A), (Strings{"Apple"}));  // round again
    EXPECT_EQ(list->GetTypeAheadBuffer(), "A");
    // The test timer is fired by hand, so no real time has to pass. Expiry empties the buffer;
    // otherwise the next B would be added to the "A".
    list->timer->Fire();
    EXPECT_EQ(list->GetTypeAheadBuffer(), "");
    EXPECT_FALSE(list->timer->running);
    EXPECT_EQ(typed(Qt::Key_B), (Strings{"Banana"}));
    EXPECT_EQ(typed(Qt::Key_L), (Strings{"Blueberry"}));  // "BL"
    EXPECT_EQ(list->GetTypeAheadBuffer(), "BL");
    EXPECT_EQ(list->beeps, 0);
    // A miss leaves the selection on the last match and beeps once, and the timer goes on running,
    // so the typed text still expires.
    EXPECT_EQ(typed(Qt::Key_Z), (Strings{"Blueberry"}));  // "BLZ": no match
    EXPECT_EQ(list->beeps, 1);
    EXPECT_TRUE(list->timer->running);
    // Taken after the miss, so that the C below must account for exactly one further start.
    const int starts = list->timer->starts;
    list->timer->Fire();
    EXPECT_EQ(typed(Qt::Key_C), (Strings{"Cherry"}));
    EXPECT_EQ(list->timer->starts, starts + 1);
}

TEST(ThumbListMouse, ClicksSelectAtPressOrAtReleaseOnASelectedThumbnail)
{
    auto list = MakeList(6, QSize(560, 330));
    // An unselected thumbnail is selected by the press alone; the checks run before the release is
    // sent.
    Press(*list, Centre(*list, 2));
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2"}));
    EXPECT_EQ(list->GetFocusIndex(), 2);
    Release(*list, Centre(*list, 2));
    // Shift extends from the anchor; Control toggles at release.
    Click(*list, Centre(*list, 4), Qt::ShiftModifier);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2", "T3", "T4"}));
    // The press on a selected thumbnail leaves all three selected, and it is the release that
    // reduces them to T3.
    Press(*list, Centre(*list, 3));  // selected: nothing yet
    EXPECT_EQ(list->GetSelectedCount(), 3);
    Release(*list, Centre(*list, 3));
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T3"}));
    // T5 was not selected and is added; the next Control click finds T3 selected and takes it out.
    Click(*list, Centre(*list, 5), Qt::ControlModifier);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T3", "T5"}));
    Click(*list, Centre(*list, 3), Qt::ControlModifier);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T5"}));
    // Empty space clears the selection and the anchor.
    Click(*list, QPoint(list->GetClientRect().width() - 2, list->GetClientRect().height() - 2));
    EXPECT_EQ(list->GetSelectedCount(), 0);
    EXPECT_EQ(list->GetAnchorThumbnail(), nullptr);
}

TEST(ThumbListMouse, RightButtonSelectsLikeTheLeftButOnlyReportsTheClick)
{
    auto list = MakeList(4, QSize(560, 330));
    list->SelectAll();
    // A right click on a thumbnail that is already selected keeps the whole selection, here all
    // four, and reports the thumbnail under the pointer.
    Click(*list, Centre(*list, 1), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(list->GetSelectedCount(), 4);
    EXPECT_EQ(list->rightClicks, 1);
    EXPECT_EQ(list->rightClicked, list->GetThumbnail(1));
    list->ClearSelection();
    // Something other than the target is selected first, to show that a right press on an
    // unselected thumbnail replaces the selection.
    list->SelectThumbnail(list->GetThumbnail(0), true);
    Press(*list, Centre(*list, 2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2"}));
    Release(*list, Centre(*list, 2), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(list->rightClicks, 2);

    // The right button never opens or closes a group.
    CTestThumbnail* group = MakeGroup("G", 2, "g");
    list->AddThumbnail(group);
    // grab() renders the list at once, so the new group has been laid out and painted before its
    // button rectangle is read.
    list->grab();
    const QRect button = group->GetGroupButtonRect();
    const QPoint onButton = list->ContentToClient(button.center());
    Click(*list, onButton, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(group->IsExpanded());
    Click(*list, onButton);
    EXPECT_TRUE(group->IsExpanded());
    // Expanding changes the cells, so the list is rendered again. The button that closes the group
    // now belongs to its first child.
    list->grab();
    const QPoint collapse = list->ContentToClient(group->GetChild(0)->GetGroupButtonRect().center());
    Click(*list, collapse);
    EXPECT_FALSE(group->IsExpanded());
}

TEST(ThumbListMouse, DoubleClickActivatesTheSelection)
{
    auto list = MakeList(3, QSize(560, 330));
    const QPoint at = Centre(*list, 1);
    Press(*list, at);
    Release(*list, at);
    // Qt sends a double click as press, release, double click, release, with no second press.
    // Exactly one activation means that the plain click before it and the last release add none.
    Mouse(*list, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(*list, at);
    ASSERT_EQ(list->activated.size(), 1u);
    EXPECT_EQ(list->activated[0], list->GetThumbnail(1));
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T1"}));
}

TEST(ThumbListMouse, DragStartsPastTheThresholdOverAThumbnailOnly)
{
    auto list = MakeList(4, QSize(560, 330), TLCS_DRAGSOURCE);
    int drags = 0;
    list->DropSource().SetDragLoop([&](QDrag&, Qt::DropActions) {
        ++drags;
        return Qt::IgnoreAction;
    });
    const QPoint start = Centre(*list, 0);
    Press(*list, start);
    // Moving 3 pixels on both axes makes a sum of 6 and a straight distance of about 4.2, yet
    // starts nothing, while 4 pixels on one axis is enough below. The threshold is thus held
    // against each axis separately.
    Mouse(*list, QEvent::MouseMove, start + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 0);
    Mouse(*list, QEvent::MouseMove, start + QPoint(4, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 1);
    // The end of the drag is reported even though the loop answered with IgnoreAction.
    EXPECT_EQ(list->endDrags, 1);
    Release(*list, start + QPoint(4, 0));

    // Past the threshold but over the spacing between cells: nothing.
    Press(*list, start);
    // The first image spans 14 to 113, so right() + 8 is 121. The frame ends at 119 and the next
    // cell begins at 123, which puts the point in the 3-pixel spacing.
    const QRect image = list->GetImageRectAt(0);
    Mouse(*list, QEvent::MouseMove, list->ContentToClient(QPoint(image.right() + 8, image.center().y())),
          Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags, 1);
    Release(*list, start);

    // A list that refuses the drag only moves selection and focus.
    list->allowDrag = false;
    list->ClearSelection();
    Press(*list, Centre(*list, 1), Qt::ControlModifier);
    Mouse(*list, QEvent::MouseMove, Centre(*list, 2), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(list->GetFocusIndex(), 2);
    // The button went down on T1, but the selection ends on T2: with the drag refused, it follows
    // the pointer as the focus does.
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2"}));
}
