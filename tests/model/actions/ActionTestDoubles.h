// Doubles of the panel, its document manager and the owners of action
// containers, and a compact text form of item trees for comparisons.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/actions/IQ8ActionDocManager.h"
#include "model/actions/IQ8ActionOwner.h"
#include "model/command/Q8Command.h"
#include "model/actions/CQ8Action.h"
#include "model/actions/IQ8ActionPanel.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ActionTest {

// "743='Main'(746=i4:0,748=i2:1)": hex id, value, children.
inline std::string Dump(const CQ7DataModelItem* item)
{
    // A null item also yields text, so a missing tree shows up as a failed comparison and not as a
    // crash.
    if (!item) return "null";
    char buf[32];
    // The id is printed in lower case without a prefix: 0x74A becomes "74a", and expected strings
    // must use that form.
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(item->PropertyId()));
    std::string s = buf;
    const VARIANT& v = item->Value();
    if (v.vt() == VT_BSTR) {
        s += "='" + v.bstrVal() + "'";
    } else if (v.vt() == VT_I2) {
        // The type tag is part of the text, so an I2 and an I4 holding the same number ("=i2:1"
        // and "=i4:1") do not compare equal.
        s += "=i2:" + std::to_string(v.iVal());
    } else if (v.vt() == VT_I4) {
        s += "=i4:" + std::to_string(v.lVal());
    } else if (!v.IsEmpty()) {
        // Other types give only their type number, so two different values of such a type dump the
        // same. An empty value adds nothing after the id.
        s += "=vt" + std::to_string(v.vt());
    }
    if (item->ChildCount() > 0) {
        s += "(";
        // Children come out in index order, so comparing dumps also pins the order in which they
        // were added.
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            if (i) s += ",";
            s += Dump(item->ChildAt(i));
        }
        s += ")";
    }
    return s;
}

// Answers name queries from two maps that a test fills and may change between calls. E_FAIL means
// the query has a form not handled here, S_FALSE that the form is right but the id has no name. In
// both cases the output is left untouched.
class FakeDocManager : public Q8DataModel::IQ8ActionDocManager {
public:
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t panelId, std::int32_t pageId,
                        std::int32_t buttonId, std::int32_t stateNumber, std::int32_t paletteIndex,
                        std::int32_t /*entryIndex*/) override
    {
        // Counted before any check, so refused queries count too.
        ++calls;
        // The page id and entry index take no part in the match: button 12 gets the same name
        // whichever page is passed.
        if (propertyId == 0x307 && panelId == 7 && buttonId > 0 && stateNumber == 0 && paletteIndex == -1) {
            const auto it = buttonNames.find(buttonId);
            if (it == buttonNames.end()) return S_FALSE;
            *out = VARIANT::Bstr(it->second);
            return S_OK;
        }
        // A page name is asked for with button 0; the page id is then the only key into the map.
        if (propertyId != 0x205 || panelId != 7 || buttonId != 0 || stateNumber != 0 || paletteIndex != -1)
            return E_FAIL;
        const auto it = pageNames.find(pageId);
        if (it == pageNames.end()) return S_FALSE;
        *out = VARIANT::Bstr(it->second);
        return S_OK;
    }
    VARIANT_BOOL GetPasteControl(PasteControl control) const override
    {
        return control == PasteControl::RetainPageFlipReferences && retainPageFlips ? VARIANT_TRUE : VARIANT_FALSE;
    }

    std::map<std::int32_t, std::string> pageNames;
    std::map<std::int32_t, std::string> buttonNames;
    bool retainPageFlips = true;
    int calls = 0;
};

// One recorded launch or page-flip registration. The defaulted comparison covers every field, so a
// test can compare whole entries.
struct MapEntry {
    int kind;  // 3 launch, 5 page flip
    std::int32_t code;
    std::string target;
    std::int32_t pageId, buttonId, eventIndex, itemId;
    bool operator==(const MapEntry&) const = default;
};

// Records registrations, removals and queued commands in call order instead of acting on them, and
// answers S_OK to each. A removal does not erase earlier entries, so a test sees the full sequence
// of calls.
class FakePanel : public Q8DataModel::IQ8ActionPanel {
public:
    std::int32_t GetPanelID() const override { return panelId; }
    Q8DataModel::IQ8ActionDocManager* GetDocManager() const override { return docManager; }
    HRESULT AddLaunchActionMap(std::int32_t code, const std::string& target, std::int32_t pageId,
                               std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) override
    {
        // Launches and page flips share one vector, which keeps their relative order; the kind
        // number tells them apart.
        entries.push_back({3, code, target, pageId, buttonId, eventIndex, itemId});
        return S_OK;
    }
    HRESULT AddPageFlipActionMap(std::int32_t code, const std::string& target, std::int32_t pageId,
                                 std::int32_t buttonId, std::int32_t eventIndex, std::int32_t itemId) override
    {
        entries.push_back({5, code, target, pageId, buttonId, eventIndex, itemId});
        return S_OK;
    }

