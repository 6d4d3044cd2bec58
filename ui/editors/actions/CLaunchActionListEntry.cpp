/*
 * Holds a launch action while it is edited and carries it between data model items and undoable
 * commands. ReadData fills the fields from an item's children, and AddPropertyCommands turns them
 * into set-value steps on a composite command. Errors travel as HRESULTs, and the first failure
 * stops the steps after it.
 */
#include "ui/editors/actions/CLaunchActionListEntry.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

namespace Ravlin5 {

CLaunchActionListEntry::CLaunchActionListEntry() : CActionListEntry(3) {}

HRESULT CLaunchActionListEntry::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT hr = ReadHead(item, kPropActionLaunch, kPropActionLaunch);
    if (hr != S_OK) return hr;
    // Children with other ids are passed over, and a field whose child is absent keeps its earlier
    // value. A known id with the wrong variant type fails the read.
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const VARIANT& v = child->Value();
        if (child->PropertyId() == kPropActionLaunchAction) {
            if (v.vt() != VT_I2) return E_INVALIDARG;
            m_launchAction = v.iVal();
        } else if (child->PropertyId() == kPropActionLaunchAppWindowId) {
            if (v.vt() != VT_I4) return E_INVALIDARG;
            m_windowId = v.lVal();
        }
    }
    return S_OK;
}

HRESULT CLaunchActionListEntry::AddPropertyCommands(const CTargID& target, std::int32_t eventId,
                                                    std::int32_t actionIndex, CQ8Command* composite) const
{
    // The arguments are checked before the first step is added to composite.
    HRESULT hr = CheckCommandArguments(target, eventId, actionIndex, composite);
    if (hr == S_OK)
        hr = AddSetValue(target, eventId, actionIndex, composite, kPropActionLaunchAction,
                         VARIANT::I2(static_cast<std::int16_t>(m_launchAction)));
    if (hr == S_OK)
        hr = AddSetValue(target, eventId, actionIndex, composite, kPropActionLaunchAppWindowId,
                         VARIANT::I4(m_windowId));
    // Setting nothing after the fields enters the action in the panel's maps.
    if (hr == S_OK) hr = AddSetValue(target, eventId, actionIndex, composite, kPropActionDummyValue, VARIANT());
    return hr;
}

HRESULT CLaunchActionListEntry::WriteData(std::unique_ptr<CQ7DataModelItem>* out) const
{
    std::unique_ptr<CQ7DataModelItem> item;
    HRESULT hr = WriteHead(&item);
    if (hr == S_OK)
        hr = AddChild(item.get(), kPropActionLaunchAction, VARIANT::I2(static_cast<std::int16_t>(m_launchAction)));
    // The caller's pointer is touched only on success, so a failed write leaves *out as it was.
    if (hr == S_OK) *out = std::move(item);
    return hr;
}

std::string CLaunchActionListEntry::GetKindText() const { return EnumName(kPropActionLaunchAction, m_launchAction); }

int CLaunchActionListEntry::GetDescription(std::string* out, bool decorated) const
{
    // The result is 0 with or without a target string, so it tells the caller nothing.
    if (out == nullptr) return 0;
    *out = decorated ? "[" + GetKindText() + "] " + m_valueText : m_valueText;
    return 0;
}

std::unique_ptr<CActionListEntry> CLaunchActionListEntry::Clone() const
{
    return std::make_unique<CLaunchActionListEntry>(*this);
}

}  // namespace Ravlin5
