// A new project made through the document manager's commands, and the
// fixed clock of the report tests.
#pragma once

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CQ7Panel.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ReportTest {

using RavlinTestSupport::ScopedTempFolder;

// Monday 28 December 2026, 06:05:09 in the afternoon's mirror: 18:05:09.
inline std::tm FixedTime()
{
    // The braces zero every field, so tm_yday and tm_isdst, which are not set below, stay 0.
    std::tm t{};
    // tm_year counts from 1900, giving 126 here, and tm_mon counts from 0, so 11 is December.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 28;
    // Nothing here calls mktime to normalise the time, so a new date needs its weekday worked out
    // by hand, with 0 for Sunday.
    t.tm_wday = 1;
    t.tm_hour = 18;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// Returns the bytes unchanged, line ends included. A file that cannot be opened gives an empty
// string, not an error.
inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A new project made through the document manager's commands.
class ReportProject {
public:
    ReportProject() : m_store(m_folder.File("settings"))
    {
        // The dictionary is set up before the manager exists and torn down after it is gone; the
        // destructor mirrors this order.
        InitializePropertyDictionary();
        m_manager = std::make_unique<CQ7DocManager>(m_store);
        CQ8Command create(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failure
        // here is recorded and construction goes on.
        EXPECT_EQ(m_manager->Execute(&create), S_OK);
        panelId = create.PanelID();
        IDocumentPanel* document = nullptr;
        EXPECT_EQ(m_manager->FindPanel(panelId, &document), S_OK);
        // Stays null when the panel was not found or is of another class.
        panel = dynamic_cast<CQ7Panel*>(document);
    }
    ~ReportProject()
    {
        // Members are destroyed only after this body ends, so without the reset the manager would
        // outlive the dictionary.
        m_manager.reset();
        TerminatePropertyDictionary();
    }
    // Returns the command's own result, or -1 when Execute fails and there is no result to read.
    std::int32_t SetPanelText(std::int32_t property, const std::string& text)
    {
        CQ8Command c(CA_SetValue, CT_Panel, VARIANT::I4(property), VARIANT::Bstr(text), panelId, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0);
        if (m_manager->Execute(&c) != S_OK) return -1;
        std::int32_t result = -1;
        c.GetResult(&result);
        return result;
    }
    std::string File(const char* name) const { return m_folder.File(name); }
    // A page (type CT_Page) or popup page (CT_PopupPage) of the name: its id.
    std::int32_t MakeHolder(std::int32_t type, const std::string& name)
    {
        // Any type but CT_Page is treated as a popup page, both for the name property here and for
        // the id returned below.
        CQ8Command c(CA_Create, type, VARIANT::I4(type == CT_Page ? kPropPageName : kPropPagePopupName),
                     VARIANT::Bstr(name), panelId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(m_manager->Execute(&c), S_OK);
        return type == CT_Page ? c.PageID() : c.PopupPageID();
    }
    // A button on the page or popup page with the properties set in order: its id.
    std::int32_t MakeButton(std::int32_t holderId, const std::vector<std::pair<std::int32_t, VARIANT>>& values)
    {
        CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, holderId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(m_manager->Execute(&c), S_OK);
        const std::int32_t id = c.ButtonID();
        for (const auto& [property, value] : values) {
            // One command per property, in the caller's order. A failure names the property and
            // the loop carries on with the next.
            CQ8Command set(CA_SetValue, CT_Button, VARIANT::I4(property), value, panelId, holderId, id, 0, 0, 0, 0, 0,
                           0, 0, 0, 0);
            EXPECT_EQ(m_manager->Execute(&set), S_OK) << property;
        }
        return id;
    }
    CQ7DocManager& Manager() { return *m_manager; }

    std::int32_t panelId = 0;
    CQ7Panel* panel = nullptr;

private:
    // Declared before m_store, whose initializer asks this folder for its path.
    ScopedTempFolder m_folder;
    CSettingsStore m_store;
    std::unique_ptr<CQ7DocManager> m_manager;
};

}  // namespace ReportTest
