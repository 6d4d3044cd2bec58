/*
 * Builds the state that command tests start from and reads it back for their checks. OpenPanel has
 * to run first, since it sets the panel pointer that AddMainPage and Page dereference; Button and
 * Labels reach the panel through Page in turn.
 */
#include "PanelExecuteFixture.h"

#include "model/button/CQ7State.h"
#include "model/core/PropertyIds.h"

namespace PanelTest {

namespace {
}

void PanelExecuteFixture::OpenPanel(ITextTransport* transport)
{
    storage.manager = &manager;
    if (transport) manager.SetTransport(transport);
    manager.GetPreferences().SetUndoEnabled(VARIANT::Bool(true));
    manager.GetPreferences().SetNoRedo(VARIANT::Bool(false));
    manager.GetPreferences().SetUndoStackSize(VARIANT::I4(100));
    auto c = MakeCommand(CT_Panel, CA_Create);
    EXPECT_EQ(S_OK, manager.Execute(c.get()));
    panelId = c->PanelID();
    IDocumentPanel* p = nullptr;
    manager.FindPanel(panelId, &p);
    panel = dynamic_cast<CQ7Panel*>(p);
}

void PanelExecuteFixture::AddMainPage()
{
    // The list entry comes first because it yields the id under which the page itself is then
    // added.
    pageId = AddPageEntry(*panel, "Main");
    auto page = std::make_unique<CQ7Page>(panel);
    page->SetName(VARIANT::Bstr("Main"), VARIANT_FALSE);
    EXPECT_EQ(S_OK, panel->AddPage(&page, pageId));
}

CQ7Page* PanelExecuteFixture::Page()
{
    CQ7Page* page = nullptr;
    panel->GetPage(pageId, &page);
    return page;
}

CQ7Button* PanelExecuteFixture::Button(std::int32_t id)
{
    CQ7Button* b = nullptr;
    return Page() && Page()->GetButton(id, &b) == S_OK ? b : nullptr;
}

std::vector<std::int32_t> PanelExecuteFixture::Labels(std::int32_t buttonId)
{
    std::vector<std::int32_t> labels;
    CQ7Button* b = Button(buttonId);
    // State numbers start at 1. A missing button gives an empty list, and a state whose offset
    // can't be read is skipped, so the result can be shorter than the state count.
    for (std::int32_t n = 1; b && n <= b->StateCount(); ++n) {
        CQ7State* s = nullptr;
        VARIANT v;
        if (b->GetState(n, &s) == S_OK && s && s->GetProperty(kPropStateTextXOffset, &v, 0) == S_OK)
            labels.push_back(v.iVal());
    }
    return labels;
}

HRESULT PanelExecuteFixture::Step(std::int32_t action)
{
    auto c = MakeCommand(CT_Panel, action, panelId);
    c->SetUndoable(VARIANT_FALSE);
    return manager.Execute(c.get());
}

}  // namespace PanelTest
