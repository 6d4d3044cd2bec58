/*
 * Checks a button object, first free-standing and then inside a fake panel. The plain tests cover
 * slot storage, flag bits, range types, small helper functions, memory use across threads and the
 * masking of passwords. The fixture tests work on a shared page, panel and ready-made button. They
 * change the button or copy it, then read the panel's reference and feature counts back under the
 * holder, button and state numbers. Several end by clearing the owned buttons, because the counts
 * must return to nothing once the buttons are gone.
 */
#include "ButtonTestSupport.h"

#include "model/button/Q7SecretProperties.h"
#include "platform/Variant.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ButtonObject, NewButtonHasTwoEmptySlotsAndTheDefaultFlags)
{
    CQ7Button b;
    CQ7State* s = nullptr;
    EXPECT_EQ(b.StateCapacity(), 2);
    EXPECT_EQ(b.StateCount(), 0);
    // Slot 1 lies inside the capacity of 2 but is empty, which is S_FALSE. Slot 3 lies outside it,
    // and that is an argument error, as is a null out pointer.
    EXPECT_EQ(b.GetState(1, &s), S_FALSE);
    EXPECT_EQ(b.GetState(3, &s), E_INVALIDARG);
    EXPECT_EQ(b.GetState(1, nullptr), E_INVALIDARG);
    EXPECT_EQ(b.Name(), "Button");
    EXPECT_EQ(b.Width(), 4);
    // 0xFFFF is the 16-bit pattern of VARIANT_TRUE (-1). The result has to arrive unsigned, since
    // a sign-extended -1 would not compare equal to 0xFFFF.
    for (std::int32_t bit : {7, 8, 17, 23}) EXPECT_EQ(b.TestFlagBit(bit), 0xFFFF) << bit;
    EXPECT_EQ(b.TestFlagBit(0), 0);
    EXPECT_EQ(b.TestFlagBit(27), 0);
    // Bit 27 is refused on writing, while reading it above just gives 0. For a valid bit the
    // result tells whether anything changed: bit 7 is already set, so setting it gives S_FALSE and
    // clearing it gives S_OK.
    EXPECT_EQ(b.SetFlagBit(27, -1), E_INVALIDARG);
    EXPECT_EQ(b.SetFlagBit(7, -1), S_FALSE);
    EXPECT_EQ(b.SetFlagBit(7, 0), S_OK);
    EXPECT_EQ(b.CountPageFlips(), 0);
}

TEST(ButtonObject, SlotsGrowInSteps)
{
    CQ7Button b;
    // Slot 3 does not fit the first capacity of 2, so the capacity jumps to 50 rather than to 3.
    // The count tells how many slots are filled, not the highest number used, and stays at 1.
    EXPECT_EQ(b.SetStateAt(3, new CQ7State, 1), S_OK);
    EXPECT_EQ(b.StateCapacity(), 50);
    EXPECT_EQ(b.StateCount(), 1);
    // A refused state stays with the caller, so the test must delete it. An accepted one belongs
    // to the button.
    auto* refused = new CQ7State;
    EXPECT_EQ(b.SetStateAt(257, refused, 1), E_INVALIDARG);
    delete refused;
    // Growth goes to the next step that is large enough: a request for 120 gives 256, past the
    // step of 100.
    EXPECT_EQ(b.GrowStateCapacity(120), S_OK);
    EXPECT_EQ(b.StateCapacity(), 256);
    EXPECT_EQ(b.SetStateAt(3, new CQ7State, 1), S_OK);  // replaces the state in slot 3
    EXPECT_EQ(b.StateCount(), 1);
    CQ7State* same = nullptr;
    // The pointer is fetched so that it can be stored over itself. Replacing a state must not free
    // it when the old and the new one are the same object.
    ASSERT_EQ(b.GetState(3, &same), S_OK);
    EXPECT_EQ(b.SetStateAt(3, same, 1), S_OK);  // the state already there stays
    EXPECT_EQ(b.GetState(3, &same), S_OK);
    EXPECT_EQ(b.StateCount(), 1);
}

