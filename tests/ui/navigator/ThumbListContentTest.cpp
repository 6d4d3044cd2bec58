// Adding, inserting, removing, moving, selecting, focusing and groups.
#include "TestThumbList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

// Checks the list's bookkeeping: after each change the display order, the indexes, the selection
// map, the focus and the group buttons must still agree. Most checks compare captions, which show
// order and membership in one line. The selection is keyed by display index, so inserting,
// removing, moving, expanding and collapsing all have to re-key it. Ownership is followed with a
// death counter, and reports to the outside with signal spies and the list's hook log. A list
// without special styles already has its first thumbnail focused when a test starts.
TEST(ThumbListContent, FirstThumbnailTakesTheFocusSilentlyInAMultipleSelectionList)
{
    struct Row {
        std::uint32_t style;
        bool focused;
    };
    for (const Row& row : {Row{0, true}, Row{TLCS_SINGLESEL, false}, Row{TLCS_NOSELECTION, false}}) {
        SCOPED_TRACE(row.style);
        auto list = MakeList(0, QSize(300, 300), row.style);
        // Connected before the first add, so a signal sent for the automatic focus would be
        // counted.
        QSignalSpy focus(list.get(), &CThumbListCtrl::FocusChanged);
        auto* first = new CTestThumbnail("A");
        ASSERT_TRUE(list->AddThumbnail(first));
        list->AddThumbnail(new CTestThumbnail("B"));
        EXPECT_EQ(list->GetFocusThumbnail(), row.focused ? first : nullptr);
        EXPECT_EQ(first->IsFocused(), row.focused);
        EXPECT_EQ(focus.count(), 0);
        EXPECT_TRUE(list->log.empty());
    }
}

TEST(ThumbListContent, BadInputFailsAndChangesNothing)
{
    auto list = MakeList(3);
    // Lives on the stack, so the list must not take it: it would later delete an object that was
    // not made with new.
    CTestThumbnail stranger("X");
    EXPECT_FALSE(list->AddThumbnail(nullptr));
    EXPECT_FALSE(list->AddThumbnail(list->GetThumbnail(0)));  // already in the list
    EXPECT_FALSE(list->InsertThumbnail(nullptr, list->GetThumbnail(0)));
    // With three thumbnails the insert positions are 0 to 2. Index 3, just past the end, is
    // refused; appending is left to AddThumbnail.
    EXPECT_FALSE(list->InsertThumbnailAt(&stranger, 3));
    EXPECT_FALSE(list->InsertThumbnailAt(&stranger, -1));
    EXPECT_FALSE(list->RemoveThumbnail(nullptr));
    EXPECT_FALSE(list->RemoveThumbnail(&stranger));
    EXPECT_FALSE(list->RemoveThumbnailAt(3));
    EXPECT_EQ(list->DetachThumbnailAt(-1), nullptr);
    EXPECT_FALSE(list->SelectThumbnail(&stranger, true));
    EXPECT_FALSE(list->SelectThumbnail(nullptr, true));
    EXPECT_FALSE(list->MoveThumbnail(3, 0));
    EXPECT_FALSE(list->MoveThumbnail(0, 4));
    EXPECT_FALSE(list->MoveThumbnail(-1, 0));
    EXPECT_FALSE(list->ExpandGroup(list->GetThumbnail(0)));  // no children
    EXPECT_FALSE(list->CollapseGroup(list->GetThumbnail(0)));
    EXPECT_FALSE(list->EnsureVisible(&stranger));
    EXPECT_FALSE(list->InvalidateThumbnail(&stranger));
    EXPECT_EQ(list->GetThumbnail(3), nullptr);
    // This one counts within the selection, which is empty, so even 0 gives null although three
    // thumbnails are displayed.
    EXPECT_EQ(list->GetThumbnailAt(0), nullptr);
    EXPECT_EQ(Captions(*list), (Strings{"T0", "T1", "T2"}));
    EXPECT_EQ(list->GetSelectedCount(), 0);
    EXPECT_EQ(stranger.GetIndex(), -1);
}

