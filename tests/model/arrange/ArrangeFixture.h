// A panel with the page "Main" and buttons placed on it, and the arrange
// requests the design tools send: a data item of the tool family with its
// mode and the packed ids of the items in selection order.
#pragma once

#include "../panel/PanelExecuteFixture.h"
#include "model/arrange/CArrangeItems.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Page.h"

#include <memory>
#include <string>
#include <vector>

namespace ArrangeTest {

struct Rect {
    std::int16_t l, t, w, h;
};

class ArrangeFixture : public PanelTest::PanelExecuteFixture {
protected:
    ArrangeFixture()
    {
        OpenPanel(nullptr);
        AddMainPage();
    }

    // Adds a button at the rectangle (with a z-order when given); its id.
    std::int32_t AddButton(Rect r, std::int32_t zOrder = 0)
    {
        auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
        CQ7Button* added = nullptr;
        EXPECT_EQ(S_OK, Page()->AddButton(&b, 0, CQ7Page::kAddCreate, &added));
        added->SetBoundWidth(Page()->Width());
        added->SetBoundHeight(Page()->Height());
        added->SetWidth(VARIANT::I2(r.w));
        added->SetHeight(VARIANT::I2(r.h));
        added->SetLeft(VARIANT::I2(r.l));
        added->SetTop(VARIANT::I2(r.t));
        if (zOrder) added->SetProperty(kPropButtonZOrder, VARIANT::I4(zOrder));
        return added->ID();
    }

    void RemoveAll()
    {
        for (CQ7Button* b : Page()->Buttons()) {
            std::int32_t removed = 0;
            EXPECT_EQ(S_OK, Page()->RemoveButton(b, &removed));
        }
    }

    Rect Geometry(std::int32_t id)
    {
        CQ7Button* b = Button(id);
        return b ? Rect{b->Left(), b->Top(), b->Width(), b->Height()} : Rect{-1, -1, -1, -1};
    }

    std::unique_ptr<CQ8Command> Request(std::int32_t action, std::int32_t family, std::int32_t mode,
                                        const std::vector<std::int32_t>& buttons)
    {
        auto c = PanelTest::MakeCommand(CT_Page, action, panelId, pageId, 0, 0, family, VARIANT::I4(mode));
        std::vector<std::int32_t> packed;
        for (std::int32_t id : buttons) packed.push_back(CArrangeItems::Pack(0, id));
        c->SetValueList(ArrangeLists::Make(VT_I4, packed));
        return c;
    }

    HRESULT Run(CQ8Command* c)
    {
        manager.Execute(c);
        return PanelTest::Result(*c);
    }

    std::string UndoText()
    {
        std::string text;
        manager.GetUndoText(&text, panelId);
        return text;
    }
};

}  // namespace ArrangeTest
