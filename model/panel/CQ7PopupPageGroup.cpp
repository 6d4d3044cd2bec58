// A popup page's membership in a popup group of its panel.
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"

#include "model/core/TextCompare.h"

namespace {

constexpr std::size_t kMaxGroupNameLength = 259;

}  // namespace

HRESULT CQ7PopupPage::GetGroup(VARIANT* out, std::int32_t mode) const
{
    if (!out) return S_FALSE;
    if (mode == 1)
        *out = VARIANT::Bstr("");
    else if (mode == 2 && m_group.empty())
        *out = VARIANT();
    else
        *out = VARIANT::Bstr(m_group);
    return S_OK;
}

HRESULT CQ7PopupPage::SetGroup(const VARIANT& value)
{
    if (value.vt() != VT_BSTR) return S_FALSE;
    const std::string newName = value.bstrVal();
    if (newName == m_group) return S_OK;
    CQ7Panel* panel = m_panel;
    const std::string oldName = m_group;
    HRESULT answer = S_OK;

    if (!newName.empty()) {
        // A name refused for its length makes no group that nobody names.
        if (newName.size() > kMaxGroupNameLength) return S_FALSE;
        if (panel) {
            // A group of that name existing already is all that is needed.
            const HRESULT created = panel->CreatePopupGroup(value);
            if (created != S_OK && created != CQ7PopupGroup::kNameNotUnique) return created;
        }
        // A full group cannot take the popup page: keep the old group rather
        // than name a group that does not list the page.
        CQ7PopupGroup* target = nullptr;
        if (panel && panel->FindPopupGroup(value, &target) == S_OK &&
            target->MemberCount() >= CQ7PopupGroup::kMaxMembers && !target->HasMember(Name()))
            return S_FALSE;
        const VARIANT old = VARIANT::Bstr(oldName);
        RecordUndo(&old);
        m_group = newName;
        if (panel) {
            CQ7PopupGroup* previous = nullptr;
            if (panel->FindPopupGroup(old, &previous) == S_OK) {
                previous->RemoveMember(Name());
                // A case-only change keeps the group: it is the new one too.
                // The hide-popup-group actions of the old group go over to
                // the new one.
                if (previous->MemberCount() <= 0 && !TextCompare::EqualsNoCase(oldName, newName)) {
                    panel->RenamePopupGroupTargets(oldName, newName);
                    panel->RemovePopupGroup(previous);
                }
            }
            target = nullptr;
            answer = panel->FindPopupGroup(value, &target);
            if (answer == S_OK) target->AddMember(Name());
        }
    } else {
        const VARIANT old = VARIANT::Bstr(oldName);
        RecordUndo(&old);
        m_group.clear();
        answer = S_FALSE;
        CQ7PopupGroup* previous = nullptr;
        if (panel && panel->FindPopupGroup(old, &previous) == S_OK) {
            answer = S_OK;
            previous->RemoveMember(Name());
            if (previous->MemberCount() <= 0) panel->RemovePopupGroup(previous);
        }
    }

    CPageFileList* entry = nullptr;
    if (panel && panel->FindPopupPageFileEntry(Name(), &entry) == S_OK && entry) entry->SetGroup(value);
    return answer;
}