TEST(ThumbListContent, InsertTakesThePlaceAndMovesTheRestOn)
{
    auto list = MakeList(3);
    list->SelectThumbnail(list->GetThumbnail(2), true);
    // Clears the pending change left by the selection, so that the pending flag seen below comes
    // from the insert alone.
    list->NotifySelectionChanged();
    auto* x = new CTestThumbnail("X");
    ASSERT_TRUE(list->InsertThumbnailAt(x, 1));
    EXPECT_EQ(Captions(*list), (Strings{"T0", "X", "T1", "T2"}));
    EXPECT_EQ(x->GetIndex(), 1);
    EXPECT_EQ(list->GetThumbnail(3)->GetIndex(), 3);
    // The selected thumbnail is keyed by its new index.
    ASSERT_EQ(list->GetSelectionMap().size(), 1u);
    EXPECT_EQ(list->GetSelectionMap().begin()->first, 3);
    EXPECT_TRUE(list->IsSelectionChangedPending());
    EXPECT_FALSE(list->InsertThumbnailAt(x, 0));  // displayed already
}

TEST(ThumbListContent, RemovalMovesTheFocusToTheNextOrThePrevious)
{
    auto list = MakeList(3);
    CThumbnailBase* t1 = list->GetThumbnail(1);
    list->FocusThumbnail(t1);
    // Drops the entries made by focusing T1, so the log holds only what the removal reports.
    list->log.clear();
    ASSERT_TRUE(list->RemoveThumbnail(t1));
    EXPECT_EQ(list->GetFocusThumbnail()->GetCaption(), "T2");
    // T2 slides from 2 into the freed place, so the focus index stays 1 while the thumbnail
    // changes.
    EXPECT_EQ(list->GetFocusIndex(), 1);
    EXPECT_TRUE(list->log.empty());  // no hooks for the moved focus
    ASSERT_TRUE(list->RemoveThumbnailAt(1));  // the last, focused
    EXPECT_EQ(list->GetFocusThumbnail()->GetCaption(), "T0");
    EXPECT_EQ(list->GetFocusIndex(), 0);
    ASSERT_TRUE(list->RemoveThumbnailAt(0));
    // With no neighbour left on either side the focus is null and its index -1.
    EXPECT_EQ(list->GetFocusThumbnail(), nullptr);
    EXPECT_EQ(list->GetFocusIndex(), -1);
}

