// The document manager, project storage and open panel that the command
// tests run their commands through end to end, with undo on (redo kept, a
// stack of 100), and the page "Main" when a test asks for it.
#pragma once

#include "TestCommands.h"
#include "TestProjectStorage.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/ITextTransport.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace PanelTest {

class PanelExecuteFixture : public ::testing::Test {
protected:
    // Hands the storage and the transport (none when null) to the manager,
    // turns undo on and creates the panel through Execute.
    void OpenPanel(ITextTransport* transport);
    // Adds the loaded page "Main" with its list entry; its id in pageId.
    void AddMainPage();

    CQ7Page* Page();
    CQ7Button* Button(std::int32_t id);
    // The state labels of a button (their text X offsets) in number order.
    std::vector<std::int32_t> Labels(std::int32_t buttonId);
    // A panel action (undo, redo) that is not itself recorded for undo.
    HRESULT Step(std::int32_t action);
    HRESULT Undo() { return Step(CA_Undo); }
    HRESULT Redo() { return Step(CA_Redo); }

    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    CQ7DocManager manager{store};
    CTestProjectStorage storage;
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    CQ7Panel* panel = nullptr;
};

}  // namespace PanelTest