    HRESULT AddCommandCodeMap(std::int32_t port, std::int32_t pageId, std::int32_t buttonId,
                              const std::string& pageName, const std::string& buttonName, std::int32_t eventIndex,
                              Q8DataModel::CQ8Action* action) override
    {
        codeMaps.push_back({4, port, pageId, buttonId, pageName, buttonName, eventIndex, action});
        return S_OK;
    }
    HRESULT AddStringCodeMap(std::int32_t port, std::int32_t pageId, std::int32_t buttonId,
                             const std::string& pageName, const std::string& buttonName, std::int32_t eventIndex,
                             Q8DataModel::CQ8Action* action) override
    {
        codeMaps.push_back({3, port, pageId, buttonId, pageName, buttonName, eventIndex, action});
        return S_OK;
    }
    HRESULT RemoveCodeMapEntry(std::int32_t pageId, std::int32_t buttonId, std::int32_t kind,
                               std::int32_t eventIndex, const Q8DataModel::CQ8Action* action) override
    {
        // Removals are kept as text: kind 4, page 3, button 12, event 2 and item 5 give "entry 4
        // 3/12 2 #5". A null action prints as #-1, the same as an action that has no item id yet.
        removals.push_back("entry " + std::to_string(kind) + " " + std::to_string(pageId) + "/" +
                           std::to_string(buttonId) + " " + std::to_string(eventIndex) + " #" +
                           std::to_string(action ? action->GetItemID() : -1));
        return S_OK;
    }
    HRESULT RemoveEventMaps(std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                            std::int32_t eventIndex) override
    {
        removals.push_back("event " + std::to_string(kind) + " " + std::to_string(pageId) + "/" +
                           std::to_string(buttonId) + " " + std::to_string(eventIndex));
        return S_OK;
    }
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override
    {
        // The panel takes ownership and never runs the command, so tests can inspect it for as
        // long as the panel lives.
        queued.push_back(std::move(command));
        return S_OK;
    }

    struct CodeMapEntry {
        int kind;  // 3 string output, 4 command strings
        std::int32_t port, pageId, buttonId;
        std::string pageName, buttonName;
        std::int32_t eventIndex;
        // Not owned, and dangling once the action is destroyed; compare it with a live action
        // before following it.
        Q8DataModel::CQ8Action* action;
    };

    // Must stay 7 for name lookups to work, because FakeDocManager answers only for panel 7.
    std::int32_t panelId = 7;
    // Not owned. It stays null until a test sets it, and the manager must outlive its use through
    // the panel.
    Q8DataModel::IQ8ActionDocManager* docManager = nullptr;
    std::vector<MapEntry> entries;
    std::vector<CodeMapEntry> codeMaps;
    std::vector<std::string> removals;
    std::vector<std::unique_ptr<CQ8Command>> queued;
};

// Stands for the page or button that a container belongs to. The panel pointer is borrowed, so the
// panel must outlive the owner.
class FakeOwner : public Q8DataModel::IQ8ActionOwner {
public:
    FakeOwner(Q8DataModel::Q8ActionOwnerKind k, std::int32_t i, Q8DataModel::IQ8ActionPanel* p)
        : kind(k), id(i), panel(p)
    {
    }
    Q8DataModel::Q8ActionOwnerKind GetActionOwnerKind() const override { return kind; }
    HRESULT GetID(std::int32_t* out) const override
    {
        *out = id;
        return S_OK;
    }
    HRESULT GetType(VARIANT* out, std::int32_t mode) const override
    {
        // Only a button has a type; other kinds return S_FALSE and leave the output alone. Mode 1
        // reports 0 whatever buttonType holds.
        if (kind != Q8DataModel::Q8ActionOwnerKind::Button) return S_FALSE;
        *out = VARIANT::I2(static_cast<std::int16_t>(mode == 1 ? 0 : buttonType));
        return S_OK;
    }
    std::int32_t GetHolderID() const override { return holderId; }
    Q8DataModel::IQ8ActionPanel* GetActionPanel() const override { return panel; }

    Q8DataModel::Q8ActionOwnerKind kind;
    std::int32_t id;
    Q8DataModel::IQ8ActionPanel* panel;
    std::int32_t buttonType = 0;
    std::int32_t holderId = 0;
};

}  // namespace ActionTest
