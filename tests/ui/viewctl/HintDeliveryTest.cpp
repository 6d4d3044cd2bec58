/*
 * Checks how hints are queued in the command processor and how an observable hands them to its
 * observers. The recording observers write each delivery as text into a shared log, so one
 * comparison covers who was told, in what order and with what payload. CTargID(1, 2, 3) reads
 * there as 6/1/2/0/3. Several tests destroy an observer or the observable at an awkward moment,
 * and the rest cover filters, subscriptions, null payloads and the names of the codes.
 */
#include "RecordingObserver.h"
#include "ui/viewctl/CVCCmdProcessor.h"
#include "ui/viewctl/ViewHints.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ViewTest::RecordingObserver;

TEST(CmdProcessorTest, QueueKeepsFirstArrivalAndItemsInOrder)
{
    CVCCmdProcessor processor(1 | 2 | 4);
    // 0 is the answer of an empty queue, so it cannot serve as a hint code.
    EXPECT_EQ(processor.PopHint(), 0);
    CQ8Command command;
    EXPECT_TRUE(processor.AddTargetHint(133, CTargID(1, 2, 3), 0, 0, false));
    // Joins the entry 133 already has; an object and a target can stand under the same code.
    EXPECT_TRUE(processor.AddObjectHint(133, &command, 1, 0, 0, false));
    EXPECT_TRUE(processor.AddTargetHint(132, CTargID(1, 2, 0), 0, 0, false));
    // Empty and null lists are refused and leave no trace: code 140 has no items afterwards.
    const std::vector<CTargID> empty;
    EXPECT_FALSE(processor.AddTargetListHint(140, &empty, 0, 0, false));
    EXPECT_FALSE(processor.AddTargetListHint(140, nullptr, 0, 0, false));
    const std::vector<CTargID> two = {CTargID(1, 2, 3), CTargID(1, 2, 3)};
    EXPECT_TRUE(processor.AddTargetListHint(132, &two, 0, 0, false));  // never merged

    ASSERT_NE(processor.FindItems(133), nullptr);
    EXPECT_EQ(processor.FindItems(133)->size(), 2u);
    // One target from the single hint and two from the list, equal though they are.
    EXPECT_EQ(processor.FindItems(132)->size(), 3u);
    EXPECT_EQ(processor.FindItems(140), nullptr);
    // Replace empties the code's items first; a list replaces only once.
    EXPECT_TRUE(processor.AddTargetListHint(132, &two, 0, 0, true));
    // The three earlier items went once, before the list was added. Had each element replaced the
    // one before, a single item would remain.
    EXPECT_EQ(processor.FindItems(132)->size(), 2u);

    // 133 comes first because it arrived first; the later additions to 132 did not move it, nor
    // did the replacement.
    EXPECT_EQ(processor.PopHint(), 133);
    EXPECT_EQ(processor.PopHint(), 132);
    EXPECT_EQ(processor.PopHint(), 0);
    processor.Clear();
    EXPECT_EQ(processor.FindItems(133), nullptr);
}

TEST(CmdProcessorTest, Options)
{
    CVCCmdProcessor processor(1 | 2 | 4 | 16);
    // 3 joins the bits 1 and 2 and is refused, as an option must be a single bit.
    EXPECT_FALSE(processor.SetOption(3, true));
    EXPECT_TRUE(processor.SetOption(1, false));
    EXPECT_EQ(processor.Options(), 2u | 4u | 16u);
    EXPECT_TRUE(processor.SetOption(8, true));
    EXPECT_TRUE(processor.IsOptionSet(8));
    // Option 0 stands for no bit of its own: with false it changes nothing, with true it clears
    // all options.
    EXPECT_TRUE(processor.SetOption(0, false));
    EXPECT_EQ(processor.Options(), 2u | 4u | 8u | 16u);
    EXPECT_TRUE(processor.SetOption(0, true));
    EXPECT_EQ(processor.Options(), 0u);
}

TEST(HintDeliveryTest, ThrowingObserverDoesNotStopTheOthers)
{
    CViewControllerObservable observable;
    // Declared before the observers and so destroyed after them, as they keep a pointer to it.
    std::vector<std::string> log;
    RecordingObserver a(&observable, &log, "a"), b(&observable, &log, "b"), c(&observable, &log, "c");
    // The observer writes its log line before it throws, so b still appears below. The exception
    // must end inside the notifying call, or the test would stop there; list, target and object
    // hints are each tried.
    b.throws = true;
    const std::vector<CTargID> list = {CTargID(1, 2, 0)};
    observable.NotifyHintTargets(132, &list, 0, 0);
    CTargID target(1, 2, 3);
    observable.NotifyHintTarget(155, &target, 4, 5);
    CQ8Command command;
    observable.NotifyHintObject(116, &command, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a: 132 L 1: 3/1/2/0/0", "b: 132 L 1: 3/1/2/0/0", "c: 132 L 1: 3/1/2/0/0",
                                             "a: 155 T 6/1/2/0/3 4,5", "b: 155 T 6/1/2/0/3 4,5",
                                             "c: 155 T 6/1/2/0/3 4,5", "a: 116 O 0/1", "b: 116 O 0/1",
                                             "c: 116 O 0/1"}));
}

