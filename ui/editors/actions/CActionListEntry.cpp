/*
 * Implements the plain action entry, a kind with a value text and a port, and the factories that
 * choose an entry class for a kind. ReadData fills an entry from a model item and WriteData builds
 * a new item from it, with the port as a child. AddPropertyCommands instead adds a set-value
 * command to a composite command. AddChild and AddSetValue are the shared building blocks, and
 * CopyActionEntries duplicates a whole list through Clone.
 */
#include "ui/editors/actions/CActionListEntry.h"

#include "model/actions/CQ8Action.h"
#include "model/actions/Q8EventTable.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "ui/editors/actions/CCustomActionListEntry.h"
#include "ui/editors/actions/CLaunchActionListEntry.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"
#include "ui/viewctl/CTargID.h"

#include <cstdio>
#include <new>

namespace Ravlin5 {

CActionListEntry::CActionListEntry(std::int32_t kind) : m_kind(kind) {}

CActionListEntry::~CActionListEntry() = default;

// Falls back to "Undefined" when the lookup fails or the entry found has no name, so callers
// always get text to show.
std::string CActionListEntry::EnumName(std::int32_t propertyId, std::int32_t value)
{
    const PROPERTYENUMENTRY* entry = nullptr;
    if (FindPropertyEnumEntry(propertyId, value, &entry) == S_OK && entry != nullptr && entry->name != nullptr)
        return entry->name;
    return "Undefined";
}

HRESULT CActionListEntry::CopyValueText(std::string* out) const
{
    if (out == nullptr) return E_INVALIDARG;
    try {
        *out = m_valueText;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

bool CActionListEntry::operator==(const CActionListEntry& other) const
{
    return m_kind == other.m_kind && m_valueText == other.m_valueText && m_port == other.m_port;
}

// Accepts either of two property ids, so one reader serves two item types. The text is stored only
// after id and type have passed.
HRESULT CActionListEntry::ReadHead(const CQ7DataModelItem* item, std::int32_t expectedId, std::int32_t otherId)
{
    if (item == nullptr) return E_INVALIDARG;
    const std::int32_t id = item->PropertyId();
    if ((id != expectedId && id != otherId) || item->Value().vt() != VT_BSTR) return E_INVALIDARG;
    m_valueText = item->Value().bstrVal();
    return S_OK;
}

// The kind comes from the item's id. Without a port child the port keeps its value, and with
// several the last one wins. A port that is not VT_I4 fails after text and kind are already set,
// so an entry that failed to read should be dropped.
HRESULT CActionListEntry::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT hr = ReadHead(item, kPropActionCommand, kPropActionString);
    if (hr != S_OK) return hr;
    m_kind = Q8DataModel::ActionPropertyIdToType(item->PropertyId());
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        if (child->PropertyId() != kPropActionPort) continue;
        if (child->Value().vt() != VT_I4) return E_INVALIDARG;
        m_port = child->Value().lVal();
    }
    return S_OK;
}

HRESULT CActionListEntry::AddChild(CQ7DataModelItem* parent, std::int32_t propertyId, VARIANT value)
{
    std::unique_ptr<CQ7DataModelItem> child(new (std::nothrow) CQ7DataModelItem(propertyId, &value));
    if (!child) return E_OUTOFMEMORY;
    const HRESULT hr = parent->AddChild(child.get());
    if (hr != S_OK) return hr;
    // The parent owns the child once AddChild has succeeded; until then the unique_ptr frees it on
    // failure.
    child.release();
    return S_OK;
}

// The output is set as the last step, so on failure the caller's pointer is unchanged.
HRESULT CActionListEntry::WriteHead(std::unique_ptr<CQ7DataModelItem>* out) const
{
    if (out == nullptr) return E_INVALIDARG;
    VARIANT text = VARIANT::Bstr(m_valueText);
    std::unique_ptr<CQ7DataModelItem> item(
        new (std::nothrow) CQ7DataModelItem(Q8DataModel::ActionTypeToPropertyId(m_kind), &text));
    if (!item) return E_OUTOFMEMORY;
    const HRESULT hr = AddChild(item.get(), kPropActionPort, VARIANT::I4(m_port));
    if (hr != S_OK) return hr;
    *out = std::move(item);
    return S_OK;
}

HRESULT CActionListEntry::WriteData(std::unique_ptr<CQ7DataModelItem>* out) const { return WriteHead(out); }

// An action index of 0 is valid, being the first action; a panel id must be above 0.
HRESULT CActionListEntry::CheckCommandArguments(const CTargID& target, std::int32_t eventId,
                                                std::int32_t actionIndex, const CQ8Command* composite)
{
    if (!Q8DataModel::IsEventPropertyId(eventId) || actionIndex < 0 || composite == nullptr) return E_INVALIDARG;
    if (target.PanelID() <= 0) return E_INVALIDARG;
    return S_OK;
}

// Wraps one property value in its own undoable command and hands that to the composite. The
// composite is used unchecked here, so CheckCommandArguments has to come first, as in
// AddPropertyCommands.
HRESULT CActionListEntry::AddSetValue(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                      CQ8Command* composite, std::int32_t propertyId, const VARIANT& value)
{
    std::int32_t page = 0, kind = 0, button = 0;
    target.GetPageAndKind(&page, &kind);
    target.GetButtonID(&button);
    std::unique_ptr<CQ8Command> command = Q8DataModel::CreateActionCommand(CA_SetValue, eventId, target.PanelID(),
                                                                           page, button, actionIndex);
    if (!command) return E_OUTOFMEMORY;
    command->SetUndoable(VARIANT_TRUE);
    HRESULT hr = AddChild(command->DataItem(), propertyId, value);
    if (hr != S_OK) return hr;
    return composite->AddSubCommand(std::move(command));
}

// Sends the port alone; the value text is not part of these commands.
HRESULT CActionListEntry::AddPropertyCommands(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                              CQ8Command* composite) const
{
    const HRESULT hr = CheckCommandArguments(target, eventId, actionIndex, composite);
    if (hr != S_OK) return hr;
    return AddSetValue(target, eventId, actionIndex, composite, kPropActionPort, VARIANT::I4(m_port));
}

int CActionListEntry::Validate() const { return m_valueText.empty() ? kValueRequired : kValid; }

std::string CActionListEntry::GetKindText() const { return EnumName(kPropActionType, m_kind); }

int CActionListEntry::GetDescription(std::string* out, bool) const
{
    if (out == nullptr) return 0;
    // The longest result, with port -2147483648, is 19 characters and the terminator, so 32 bytes
    // are enough.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Port %d - ", m_port);
    *out = buffer;
    *out += m_valueText;
    return 0;
}

// Builds exactly a CActionListEntry. A derived entry needs its own Clone, or CopyActionEntries
// would lose its type and extra fields.
std::unique_ptr<CActionListEntry> CActionListEntry::Clone() const
{
    return std::make_unique<CActionListEntry>(*this);
}

// Kinds without a class of their own, unknown numbers included, become a plain entry that keeps
// the number.
std::unique_ptr<CActionListEntry> MakeActionEntry(std::int32_t kind)
{
    switch (kind) {
    case 3: return std::make_unique<CLaunchActionListEntry>();
    case 4: return std::make_unique<CCustomActionListEntry>();
    case 5: return std::make_unique<CPgFlipctionListEntry>();
    default: return std::make_unique<CActionListEntry>(kind);
    }
}

std::unique_ptr<CActionListEntry> MakeActionEntryForItem(std::int32_t propertyId)
{
    const std::int32_t kind = Q8DataModel::ActionPropertyIdToType(propertyId);
    // Kind 0 means the id is no action. It must be caught here, since MakeActionEntry would return
    // a plain entry for it.
    if (kind == 0) return nullptr;
    return MakeActionEntry(kind);
}

// Makes independent copies, so edits to one list do not reach the other. Null entries are left
// out: three entries with a null in the middle give two, and the last moves to index 1.
CActionEntryList CopyActionEntries(const CActionEntryList& entries)
{
    CActionEntryList copy;
    copy.reserve(entries.size());
    for (const auto& e : entries)
        if (e) copy.push_back(e->Clone());
    return copy;
}

}  // namespace Ravlin5
