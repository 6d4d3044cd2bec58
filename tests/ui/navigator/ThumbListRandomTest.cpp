// Thousands of mixed operations, keys and mouse events on one list, with
// the list's invariants checked after each: every selected thumbnail is
// displayed and keyed by its index, the focus is displayed or none, the
// anchor and the hot thumbnail are displayed or none, and the display
// indexes run from 0. Run under the address sanitizer, a stale pointer
// anywhere fails the test.
#include "TestThumbList.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <random>

namespace {

// The assertions leave only this function when they fail, so the caller has to look for a fatal
// failure itself. The step number serves the trace alone.
void CheckInvariants(const CThumbListCtrl& list, int step)
{
    SCOPED_TRACE(step);
    int selectedDisplayed = 0;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        CThumbnailBase* t = list.GetThumbnail(i);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->GetIndex(), i);
        // An expanded group gives its place to its children and is not displayed itself. The check
        // on GetGroup below is the other half: a child is displayed only while its group is
        // expanded.
        ASSERT_FALSE(t->IsExpanded());
        if (t->IsSelected()) ++selectedDisplayed;
        if (t->GetGroup()) ASSERT_TRUE(t->GetGroup()->IsExpanded());
    }
    // The equal counts matter together with the loop below. The loop shows that every entry is
    // displayed and selected, and since map keys are distinct, equal counts then mean that no
    // selected thumbnail is missing from the map.
    ASSERT_EQ(static_cast<int>(list.GetSelectionMap().size()), selectedDisplayed);
    for (const auto& [index, thumb] : list.GetSelectionMap()) {
        ASSERT_EQ(list.GetThumbnail(index), thumb);
        ASSERT_TRUE(thumb->IsSelected());
    }
    if (CThumbnailBase* focus = list.GetFocusThumbnail()) {
        // Pointer and index are held to each other, so an operation that shifts indexes must
        // update both.
        ASSERT_EQ(list.GetThumbnail(list.GetFocusIndex()), focus);
        ASSERT_TRUE(focus->IsFocused());
    } else {
        ASSERT_EQ(list.GetFocusIndex(), -1);
    }
    // Asking the anchor for its index also touches the object, so an anchor left pointing at a
    // deleted thumbnail shows up under the sanitizer.
    if (CThumbnailBase* anchor = list.GetAnchorThumbnail()) ASSERT_EQ(list.GetThumbnail(anchor->GetIndex()), anchor);
    if (CThumbnailBase* hot = list.GetHotThumbnail()) ASSERT_EQ(list.GetThumbnail(hot->GetIndex()), hot);
    int shown = 0;
    for (int i = 0; i < list.GetTopLevelCount(); ++i) {
        CThumbnailBase* top = list.GetTopLevelThumbnail(i);
        // A plain thumbnail or a collapsed group fills one place, an expanded group as many as it
        // has children. One plain thumbnail, one collapsed group of 3 and one expanded group of 4
        // give 1 + 1 + 4 = 6.
        shown += top->IsExpanded() ? top->GetChildCount() : 1;
        for (int c = 0; c < top->GetChildCount(); ++c) ASSERT_EQ(top->GetChild(c)->GetPositionInGroup(), c);
    }
    ASSERT_EQ(shown, list.GetItemCount());
}

}  // namespace

class ThumbListRandom : public testing::TestWithParam<unsigned> {};

