// The panel information writer under failing allocations: every allocation
// of a write is made to fail in turn, and each write must then either fail
// with E_OUTOFMEMORY or produce the whole member; a write that succeeds
// with elements missing would be counted as saved.
//
// The executable replaces the global allocation functions
// (support/alloc/AllocationFailure.h), so it holds only these tests.
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/core/PropertyDictionary.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Panel.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "storage/CTransportController.h"

#include "support/alloc/AllocationFailure.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the entry a file name made from its name, so "Main" refers to Main.xml. The ASSERT ends
// only this helper; the calling test would go on after a failure.
void AddEntry(CQ7Panel& panel, bool popup, std::int32_t id, const std::string& name)
{
    auto entry = std::make_unique<CPageFileList>();
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(name + ".xml"));
    ASSERT_EQ(S_OK, popup ? panel.AddPopupPageFileEntry(&entry, id) : panel.AddPageFileEntry(&entry, id));
}

// Turns a tree into text so that two writes can be compared as a whole. A result that is not a
// string gives an empty one, which then fails the comparison with the expected text.
std::string Text(CTransportController& controller, CQ7DataModelItem* tree)
{
    VARIANT text;
    EXPECT_EQ(S_OK, controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}));
    return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
}

TEST(PanelInfoAllocationTest, EveryFailedAllocationFailsTheWrite)
{
    InitializePropertyDictionary();
    {
        // The inner block makes the controller, the panel and the trees go out of scope before the
        // dictionary is terminated below.
        CTransportController controller;
        CQ7Panel panel(nullptr);
        AddEntry(panel, false, 1, "Main");
        AddEntry(panel, true, 502, "Menu");
        panel.PowerUpPopupList() = {"Menu"};
        panel.SetIrPortUser1(3, VARIANT::I4(4));
        panel.AddFeatureUse(CQ7Panel::FeatureScriblet, 1);
        // Written once with no allocation failing, as the measure for the writes that follow. It
        // must use the same panel contents and the same argument 0.
        CQ7DataModelItem whole;
        ASSERT_EQ(S_OK, panel.WritePanelInfo(&whole, 0));
        const std::string expected = Text(controller, &whole);

        std::unique_ptr<CQ7DataModelItem> root;
        // The prepare step supplies a new empty root, because a write adds children to the one it
        // is given and remains of an earlier attempt would spoil the comparison.
        const int failures = RavlinTestSupport::FailEachAllocationInTurn({
            .prepare = [&] { root = std::make_unique<CQ7DataModelItem>(); },
            .attempt = [&] { return panel.WritePanelInfo(root.get(), 0); },
            .failed = [&](HRESULT hr) {
                // Success is allowed even though an allocation failed, but only if the text equals
                // the undisturbed one.
                if (hr == S_OK)
                    EXPECT_EQ(Text(controller, root.get()), expected) << "a write that lost an element counted as done";
                else
                    EXPECT_EQ(hr, E_OUTOFMEMORY);
            },
        });
        // Guards against an empty pass: if hardly any allocation were made to fail, the checks
        // above would hardly run and the test would prove little.
        EXPECT_GT(failures, 100);
    }
    TerminatePropertyDictionary();
}