TEST(ThumbListContent, RemovalDeletesOwnedThumbnailsAndDetachKeepsThem)
{
    // Declared before the list, so it outlives the thumbnails that count into it.
    int deaths = 0;
    auto list = MakeList(0);
    auto* a = new CTestThumbnail("A", Qt::red, &deaths);
    auto* b = new CTestThumbnail("B", Qt::red, &deaths);
    auto* c = new CTestThumbnail("C", Qt::red, &deaths);
    list->AddThumbnail(a);
    list->AddThumbnail(b);
    list->AddThumbnail(c);
    // Selects all three, so that each way of leaving the list must also clean the selection.
    list->SelectAll();
    EXPECT_TRUE(list->RemoveThumbnail(a));
    EXPECT_EQ(deaths, 1);
    // Detaching hands the thumbnail to the caller, who must delete it; the unique_ptr does so. Its
    // index, selection and focus are reset, so it could be used again.
    std::unique_ptr<CThumbnailBase> kept(list->DetachThumbnail(b));
    ASSERT_EQ(kept.get(), b);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b->GetIndex(), -1);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_FALSE(b->IsFocused());
    // With ownership denied, removal takes C out of the list but leaves it alive, and the test has
    // to delete it through notOwned below.
    list->owns = false;
    EXPECT_TRUE(list->RemoveThumbnail(c));
    EXPECT_EQ(deaths, 1);
    std::unique_ptr<CThumbnailBase> notOwned(c);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST(ThumbListContent, MoveReordersAndIsRefusedWhileAGroupIsExpanded)
{
    auto list = MakeList(4);
    // The target is an index from before the move, and the thumbnail lands in front of what stood
    // there: T0 goes before T2 and so ends at 1, not 2.
    ASSERT_TRUE(list->MoveThumbnail(0, 2));
    EXPECT_EQ(Captions(*list), (Strings{"T1", "T0", "T2", "T3"}));
    ASSERT_TRUE(list->MoveThumbnail(3, 0));
    EXPECT_EQ(Captions(*list), (Strings{"T3", "T1", "T0", "T2"}));
    // -1 as the target means the end; as the source it is refused.
    ASSERT_TRUE(list->MoveThumbnail(0, -1));
    EXPECT_EQ(Captions(*list), (Strings{"T1", "T0", "T2", "T3"}));
    // In front of its own successor is where it already stands, which counts as success.
    EXPECT_TRUE(list->MoveThumbnail(1, 2));  // no change
    EXPECT_TRUE(list->MoveThumbnail(1, 1));
    EXPECT_EQ(Captions(*list), (Strings{"T1", "T0", "T2", "T3"}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list->GetThumbnail(i)->GetIndex(), i);

    CTestThumbnail* group = MakeGroup("G", 2, "g");
    list->AddThumbnail(group);
    ASSERT_TRUE(list->ExpandGroup(group));
    // Refused even though neither index belongs to the expanded group: one open group blocks moves
    // in the whole list.
    EXPECT_FALSE(list->MoveThumbnail(0, 2));
    ASSERT_TRUE(list->CollapseGroup(group));
    // The collapsed group is an ordinary entry again, at index 4 behind the four others.
    EXPECT_TRUE(list->MoveThumbnail(4, 0));
    EXPECT_EQ(Captions(*list), (Strings{"G", "T1", "T0", "T2", "T3"}));
}

TEST(ThumbListContent, SelectionIteratesInDisplayOrderAfterReKeying)
{
    auto list = MakeList(6);
    // Selected out of order on purpose: the order of the result must come from the indexes, not
    // from the order of the calls.
    for (int i : {4, 1, 3}) list->SelectThumbnail(list->GetThumbnail(i), true);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T1", "T3", "T4"}));
    list->MoveThumbnail(4, 0);  // T4 T0 T1 T2 T3 T5
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T4", "T1", "T3"}));
    // Takes out T0, which is not selected, so the keys behind it drop by one and the order stays.
    list->RemoveThumbnailAt(1);  // T4 T1 T2 T3 T5
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T4", "T1", "T3"}));
    list->InsertThumbnailAt(new CTestThumbnail("X"), 0);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T4", "T1", "T3"}));
    for (const auto& [index, thumb] : list->GetSelectionMap()) EXPECT_EQ(thumb->GetIndex(), index);
    // The display is now X T4 T1 T2 T3 T5 and the selection T4 T1 T3, so position 1 of the
    // selection is T1, while display index 1 would be T4.
    EXPECT_EQ(list->GetThumbnailAt(1)->GetCaption(), "T1");
}

TEST(ThumbListContent, SelectAndFocusRunTheThumbnailThenTheListHookAndSignal)
{
    auto list = MakeList(3);
    QSignalSpy selected(list.get(), &CThumbListCtrl::ItemSelected);
    QSignalSpy changed(list.get(), &CThumbListCtrl::SelChanged);
    QSignalSpy focus(list.get(), &CThumbListCtrl::FocusChanged);
    list->log.clear();
    // The last argument moves the focus along. T0 had it from being added first, hence the unfocus
    // entry.
    ASSERT_TRUE(list->SelectOnly(list->GetThumbnail(1), false, true));
    EXPECT_EQ(list->log, (Strings{"sel T1", "unfocus T0", "focus T1"}));
    EXPECT_EQ(selected.count(), 1);
    // One signal for the thumbnail that loses the focus and one for the one that gains it.
    EXPECT_EQ(focus.count(), 2);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list->selectionChanges, 1);
    // No change: success, nothing reported.
    EXPECT_TRUE(list->SelectThumbnail(list->GetThumbnail(1), true));
    // Nothing is pending, so asking for the notification sends no signal.
    list->NotifySelectionChanged();
    EXPECT_EQ(changed.count(), 1);
    list->SelectAll();
    EXPECT_EQ(list->GetSelectedCount(), 3);
    // Two thumbnails became selected, yet the change is reported once for the whole call.
    EXPECT_EQ(changed.count(), 2);
    list->ClearSelection();
    EXPECT_EQ(list->GetSelectedCount(), 0);
    EXPECT_EQ(changed.count(), 3);
}

