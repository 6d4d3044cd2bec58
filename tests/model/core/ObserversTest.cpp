/*
 * Exercises the observer list of an observable and the default behaviour of the notification base
 * classes. A recording observer logs the source and hint of each call it receives, so the tests
 * can check how many calls arrive, and with which arguments, as entries are attached and detached.
 */
#include "model/core/CNotificationTarget.h"
#include "model/core/CObservable.h"
#include "model/core/CObserver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingObserver : public CObserver {
public:
    void Update(CObservable* observable, std::int32_t hint) override
    {
        calls.push_back({observable, hint});
    }
    std::vector<std::pair<CObservable*, std::int32_t>> calls;
};

}  // namespace

TEST(Observers, NotifyCallsEachEntryInOrder)
{
    CObservable observable;
    observable.Notify(7);  // no observers: nothing happens

    RecordingObserver a;
    RecordingObserver b;
    observable.Attach(&a);
    observable.Attach(&b);
    observable.Attach(&a);  // twice: two calls per notification
    observable.Attach(nullptr);
    EXPECT_EQ(observable.ObserverCount(), 3u);
    observable.Notify(42);
    // ASSERT rather than EXPECT, because calls[0] is indexed below and must exist.
    ASSERT_EQ(a.calls.size(), 2u);
    ASSERT_EQ(b.calls.size(), 1u);
    EXPECT_EQ(a.calls[0].first, &observable);
    EXPECT_EQ(a.calls[0].second, 42);

    observable.Detach(&a);  // removes both entries
    EXPECT_EQ(observable.ObserverCount(), 1u);
    observable.Notify(1);
    EXPECT_EQ(a.calls.size(), 2u);
    // Hints 42 and 1 both reached b, so removing a left the other entry working.
    EXPECT_EQ(b.calls.size(), 2u);
    observable.Detach(&a);  // not there: nothing happens
    EXPECT_EQ(observable.ObserverCount(), 1u);

    CObserver plain;
    plain.Update(&observable, 3);  // the base does nothing
}

TEST(Observers, NotificationTargetBase)
{
    CNotificationTarget target;
    EXPECT_EQ(target.IsRegistered(), 0);
    target.SetRegistered(1);
    EXPECT_EQ(target.IsRegistered(), 1);
    ModelNotification n;
    EXPECT_EQ(target.Notify(&n), 1);
    // A null notification gets the same answer, 1, as a real one.
    EXPECT_EQ(target.Notify(nullptr), 1);
}
