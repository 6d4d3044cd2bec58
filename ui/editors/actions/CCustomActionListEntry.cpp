#include "ui/editors/actions/CCustomActionListEntry.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"

#include <cstdio>

namespace Ravlin5 {

CCustomActionListEntry::CCustomActionListEntry() : CActionListEntry(4) {}

HRESULT CCustomActionListEntry::GetValue(int index, std::string* out) const
{
    if (index < 1 || index > 3 || out == nullptr) return E_INVALIDARG;
    *out = m_values[index - 1];
    return S_OK;
}

HRESULT CCustomActionListEntry::SetValue(int index, const std::string& text)
{
    if (index < 1 || index > 3) return E_INVALIDARG;
    m_values[index - 1] = text;
    return S_OK;
}

HRESULT CCustomActionListEntry::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT hr = ReadHead(item, kPropActionCustom, kPropActionCustom);
    if (hr != S_OK) return hr;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        const VARIANT& v = child->Value();
        std::int32_t* number = nullptr;
        std::string* text = nullptr;
        switch (child->PropertyId()) {
        case kPropActionPort: number = &m_port; break;
        case kPropActionCustomKey: number = &m_key; break;
        case kPropActionCustomId: number = &m_id; break;
        case kPropActionCustomType: number = &m_type; break;
        case kPropActionCustomFlag: number = &m_flag; break;
        case kPropActionCustomValue1: text = &m_values[0]; break;
        case kPropActionCustomValue2: text = &m_values[1]; break;
        case kPropActionCustomValue3: text = &m_values[2]; break;
        case kPropActionText: text = &m_text; break;
        case kPropActionEncode: text = &m_encode; break;
        default: continue;
        }
        if (number != nullptr) {
            if (v.vt() != VT_I4) return E_INVALIDARG;
            *number = v.lVal();
        } else {
            if (v.vt() != VT_BSTR) return E_INVALIDARG;
            *text = v.bstrVal();
        }
    }
    return S_OK;
}

HRESULT CCustomActionListEntry::AddPropertyCommands(const CTargID& target, std::int32_t eventId,
                                                    std::int32_t actionIndex, CQ8Command* composite) const
{
    HRESULT hr = CheckCommandArguments(target, eventId, actionIndex, composite);
    const std::pair<std::int32_t, std::int32_t> numbers[] = {{kPropActionPort, m_port},
                                                             {kPropActionCustomKey, m_key},
                                                             {kPropActionCustomId, m_id},
                                                             {kPropActionCustomType, m_type},
                                                             {kPropActionCustomFlag, m_flag}};
    for (const auto& [id, value] : numbers)
        if (hr == S_OK) hr = AddSetValue(target, eventId, actionIndex, composite, id, VARIANT::I4(value));
    const std::pair<std::int32_t, const std::string*> texts[] = {{kPropActionCustomValue1, &m_values[0]},
                                                                 {kPropActionCustomValue2, &m_values[1]},
                                                                 {kPropActionCustomValue3, &m_values[2]},
                                                                 {kPropActionText, &m_text},
                                                                 {kPropActionEncode, &m_encode}};
    for (const auto& [id, value] : texts)
        if (hr == S_OK) hr = AddSetValue(target, eventId, actionIndex, composite, id, VARIANT::Bstr(*value));
    return hr;
}

HRESULT CCustomActionListEntry::WriteData(std::unique_ptr<CQ7DataModelItem>* out) const
{
    std::unique_ptr<CQ7DataModelItem> item;
    HRESULT hr = WriteHead(&item);
    const std::pair<std::int32_t, std::int32_t> numbers[] = {
        {kPropActionCustomKey, m_key}, {kPropActionCustomId, m_id}, {kPropActionCustomType, m_type},
        {kPropActionCustomFlag, m_flag}};
    for (const auto& [id, value] : numbers)
        if (hr == S_OK) hr = AddChild(item.get(), id, VARIANT::I4(value));
    const std::pair<std::int32_t, const std::string*> texts[] = {{kPropActionCustomValue1, &m_values[0]},
                                                                 {kPropActionCustomValue2, &m_values[1]},
                                                                 {kPropActionCustomValue3, &m_values[2]},
                                                                 {kPropActionText, &m_text},
                                                                 {kPropActionEncode, &m_encode}};
    for (const auto& [id, value] : texts)
        if (hr == S_OK) hr = AddChild(item.get(), id, VARIANT::Bstr(*value));
    if (hr == S_OK) *out = std::move(item);
    return hr;
}

int CCustomActionListEntry::GetDescription(std::string* out, bool) const
{
    if (out == nullptr) return 1;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Port: %d;ID: %d;Type: %d", m_port, m_id, m_type);
    *out = buffer;
    if (m_flag != 0) *out += ";Flag: " + std::to_string(m_flag);
    const std::pair<const char*, const std::string*> parts[] = {
        {";Val 1: ", &m_values[0]}, {";Val 2: ", &m_values[1]}, {";Val 3: ", &m_values[2]},
        {";Txt: ", &m_text},        {";Enc: ", &m_encode}};
    for (const auto& [label, value] : parts)
        if (!value->empty() && *value != "none") *out += label + *value;
    return 1;
}

std::unique_ptr<CActionListEntry> CCustomActionListEntry::Clone() const
{
    return std::make_unique<CCustomActionListEntry>(*this);
}

}  // namespace Ravlin5