TEST(ThumbListContent, DeselectAllExceptKeepsTheRangeBetweenTwoThumbnails)
{
    auto list = MakeList(6);
    list->SelectAll();
    // The ends may come in either order: 4 and 2 keep 2 to 4.
    list->DeselectAllExcept(list->GetThumbnail(4), list->GetThumbnail(2));
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T2", "T3", "T4"}));
    // Without a second end the range is the one thumbnail.
    list->DeselectAllExcept(list->GetThumbnail(3), nullptr);
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T3"}));
    list->SelectRange(list->GetThumbnail(5), list->GetThumbnail(1));
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"T1", "T2", "T3", "T4", "T5"}));
    // Without a first thumbnail nothing is kept, even though a second one is given.
    list->DeselectAllExcept(nullptr, list->GetThumbnail(1));
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST(ThumbListContent, NoSelectionAndSingleSelectionRefuseWhatTheyForbid)
{
    auto none = MakeList(2, QSize(300, 300), TLCS_NOSELECTION);
    EXPECT_FALSE(none->SelectThumbnail(none->GetThumbnail(0), true));
    EXPECT_FALSE(none->SetFocusThumbnail(none->GetThumbnail(0)));
    auto single = MakeList(3, QSize(300, 300), TLCS_SINGLESEL);
    // In a single selection list the focus cannot be set apart from the selection, by either call.
    EXPECT_FALSE(single->SetFocusThumbnail(single->GetThumbnail(0)));
    EXPECT_FALSE(single->FocusThumbnail(single->GetThumbnail(0)));
    single->SelectOnly(single->GetThumbnail(0));
    // Adding replaces here, so T0 gives way to T2.
    single->AddToSelection(single->GetThumbnail(2));
    EXPECT_EQ(SelectedCaptions(*single), (Strings{"T2"}));
}

TEST(ThumbListContent, RedrawSwitchNestsAndAMultiStepChangePaintsOnce)
{
    auto list = MakeList(10);
    // Lets the paints due from showing the list happen now, so that they are not counted later.
    QTest::qWait(0);
    list->repaint();
    // The switch is a counter: two calls with false need two with true before the list paints
    // again.
    list->SetRedraw(false);
    list->SetRedraw(false);
    EXPECT_FALSE(list->IsRedrawEnabled());
    list->SetRedraw(true);
    EXPECT_FALSE(list->IsRedrawEnabled());
    EXPECT_EQ(list->GetRedrawLockCount(), 1);
    list->SetRedraw(true);
    EXPECT_TRUE(list->IsRedrawEnabled());
    list->SetRedraw(true);  // not below zero
    EXPECT_EQ(list->GetRedrawLockCount(), 0);

    int paints = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++*count;
            // False lets the event go on to the viewport; the filter only counts.
            return false;
        }
    } counter(&paints);
    // On the viewport, because that is the widget a scroll area paints its content on.
    list->viewport()->installEventFilter(&counter);
    // Ten thumbnails change, but their updates are merged into one paint when the event loop runs.
    list->SelectAll();
    QApplication::processEvents();
    EXPECT_EQ(paints, 1);
    list->viewport()->removeEventFilter(&counter);
}

