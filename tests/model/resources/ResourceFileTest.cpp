// The record of a resource opened in an outside editor: what each setter
// takes and refuses, and the copy of all its fields.
#include "model/resources/CQ7ResourceFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Checks the setters and getters of CQ7ResourceFile, a record of plain numbers and texts. A setter
// takes a variant only if its type is right, its value is in range and, as shown for the watch id,
// it differs from the current one; otherwise it gives S_FALSE and the field stays as it was. The
// first test runs number setters from a table, the second covers the text limit, null out
// parameters and a copy.
TEST(ResourceFileTest, SettersTakeOnlyNewValuesOfTheirType)
{
    struct Row {
        const char* what;
        // Setter and getter travel together as callables, so one loop can serve fields with
        // different methods.
        std::function<HRESULT(CQ7ResourceFile&, const VARIANT&)> set;
        std::function<std::int32_t(const CQ7ResourceFile&)> get;
        VARIANT value;
        HRESULT result;
        // For refused values this is the field's starting value, which shows that nothing was
        // stored.
        std::int32_t after;
    };
    using R = CQ7ResourceFile;
    auto watch = [](R& r, const VARIANT& v) { return r.SetWatchId(v); };
    auto watchOf = [](const R& r) { return r.WatchId(); };
    auto window = [](R& r, const VARIANT& v) { return r.SetNotifyWindow(v); };
    auto windowOf = [](const R& r) { return r.NotifyWindow(); };
    auto kind = [](R& r, const VARIANT& v) { return r.SetKind(v); };
    auto kindOf = [](const R& r) { return r.Kind(); };
    auto low = [](R& r, const VARIANT& v) { return r.SetSourceTimeLow(v); };
    auto lowOf = [](const R& r) { return r.SourceTimeLow(); };
    // Kind takes 16-bit values and the other fields 32-bit ones. The right number in the wrong
    // width is refused, as with 5 for the watch id or 1 for the kind.
    const std::vector<Row> rows = {
        {"watch id 5", watch, watchOf, VARIANT::I4(5), S_OK, 5},
        {"watch id as it is", watch, watchOf, VARIANT::I4(0), S_FALSE, 0},
        {"watch id -1", watch, watchOf, VARIANT::I4(-1), S_FALSE, 0},
        {"watch id as 16 bits", watch, watchOf, VARIANT::I2(5), S_FALSE, 0},
        {"window 9", window, windowOf, VARIANT::I4(9), S_OK, 9},
        {"window -2", window, windowOf, VARIANT::I4(-2), S_FALSE, 0},
        {"time low word", low, lowOf, VARIANT::I4(123456), S_OK, 123456},
        {"sound kind", kind, kindOf, VARIANT::I2(1), S_OK, 1},
        {"kind as 32 bits", kind, kindOf, VARIANT::I4(1), S_FALSE, 0},
        {"kind -1", kind, kindOf, VARIANT::I2(-1), S_FALSE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh record for each row: "watch id as it is" is refused only because the field
        // starts at 0.
        CQ7ResourceFile record;
        EXPECT_EQ(row.result, row.set(record, row.value));
        EXPECT_EQ(row.after, row.get(record));
    }
    // Setting the same value twice: the second time is refused.
    CQ7ResourceFile record;
    EXPECT_EQ(S_OK, record.SetWatchId(VARIANT::I4(3)));
    EXPECT_EQ(S_FALSE, record.SetWatchId(VARIANT::I4(3)));
    EXPECT_EQ(3, record.WatchId());
}

TEST(ResourceFileTest, TextsBelowTheLimitAndGetters)
{
    CQ7ResourceFile record;
    // The limit itself is excluded. This text is one character short of it and fits, while one
    // more "n" reaches the limit and is refused.
    const std::string longest(CQ7ResourceFile::kMaxTextLength - 1, 'n');
    EXPECT_EQ(S_FALSE, record.SetName(VARIANT::Bstr(longest + "n")));
    EXPECT_EQ("", record.Name());
    EXPECT_EQ(S_OK, record.SetName(VARIANT::Bstr(longest)));
    EXPECT_EQ(S_FALSE, record.SetEditPath(VARIANT::I4(1)));
    // Asserted rather than expected, since the checks on the copy below mean nothing if a value
    // was never stored.
    ASSERT_EQ(S_OK, record.SetSourcePath(VARIANT::Bstr("/res/logo.png")));
    ASSERT_EQ(S_OK, record.SetEditPath(VARIANT::Bstr("/res/_EDIT/logo.png")));
    ASSERT_EQ(S_OK, record.SetEditShortPath(VARIANT::Bstr("/res/_EDIT/logo.png")));
    ASSERT_EQ(S_OK, record.SetWatchId(VARIANT::I4(4)));
    ASSERT_EQ(S_OK, record.SetNotifyWindow(VARIANT::I4(2)));
    ASSERT_EQ(S_OK, record.SetSourceTimeHigh(VARIANT::I4(7)));

    EXPECT_EQ(S_FALSE, record.GetName(nullptr));
    EXPECT_EQ(S_FALSE, record.GetWatchId(nullptr));
    EXPECT_EQ(S_FALSE, record.GetNotifyWindow(nullptr));
    // The copy is const, so this also holds the getters to being callable on a const record.
    const CQ7ResourceFile copy = record;
    VARIANT name, watch, window;
    ASSERT_EQ(S_OK, copy.GetName(&name));
    ASSERT_EQ(S_OK, copy.GetWatchId(&watch));
    ASSERT_EQ(S_OK, copy.GetNotifyWindow(&window));
    EXPECT_EQ(longest, name.bstrVal());
    EXPECT_EQ(VT_I4, watch.vt());
    EXPECT_EQ(4, watch.lVal());
    EXPECT_EQ(2, window.lVal());
    EXPECT_EQ("/res/logo.png", copy.SourcePath());
    EXPECT_EQ("/res/_EDIT/logo.png", copy.EditPath());
    EXPECT_EQ("/res/_EDIT/logo.png", copy.EditShortPath());
    EXPECT_EQ(7, copy.SourceTimeHigh());
}