TEST(HintDeliveryTest, SubscribedCodesReachOnlyTheirSubscribers)
{
    CViewControllerObservable observable;
    // Registering makes the record that subscriptions go into. From then on this code goes to its
    // subscribers only, while a code without a record, such as VC_HINT_SETVALUE, still reaches
    // every attached observer.
    observable.RegisterHint(VC_HINT_MOUSE_POSITION);
    std::vector<std::string> log;
    RecordingObserver status(&observable, &log, "status"), other(&observable, &log, "other");
    observable.Subscribe(&status, VC_HINT_MOUSE_POSITION);
    observable.Subscribe(&status, VC_HINT_SETVALUE);  // no record: nothing changes
    CObserver plain;
    observable.Subscribe(&plain, VC_HINT_MOUSE_POSITION);  // not a view-controller observer
    const std::vector<CTargID> page = {CTargID(1, 2, 0)};
    // The two halves pack into 7 * 65536 + 9 = 458761, the number expected in the log.
    observable.NotifyHintTargets(VC_HINT_MOUSE_POSITION, &page, (7 << 16) | 9, 0);
    CTargID button(1, 2, 3);
    observable.NotifyHintTarget(VC_HINT_SETVALUE, &button, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"status: 162 L 1: 3/1/2/0/0 458761,0", "status: 155 T 6/1/2/0/3",
                                             "other: 155 T 6/1/2/0/3"}));
}

TEST(HintDeliveryTest, NullAndEmptyPayloads)
{
    CViewControllerObservable observable;
    std::vector<std::string> log;
    RecordingObserver a(&observable, &log, "");
    // With a null payload nobody is told, whichever of the four calls is used.
    observable.NotifyHintTarget(155, nullptr, 0, 0);
    observable.NotifyHintTargets(155, nullptr, 0, 0);
    observable.NotifyHintObject(155, nullptr, 0, 0, 0);
    observable.NotifyHint(155, nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(log.empty());
    // An empty list, unlike a null one, is delivered and logged with 0 targets. The queue in
    // CVCCmdProcessor differs here, as it refuses both.
    const std::vector<CTargID> empty;
    observable.NotifyHintTargets(133, &empty, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"133 L 0:"}));
}

TEST(HintDeliveryTest, FilterBitsSelectObjectHints)
{
    CViewControllerObservable observable;
    std::vector<std::string> log;
    RecordingObserver all(&observable, &log, "all"), top(&observable, &log, "top");
    // Filter bits start set, so clearing bit 1 shuts out only object hints sent with index 1.
    // Indexes 2 and -1 are out of range and read as not set.
    top.SetFilter(1, false);
    top.SetFilter(2, true);  // invalid index: nothing
    EXPECT_FALSE(top.IsFilterSet(1));
    EXPECT_TRUE(top.IsFilterSet(0));
    EXPECT_FALSE(top.IsFilterSet(2));
    EXPECT_FALSE(top.IsFilterSet(-1));
    CQ8Command command;
    // Index 1 reaches only "all", index 0 reaches both, which makes three lines.
    observable.NotifyHintObject(155, &command, 1, 0, 0);
    observable.NotifyHintObject(155, &command, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"all: 155 O 0/1", "all: 155 O 0/1", "top: 155 O 0/1"}));
}

// An observer destroyed while attached and subscribed is never called again:
// run under AddressSanitizer, a stale pointer would be a use after free.
TEST(HintDeliveryTest, DestroyedObserversDetachThemselves)
{
    CViewControllerObservable observable;
    observable.RegisterHint(VC_HINT_MOUSE_OVER_BUTTON);
    std::vector<std::string> log;
    auto gone = std::make_unique<RecordingObserver>(&observable, &log, "gone");
    RecordingObserver stays(&observable, &log, "stays");
    observable.Subscribe(gone.get(), VC_HINT_MOUSE_OVER_BUTTON);
    observable.Subscribe(&stays, VC_HINT_MOUSE_OVER_BUTTON);
    // The observable now knows this observer in three places: the attached list, the subscribers
    // of the code and the command focus. Its destructor has to clear them all, and each is checked
    // below.
    gone->SetCommandFocus(&observable);
    EXPECT_EQ(observable.GetCommandObserver(), gone.get());
    gone.reset();
    EXPECT_EQ(observable.ObserverCount(), 1u);
    EXPECT_EQ(observable.Subscribers(VC_HINT_MOUSE_OVER_BUTTON)->size(), 1u);
    EXPECT_EQ(observable.GetCommandObserver(), nullptr);
    CTargID button(1, 2, 3);
    // The first hint walks the subscribers, the second the attached observers, so neither list may
    // still hold the old pointer.
    observable.NotifyHintTarget(VC_HINT_MOUSE_OVER_BUTTON, &button, 0, 0);
    observable.NotifyHintTarget(VC_HINT_SETVALUE, &button, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"stays: 149 T 6/1/2/0/3", "stays: 155 T 6/1/2/0/3"}));
}