TEST(ThumbListGroups, ExpandAndCollapseReplaceTheGroupByItsChildren)
{
    auto list = MakeList(2);
    CTestThumbnail* group = MakeGroup("G", 3, "g");
    list->InsertThumbnailAt(group, 1);  // T0 G T1
    EXPECT_EQ(group->GetButtonKind(), TLC_BUTTON_EXPAND);
    // T1 stands at 2. Expanding puts three children in place of one group, so its key becomes 2 +
    // 3 - 1 = 4, and collapsing brings it back to 2.
    list->SelectThumbnail(list->GetThumbnail(2), true);
    ASSERT_TRUE(list->ExpandGroup(group));
    EXPECT_EQ(Captions(*list), (Strings{"T0", "g0", "g1", "g2", "T1"}));
    // An expanded group is not displayed itself and so has no index; its children stand in for it.
    EXPECT_EQ(group->GetIndex(), -1);
    EXPECT_TRUE(group->IsExpanded());
    EXPECT_EQ(group->GetChild(0)->GetButtonKind(), TLC_BUTTON_COLLAPSE_FIRST);
    EXPECT_EQ(group->GetChild(1)->GetButtonKind(), TLC_BUTTON_NONE);
    EXPECT_EQ(group->GetChild(2)->GetButtonKind(), TLC_BUTTON_COLLAPSE_LAST);
    EXPECT_EQ(list->GetSelectionMap().begin()->first, 4);
    // Expanding twice is refused, as is collapsing twice below.
    EXPECT_FALSE(list->ExpandGroup(group));
    ASSERT_TRUE(list->CollapseGroup(group));
    EXPECT_EQ(Captions(*list), (Strings{"T0", "G", "T1"}));
    EXPECT_EQ(group->GetIndex(), 1);
    EXPECT_EQ(list->GetSelectionMap().begin()->first, 2);
    EXPECT_FALSE(list->CollapseGroup(group));
}

TEST(ThumbListGroups, SelectionAndFocusPassBetweenGroupAndChildren)
{
    auto list = MakeList(1);
    CTestThumbnail* group = MakeGroup("G", 3, "g");
    list->AddThumbnail(group);
    list->SelectOnly(group, false, true);
    ASSERT_TRUE(list->ExpandGroup(group));
    // The group's selection passes to all its children, but the focus can be on one only and goes
    // to the first.
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"g0", "g1", "g2"}));
    EXPECT_EQ(list->GetFocusThumbnail()->GetCaption(), "g0");
    // One selected child, not even the first, is enough for the group to be selected and focused
    // after the collapse.
    list->SelectOnly(group->GetChild(1), false, true);
    ASSERT_TRUE(list->CollapseGroup(group));
    EXPECT_EQ(SelectedCaptions(*list), (Strings{"G"}));
    EXPECT_EQ(list->GetFocusThumbnail(), group);

    auto single = MakeList(0, QSize(300, 300), TLCS_SINGLESEL);
    CTestThumbnail* g2 = MakeGroup("H", 3, "h");
    single->AddThumbnail(g2);
    single->SelectOnly(g2);
    single->ExpandGroup(g2);
    // Only one thumbnail may be selected here, so the first child alone takes over.
    EXPECT_EQ(SelectedCaptions(*single), (Strings{"h0"}));
}

