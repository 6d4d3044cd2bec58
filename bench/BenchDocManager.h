// A document manager for the benchmarks, on a settings store in a private
// temporary folder that is removed with everything in it afterwards.
#pragma once

#include "model/docmanager/CQ7DocManager.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

class CBenchDocManager {
public:
    CBenchDocManager()
    {
        char folder[] = "/tmp/rvl5-bench-XXXXXX";
        if (::mkdtemp(folder)) settingsFolder = folder;
        store = std::make_unique<CSettingsStore>(settingsFolder + "/settings");
        manager = std::make_unique<CQ7DocManager>(*store);
    }
    CBenchDocManager(const CBenchDocManager&) = delete;
    CBenchDocManager& operator=(const CBenchDocManager&) = delete;
    ~CBenchDocManager()
    {
        manager.reset();
        store.reset();
        std::error_code ignored;
        if (!settingsFolder.empty()) std::filesystem::remove_all(settingsFolder, ignored);
    }

    // A new panel made through Execute; null when none was made.
    CQ7Panel* CreatePanel(std::int32_t* panelId)
    {
        CQ8Command create;
        create.SetType(CT_Panel);
        create.SetAction(CA_Create);
        manager->Execute(&create);
        *panelId = create.PanelID();
        IDocumentPanel* found = nullptr;
        manager->FindPanel(*panelId, &found);
        return dynamic_cast<CQ7Panel*>(found);
    }

    std::string settingsFolder;
    std::unique_ptr<CSettingsStore> store;
    std::unique_ptr<CQ7DocManager> manager;
};
