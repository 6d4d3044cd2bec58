/*
 * Stores the details of a custom action and moves them between member fields, VARIANT values and
 * item trees. NumberField and TextField map a property id to the member holding it, and the
 * getters, setters, comparison and reading all go through them, so a new field is mainly a new
 * case there plus an entry in the write order. The port is handled apart from these tables, and
 * the custom name has no member at all.
 */
#include "model/actions/CQXCustomAction.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/TextCompare.h"
#include "model/actions/ActionIds.h"
#include "model/core/PropertyIds.h"

#include <typeinfo>

namespace Q8DataModel {

namespace {

// The detail children in the order they are written.
const std::int32_t kWriteOrder[] = {
    kPropActionPort,   kPropActionCustomKey,    kPropActionCustomName,   kPropActionCustomId,     kPropActionCustomType,  kPropActionCustomFlag,
    kPropActionCustomValue1, kPropActionCustomValue2, kPropActionCustomValue3, kPropActionText, kPropActionEncode,
};

}  // namespace

CQXCustomAction::CQXCustomAction() : CQ8Action(kActionTypeCustom) {}

CQXCustomAction::~CQXCustomAction() = default;

// Forwards to the const overload so the mapping exists once. Casting const away is valid because
// this object is not const here.
std::int32_t* CQXCustomAction::NumberField(std::int32_t propertyId)
{
    return const_cast<std::int32_t*>(static_cast<const CQXCustomAction*>(this)->NumberField(propertyId));
}

// A null result means the id is no number of this class, and callers use that to try TextField or
// the base class next. The port is not listed.
const std::int32_t* CQXCustomAction::NumberField(std::int32_t propertyId) const
{
    switch (propertyId) {
    case kPropActionCustomKey: return &m_key;
    case kPropActionCustomId: return &m_customId;
    case kPropActionCustomType: return &m_customType;
    case kPropActionCustomFlag: return &m_flag;
    default: return nullptr;
    }
}

std::string* CQXCustomAction::TextField(std::int32_t propertyId)
{
    return const_cast<std::string*>(static_cast<const CQXCustomAction*>(this)->TextField(propertyId));
}

const std::string* CQXCustomAction::TextField(std::int32_t propertyId) const
{
    switch (propertyId) {
    case kPropActionCustomValue1: return &m_value1;
    case kPropActionCustomValue2: return &m_value2;
    case kPropActionCustomValue3: return &m_value3;
    case kPropActionText: return &m_customText;
    case kPropActionEncode: return &m_encode;
    default: return nullptr;
    }
}

// Serves every id in the write order, for which WriteData depends on it.
HRESULT CQXCustomAction::GetModeProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const
{
    if (propertyId == kPropActionPort) return GetPort(out, mode);
    if (propertyId == kPropActionCustomName) {
        if (!out) return S_FALSE;
        // Clearing first decides the case of mode 2 with key 0: out then stays empty. With key 5
        // in mode 2, or in another mode with any key, it becomes an empty string.
        out->Clear();
        // The name has no source of its own. Written files carry an empty
        // name beside a non-zero key, and readers may expect it there.
        if (mode != 2 || m_key != 0) *out = VARIANT::Bstr(std::string());
        return S_OK;
    }
    if (const std::int32_t* n = NumberField(propertyId)) return ModeValue(out, mode, VARIANT::I4(*n), VARIANT::I4(0));
    if (const std::string* t = TextField(propertyId))
        return ModeValue(out, mode, VARIANT::Bstr(*t), VARIANT::Bstr(std::string()));
    return E_INVALIDARG;
}

// Ignores modes and gives the stored value as it is. A null out yields 1 for an id known here;
// other ids, the port among them, go to the base class.
HRESULT CQXCustomAction::GetProperty(std::int32_t propertyId, VARIANT* out)
{
    if (propertyId == kPropActionCustomName) {
        if (!out) return S_FALSE;
        *out = VARIANT::Bstr(std::string());
        return S_OK;
    }
    if (const std::int32_t* n = NumberField(propertyId)) {
        if (!out) return S_FALSE;
        *out = VARIANT::I4(*n);
        return S_OK;
    }
    if (const std::string* t = TextField(propertyId)) {
        if (!out) return S_FALSE;
        *out = VARIANT::Bstr(*t);
        return S_OK;
    }
    return CQ8Action::GetProperty(propertyId, out);
}

// A value of the wrong VARIANT type gives 1 and leaves the field unchanged; numbers must be VT_I4
// and texts VT_BSTR, with no conversion.
HRESULT CQXCustomAction::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    if (propertyId == kPropActionCustomName) return E_INVALIDARG;
    if (std::int32_t* n = NumberField(propertyId)) {
        if (value.vt() != VT_I4) return S_FALSE;
        *n = value.lVal();
        return S_OK;
    }
    if (std::string* t = TextField(propertyId)) {
        if (value.vt() != VT_BSTR) return S_FALSE;
        // With "Abc" stored as the encode text, setting "ABC" returns S_OK and keeps "Abc"; for
        // the other texts the same call stores "ABC".
        const std::string& text = value.bstrVal();
        // The encode text keeps its letter case when only the case differs.
        const bool same = propertyId == kPropActionEncode ? TextCompare::EqualsNoCase(*t, text) : *t == text;
        if (!same) *t = text;
        return S_OK;
    }
    return CQ8Action::SetProperty(propertyId, value);
}

