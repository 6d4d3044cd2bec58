/*
 * Checks that the system file host reads a file through the transport controller it was given and
 * shows warnings through the prompt. A small tree is written with the controller and read back
 * through the host, then bad input is tried.
 */
#include "storage/CSystemFileHost.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "storage/CTransportController.h"
#include "support/RecordingPrompt.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

using RavlinTestSupport::RecordingPrompt;
using RavlinTestSupport::ScopedTempFolder;

class SystemFileHostTest : public ::testing::Test {
protected:
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }
};

TEST_F(SystemFileHostTest, ParsesThroughTheControllerAndWarnsThroughThePrompt)
{
    ScopedTempFolder folder;
    CTransportController controller;
    CSystemFileHost host(controller);

    CQ7DataModelItem tree(0x1601);  // "PPF Database"
    VARIANT name = VARIANT::Bstr("Panel A");
    auto* entry = new CQ7DataModelItem(0x1608);
    entry->AddChild(new CQ7DataModelItem(0x1609, &name));
    tree.AddChild(entry);
    const std::string path = folder.File("PPF.xml");
    ASSERT_EQ(controller.Write(kFormatKindXml, path, &tree, nullptr), S_OK);

    std::unique_ptr<CQ7DataModelItem> read;
    ASSERT_EQ(host.OpenAndParse(path, &read), S_OK);
    ASSERT_TRUE(read);
    // The value sits two levels below the root, inside the 0x1608 entry, so the search has to go
    // deeper than the root's own children.
    CQ7DataModelItem* found = nullptr;
    ASSERT_EQ(CQ7DataModelItem::FindItem(read.get(), 0x1609, &found), S_OK);
    EXPECT_EQ(found->Value().bstrVal(), "Panel A");

    std::unique_ptr<CQ7DataModelItem> missing;
    // Failure codes are negative, so any of them is accepted, but the output has to stay empty.
    EXPECT_LT(host.OpenAndParse(folder.File("absent.xml"), &missing), 0);
    EXPECT_FALSE(missing);
    EXPECT_EQ(host.OpenAndParse(path, nullptr), E_INVALIDARG);

    RecordingPrompt prompt;
    host.ShowWarning("An error occurred.");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "An error occurred.");
    // The style also carries button bits; the mask leaves only the icon for the comparison.
    EXPECT_EQ(prompt.messages[0].style & MB_ICONMASK, MB_ICONWARNING);
}
