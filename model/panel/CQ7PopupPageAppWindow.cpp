// The application window's parameters: one record per parameter (name,
// type, value) in insertion order with an index by name, their reading from
// and writing into item trees, the single-parameter edits of the
// application-parameter commands and the paste of a parameter list.
#include "model/panel/CQ7PopupPage.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IAppCatalogueLimits.h"
#include "model/hosts/ITextTransport.h"
#include "model/clipboard/ElementItems.h"
#include "model/button/IQ7ButtonPanel.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <new>

using namespace ElementItems;

namespace {

// The first child with the id, or null.
const CQ7DataModelItem* ChildWithId(const CQ7DataModelItem* parent, std::int32_t id)
{
    // Passing a null parent through lets lookups be chained. In PasteAppParameters a tree without
    // a page item yields a null parameter list without a check in between.
    return parent ? parent->FindChild(id) : nullptr;
}

}  // namespace

// The record stays owned by m_appParams, and the index holds only its address. Records are
// allocated one by one, so adding others does not move them, but the returned pointer ends with
// the next ClearAppParameters.
CQ7AppParameter* CQ7PopupPage::FindAppParameter(const std::string& name) const
{
    const auto found = m_appParamIndex.find(name);
    return found == m_appParamIndex.end() ? nullptr : found->second;
}

HRESULT CQ7PopupPage::ClearAppParameters()
{
    // The index points into the records, so it is emptied before they are destroyed.
    m_appParamIndex.clear();
    m_appParams.clear();
    return S_OK;
}

// Replaces the whole list. The old parameters go before the item is looked at, so a null item or
// one with another id leaves the window without parameters and still returns S_OK.
HRESULT CQ7PopupPage::SetAppParams(CQ7DataModelItem* item)
{
    ClearAppParameters();
    if (!item || item->PropertyId() != kPropPageAppParameters) return S_OK;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        // Children of another kind, or whose name is not a string, are skipped without failing the
        // read.
        if (!child || child->PropertyId() != kPropPageAppParameter || child->Value().vt() != VT_BSTR) continue;
        const std::string name = child->Value().bstrVal();
        // Names are unique within the window; the records read so far stay.
        if (FindAppParameter(name)) return E_INVALIDARG;
        auto record = std::unique_ptr<CQ7AppParameter>(new (std::nothrow) CQ7AppParameter);
        if (!record) return E_OUTOFMEMORY;
        record->name = name;
        // Type 1 and value "0" stand unless the child brings a 16-bit type or a string value. A
        // child that carries only a name therefore still gives a complete record.
        record->type = 1;
        record->value = "0";
        if (const CQ7DataModelItem* type = ChildWithId(child, kPropPageAppParameterType); type && type->Value().vt() == VT_I2)
            record->type = type->Value().iVal();
        if (const CQ7DataModelItem* value = ChildWithId(child, kPropPageAppParameterValue);
            value && value->Value().vt() == VT_BSTR)
            record->value = value->Value().bstrVal();
        // The address is taken before the move below, which leaves the local pointer null.
        m_appParamIndex[name] = record.get();
        m_appParams.push_back(std::move(record));
    }
    return S_OK;
}

// The item's own id selects the edit and its value is the new name, type or value. With the name
// "B" and a first child naming "A", A is renamed to B. Without a known first child, B is added as
// a new parameter.
HRESULT CQ7PopupPage::SetAppParameter(CQ7DataModelItem* item)
{
    if (!item) return E_INVALIDARG;
    // The parameter to change is named by the first child.
    CQ7AppParameter* target = nullptr;
    if (item->ChildCount() > 0) {
        const CQ7DataModelItem* first = item->ChildAt(0);
        if (first && first->PropertyId() == kPropPageAppParameter && first->Value().vt() == VT_BSTR)
            target = FindAppParameter(first->Value().bstrVal());
    }
    const VARIANT& value = item->Value();
    switch (item->PropertyId()) {
    case kPropPageAppParameter: {
        if (value.vt() != VT_BSTR) return E_INVALIDARG;
        const std::string name = value.bstrVal();
        CQ7AppParameter* holder = FindAppParameter(name);
        if (target) {
            if (holder == target) return S_OK;
            // Another parameter already has the new name; S_FALSE reports this and nothing
            // changes.
            if (holder) return S_FALSE;
            // The old key must go while target->name still holds it. After the assignment below,
            // the stale entry could no longer be found by that name.
            m_appParamIndex.erase(target->name);
            target->name = name;
            m_appParamIndex[name] = target;
            return S_OK;
        }
        if (holder) return S_FALSE;
        auto record = std::unique_ptr<CQ7AppParameter>(new (std::nothrow) CQ7AppParameter);
        if (!record) return E_OUTOFMEMORY;
        record->name = name;
        m_appParamIndex[name] = record.get();
        m_appParams.push_back(std::move(record));
        return S_OK;
    }
    case kPropPageAppParameterType: {
        if (!target || value.vt() != VT_I2) return E_INVALIDARG;
        // A parameter the application itself declares keeps its type.
        const IAppCatalogueLimits* catalogue = GetAppCatalogueLimits();
        if (catalogue && catalogue->DeclaresAppParameter(m_appWindowId, target->name, target->type)) return S_OK;
        target->type = value.iVal();
        return S_OK;
    }
    case kPropPageAppParameterValue:
        // Type and value edits need an existing parameter; unlike the name edit, they never create
        // one.
        if (!target || value.vt() != VT_BSTR) return E_INVALIDARG;
        target->value = value.bstrVal();
        return S_OK;
    default:
        return S_OK;
    }
}