TEST_P(ThumbListRandom, MixedOperationsKeepTheInvariants)
{
    std::mt19937 random(GetParam());
    // With n of 0 this returns 0 without a division by zero, so callers may pass the size of an
    // empty list. The plain remainder avoids the standard distributions, whose results differ
    // between libraries.
    auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto list = MakeList(0, QSize(420, 360), TLCS_DRAGSOURCE | TLCS_TYPEAHEAD | TLCS_DROPHILITE | TLCS_ENSUREVISIBLE);
    // Detached thumbnails belong to the test. They stay alive here until the end and are destroyed
    // before the list, which is declared earlier.
    std::vector<std::unique_ptr<CThumbnailBase>> detached;
    int made = 0;
    int expanded = 0;
    int collapsed = 0;
    int drags = 0;
    int largest = 0;
    auto thumbnail = [&]() -> CThumbnailBase* {
        // Captions start with A to F, so the keys A, B and C sent below have something to find by
        // type-ahead. The running number keeps the captions apart.
        const std::string caption(1, static_cast<char>('A' + pick(6)));
        if (pick(5) == 0) return MakeGroup(caption + "G" + std::to_string(made++), 1 + pick(4), caption + "c");
        return new CTestThumbnail(caption + std::to_string(made++));
    };
    // This function stands in for the real drag loop, which would wait for a user. In about half
    // of the drags it removes a thumbnail while the list is still inside its own drag code, the
    // moment when a kept pointer would go stale.
    list->DropSource().SetDragLoop([&](QDrag&, Qt::DropActions) {
        ++drags;
        if (list->GetItemCount() > 0 && pick(2) == 0) list->RemoveThumbnailAt(pick(list->GetItemCount()));
        return Qt::IgnoreAction;
    });
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Home,
                            Qt::Key_End,  Qt::Key_Tab,   Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape,
                            Qt::Key_A,    Qt::Key_B,     Qt::Key_C,     Qt::Key_PageDown};
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                               Qt::ShiftModifier | Qt::ControlModifier};
    for (int step = 0; step < 6000; ++step) {
        const int n = list->GetItemCount();
        // On an empty list this asks for index 0, which does not exist, so the operations below
        // are also tried without a thumbnail.
        auto any = [&]() { return list->GetThumbnail(pick(n)); };
        // The numbers 0 to 20 have their own cases and 21 goes to the default. Repeated labels
        // weight the mix: 3 of 22 steps are mouse events, 2 are keys.
        switch (pick(22)) {
        case 0:
        case 1:
            // The limit is on displayed thumbnails and keeps the steps quick, since every step
            // checks the whole list.
            if (n < 150) list->AddThumbnail(thumbnail(), pick(4) == 0);
            break;
        case 2:
            if (n > 0) list->InsertThumbnailAt(new CTestThumbnail("I" + std::to_string(made++)), pick(n), pick(3) == 0);
            break;
        // pick(n + 1) can return n, one past the last index, so removal is also tried out of
        // range. Detaching below does the same.
        case 3: list->RemoveThumbnailAt(pick(n + 1), pick(3) == 0); break;
        case 4:
            if (CThumbnailBase* t = list->DetachThumbnailAt(pick(n + 1), false)) detached.emplace_back(t);
            break;
        case 5: {
            CThumbnailBase* top = list->GetTopLevelThumbnail(pick(list->GetTopLevelCount()));
            if (top && top->HasChildren()) list->RemoveThumbnail(top->GetChild(pick(top->GetChildCount())), false);
            break;
        }
        // With 5 thumbnails the source runs from 0 to 5 and the target from -1 to 5, so both ends
        // are overstepped.
        case 6: list->MoveThumbnail(pick(n + 1), pick(n + 2) - 1); break;
        case 7: expanded += list->ExpandGroup(any(), pick(2) == 0, pick(2) == 0); break;
        case 8: {
            CThumbnailBase* top = list->GetTopLevelThumbnail(pick(list->GetTopLevelCount()));
            collapsed += list->CollapseGroup(top, pick(2) == 0, pick(2) == 0);
            break;
        }
        case 9: list->SelectThumbnail(any(), pick(2) == 0); break;
        case 10: list->FocusThumbnail(any(), pick(2) == 0); break;
        case 11: list->SelectRange(any(), any()); break;
        case 12:
            if (pick(2)) list->SelectAll();
            else list->ClearSelection();
            break;
        case 13: list->SetHotThumbnail(pick(3) ? any() : nullptr); break;
        case 14:
        case 15: {
            // The bounds 14 and 4 are the sizes of the two tables above; change them together.
            QKeyEvent key(QEvent::KeyPress, keys[pick(14)], modifiers[pick(4)]);
            QApplication::sendEvent(list.get(), &key);
            break;
        }
        case 16:
        case 17:
        case 18: {
            const QPoint at(pick(420), pick(360));
            const Qt::MouseButton button = pick(4) == 0 ? Qt::RightButton : Qt::LeftButton;
            const Qt::KeyboardModifiers mods = modifiers[pick(4)];
            const QPointF global = list->viewport()->mapToGlobal(QPointF(at));
            // The kinds are drawn independently, so a release may come without a press and a
            // second press without a release.
            const int kind = pick(4);
            QEvent::Type type = kind == 0   ? QEvent::MouseButtonPress
                                : kind == 1 ? QEvent::MouseButtonRelease
                                : kind == 2 ? QEvent::MouseMove
                                            : QEvent::MouseButtonDblClick;
            // A move carries its button as held down, which is what lets a drag begin, and a
            // release reports none held any more.
            QMouseEvent event(type, QPointF(at), global, type == QEvent::MouseMove ? Qt::NoButton : button,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
            QApplication::sendEvent(list->viewport(), &event);
            break;
        }
        case 19:
            if (pick(10) == 0) list->SetViewMode(pick(4));
            break;
        case 20: list->EnsureVisible(any(), pick(2) == 0); break;
        default:
            if (pick(8) == 0) list->grab();
            else list->ActivateSelection();
            break;
        }
        CheckInvariants(*list, step);
        // Without this the run would go on with a broken list and bury the first failure under
        // later ones.
        if (testing::Test::HasFatalFailure()) return;
        largest = std::max(largest, list->GetItemCount());
        list->NotifySelectionChanged();
        // True at steps 999, 1999 and so on up to 5999, so the list is emptied six times and has
        // to grow again from nothing.
        if (step % 1000 == 999) {
            list->DeleteAllThumbnails(pick(2) == 0);
            CheckInvariants(*list, step);
        }
    }
    // The run reached what it is meant to exercise.
    EXPECT_GT(largest, 40);
    EXPECT_GT(expanded, 10);
    EXPECT_GT(collapsed, 3);
    EXPECT_GT(drags, 5);
}

// Each seed becomes a test of its own, so a failure names the sequence that has to be run again.
INSTANTIATE_TEST_SUITE_P(Seeds, ThumbListRandom, testing::Values(20261227u, 7u, 4242u));
