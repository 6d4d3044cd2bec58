// The copy of the external buttons' template for a page under failing
// allocations: a copy that cannot be made is a failure, answered or thrown
// (not the answer for a panel without template), and it leaves no map for
// the page; and a page read that cannot make that copy fails rather than
// leave out the external buttons the page's data holds.
//
// The executable replaces the global allocation functions
// (support/alloc/AllocationFailure.h).
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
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

namespace {

// A panel with a template of external buttons 1 and 2 and page 5 "Main" of it.
struct Project {
    CQ7Panel panel{nullptr};
    std::unique_ptr<CQ7Page> page;
    Project()
    {
        auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), 0, "");
        for (std::int32_t id : {1, 2}) {
            auto* button = new CQ7Button(panel.ButtonServices());
            EXPECT_EQ(button->ChangeType(VARIANT::I2(12)), S_OK);
            button->CQ7DMBase::SetID(id);
            EXPECT_EQ(button->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id))), S_OK);
            EXPECT_EQ(map->AddButton(button), S_OK);
        }
        EXPECT_EQ(panel.AddExternalButtonMap(std::move(map)), S_OK);
        page = std::make_unique<CQ7Page>(&panel);
        page->SetButtonPanel(panel.ButtonServices());
        page->SetID(5);
        page->CQ7DMBase::SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
    }
};

}  // namespace

TEST(ExternalButtonCopyAllocationTest, APageReadThatCannotCopyTheTemplateFails)
{
    // The page's data as a save writes it: the page and its external
    // buttons.
    Project source;
    ASSERT_EQ(source.panel.CopyExternalButtonTemplate(5, "Main"), S_OK);
    CQ7DataModelItem root;
    ASSERT_EQ(source.page->WritePageData(&root, 2, 1, 1, 1, 0, 0), S_OK);
    ASSERT_EQ(root.ChildCount(), 2);

    std::unique_ptr<Project> target;
    const int failures = RavlinTestSupport::FailEachAllocationInTurn({
        .prepare = [&] { target = std::make_unique<Project>(); },
        .attempt =
            [&]() -> HRESULT {
                try {
                    return target->page->ReadPageData(&root, target->panel.ButtonServices(), 0, 0, 0, 0);
                } catch (const std::bad_alloc&) {
                    return E_OUTOFMEMORY;
                }
            },
        .failed =
            [&](HRESULT result) {
                // Without its copy the page read none of its external
                // buttons: a read that answers success would lose them.
                if (!target->panel.HasExternalButtonMap(5)) EXPECT_TRUE(FAILED(result)) << "result " << result;
            },
    });
    EXPECT_GT(failures, 0);
    CQ7Button* read = nullptr;
    EXPECT_EQ(target->panel.GetExternalButton(5, 2, &read), S_OK);
}