// States numbered 3 and 60 (as a file may hold them) both survive the growth
// that slot 60 needs, although the state count is only 1 before it.
TEST(ButtonObject, GrowingKeepsStatesAboveTheStateCount)
{
    CQ7Button b;
    // The pointer is kept to show that growth moves the same state object into the larger storage
    // instead of making a new one. Slot 60 exceeds 50, so the capacity becomes 100.
    auto* three = new CQ7State;
    ASSERT_EQ(b.SetStateAt(3, three, 1), S_OK);
    ASSERT_EQ(b.SetStateAt(60, new CQ7State, 1), S_OK);
    EXPECT_EQ(b.StateCapacity(), 100);
    CQ7State* s = nullptr;
    EXPECT_EQ(b.GetState(3, &s), S_OK);
    EXPECT_EQ(s, three);
    // Nothing in the test numbers the state, so the 3 comes from the slot it was stored in.
    EXPECT_EQ(s->GetNumber(), 3);
    EXPECT_EQ(b.GetState(60, &s), S_OK);
    EXPECT_EQ(b.StateCount(), 2);
}

TEST(ButtonObject, RangeTypeFollowsTheRange)
{
    struct Row {
        std::int32_t low, high, type;
    };
    // A negative low end gives the odd types. The type steps up when an end no longer fits: 256 is
    // past 8 bits and 65536 past 16 bits, while -129 is below -128 and -40000 below -32768.
    const std::vector<Row> rows = {
        {0, 255, 0}, {0, 256, 2}, {0, 65536, 4}, {-1, 127, 1}, {-129, 255, 3}, {-40000, 255, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.low) + ".." + std::to_string(r.high));
        CQ7Button b;
        // The high end is first raised far above the values of the rows, so the low end is set
        // against a wide range. The last call then really changes the high end, from 1000000 to
        // 255 in the first row.
        ASSERT_EQ(b.SetRangeHigh(VARIANT::I4(1000000)), S_OK);
        ASSERT_EQ(b.SetRangeLow(VARIANT::I4(r.low)), S_OK);
        ASSERT_EQ(b.SetRangeHigh(VARIANT::I4(r.high)), S_OK);
        VARIANT v;
        b.GetRangeType(&v, 0);
        EXPECT_EQ(v.iVal(), r.type);
    }
}

TEST(ButtonObject, SmallOperations)
{
    EXPECT_EQ(ListViewColumnsForWidth(47), 1);
    // A narrow width still gets one column, never zero.
    EXPECT_EQ(ListViewColumnsForWidth(100), 2);
    for (std::int32_t t : {0, 1, 9, 12}) EXPECT_TRUE(ButtonTypeHasActions(t)) << t;
    // Together the two lists cover the types 0 to 12 and one invalid value on either side.
    for (std::int32_t t : {-1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13}) EXPECT_FALSE(ButtonTypeHasActions(t)) << t;
}