// The external-button member: a button lost to a failed allocation fails
// the write even when the buttons after it are written.
TEST(PanelInfoAllocationTest, ExternalButtonMemberNeverLosesAButtonSilently)
{
    InitializePropertyDictionary();
    {
        CTransportController controller;
        CQ7Panel panel(nullptr);
        auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), 0, "Keys");
        for (std::int32_t id = 1; id <= 3; ++id) {
            auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
            ASSERT_EQ(S_OK, button->ChangeType(VARIANT::I2(12)));
            // The qualified name calls the CQ7DMBase version directly, even if a derived class
            // overrides it.
            button->CQ7DMBase::SetID(id);
            button->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
            // The map takes a raw pointer, so release() ends the hold of the unique_ptr; otherwise
            // the button would be deleted at the end of this loop pass.
            ASSERT_EQ(S_OK, map->AddButton(button.release()));
        }
        // The map is filled first because it is moved into the panel here and the local pointer is
        // empty from then on.
        ASSERT_EQ(S_OK, panel.AddExternalButtonMap(std::move(map)));
        CQ7DataModelItem whole;
        ASSERT_EQ(S_OK, panel.WriteExternalButtons(&whole, 0, 0, 0));
        const std::string expected = Text(controller, &whole);

        std::unique_ptr<CQ7DataModelItem> root;
        const int failures = RavlinTestSupport::FailEachAllocationInTurn({
            .prepare = [&] { root = std::make_unique<CQ7DataModelItem>(); },
            .attempt = [&] { return panel.WriteExternalButtons(root.get(), 0, 0, 0); },
            .failed = [&](HRESULT hr) {
                // What a button writes of itself is the button's own affair;
                // the member must hold every button element or fail.
                std::int32_t buttons = 0;
                // The buttons lie two levels down: root, section, page. A write that failed early
                // may have made none of these, so each step checks for children and a missing page
                // counts as 0 buttons.
                const CQ7DataModelItem* section = root->ChildCount() > 0 ? root->ChildAt(0) : nullptr;
                const CQ7DataModelItem* page = section && section->ChildCount() > 0 ? section->ChildAt(0) : nullptr;
                for (std::int32_t i = 0; page && i < page->ChildCount(); ++i)
                    if (page->ChildAt(i)->PropertyId() == 0x301) ++buttons;
                // Looser than the other tests: any failure code will do, not just E_OUTOFMEMORY,
                // and on success only the three button elements are counted. FAILED() still
                // rejects S_FALSE, which is a success code.
                if (hr == S_OK)
                    EXPECT_EQ(buttons, 3) << "a write that lost a button counted as done";
                else
                    EXPECT_TRUE(FAILED(hr)) << hr;
            },
        });
        EXPECT_GT(failures, 10);
        // The text is not compared with the other writes; it only shows that the undisturbed write
        // gives something.
        EXPECT_FALSE(expected.empty());
    }
    TerminatePropertyDictionary();
}

// The map writer likewise: an entry or section that cannot be made fails
// the write instead of leaving the map short.
TEST(PanelInfoAllocationTest, EveryFailedAllocationFailsTheMapWrite)
{
    InitializePropertyDictionary();
    {
        CTransportController controller;
        CQ7Panel panel(nullptr);
        ASSERT_EQ(S_OK, panel.AddChannelCodeMap(1, 10, 1, 3, "Main", "Power"));
        ASSERT_EQ(S_OK, panel.AddLevelCodeMap(1, 7, 1, 8, "Main", "Volume", VARIANT_TRUE));
        // Built directly and not through an Add call, so that it can be given an action index
        // before it is moved into the panel.
        auto send = std::make_unique<CQXCodeMap>(3, 0, nullptr, 1, 9, "Main", "Send", VARIANT_FALSE, 0, 2, 0);
        send->AddActionIndex(1);
        ASSERT_EQ(S_OK, panel.InsertCodeMap(CQ7Panel::CodeMapStringOutput, std::move(send)));
        // The image goes in before the reference that names it. Together with the sound, the code
        // maps and the button maps, this gives the writer several kinds of entry, each with
        // allocations of its own that can fail.
        panel.ImageCollection()->InsertImage(CQ7Image("logo.png", 4, 3, 10, 24, &panel));
        ASSERT_EQ(S_OK, panel.ImageCollection()->AddImageReference("logo.png", 0, 1, 3, 1, "Main", "Power", 1));
        panel.SoundCollection()->InsertSound(CQ7Sound("beep.wav", 5, &panel));
        CQ7PanelButtonMaps& maps = panel.ButtonServiceObject()->ButtonMaps();
        ASSERT_EQ(S_OK, maps.AddDynDataButtonMap(1, "Rooms", "List", 2, 8));
        ASSERT_EQ(S_OK, maps.AddButtonDropGroupMap(4, "Cards", 502, "Menu", 10, "Card"));
        CQ7DataModelItem whole;
        // The arguments have to match those in the attempt below, since the two texts are compared
        // as a whole.
        ASSERT_EQ(S_OK, panel.WriteMapData(&whole, 36, VARIANT_FALSE, 100, 100));
        const std::string expected = Text(controller, &whole);

        std::unique_ptr<CQ7DataModelItem> root;
        const int failures = RavlinTestSupport::FailEachAllocationInTurn({
            .prepare = [&] { root = std::make_unique<CQ7DataModelItem>(); },
            .attempt = [&] { return panel.WriteMapData(root.get(), 36, VARIANT_FALSE, 100, 100); },
            .failed = [&](HRESULT hr) {
                if (hr == S_OK)
                    EXPECT_EQ(Text(controller, root.get()), expected) << "a write that lost an entry counted as done";
                else
                    EXPECT_EQ(hr, E_OUTOFMEMORY);
            },
        });
        EXPECT_GT(failures, 50);
    }
    TerminatePropertyDictionary();
}

}  // namespace
