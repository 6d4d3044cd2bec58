/*
 * Turns the value chain of a conversion command into a record and back. Read walks the chain from
 * its head, checking each item's property id and value type before moving on with Next, and
 * MakeChain writes the items in the order Read expects. A change of order or value type in one
 * therefore needs the same change in the other.
 */
#include "model/convert/CConversionRequest.h"

#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

namespace {

const CQ7DataModelItem* Next(const CQ7DataModelItem* item)
{
    // Accepts null and returns null at the end of the chain, so Read can step on without testing
    // first. Children after the first are ignored.
    return item && item->ChildCount() > 0 ? item->ChildAt(0) : nullptr;
}

bool Text(const CQ7DataModelItem* item, std::int32_t id, std::string* out)
{
    // A null item fails as well, so a required item that is absent is refused by the same test as
    // a wrong one.
    if (!item || item->PropertyId() != id || item->Value().vt() != VT_BSTR) return false;
    *out = item->Value().bstrVal();
    return true;
}

// Numbers are taken as their 16-bit value.
bool Short(const CQ7DataModelItem* item, std::int32_t id, std::int16_t* out)
{
    if (!item || item->PropertyId() != id) return false;
    // A VT_I4 keeps its low 16 bits: 70000 arrives as 4464.
    const VARIANT& v = item->Value();
    if (v.vt() == VT_I2)
        *out = v.iVal();
    else if (v.vt() == VT_I4)
        *out = static_cast<std::int16_t>(v.lVal());
    else
        return false;
    return true;
}

}  // namespace

HRESULT CConversionRequest::Read(const CQ8Command& command, CConversionRequest* out)
{
    if (!out) return E_INVALIDARG;
    // Filled locally and moved to out at the very end, so a refused chain leaves the caller's
    // record untouched.
    CConversionRequest r;
    const CQ7DataModelItem* item = command.DataItem();
    if (!Text(item, kPropPanelFileName, &r.fileName)) return E_INVALIDARG;
    item = Next(item);
    if (!Text(item, kPropPanelPanelType, &r.panelType)) return E_INVALIDARG;
    item = Next(item);
    // This optional item is recognised by its id. When it is absent the key stays empty and the
    // same item is tested as the height.
    if (item && item->PropertyId() == kPropPanelExternalButtonsKey) {
        if (!Text(item, kPropPanelExternalButtonsKey, &r.extButtonsKey)) return E_INVALIDARG;
        item = Next(item);
    }
    if (!Short(item, kPropPanelScreenHeight, &r.screenHeight)) return E_INVALIDARG;
    item = Next(item);
    // From here the chain may end after any item, leaving the defaults for the rest, but it cannot
    // skip one: a description directly after the height is refused because a width is expected
    // there.
    if (item) {
        if (!Short(item, kPropPanelScreenWidth, &r.screenWidth)) return E_INVALIDARG;
        item = Next(item);
    }
    if (item) {
        if (!Text(item, kPropPanelScreenDescription, &r.screenDescription)) return E_INVALIDARG;
        item = Next(item);
    }
    if (item) {
        if (item->PropertyId() != kPropPanelAlterPanelSaveOption || item->Value().vt() != VT_BOOL)
            return E_INVALIDARG;
        r.save = item->Value().boolVal() != VARIANT_FALSE;
        item = Next(item);
    }
    if (item) {
        if (!Short(item, kPropPanelAlterPanelOptions, &r.options)) return E_INVALIDARG;
    }
    *out = std::move(r);
    return S_OK;
}

std::unique_ptr<CQ7DataModelItem> CConversionRequest::MakeChain() const
{
    auto make = [](std::int32_t id, VARIANT value) {
        return std::make_unique<CQ7DataModelItem>(id, &value);
    };
    auto root = make(kPropPanelFileName, VARIANT::Bstr(fileName));
    CQ7DataModelItem* last = root.get();
    // Each new item becomes the child of the one before it and then the new end, which makes the
    // chain deeper, not wider. The pointer is released first, so the parent item has to own it.
    auto append = [&](std::unique_ptr<CQ7DataModelItem> item) {
        CQ7DataModelItem* raw = item.release();
        last->AddChild(raw);
        last = raw;
    };
    append(make(kPropPanelPanelType, VARIANT::Bstr(panelType)));
    // Written even when the key is empty; Read accepts the empty text and ends with the same
    // record.
    append(make(kPropPanelExternalButtonsKey, VARIANT::Bstr(extButtonsKey)));
    append(make(kPropPanelScreenHeight, VARIANT::I2(screenHeight)));
    append(make(kPropPanelScreenWidth, VARIANT::I2(screenWidth)));
    append(make(kPropPanelScreenDescription, VARIANT::Bstr(screenDescription)));
    append(make(kPropPanelAlterPanelSaveOption, VARIANT::Bool(save)));
    append(make(kPropPanelAlterPanelOptions, VARIANT::I2(options)));
    return root;
}