// Buttons are made and deleted on several threads at once, each thread
// freeing every other one of its buttons and making new ones in their place:
// every button keeps what was written into it, and no two live buttons share
// memory.
TEST(ButtonObject, ButtonsMadeAndFreedOnThreadsKeepTheirOwnMemory)
{
    constexpr int kThreads = 4;
    constexpr int kButtons = 300;  // several slabs' worth per thread
    std::vector<std::vector<std::unique_ptr<CQ7Button>>> made(kThreads);
    std::vector<int> wrong(kThreads, 0);
    // The parts cannot run into each other, because i stays below 300 and round is 0 or 1. Thread
    // 2, button 5, round 1 gives 210006. The + 1 keeps the first id away from 0.
    const auto idOf = [](int thread, int i, int round) { return thread * 100000 + round * 10000 + i + 1; };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread touches its own entry of made and wrong. Both outer vectors have their
            // full size before the threads start, so no lock is needed.
            std::vector<std::unique_ptr<CQ7Button>>& mine = made[t];
            for (int i = 0; i < kButtons; ++i) {
                mine.push_back(std::make_unique<CQ7Button>());
                mine.back()->SetID(idOf(t, i, 0));
            }
            // All even buttons are freed before any is made again. This leaves 150 gaps per thread
            // at once, instead of one gap that is refilled straight away.
            for (int i = 0; i < kButtons; i += 2) mine[i].reset();
            for (int i = 0; i < kButtons; i += 2) {
                mine[i] = std::make_unique<CQ7Button>();
                mine[i]->SetID(idOf(t, i, 1));
            }
            for (int i = 0; i < kButtons; ++i)
                if (mine[i]->ID() != idOf(t, i, i % 2 == 0 ? 1 : 0) || mine[i]->Name() != "Button") ++wrong[t];
        });
    // The results may be read only after the join, since the threads write them without a lock.
    for (std::thread& thread : threads) thread.join();
    std::set<const CQ7Button*> seen;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
        // The insert reports false for an address already in the set, so this fails if two live
        // buttons have the same address.
        for (const auto& b : made[t]) EXPECT_TRUE(seen.insert(b.get()).second);
    }
    // No two buttons overlap.
    std::vector<std::uintptr_t> starts;
    // The addresses are turned into integers so that they can be sorted and subtracted, which is
    // not defined for pointers to unrelated objects.
    for (const CQ7Button* b : seen) starts.push_back(reinterpret_cast<std::uintptr_t>(b));
    std::sort(starts.begin(), starts.end());
    // In sorted order it is enough to compare neighbours: if no neighbouring pair overlaps, no
    // other pair can.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], sizeof(CQ7Button));
}

TEST(ButtonObject, PasswordPropertiesAreSecrets)
{
    EXPECT_TRUE(IsSecretProperty(0x322));   // button password
    EXPECT_TRUE(IsSecretProperty(0x106));   // project password
    EXPECT_TRUE(IsSecretProperty(0x2108));  // dynamic resource password
    EXPECT_FALSE(IsSecretProperty(0x321));  // user
    EXPECT_FALSE(IsSecretProperty(0x344));  // password character
    // The mask has eight characters for a password of four, so its length is not taken from the
    // value.
    EXPECT_EQ(DisplayablePropertyText(0x322, "1234"), "********");
    EXPECT_EQ(DisplayablePropertyText(0x322, ""), "");
    EXPECT_EQ(DisplayablePropertyText(0x321, "admin"), "admin");
    // The model keeps the value itself for the file format.
    CQ7Button b;
    ASSERT_EQ(b.SetProperty(0x322, VARIANT::Bstr("1234")), S_OK);
    VARIANT v;
    b.GetPassword(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("1234"));
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the fixture tests need a suite name
// other than ButtonObject.
class ButtonObjectFixture : public ButtonFixture {};

TEST_F(ButtonObjectFixture, SortsReferencesByPositionThenZOrder)
{
    CQ7Button* a = MakeButton(11, "a", 0);
    CQ7Button* b = MakeButton(12, "b", 0);
    CQ7Button* c = MakeButton(13, "c", 0);
    // Button b comes first with left 10. Buttons a and c share left 30, so the z-order decides: c
    // with 2 goes before a with 5.
    const std::int32_t left[] = {30, 10, 30};
    const std::int32_t z[] = {5, 1, 2};
    CQ7Button* bs[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(bs[i]->SetLeft(VARIANT::I2(static_cast<std::int16_t>(left[i]))), S_OK);
        ASSERT_EQ(bs[i]->SetProperty(0x30f, VARIANT::I4(z[i])), S_OK);
    }
    auto array = SafeArrayCreateVector(VT_I4, 0, 4);
    // Each reference packs the holder number 4 into the high 16 bits and the button id into the
    // low ones, which is why the checks mask with 0xFFFF. No button 99 is made here, and the count
    // of 3 keeps that entry out of the sort.
    const std::int32_t refs[] = {(4 << 16) | 11, (4 << 16) | 12, (4 << 16) | 13, (4 << 16) | 99};
    for (std::int32_t i = 0; i < 4; ++i) array->PutElement(&i, VARIANT::I4(refs[i]));
    VARIANT ids = VARIANT::Array(std::move(*array));
    ASSERT_EQ(SortButtonIdsByPosition(&page, &ids, 3), S_OK);
    EXPECT_EQ(ids.parray()->At(0).lVal() & 0xFFFF, 12);
    EXPECT_EQ(ids.parray()->At(1).lVal() & 0xFFFF, 13);
    EXPECT_EQ(ids.parray()->At(2).lVal() & 0xFFFF, 11);
    EXPECT_EQ(ids.parray()->At(3).lVal() & 0xFFFF, 99);  // the tail stays
    // A count of 5 is more than the four elements of the array and is refused, as is a VARIANT
    // that holds no array.
    EXPECT_EQ(SortButtonIdsByPosition(&page, &ids, 5), E_INVALIDARG);
    VARIANT text = VARIANT::Bstr("x");
    EXPECT_EQ(SortButtonIdsByPosition(&page, &text, 3), E_INVALIDARG);
}

TEST_F(ButtonObjectFixture, CopyGivesEachStateItsOwnRecordAndReferences)
{
    panel.images = {"a.png"};
    // The fixture's button starts with two states, so three more make five.
    for (int i = 0; i < 3; ++i) AddState(*button);
    CQ7State* third = State(*button, 3);
    auto bitmap = StateCommand(CA_Create, 0x501, VARIANT::Bstr("a.png"), 3);
    bitmap->SetType(CT_BitmapEntry);
    ASSERT_EQ(third->ExecuteCommand(bitmap.get()), S_OK);
    EXPECT_EQ(panel.ImageRefs("a.png", kImageRefBitmapEntry, 4, 7, 3), 1);

    CQ7Button* copy = MakeButton(8, "Copy", 0);
    *copy = *button;
    EXPECT_EQ(copy->StateCapacity(), 50);
    EXPECT_EQ(copy->StateCount(), 5);
    for (std::int32_t n = 1; n <= 5; ++n) {
        CQ7State* s = State(*copy, n);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s, State(*button, n));
        EXPECT_EQ(s->Button(), copy);
        EXPECT_EQ(s->GetNumber(), n);
    }
    EXPECT_EQ(copy->ID(), 7);  // the copy takes the id as well
    EXPECT_EQ(WrittenButton(*copy), WrittenButton(*button));
    // The copy took over id 7, so its reference falls under the same key as the source's and the
    // count becomes 2.
    EXPECT_EQ(panel.ImageRefs("a.png", kImageRefBitmapEntry, 4, 7, 3), 2);
}

