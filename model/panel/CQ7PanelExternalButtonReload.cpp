// The external-button template of the panel type read through the project
// storage, and read again when the screen height changes. A height change
// replaces the template instead of reading into the old maps: the maps the
// panel holds are set aside, the new template is read into a new map and
// copied for every page that had a map, and the set-aside maps are merged
// back (the template's settings, and the page buttons that override it,
// carried over by class and button id). Any failure puts the set-aside
// maps, the frame and the validation value back as they were.
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7ExternalButtonMap.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/hosts/IProjectStorage.h"
#include "platform/file/FilePaths.h"

#include <memory>
#include <new>
#include <set>
#include <vector>

namespace {

constexpr HRESULT kNoTree = MakeHResult(0xF0000806u);

void TraceReload(const char* text, int line)
{
    TraceWhere(TracePlace{"Q7PanelSerialization", line});
    TraceMessage("%s", text);
}

}  // namespace

HRESULT CQ7Panel::ReadProjectPart(const std::string& memberName, std::int32_t pageWidth, std::int32_t pageHeight)
{
    if (memberName.empty() || !m_docManager) return E_INVALIDARG;
    // The name comes from the panel-type file: a plain member name only.
    if (!IsPlainName(memberName)) {
        TraceWhere(TracePlace{"Q7PanelSerialization", __LINE__});
        TraceMessage("ERROR: Refused external buttons template name ->%s<-\n", memberName.c_str());
        return E_ACCESSDENIED;
    }
    IProjectStorage* storage = GetProjectStorage();
    if (!storage) return E_FAIL;
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = storage->ReadProjectPart(this, memberName, &tree);
    if (hr == S_OK && !tree) hr = kNoTree;
    if (hr != S_OK) {
        TraceReload("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
        return hr;
    }
    SetExternalButtonsValidation(CheckExternalButtonFrame(tree.get(), pageWidth > 0 ? pageWidth : m_width,
                                                          pageHeight > 0 ? pageHeight : m_height));
    return ReadExternalButtons(tree.get(), 0, 0, 0, 0);
}

HRESULT CQ7Panel::ReloadExternalButtonTemplate()
{
    std::string name;
    if (GetExternalButtonTemplateName(&name) != S_OK || name.empty()) return S_FALSE;

    // What the read may change besides the maps, kept to be put back.
    VARIANT image, left, top, width, height, validation;
    GetExtButtonFrameImage(&image);
    GetExtButtonFrameLeft(&left);
    GetExtButtonFrameTop(&top);
    GetExtButtonFrameWidth(&width);
    GetExtButtonFrameHeight(&height);
    GetExternalButtonsValidation(&validation);
    std::unique_ptr<CQ7PanelExternalButtons::MapList> kept = m_externalButtons.TakeExternalButtonMaps();
    auto restore = [&](HRESULT failure) {
        // The maps made since go with the list they are in.
        m_externalButtons.RestoreExternalButtonMaps(std::move(kept));
        SetExtButtonFrameImage(image);
        SetExtButtonFrameLeft(left);
        SetExtButtonFrameTop(top);
        SetExtButtonFrameWidth(width);
        SetExtButtonFrameHeight(height);
        SetExternalButtonsValidation(validation.vt() == VT_I4 ? validation.lVal() : 0);
        TraceReload("ERROR: External button template not replaced; the external buttons are kept\n", __LINE__);
        return FAILED(failure) ? failure : E_FAIL;
    };

    std::unique_ptr<CQ7ExternalButtonMap> made(new (std::nothrow) CQ7ExternalButtonMap(ButtonServices(), 0, ""));
    if (!made) return restore(E_OUTOFMEMORY);
    const CQ7ExternalButtonMap* fresh = made.get();
    if (AddExternalButtonMap(std::move(made)) != S_OK) return restore(E_OUTOFMEMORY);
    HRESULT hr = ReadProjectPart(name, 0, 0);
    if (hr != S_OK) return restore(hr);
    if (!fresh->HasButtons()) {
        // The new size has no external buttons, so neither has the panel;
        // the set-aside maps go with it.
        RemoveAllExternalButtonMaps();
        return S_OK;
    }

    std::vector<CQ7ExternalButtonMap*> sources;
    if (kept) {
        std::set<std::int32_t> pages;
        for (const auto& map : *kept) {
            if (!map) continue;
            sources.push_back(map.get());
            const std::int32_t id = map->GetMapID();
            if (id <= 0 || !pages.insert(id).second || HasExternalButtonMap(id)) continue;
            hr = CopyExternalButtonTemplate(id, map->GetName());
            if (hr != S_OK) return restore(hr);
        }
    }
    // The names carry over too: the key of the external buttons is the same.
    hr = MergeExternalButtonMaps(&sources, -1);
    if (hr != S_OK) return restore(hr);
    return S_OK;
}
