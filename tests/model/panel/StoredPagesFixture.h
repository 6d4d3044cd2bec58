// A panel run through the document manager whose pages may be held by the
// storage double only, as item-tree texts, and read on demand with their
// buttons and event actions: for the tests of the upkeep that must reach
// pages not in memory.
#pragma once

#include "PanelExecuteFixture.h"
#include "tests/model/command/TestUndoModel.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/CQ8ActionContainer.h"
#include "model/actions/CQ8ActionList.h"
#include "model/actions/Q8EventTable.h"
#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/ITextTransport.h"
#include "model/panel/CQ7Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PanelTest {

// A project of several pages whose page flips and launches name each
// other; some pages are stored only and read on demand.
class StoredPagesFixture : public PanelExecuteFixture {
protected:
    StoredPagesFixture()
    {
        OpenPanel(&transport);
        storage.transport = &transport;
        AddMainPage();
    }

    static Q8DataModel::CQ8ActionList* List(Q8DataModel::CQ8ActionContainer* c, std::int32_t eventIndex)
    {
        Q8DataModel::CQ8ActionList* list = nullptr;
        EXPECT_EQ(c->GetActionList(eventIndex, &list), S_OK);
        return list;
    }
    // Adds an action (type 5 page flip, 3 launch) and files its target.
    static void AddAction(Q8DataModel::CQ8ActionContainer* c, std::int32_t eventIndex, std::int32_t type,
                          std::int32_t code, const std::string& text)
    {
        std::unique_ptr<Q8DataModel::CQ8Action> a;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(type, &a), S_OK);
        a->SetProperty(Q8DataModel::ActionTypeToPropertyId(type), VARIANT::Bstr(text));
        a->SetProperty(type == 5 ? 0x748 : 0x74d, VARIANT::I2(static_cast<std::int16_t>(code)));
        Q8DataModel::CQ8Action* raw = a.get();
        std::int32_t id = -1;
        ASSERT_EQ(List(c, eventIndex)->AddAction(std::move(a), &id, false), S_OK);
        c->RegisterActionTarget(raw, eventIndex);
    }
    // A loaded page with its list entry; its id.
    std::int32_t LoadedPage(const std::string& name)
    {
        const std::int32_t id = AddPageEntry(*panel, name);
        auto page = std::make_unique<CQ7Page>(panel);
        page->SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        EXPECT_EQ(S_OK, panel->AddPage(&page, id));
        return id;
    }
    CQ7Page* PageOf(std::int32_t id)
    {
        CQ7Page* p = nullptr;
        panel->GetPage(id, &p);
        return p;
    }
    CQ7Button* AddButton(std::int32_t pageId, std::int32_t buttonId)
    {
        auto b = std::make_unique<CQ7Button>(panel->ButtonServices());
        CQ7Button* raw = b.get();
        EXPECT_EQ(PageOf(pageId)->AddButton(&b, buttonId, CQ7Page::kAddLoad), S_OK);
        return raw;
    }
    // Writes the loaded page into the storage and takes it out of memory;
    // its entries stay in the maps.
    void Store(std::int32_t id)
    {
        CQ7Page* page = PageOf(id);
        ASSERT_NE(page, nullptr);
        CQ7DataModelItem root(0x101);
        ASSERT_EQ(page->WritePageData(&root, 0, 1, 1, 0, -1, 0), S_OK);
        VARIANT text;
        ASSERT_EQ(transport.FormatText(kTransportFormatXmlText, &text, &root, 0), S_OK);
        storage.memberTexts[page->Name() + ".xma"] = text.bstrVal();
        std::int32_t removed = 0;
        ASSERT_EQ(panel->RemovePage(page, &removed), S_OK);
    }
    // The page-flip and launch actions of a page (loaded on demand) and its
    // buttons: "button/event/item=type code text" in order.
    std::string ActionsOf(std::int32_t id)
    {
        CQ8Command load;
        load.SetType(CT_Page);
        load.SetPageID(id);
        if (HRESULT hr = panel->ResolveReference(&load); hr != S_OK) return "unreadable " + std::to_string(hr);
        CQ7Page* page = PageOf(id);
        std::string s;
        auto walk = [&](Q8DataModel::CQ8ActionContainer* c, std::int32_t buttonId) {
            for (std::int32_t e = 0; c && e < 22; ++e) {
                Q8DataModel::CQ8ActionList* list = nullptr;
                if (c->GetActionList(e, &list) != S_OK) continue;
                for (std::int32_t item : list->ItemIds()) {
                    Q8DataModel::CQ8Action* a = nullptr;
                    list->GetAction(item, &a);
                    VARIANT code;
                    a->GetProperty(a->GetActionType() == 5 ? 0x748 : 0x74d, &code);
                    s += std::to_string(buttonId) + "/" + std::to_string(e) + "/" + std::to_string(item) + "=" +
                         std::to_string(a->GetActionType()) + " " + std::to_string(code.iVal()) + " " +
                         a->GetTextValue() + "; ";
                }
            }
        };
        walk(page->ExistingActionContainer(), 0);
        for (std::int32_t b = 1; b <= 5; ++b) {
            CQ7Button* button = nullptr;
            if (page->GetButton(b, &button) == S_OK && button) walk(button->GetActionContainer(), b);
        }
        return s;
    }

    HRESULT Execute(std::unique_ptr<CQ8Command> c)
    {
        const HRESULT hr = manager.Execute(c.get());
        return hr == S_OK ? static_cast<HRESULT>(Result(*c)) : hr;
    }

    UndoTest::CTestTransport transport;
};

}  // namespace PanelTest