// The states a button held before a copy leave with the references and
// feature uses they took as this button's states, not the source's.
TEST_F(ButtonObjectFixture, CopyReleasesTheOldStatesUnderTheTargetsOwnId)
{
    panel.images = {"m.png"};
    CQ7Button* target = MakeButton(8, "Target");
    for (CQ7Button* b : {button, target}) {
        CQ7State* s = State(*b, 1);
        ASSERT_EQ(s->SetMaskImage(VARIANT::Bstr("m.png"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
        s->UpdateMaskImageReference("");
    }
    // Only the target gets a draw order. Its count can therefore drop to 0 only if the target's
    // old states give up their uses.
    ASSERT_EQ(State(*target, 2)->SetDrawOrder(VARIANT::Bstr("0201030405")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateDrawOrder), 1);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 2);

    *target = *button;
    // The assignment changes the target's id from 8 to 7. The old states have to be released while
    // the id is still 8, or the entry under 8 would be left behind.
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 8, 1), 0);
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 7, 1), 1);  // the source keeps its own
    EXPECT_EQ(panel.Feature(kFeatureStateDrawOrder), 0);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 2);  // the source's state and its copy
    owned.clear();
    EXPECT_TRUE(panel.features.empty());
}

TEST_F(ButtonObjectFixture, SelectedStatesAndCopyIds)
{
    AddState(*button);
    CQ7State* first = State(*button, 1);
    CQ7State* third = State(*button, 3);
    std::list<CQ7State*> all;
    ASSERT_EQ(button->SelectStates(nullptr, &all), S_OK);
    // The list comes in slot order.
    EXPECT_EQ(all, (std::list<CQ7State*>{first, State(*button, 2), third}));
    EXPECT_TRUE(button->SelectedStates().empty());  // a target list leaves the selection alone
    ASSERT_EQ(button->SelectStates(third, nullptr), S_OK);
    EXPECT_EQ(button->SelectedStates(), std::list<CQ7State*>{third});
    // With neither a state nor a list given, all states become the selection. The last
    // ClearCopyIDs call below depends on this.
    ASSERT_EQ(button->SelectStates(nullptr, nullptr), S_OK);
    EXPECT_EQ(button->SelectedStates().size(), 3u);

    button->SetCopyIDValue(9);
    for (CQ7State* s : all) s->SetCopyIDValue(4);
    const std::list<CQ7State*> only{first};
    ASSERT_EQ(button->ClearCopyIDs(&only), S_OK);
    VARIANT v;
    first->GetCopyID(&v, 0);
    EXPECT_EQ(v, VARIANT::I4(0));
    third->GetCopyID(&v, 0);
    EXPECT_EQ(v, VARIANT::I4(4));
    // The button's own copy id is cleared too, although the list named just one state.
    EXPECT_EQ(button->GetCopyIDValue(), 0);
    EXPECT_EQ(button->SelectedStates().size(), 3u);  // a given list keeps the selection
    // Without a list the call works on the current selection, which still holds all three states,
    // and then empties it.
    ASSERT_EQ(button->ClearCopyIDs(nullptr), S_OK);
    third->GetCopyID(&v, 0);
    EXPECT_EQ(v, VARIANT::I4(0));
    EXPECT_TRUE(button->SelectedStates().empty());
}

