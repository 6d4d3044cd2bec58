#include "support/panels/CBatchPanel.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"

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

CBatchPanel::CBatchPanel() : m_store(m_folder.File("settings"))
{
    m_manager = std::make_unique<CQ7DocManager>(m_store);
    CQ8Command panel(CA_Create, CT_Panel, VARIANT(), VARIANT(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(m_manager->Execute(&panel), S_OK);
    panelId = panel.PanelID();
    EXPECT_GT(panelId, 0);
    EXPECT_EQ(Set(CT_Panel, 0, 0, 0, kPropPanelScreenWidth, VARIANT::I2(640)), 0);
    EXPECT_EQ(Set(CT_Panel, 0, 0, 0, kPropPanelScreenHeight, VARIANT::I2(480)), 0);

    // The active palette (palette code 0 << 8 | entry): three named entries
    // and one transparent.
    for (const SNamedEntry& e : kEntries) {
        CQ8Command name(CA_SetValue, CT_PaletteEntry, VARIANT::I4(kPropPaletteName), VARIANT::Bstr(e.name), panelId, 0,
                        0, 0, e.index, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Run(name), 0) << e.name;
        CQ8Command colour(CA_SetValue, CT_PaletteEntry, VARIANT::I4(kPropPaletteColorValue),
                          VARIANT::I4(static_cast<std::int32_t>(e.argb)), panelId, 0, 0, 0, e.index, 0, 0, 0, 0, 0, 0,
                          0);
        EXPECT_EQ(Run(colour), 0) << e.name;
    }
    CQ8Command clear(CA_SetValue, CT_PaletteEntry, VARIANT::I4(kPropPaletteColorValue), VARIANT::I4(0x00000000),
                     panelId, 0, 0, 0, kTransparentEntry, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Run(clear), 0);

    CQ8Command page(CA_Create, CT_Page, VARIANT::I4(kPropPageName), VARIANT::Bstr("Main"), panelId, 0, 0, 0, 0, 0, 0,
                    0, 0, 0, 0, 0);
    EXPECT_EQ(Run(page), 0);
    pageId = page.PageID();
    EXPECT_EQ(pageId, 1);

    generalButton = MakeButton(kGeneral, 10);
    multiStateButton = MakeButton(kMultiStateGeneral, 110);
    for (int n = static_cast<int>(Get(kPropButtonStateCount, pageId, multiStateButton).iVal()); n < 4; ++n) {
        CQ8Command more(CA_Create, CT_State, VARIANT::I4(kPropStateState), VARIANT(), panelId, pageId, multiStateButton, 0,
                        0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Run(more), 0);
    }
    bargraphButton = MakeButton(kBargraph, 210);
    listViewButton = MakeButton(kListView, 310);
    subPageViewButton = MakeButton(kSubPageView, 410);
    EXPECT_EQ(Set(CT_Button, pageId, subPageViewButton, 0, kPropButtonOrientation, VARIANT::I2(0)), 0);

    standardPopup = MakePopup("Menu", 1);
    subPagePopup = MakePopup("Tile", 2);
    appWindowPopup = MakePopup("Browser", 3);
    m_built = !::testing::Test::HasFailure();
}

CBatchPanel::~CBatchPanel() = default;

std::int32_t CBatchPanel::Run(CQ8Command& command)
{
    const HRESULT hr = m_manager->Execute(&command);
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

std::int32_t CBatchPanel::MakeButton(std::int16_t type, std::int16_t left)
{
    CQ8Command c(CA_Create, CT_Button, VARIANT(), VARIANT(), panelId, pageId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Run(c), 0);
    const std::int32_t id = c.ButtonID();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Set(CT_Button, pageId, id, 0, kPropButtonLeft, VARIANT::I2(left)), 0);
    EXPECT_EQ(Set(CT_Button, pageId, id, 0, kPropButtonTop, VARIANT::I2(10)), 0);
    if (type != kGeneral) EXPECT_EQ(Set(CT_Button, pageId, id, 0, kPropButtonType, VARIANT::I2(type)), 0) << type;
    return id;
}

std::int32_t CBatchPanel::MakePopup(const std::string& name, std::int16_t popupType)
{
    CQ8Command c(CA_Create, CT_PopupPage, VARIANT::I4(kPropPageName), VARIANT::Bstr(name), panelId, 0, 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0);
    EXPECT_EQ(Run(c), 0) << name;
    const std::int32_t id = c.PopupPageID();
    EXPECT_EQ(Set(CT_PopupPage, id, 0, 0, kPropPagePopupType, VARIANT::I2(popupType)), 0) << name;
    return id;
}

}  // namespace RavlinTestSupport
