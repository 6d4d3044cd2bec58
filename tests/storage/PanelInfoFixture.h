// A document manager over a small support-files folder made by the test
// (one panel type with two resolutions and a reserved code group, the
// graphics and catalogue version files), with panels made through the
// panel-create command, and the XML transport's text of a tree and tree of
// a text: what the panel information member tests need.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/ITextTransport.h"
#include "model/core/PropertyDictionary.h"
#include "model/command/Q8Command.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CSystemFileHost.h"
#include "storage/CTransportController.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace PanelInfo {

inline const char* const kPanelTypeFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ppfRoot><includes><reservedCodeGroup><name>Panel Codes</name><file>reserved.xml</file>"
    "</reservedCodeGroup></includes>"
    "<panelEntry><type>Touch 7</type><deviceClass>panel</deviceClass>"
    "<reservedCodeGroup>Panel Codes</reservedCodeGroup>"
    "<resolution><resolutionEntry><width>800</width><height>480</height></resolutionEntry>"
    "<resolutionEntry><width>1024</width><height>600</height></resolutionEntry></resolution>"
    "</panelEntry></ppfRoot>\n";

inline const char* const kReservedFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ppfInclude><reservedChannels><reservedEntry><id>1</id><port>1</port><code>8</code><text>Power</text>"
    "</reservedEntry></reservedChannels></ppfInclude>\n";

constexpr std::int32_t kInstalledGraphics = 3;
constexpr std::int32_t kInstalledApps = 12;

class PanelInfoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializePropertyDictionary();
        support = tmp.File("support") + "/";
        for (const char* folder : {"", "PPFs", "__system", "__system/graphics", "Q8Apps"})
            ASSERT_EQ(0, ::mkdir((support + folder).c_str(), 0700)) << folder;
        using RavlinTestSupport::WriteTextFile;
        ASSERT_TRUE(WriteTextFile(support + "PPFs/PPF.xml", kPanelTypeFile));
        ASSERT_TRUE(WriteTextFile(support + "PPFs/reserved.xml", kReservedFile));
        ASSERT_TRUE(WriteTextFile(support + "__system/graphics/version.xma",
                                  "<version>" + std::to_string(kInstalledGraphics) + "</version>"));
        ASSERT_TRUE(WriteTextFile(support + "Q8Apps/version.xma",
                                  "<version>" + std::to_string(kInstalledApps) + "</version>"));
        ASSERT_EQ(S_OK,
                  store.SetText(SettingsHive::LocalMachine, CQ7DMPreferences::kSupportFilesKey, "Path", support));
        manager = std::make_unique<CQ7DocManager>(store);
        manager->SetSystemFileHost(&host);
        ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/PPF.xml")));
    }
    void TearDown() override
    {
        manager.reset();
        TerminatePropertyDictionary();
    }

    // A new panel made by the panel-create command, owned by the manager.
    CQ7Panel* NewPanel()
    {
        CQ8Command create;
        create.SetType(CT_Panel);
        create.SetAction(CA_Create);
        EXPECT_EQ(S_OK, manager->Execute(&create));
        IDocumentPanel* found = nullptr;
        EXPECT_EQ(S_OK, manager->FindPanel(create.PanelID(), &found));
        return dynamic_cast<CQ7Panel*>(found);
    }

    // Undo on, with redo, for up to 100 steps.
    void EnableUndo()
    {
        manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
        manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
        manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    }

    // One panel-level step that is not itself recorded for undo (an undo or
    // a redo); Execute's result.
    HRESULT PanelStep(CQ7Panel* panel, std::int32_t action)
    {
        CQ8Command c;
        c.SetType(CT_Panel);
        c.SetAction(action);
        c.SetPanelID(panel->GetPanelID());
        c.SetUndoable(VARIANT_FALSE);
        return manager->Execute(&c);
    }

    std::string Text(CQ7DataModelItem* tree)
    {
        VARIANT text;
        EXPECT_EQ(controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}), S_OK);
        return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    }
    std::unique_ptr<CQ7DataModelItem> Parse(const std::string& text)
    {
        std::unique_ptr<CQ7DataModelItem> tree;
        const VARIANT v = VARIANT::Bstr(text);
        EXPECT_EQ(controller.ParseText(&v, &tree, std::int32_t{0}), S_OK);
        return tree;
    }
    // The member text the panel writes.
    std::string Member(CQ7Panel& panel, std::int32_t stored = 0)
    {
        CQ7DataModelItem root;
        EXPECT_EQ(S_OK, panel.WritePanelInfo(&root, stored));
        return Text(&root);
    }

    RavlinTestSupport::ScopedTempFolder tmp;
    CSettingsStore store{tmp.File("settings")};
    std::string support;
    CTransportController controller;
    CSystemFileHost host{controller};
    std::unique_ptr<CQ7DocManager> manager;
};

// Adds a page-list (popup-page-list) entry to the panel.
inline void AddEntry(CQ7Panel& panel, bool popup, std::int32_t id, const std::string& name,
                     const std::string& group = "", std::int16_t popupType = 1, bool valid = true)
{
    auto entry = std::make_unique<CPageFileList>();
    entry->SetName(VARIANT::Bstr(name));
    entry->SetFile(VARIANT::Bstr(name + ".xml"));
    entry->SetPageID(id);
    if (!valid) entry->SetIsValid(0);
    if (popup) {
        entry->SetGroup(VARIANT::Bstr(group));
        entry->SetPopupType(VARIANT::I2(popupType));
    }
    ASSERT_EQ(S_OK, popup ? panel.AddPopupPageFileEntry(&entry, id) : panel.AddPageFileEntry(&entry, id)) << name;
}

}  // namespace PanelInfo
