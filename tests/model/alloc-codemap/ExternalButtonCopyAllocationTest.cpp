// The copy of the external buttons' template for a page under failing
// allocations: a copy that cannot be made is a failure, answered or thrown
// (not the answer for a panel without template), and it leaves no map for
// the page.
//
// The executable replaces the global allocation functions
// (support/alloc/AllocationFailure.h).
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7PanelExternalButtons.h"

#include "support/alloc/AllocationFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>

TEST(ExternalButtonCopyAllocationTest, ACopyThatCannotBeMadeFailsAndLeavesNoMap)
{
    std::unique_ptr<CQ7PanelExternalButtons> buttons;
    const std::string name = "a page name too long to stand within it";
    const int failures = RavlinTestSupport::FailEachAllocationInTurn({
        .prepare =
            [&] {
                buttons = std::make_unique<CQ7PanelExternalButtons>();
                ASSERT_EQ(buttons->AddExternalButtonMap(std::make_unique<CQ7ExternalButtonMap>(nullptr, 0, "Template")),
                          S_OK);
            },
        .attempt =
            [&]() -> HRESULT {
                try {
                    return buttons->CopyExternalButtonTemplate(5, name);
                } catch (const std::bad_alloc&) {
                    return E_OUTOFMEMORY;
                }
            },
        .failed =
            [&](HRESULT result) {
                EXPECT_TRUE(FAILED(result)) << "result " << result;
                EXPECT_FALSE(buttons->HasExternalButtonMap(5));
            },
    });
    EXPECT_GT(failures, 0);
    EXPECT_TRUE(buttons->HasExternalButtonMap(5));
}