TEST_F(ButtonObjectFixture, FeatureCountsFollowTheButtonAndBalanceOnDestruction)
{
    ASSERT_EQ(button->SetTouchStyle(VARIANT::I2(1)), S_OK);
    ASSERT_EQ(button->SetAbovePopups(VARIANT::Bool(true)), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureButtonTouchStyle), 1);
    EXPECT_EQ(panel.Feature(kFeatureButtonsAbovePopups), 1);
    ASSERT_EQ(button->ChangeType(VARIANT::I2(6)), S_OK);  // no touch style on computer control
    EXPECT_EQ(panel.Feature(kFeatureButtonTouchStyle), 0);
    ASSERT_EQ(button->SetRemotePort(VARIANT::I4(5901)), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureRemotePort), 1);
    // The above-popups and remote-port uses are still counted here, so destroying the button has
    // to give back both.
    owned.clear();
    EXPECT_TRUE(panel.features.empty());
}

TEST_F(ButtonObjectFixture, StateReferencesFollowTheStateNumbers)
{
    panel.images = {"m.png"};
    panel.sounds = {"s.wav"};
    CQ7State* second = State(*button, 2);
    ASSERT_EQ(second->SetMaskImage(VARIANT::Bstr("m.png"), 0, 0), S_OK);
    ASSERT_EQ(second->SetSound(VARIANT::Bstr("s.wav"), 0, 0), S_OK);
    second->UpdateMaskImageReference("");
    second->UpdateSoundReference("");
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 7, 2), 1);
    // This moves the records in the panel while the state itself stays in slot 2. They are moved
    // back below, so that the removal finds them under the state's real number.
    EXPECT_EQ(button->MoveStateReferences(second, 2, 5), S_OK);
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 7, 5), 1);
    EXPECT_EQ(panel.SoundRefs("s.wav", 4, 7, 5), 1);
    button->MoveStateReferences(second, 5, 2);
    button->RemoveAllReferences();
    EXPECT_TRUE(panel.imageRefs.empty());
    EXPECT_TRUE(panel.soundRefs.empty());
    button->AddAllReferences();
    EXPECT_EQ(panel.SoundRefs("s.wav", 4, 7, 2), 1);
    owned.clear();  // the states take their references with them
    EXPECT_TRUE(panel.imageRefs.empty());
    EXPECT_TRUE(panel.soundRefs.empty());
}

}  // namespace
