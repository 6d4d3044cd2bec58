/*
 * Holds a page flip action while it is edited, moves it between data model items and undoable
 * commands, and checks and describes it. The kind of flip decides which other fields matter:
 * animation, origin and duration belong to animated flips, the password to protected ones.
 * Commands carry neutral values for fields that do not apply, while WriteData stores the fields as
 * they are held.
 */
#include "ui/editors/actions/CPgFlipctionListEntry.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"

#include <cctype>

namespace Ravlin5 {

namespace {

// Both strings must end together. "Pass" against "password" leaves the loop at i = 4, where b
// still has a character, so the result is false.
bool SameIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

VARIANT I2(std::int32_t v) { return VARIANT::I2(static_cast<std::int16_t>(v)); }

}  // namespace

CPgFlipctionListEntry::CPgFlipctionListEntry() : CActionListEntry(5) {}

HRESULT CPgFlipctionListEntry::ReadData(const CQ7DataModelItem* item)
{
    const HRESULT hr = ReadHead(item, kPropActionPageFlip, kPropActionPageFlip);
    if (hr != S_OK) return hr;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* child = item->ChildAt(i);
        // The switch picks the member to fill, so one type check and one assignment serve the five
        // fields.
        std::int32_t* field = nullptr;
        switch (child->PropertyId()) {
        case kPropActionAction: field = &m_flipAction; break;
        case kPropActionPgFlipAnimation: field = &m_animation; break;
        case kPropActionPgFlipOrigin: field = &m_origin; break;
        case kPropActionPgFlipDuration: field = &m_duration; break;
        case kPropActionPgFlipPassword: field = &m_password; break;
        // This continue acts on the for loop, so a child with another id skips the type check
        // below.
        default: continue;
        }
        if (child->Value().vt() != VT_I2) return E_INVALIDARG;
        *field = child->Value().iVal();
    }
    return S_OK;
}

HRESULT CPgFlipctionListEntry::AddPropertyCommands(const CTargID& target, std::int32_t eventId,
                                                   std::int32_t actionIndex, CQ8Command* composite) const
{
    HRESULT hr = CheckCommandArguments(target, eventId, actionIndex, composite);
    // Values left over from an earlier choice of flip stay in the members but do not reach the
    // model: a plain flip sends animation 0, origin 0 and kDefaultDuration.
    const bool animated = IsAnimated();
    const std::pair<std::int32_t, std::int32_t> fields[] = {
        {kPropActionAction, m_flipAction},
        {kPropActionPgFlipAnimation, animated ? m_animation : 0},
        {kPropActionPgFlipOrigin, animated ? m_origin : 0},
        {kPropActionPgFlipDuration, animated ? m_duration : kDefaultDuration},
        {kPropActionPgFlipPassword, m_flipAction == kPasswordProtected ? m_password : 0},
    };
    // After a failure hr stays set, so the remaining fields add no steps and the first error is
    // returned.
    for (const auto& [id, value] : fields)
        if (hr == S_OK) hr = AddSetValue(target, eventId, actionIndex, composite, id, I2(value));
    // Setting nothing after the fields enters the action in the panel's maps.
    if (hr == S_OK) hr = AddSetValue(target, eventId, actionIndex, composite, kPropActionDummyValue, VARIANT());
    return hr;
}

HRESULT CPgFlipctionListEntry::WriteData(std::unique_ptr<CQ7DataModelItem>* out) const
{
    std::unique_ptr<CQ7DataModelItem> item;
    HRESULT hr = WriteHead(&item);
    const std::pair<std::int32_t, std::int32_t> fields[] = {
        {kPropActionAction, m_flipAction},       {kPropActionPgFlipAnimation, m_animation},
        {kPropActionPgFlipOrigin, m_origin},     {kPropActionPgFlipDuration, m_duration},
        {kPropActionPgFlipPassword, m_password},
    };
    for (const auto& [id, value] : fields)
        if (hr == S_OK) hr = AddChild(item.get(), id, I2(value));
    if (hr == S_OK) *out = std::move(item);
    return hr;
}

// Reports the first problem found, in the order text, password, duration. A protected flip with
// neither text nor password therefore gives kValueRequired.
int CPgFlipctionListEntry::Validate() const
{
    // The two "previous" flips are the ones allowed an empty value text.
    if (m_valueText.empty() && m_flipAction != kPreviousPage && m_flipAction != kPreviousAnimated)
        return kValueRequired;
    if (m_flipAction == kPasswordProtected && m_password == 0) return kPasswordRequired;
    // Both limits are themselves allowed, and the duration of a flip that is not animated is not
    // checked.
    if (IsAnimated() && (m_duration < kMinDuration || m_duration > kMaxDuration)) return kDurationOutOfRange;
    return kValid;
}

std::string CPgFlipctionListEntry::GetKindText() const
{
    // Animated flips are named by their animation, with a suffix that tells a standard flip from a
    // return to the previous page.
    if (m_flipAction == kStandardAnimated) return EnumName(kPropActionPgFlipAnimation, m_animation) + " (flip)";
    if (m_flipAction == kPreviousAnimated) return EnumName(kPropActionPgFlipAnimation, m_animation) + " (previous)";
    return EnumName(kPropActionAction, m_flipAction);
}

int CPgFlipctionListEntry::GetDescription(std::string* out, bool decorated) const
{
    if (out == nullptr) return 0;
    if (decorated) {
        *out = "[" + GetKindText() + "] " + m_valueText;
    } else {
        *out = m_valueText;
        if (m_flipAction == kPasswordProtected) *out += " (" + EnumName(kPropActionPgFlipPassword, m_password) + ")";
    }
    return 0;
}

// Looks the name up in the password property's enumeration, ignoring case. m_password changes only
// when a match is found and its value converts.
HRESULT CPgFlipctionListEntry::SetPasswordByName(const std::string& name)
{
    if (name.empty()) return E_INVALIDARG;
    const PROPERTYDESCRIPTOR* d = nullptr;
    if (FindPropertyDescriptor(kPropActionPgFlipPassword, &d) != S_OK || d == nullptr || d->enumeration == nullptr)
        return E_INVALIDARG;
    // The enumeration ends at the entry with a null name, and the first matching name wins.
    for (const PROPERTYENUMENTRY* e = d->enumeration; e->name != nullptr; ++e) {
        if (!SameIgnoringCase(name, e->name)) continue;
        VARIANT v = VARIANT::I4(e->value);
        // The field is sent to the model as a 16-bit value, so an entry that does not fit, such as
        // 40000, is refused here instead of being cut down.
        if (VariantChangeType(&v, &v, 0, VT_I2) != S_OK) return E_INVALIDARG;
        m_password = v.iVal();
        return S_OK;
    }
    return E_INVALIDARG;
}

std::unique_ptr<CActionListEntry> CPgFlipctionListEntry::Clone() const
{
    return std::make_unique<CPgFlipctionListEntry>(*this);
}

}  // namespace Ravlin5
