/*
 * Builds a small project by running create commands through a document manager, then lets tests
 * run commands and read properties on it. The constructor goes in dependency order: dictionary,
 * manager, preferences, panel, palette, page, buttons, popup pages, since later steps use the ids
 * or pointers that earlier ones stored. Run is the path for the page, button and popup commands
 * and for Set, while Get reads straight from the manager. Failed checks are recorded as test
 * failures, and Built tells whether the construction reached its end without one.
 */
#include "support/panels/CBatchPanel.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/button/CQ7Button.h"
#include "model/panel/CQ7Palette.h"
#include "model/panel/CQ7Panel.h"

#include <gtest/gtest.h>

namespace RavlinTestSupport {

const CBatchPanel::SNamedEntry CBatchPanel::kEntries[kNamedEntries] = {
    {1, "Crimson", 0xFFDC143Cu},
    {2, "Sea", 0xFF2E8B57u},
    {3, "Sky", 0xFF87CEEBu},
};

namespace {
// The button types of the dictionary's list.
constexpr std::int16_t kGeneral = 0, kMultiStateGeneral = 1, kBargraph = 2, kListView = 9, kSubPageView = 11;
}  // namespace

// The store's file lies inside m_folder, so m_folder must stay declared before m_store: members
// are built in declaration order and destroyed in reverse.
CBatchPanel::CBatchPanel() : m_store(m_folder.File("settings"))
{
    // As the program does at start-up: without the dictionary a command's
    // data item cannot take its value, and every set through a command
    // would end with result 1 and change nothing.
    InitializePropertyDictionary();
    m_manager = std::make_unique<CQ7DocManager>(m_store);
    // As the program runs: undo on, redo kept.
    m_manager->GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
    m_manager->GetPreferences().SetNoRedo(VARIANT::Bool(false));
    m_manager->GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    CQ8Command panel(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m_manager->Execute(&panel), S_OK);
    panelId = panel.PanelID();
    EXPECT_GT(panelId, 0);
    IDocumentPanel* document = nullptr;
    EXPECT_EQ(m_manager->FindPanel(panelId, &document), S_OK);
    m_panel = dynamic_cast<CQ7Panel*>(document);
    EXPECT_NE(m_panel, nullptr);
    // Without a panel the rest cannot be built; m_built stays false and the ids of the later items
    // stay 0.
    if (!m_panel) return;
    EXPECT_EQ(Get(kPropPanelScreenWidth, 0), VARIANT::I2(640));
    EXPECT_EQ(Get(kPropPanelScreenHeight, 0), VARIANT::I2(480));

    // The active palette: three named entries and one transparent.
    CQ7Palette* palette = nullptr;
    EXPECT_EQ(m_panel->GetPalette(m_panel->ActivePalette(), &palette), S_OK);
    if (palette) {
        for (const SNamedEntry& e : kEntries) {
            palette->Entry(e.index).name = e.name;
            palette->Entry(e.index).color = e.argb;
        }
        palette->Entry(kTransparentEntry).name = "Clear";
        palette->Entry(kTransparentEntry).color = 0x00FFFFFFu;
    }

    CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Main"), panelId, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0);
    EXPECT_EQ(Run(page), 0);
    pageId = page.PageID();
    EXPECT_EQ(pageId, 1);

    generalButton = MakeButton(kGeneral, 10);
    multiStateButton = MakeButton(kMultiStateGeneral, 110);
    // Adds states until there are four: a button that starts with two gets two commands, one that
    // has four or more gets none.
    for (int n = static_cast<int>(Get(kPropButtonStateCount, pageId, multiStateButton).iVal()); n < 4; ++n) {
        CQ8Command more(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, multiStateButton, 0,
                        0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Run(more), 0);
    }
    bargraphButton = MakeButton(kBargraph, 210);
    listViewButton = MakeButton(kListView, 310);
    subPageViewButton = MakeButton(kSubPageView, 410);
    EXPECT_EQ(ButtonOf(subPageViewButton)->SetProperty(kPropButtonOrientation, VARIANT::I2(0)), S_OK);

    standardPopup = MakePopup("Menu", 1);
    subPagePopup = MakePopup("Tile", 2);
    appWindowPopup = MakePopup("Browser", 3);
    // HasFailure looks at the whole running test, so a failure recorded before this constructor
    // also leaves Built false.
    m_built = !::testing::Test::HasFailure();
}

CBatchPanel::~CBatchPanel()
{
    // The manager goes before the dictionary it was created after, the reverse of the
    // constructor's order.
    m_manager.reset();
    TerminatePropertyDictionary();
}

std::int32_t CBatchPanel::Run(CQ8Command& command)
{
    const HRESULT hr = m_manager->Execute(&command);
    // Two kinds of failure share the return value: an execution that fails gives its HRESULT,
    // otherwise the command's own result comes back, with -1 if GetResult stores nothing.
    if (hr != S_OK) return hr;
    std::int32_t result = -1;
    command.GetResult(&result);
    return result;
}

std::int32_t CBatchPanel::Set(std::int32_t type, std::int32_t holder, std::int32_t button, std::int32_t state,
                              std::int32_t property, const VARIANT& value)
{
    CQ8Command c(CA_SetValue, type, VARIANT::I4(property), value, panelId, holder, button, state, 0, 0, 0, 0, 0, 0, 0,
                 0);
    return Run(c);
}

VARIANT CBatchPanel::Get(std::int32_t property, std::int32_t holder, std::int32_t button, std::int32_t state) const
{
    VARIANT v;
    m_manager->GetProperty(property, &v, panelId, holder, button, state, -1, 0);
    return v;
}

CQ7Button* CBatchPanel::ButtonOf(std::int32_t id) const
{
    CQ7Page* page = nullptr;
    CQ7Button* button = nullptr;
    // Searches the one page that pageId names; a missing panel, page or button gives null.
    if (!m_panel || m_panel->GetPage(pageId, &page) != S_OK || !page) return nullptr;
    return page->GetButton(id, &button) == S_OK ? button : nullptr;
}

std::int32_t CBatchPanel::MakeButton(std::int16_t type, std::int16_t left)
{
    CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Run(c), 0);
    const std::int32_t id = c.ButtonID();
    EXPECT_GT(id, 0);
    CQ7Button* button = ButtonOf(id);
    EXPECT_NE(button, nullptr);
    if (!button) return id;
    // Widths of 90 with lefts 100 apart leave gaps of 10: the first button spans 10 to 100 and the
    // next starts at 110.
    EXPECT_EQ(button->SetProperty(kPropButtonLeft, VARIANT::I2(left)), S_OK);
    EXPECT_EQ(button->SetProperty(kPropButtonTop, VARIANT::I2(10)), S_OK);
    EXPECT_EQ(button->SetProperty(kPropButtonWidth, VARIANT::I2(90)), S_OK);
    EXPECT_EQ(button->SetProperty(kPropButtonHeight, VARIANT::I2(60)), S_OK);
    // A general button keeps the type the create command gave it.
    if (type != kGeneral) EXPECT_EQ(button->SetProperty(kPropButtonType, VARIANT::I2(type)), S_OK) << type;
    return id;
}

std::int32_t CBatchPanel::MakePopup(const std::string& name, std::int16_t popupType)
{
    CQ8Command c(CA_Create, CT_PopupPage, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panelId, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0);
    EXPECT_EQ(Run(c), 0) << name;
    const std::int32_t id = c.PopupPageID();
    CQ7PopupPage* popup = nullptr;
    // m_panel is used unchecked: the constructor returns before its first MakePopup call when
    // there is no panel.
    EXPECT_EQ(m_panel->GetPopupPage(id, &popup), S_OK) << name;
    if (popup) EXPECT_EQ(popup->SetPopupType(VARIANT::I2(popupType)), S_OK) << name;
    return id;
}

}  // namespace RavlinTestSupport