// A receiver that destroys a later receiver during the same delivery.
TEST(HintDeliveryTest, ObserverDestroyedDuringDeliveryIsSkipped)
{
    CViewControllerObservable observable;
    std::vector<std::string> log;
    RecordingObserver first(&observable, &log, "first");
    auto second = std::make_unique<RecordingObserver>(&observable, &log, "second");
    // "first" was attached first and is told first, so "second" dies while the delivery is under
    // way and before its turn. A walk over a plain copy of the pointers would still call it.
    first.hook = [&](std::int32_t) { second.reset(); };
    CTargID button(1, 2, 3);
    observable.NotifyHintTarget(VC_HINT_SETVALUE, &button, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first: 155 T 6/1/2/0/3"}));
}

// The plain notification, to an observer that goes away while it is told:
// the walk must not touch its entry again (AddressSanitizer), and the
// observers after it are still told.
TEST(HintDeliveryTest, ObserverDestroyedByItsOwnUpdateIsSafe)
{
    struct UpdateObserver : CViewControllerObserver {
        explicit UpdateObserver(CViewControllerObservable* observable) : CViewControllerObserver(observable) {}
        void Update(CObservable*, std::int32_t hint) override
        {
            // Recorded before onUpdate, since that call may destroy this object; no member may be
            // used after it returns.
            hints.push_back(hint);
            if (onUpdate) onUpdate();
        }
        std::function<void()> onUpdate;
        std::vector<std::int32_t> hints;
    };
    CViewControllerObservable observable;
    auto leaving = std::make_unique<UpdateObserver>(&observable);
    UpdateObserver staying(&observable);
    leaving->onUpdate = [&] { leaving.reset(); };
    observable.Notify(7);
    EXPECT_EQ(leaving, nullptr);
    // The walk went on past the vanished entry and told the next observer exactly once.
    EXPECT_EQ(staying.hints, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(observable.ObserverCount(), 1u);
}

// The observable going first leaves its observers working: one attached to
// another observable is told its hints, and going later touches nothing
// freed (AddressSanitizer) and leaves the other without it.
TEST(HintDeliveryTest, ObservableDestroyedFirst)
{
    auto observable = std::make_unique<CViewControllerObservable>();
    std::vector<std::string> log;
    auto observer = std::make_unique<RecordingObserver>(observable.get(), &log, "o");
    observable->RegisterHint(155);
    observable->Subscribe(observer.get(), 155);
    // The observer is still attached and subscribed at this point. It must lose its link to the
    // observable here, because its own destructor would otherwise reach into freed memory.
    observable.reset();
    CViewControllerObservable other;
    // Attached by call and not through the constructor; the destructor must detach it from here
    // all the same. The old subscription to 155 went with the first observable and has no effect
    // on this one.
    other.Attach(observer.get());
    CTargID target(1, 2, 3);
    other.NotifyHintTarget(155, &target, 4, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"o: 155 T 6/1/2/0/3 4,5"}));
    EXPECT_EQ(other.ObserverCount(), 1u);
    observer.reset();
    EXPECT_EQ(other.ObserverCount(), 0u);
    // With no observer left the hint goes nowhere, and the log keeps its single line.
    other.NotifyHintTarget(155, &target, 4, 5);
    EXPECT_EQ(log.size(), 1u);
}

TEST(HintDeliveryTest, HintNames)
{
    EXPECT_STREQ(ViewHintName(100), "VC_HINT_OPEN_PANEL");
    EXPECT_STREQ(ViewHintName(222), "VC_HINT_EXPAND_PORTS");
    EXPECT_STREQ(ViewHintName(162), "VC_HINT_MOUSE_POSITION");
    // Codes without a name give null, even 161, which lies right before a named one. A caller has
    // to check before using the result as text.
    EXPECT_EQ(ViewHintName(161), nullptr);
    EXPECT_EQ(ViewHintName(191), nullptr);
    EXPECT_EQ(ViewHintName(0), nullptr);
}