// Compares only the children present, so an item without children counts as equal. S_OK means no
// difference, 1 a difference. The first child that differs or is unsuitable ends the loop, so
// their order can decide the result.
HRESULT CQXCustomAction::DetailsDiffer(const CQ7DataModelItem* item) const
{
    if (!item) return E_INVALIDARG;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const std::int32_t id = child->PropertyId();
        const VARIANT& v = child->Value();
        // The key is kept out of this branch and has no text field, so a key child ends in
        // E_INVALIDARG, as does the custom name.
        if (id == kPropActionPort || (id != kPropActionCustomKey && NumberField(id))) {
            if (v.vt() != VT_I4) return E_INVALIDARG;
            const std::int32_t current = id == kPropActionPort ? m_port : *NumberField(id);
            if (v.lVal() != current) return S_FALSE;
        } else if (const std::string* t = TextField(id)) {
            if (v.vt() != VT_BSTR) return E_INVALIDARG;
            // Exact comparison for all texts, the encode text included, although SetProperty
            // ignores letter case for that one.
            if (v.bstrVal() != *t) return S_FALSE;
        } else {
            return E_INVALIDARG;
        }
    }
    return S_OK;
}

// Checks the item kind, reads the common part, then fills the detail fields. Children that are
// absent or of the wrong type leave their field at its former value, and unknown ids are passed
// over.
HRESULT CQXCustomAction::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT check = CheckItemKind(item, kPropActionCustom, kPropActionCustom);
    if (check != S_OK) return check;
    const HRESULT hr = ReadCommon(item, true);
    if (hr < 0) return hr;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const VARIANT& v = child->Value();
        if (std::int32_t* n = NumberField(child->PropertyId())) {
            if (v.vt() == VT_I4) *n = v.lVal();
        } else if (std::string* t = TextField(child->PropertyId())) {
            if (v.vt() == VT_BSTR) *t = v.bstrVal();
        }
    }
    // Returns the code from ReadCommon, so a positive one still reaches the caller.
    return hr;
}

HRESULT CQXCustomAction::WriteData(CQ7DataModelItem* parent, std::int32_t mode) const
{
    if (!parent) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> item = MakeActionItem();
    if (!item) return E_OUTOFMEMORY;
    // A fresh VARIANT each turn keeps one child's value from reaching the next, as its content is
    // moved into AppendChild.
    for (std::int32_t id : kWriteOrder) {
        VARIANT v;
        GetModeProperty(id, &v, mode);
        if (!AppendChild(item.get(), id, std::move(v))) return E_OUTOFMEMORY;
    }
    // The item is complete before it is attached, so a failure while adding details leaves the
    // parent unchanged. After success the parent owns it and the unique_ptr must release it.
    if (parent->AddChild(item.get()) != S_OK) return E_OUTOFMEMORY;
    item.release();
    return S_OK;
}

HRESULT CQXCustomAction::CopyFrom(const CQ8Action& source)
{
    // Demands the exact class, not merely a derived one, which makes the static_cast below valid.
    if (typeid(source) != typeid(CQXCustomAction)) return E_FAIL;
    *this = static_cast<const CQXCustomAction&>(source);
    return S_OK;
}

}  // namespace Q8DataModel
