/*
 * Keeps five 16-bit settings of a page flip and moves them between properties, data items and
 * other actions of the same class. Field maps a property id to its member, and getters, setters,
 * comparison and reading all go through it. The plain getter and setter pass ids it does not know
 * on to CQ8Action. The kFields table supplies the defaults and the order in which WriteData
 * appends the children.
 */
#include "model/actions/CQXPgFlipAction.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/actions/ActionIds.h"
#include "model/core/PropertyIds.h"

#include <typeinfo>

namespace Q8DataModel {

namespace {

struct SFieldDefault {
    std::int32_t propertyId;
    std::int16_t byDefault;
};

// Each id listed here needs a case in Field, because GetModeProperty dereferences the result
// without a check. The action code defaults to 0 here although a new action starts at 1; the other
// four defaults equal the members' initial values.
const SFieldDefault kFields[] = {
    {kPropActionAction, 0},   {kPropActionPgFlipAnimation, 0}, {kPropActionPgFlipOrigin, 0},
    {kPropActionPgFlipDuration, 15}, {kPropActionPgFlipPassword, 0},
};

}  // namespace

CQXPgFlipAction::CQXPgFlipAction() : CQ8Action(kActionTypePageFlip) {}

std::int32_t* CQXPgFlipAction::Field(std::int32_t propertyId)
{
    // The cast to const selects the other overload; without it this call would recurse without
    // end.
    return const_cast<std::int32_t*>(static_cast<const CQXPgFlipAction*>(this)->Field(propertyId));
}

const std::int32_t* CQXPgFlipAction::Field(std::int32_t propertyId) const
{
    switch (propertyId) {
    case kPropActionAction: return &m_pgFlipAction;
    case kPropActionPgFlipAnimation: return &m_animation;
    case kPropActionPgFlipOrigin: return &m_origin;
    case kPropActionPgFlipDuration: return &m_duration;
    case kPropActionPgFlipPassword: return &m_password;
    default: return nullptr;
    }
}

HRESULT CQXPgFlipAction::GetModeProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const
{
    for (const SFieldDefault& f : kFields) {
        if (f.propertyId != propertyId) continue;
        return ModeValue(out, mode, VARIANT::I2(static_cast<std::int16_t>(*Field(propertyId))),
                         VARIANT::I2(f.byDefault));
    }
    return E_INVALIDARG;
}

HRESULT CQXPgFlipAction::GetProperty(std::int32_t propertyId, VARIANT* out)
{
    const std::int32_t* field = Field(propertyId);
    if (!field) return CQ8Action::GetProperty(propertyId, out);
    if (!out) return S_FALSE;
    *out = VARIANT::I2(static_cast<std::int16_t>(*field));
    return S_OK;
}

HRESULT CQXPgFlipAction::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    std::int32_t* field = Field(propertyId);
    if (!field) return CQ8Action::SetProperty(propertyId, value);
    // Other types leave the member unchanged. The members thus only ever take 16-bit values, and
    // the narrowing in the getters loses nothing.
    if (value.vt() != VT_I2) return S_FALSE;
    *field = value.iVal();
    return S_OK;
}

HRESULT CQXPgFlipAction::DetailsDiffer(const CQ7DataModelItem* item) const
{
    if (!item) return E_INVALIDARG;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const std::int32_t* field = Field(child->PropertyId());
        // Only fields present in the item are compared, so an absent child is no difference.
        if (!field) continue;
        if (child->Value().vt() != VT_I2) return E_INVALIDARG;
        if (child->Value().iVal() != *field) return S_FALSE;
    }
    return S_OK;
}

HRESULT CQXPgFlipAction::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT check = CheckItemKind(item, kPropActionPageFlip, kPropActionPageFlip);
    if (check != S_OK) return check;
    const HRESULT hr = ReadCommon(item, false);
    if (hr < 0) return hr;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        std::int32_t* field = Field(child->PropertyId());
        // A child of another type is skipped here, whereas DetailsDiffer answers E_INVALIDARG. A
        // field without a usable child keeps its present value.
        if (field && child->Value().vt() == VT_I2) *field = child->Value().iVal();
    }
    return hr;
}

HRESULT CQXPgFlipAction::WriteData(CQ7DataModelItem* parent, std::int32_t mode) const
{
    if (!parent) return S_FALSE;
    std::unique_ptr<CQ7DataModelItem> item = MakeActionItem();
    if (!item) return E_OUTOFMEMORY;
    for (const SFieldDefault& f : kFields) {
        VARIANT v;
        // The action code is always written to files: its default (none)
        // differs from the code a reader gives an action without one
        // (standard page). The defaults mode still yields the default.
        const bool always = f.propertyId == kPropActionAction && mode == 2;
        GetModeProperty(f.propertyId, &v, always ? 0 : mode);
        if (!AppendChild(item.get(), f.propertyId, std::move(v))) return E_OUTOFMEMORY;
    }
    if (parent->AddChild(item.get()) != S_OK) return E_OUTOFMEMORY;
    // The parent holds the item once AddChild succeeds; until then the unique_ptr frees it on each
    // early return.
    item.release();
    return S_OK;
}

HRESULT CQXPgFlipAction::CopyFrom(const CQ8Action& source)
{
    // The exact type is required, so even an object of a derived class is refused.
    if (typeid(source) != typeid(CQXPgFlipAction)) return E_FAIL;
    *this = static_cast<const CQXPgFlipAction&>(source);
    return S_OK;
}

}  // namespace Q8DataModel
