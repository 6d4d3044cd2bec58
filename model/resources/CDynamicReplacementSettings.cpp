/*
 * Carries the default values of the dynamic image tokens between the table in CQ7DynamicResource
 * and the current user's settings. Both directions walk the same indexes and skip those whose
 * table value is empty, so the table decides which settings are read or written, and its start-up
 * values must be in place before Load runs.
 */
#include "model/resources/CDynamicReplacementSettings.h"

#include "model/resources/CQ7DynamicResource.h"
#include "platform/settings/CSettingsStore.h"

std::string CDynamicReplacementSettings::ValueName(std::int32_t index)
{
    return "Dynamic Resource RV" + std::to_string(index);
}

std::int32_t CDynamicReplacementSettings::Load(const CSettingsStore& store)
{
    std::int32_t taken = 0;
    for (std::int32_t index = 0; index < CQ7DynamicResource::kTokenCount; ++index) {
        VARIANT current;
        CQ7DynamicResource::GetDynamicImageDefault(index, &current);
        // Only the tokens with a start-up value are read: its type is the
        // type the text must convert to.
        if (current.IsEmpty()) continue;
        std::string text;
        if (store.GetText(SettingsHive::CurrentUser, kKey, ValueName(index), &text) != S_OK) continue;
        if (text.size() > kMaxValueLength) continue;
        const VARIANT stored = VARIANT::Bstr(text);
        VARIANT converted;
        // The type already in the table is the target: for a VT_I4 value the text "12" is taken as
        // the number 12, while "abc" fails and the old number stays.
        if (FAILED(VariantChangeType(&converted, &stored, 0, current.vt()))) continue;
        CQ7DynamicResource::SetDynamicImageDefault(index, converted);
        ++taken;
    }
    return taken;
}

HRESULT CDynamicReplacementSettings::Store(CSettingsStore& store)
{
    HRESULT result = S_OK;
    // One save for all of them.
    store.BeginBatch();
    for (std::int32_t index = 0; index < CQ7DynamicResource::kTokenCount; ++index) {
        VARIANT current;
        CQ7DynamicResource::GetDynamicImageDefault(index, &current);
        if (current.IsEmpty()) continue;
        VARIANT text;
        if (FAILED(VariantChangeType(&text, &current, 0, VT_BSTR))) continue;
        const HRESULT hr = store.SetText(SettingsHive::CurrentUser, kKey, ValueName(index), text.bstrVal());
        if (FAILED(hr) && result == S_OK) result = hr;
    }
    const HRESULT saved = store.EndBatch();
    // The batch is closed even after a failed write, and an earlier write failure takes precedence
    // over a failure of the save itself.
    return result == S_OK && FAILED(saved) ? saved : result;
}