// The current list is untouched until the text has been parsed and a parameter list found in it.
// Empty text, or a tree without that list, returns S_FALSE.
HRESULT CQ7PopupPage::PasteAppParameters(const std::string& text)
{
    if (text.empty()) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> tree;
    // This result stands when there is neither a transport nor a button panel to parse the text.
    HRESULT hr = E_NOTIMPL;
    const VARIANT bstr = VARIANT::Bstr(text);
    if (ITextTransport* transport = GetTransport())
        hr = transport->ParseText(&bstr, &tree, 0);
    else if (IQ7ButtonPanel* services = ButtonPanel())
        hr = services->ParseText(text, &tree);
    if (hr != S_OK) return hr;
    if (!tree) return S_FALSE;
    const CQ7DataModelItem* page = ChildWithId(tree.get(), kPropPagePage);
    const CQ7DataModelItem* params = ChildWithId(page, kPropPageAppParameters);
    if (!params) return S_FALSE;
    // The cast only satisfies the signature; SetAppParams reads the item and does not change it.
    return SetAppParams(const_cast<CQ7DataModelItem*>(params));
}

HRESULT CQ7PopupPage::WriteAppParams(CQ7DataModelItem* item) const
{
    if (!item) return S_FALSE;
    if (item->PropertyId() != kPropPageAppParameters) return S_OK;
    for (const auto& record : m_appParams) {
        auto param = MakeItem(kPropPageAppParameter, VARIANT::Bstr(record->name));
        // Each parameter gets its type and value before it joins the list, so a failure leaves
        // whole parameters in the item and no half-built one.
        if (!param || !Adopt(param.get(), MakeItem(kPropPageAppParameterType, VARIANT::I2(record->type))) ||
            !Adopt(param.get(), MakeItem(kPropPageAppParameterValue, VARIANT::Bstr(record->value))) ||
            !Adopt(item, std::move(param))) {
            RVL_TRACE_WHERE();
            TraceMessage("ERROR: Memory Allocation Error in WriteAppParams");
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

// Builds the nesting that PasteAppParameters searches: root, page item, parameter list. The raw
// pointers stay usable after the moves because the tree then owns the items.
HRESULT CQ7PopupPage::DescribeAppWindow(CQ7DataModelItem* root) const
{
    if (!root) return S_FALSE;
    root->SetPropertyID(kPropPanelPanel);
    auto page = MakeItem(kPropPagePage, VARIANT());
    if (!page) return S_FALSE;
    CQ7DataModelItem* pageRaw = page.get();
    if (!Adopt(root, std::move(page))) return S_FALSE;
    auto params = MakeItem(kPropPageAppParameters, VARIANT());
    if (!params) return S_FALSE;
    CQ7DataModelItem* paramsRaw = params.get();
    if (!Adopt(pageRaw, MakeItem(kPropPageType, VARIANT::Bstr("subpage"))) ||
        !Adopt(pageRaw, MakeItem(kPropPagePopupType, VARIANT::Bstr("appwindow"))) ||
        !Adopt(pageRaw, MakeItem(kPropPageAppWindowId, VARIANT::Bstr(m_appWindowId))) ||
        !Adopt(pageRaw, std::move(params)))
        return S_FALSE;
    return WriteAppParams(paramsRaw);
}