TEST(ThumbListGroups, RemovingChildrenKeepsTheButtonsAndTheOnlyChildCollapsesTheGroup)
{
    int deaths = 0;
    auto list = MakeList(1);
    auto* group = new CTestThumbnail("G");
    // Only the children count their deaths; the group has no counter.
    for (int i = 0; i < 3; ++i) group->AppendChild(std::make_unique<CTestThumbnail>("g" + std::to_string(i), Qt::red, &deaths));
    list->AddThumbnail(group);
    list->ExpandGroup(group);
    ASSERT_TRUE(list->RemoveThumbnail(group->GetChild(2)));
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Captions(*list), (Strings{"T0", "g0", "g1"}));
    // The collapse button for the end moves to the new last child.
    EXPECT_EQ(group->GetChild(1)->GetButtonKind(), TLC_BUTTON_COLLAPSE_LAST);
    EXPECT_EQ(group->GetChild(0)->GetButtonKind(), TLC_BUTTON_COLLAPSE_FIRST);
    ASSERT_TRUE(list->RemoveThumbnail(group->GetChild(0)));
    // The only child left is both first and last; the button for the last wins.
    EXPECT_EQ(group->GetChild(0)->GetButtonKind(), TLC_BUTTON_COLLAPSE_LAST);
    EXPECT_EQ(group->GetChild(0)->GetPositionInGroup(), 0);
    // Removing the last child leaves nothing to display for the group, so it collapses by itself
    // and comes back in the same place, now with no button.
    ASSERT_TRUE(list->RemoveThumbnail(group->GetChild(0)));
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(Captions(*list), (Strings{"T0", "G"}));
    EXPECT_FALSE(group->IsExpanded());
    EXPECT_EQ(group->GetButtonKind(), TLC_BUTTON_NONE);
    EXPECT_EQ(group->GetChildCount(), 0);
}

TEST(ThumbListGroups, ChildOfACollapsedGroupIsRemovedWithoutChangingTheDisplay)
{
    auto list = MakeList(1);
    CTestThumbnail* group = MakeGroup("G", 3, "g");
    list->AddThumbnail(group);
    // The child is not displayed and is found through its group. The display stays as it is, but
    // the positions close up: g2 goes from 2 to 1.
    ASSERT_TRUE(list->RemoveThumbnail(group->GetChild(1)));
    EXPECT_EQ(Captions(*list), (Strings{"T0", "G"}));
    EXPECT_EQ(group->GetChildCount(), 2);
    EXPECT_EQ(group->GetChild(1)->GetCaption(), "g2");
    EXPECT_EQ(group->GetChild(1)->GetPositionInGroup(), 1);
}

TEST(ThumbListGroups, InsertBeforeAChildJoinsTheGroup)
{
    auto list = MakeList(0);
    CTestThumbnail* group = MakeGroup("G", 2, "g");
    list->AddThumbnail(group);
    list->ExpandGroup(group);
    auto* x = new CTestThumbnail("X");
    // Inserting in front of a displayed child makes X a member of that child's group, and the
    // children behind it are renumbered.
    ASSERT_TRUE(list->InsertThumbnail(x, group->GetChild(1)));
    EXPECT_EQ(Captions(*list), (Strings{"g0", "X", "g1"}));
    EXPECT_EQ(x->GetGroup(), group);
    EXPECT_EQ(x->GetPositionInGroup(), 1);
    EXPECT_EQ(group->GetChild(2)->GetPositionInGroup(), 2);
    ASSERT_TRUE(list->CollapseGroup(group));
    // X is hidden with the others, which shows that it joined the group and not just the display.
    EXPECT_EQ(Captions(*list), (Strings{"G"}));
    EXPECT_EQ(group->GetChildCount(), 3);
}

TEST(ThumbnailBase, DeletingAGroupDeletesItsChildren)
{
    int deaths = 0;
    {
        // The inner scope ends the group's life before the deaths are compared.
        CThumbnailBase group("G", nullptr);
        for (int i = 0; i < 3; ++i) group.AppendChild(std::make_unique<CTestThumbnail>("c", Qt::red, &deaths));
        EXPECT_EQ(group.GetChildCount(), 3);
        EXPECT_EQ(group.GetChild(2)->GetPositionInGroup(), 2);
        // Valid positions are 0 to 2; on either side of them the answer is null.
        EXPECT_EQ(group.GetChild(3), nullptr);
        EXPECT_EQ(group.GetChild(-1), nullptr);
    }
    EXPECT_EQ(deaths, 3);
}
