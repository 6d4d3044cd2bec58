// The panel's naming rules for pages and popup pages: whether a name or a
// member file name is taken, free names for copies and new objects, the
// default names, the check of the name a create command brings, and the
// shortening of names for panel types with a file-name limit.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/core/PropertyIds.h"
#include "platform/file/FilePaths.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr HRESULT kNameIsPanelName = MakeHResult(0xF000080Du);
constexpr HRESULT kPageNameTaken = MakeHResult(0xF0000811u);
constexpr HRESULT kPopupNameTaken = MakeHResult(0xF0000812u);
constexpr HRESULT kInvalidNameCharacters = MakeHResult(0xF0000813u);

constexpr std::int32_t kDefaultNameLimit = 128;
constexpr std::int32_t kShortNameAttempts = 499;

constexpr const char* kNameForbidden = "|.:*?<>/\\\"";

// The first limit characters without the blanks they end with.
std::string CutName(const std::string& name, std::size_t limit)
{
    std::string out = name.substr(0, std::min(limit, name.size()));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string SuffixText(std::int16_t suffixKind, long n)
{
    char text[48];
    if (suffixKind == CQ7Panel::kCopySuffix) {
        if (n == 1) return " - Copy";
        std::snprintf(text, sizeof text, " - Copy (%ld)", n);
    } else {
        std::snprintf(text, sizeof text, " (%ld)", n + 1);
    }
    return text;
}

// The given name followed by the suffix, within the limit: a name too long
// for both makes room for the suffix, so that every n gives a different
// candidate. A limit too small for the suffix leaves the number alone.
std::string SuffixedName(const std::string& given, const std::string& suffix, long n, std::size_t limit)
{
    if (given.size() + suffix.size() <= limit) return given + suffix;
    if (suffix.size() < limit) return CutName(given, limit - suffix.size()) + suffix;
    return std::to_string(n).substr(0, limit);
}

}  // namespace

HRESULT CQ7Panel::CheckNameInUse(const std::string& name, std::int16_t compareMode) const
{
    const std::string lower = TextCompare::ToLower(name);
    const bool isJobName = compareMode == -1 ? TextCompare::EqualsNoCase(lower, m_name) : lower == m_name;
    const HRESULT listed = m_idLists.CheckListedName(name);
    if (listed != S_OK) return listed;
    return isJobName ? kNameIsPanelName : S_OK;
}

bool CQ7Panel::IsFileNameInUse(const std::string& fileName) const
{
    return m_idLists.IsFileNameInUse(fileName);
}

std::string CQ7Panel::PageMemberFileName(const std::string& name, const std::string& own) const
{
    std::string base = name;
    if (HasControlCharacter(base)) {
        if (!own.empty() && IsPlainName(own)) return own;
        std::erase_if(base, IsControlCharacter);
        if (base.empty()) base = "Page";
    }
    auto taken = [&](const std::string& file) {
        return !TextCompare::EqualsNoCase(file, own) && IsFileNameInUse(file);
    };
    // A numbered name keeps to the panel type's limit as a page name made
    // free with a number does: the base makes room for the number. Once the
    // number alone would not fit, the base is kept whole, so that every
    // number gives another name and a free one is found.
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(GetNameLimit(), 1));
    std::string file = base + ".xml";
    for (long n = 2; taken(file); ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        file = (suffix.size() < limit ? SuffixedName(base, suffix, n, limit) : base + suffix) + ".xml";
    }
    return file;
}

std::int32_t CQ7Panel::GetNameLimit() const
{
    const std::string& panelType = m_settings.PanelType();
    if (!m_docManager || panelType.empty()) return kDefaultNameLimit;
    VARIANT has;
    if (m_docManager->GetPanelTypeProperty(kPropPanelTypeHasFilenameLimit, &has, &panelType) != S_OK ||
        has.vt() != VT_BOOL || has.boolVal() != VARIANT_TRUE)
        return kDefaultNameLimit;
    VARIANT limit;
    if (m_docManager->GetPanelTypeProperty(kPropPanelTypeFilenameLimit, &limit, &panelType) != S_OK ||
        limit.vt() != VT_I2 || limit.iVal() <= 0)
        return kDefaultNameLimit;
    return limit.iVal();
}

void CQ7Panel::MakeUniqueName(std::string* name, std::int16_t suffixKind) const
{
    if (!name) return;
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(GetNameLimit(), 1));
    const std::string given = *name;
    std::string candidate = given;
    long n = 1;
    // Every suffixed candidate differs from the ones before it, so at most
    // one more than the names taken are tried. The bound only matters for a
    // limit too small to hold a suffix.
    const std::size_t taken = m_idLists.PageNames().size() + m_idLists.PopupNames().size() + 1;
    std::size_t suffixed = 0;
    while (true) {
        if (CheckNameInUse(candidate, -1) != S_OK) {
            if (suffixed > taken) break;
            candidate = SuffixedName(given, SuffixText(suffixKind, n), n, limit);
            ++suffixed;
            ++n;
        } else if (candidate.size() > limit) {
            candidate = CutName(candidate, limit);
        } else {
            break;
        }
    }
    *name = candidate;
}

HRESULT CQ7Panel::GetDefaultName(std::int32_t propertyId, VARIANT* out) const
{
    std::string name;
    switch (propertyId) {
    case kPropPanelJobName:
        name = "Default Panel";
        break;
    case kPropPageName:
        name = "Page";
        MakeUniqueName(&name, kNumberSuffix);
        break;
    case kPropPagePopupName:
        name = "Popup Page";
        MakeUniqueName(&name, kNumberSuffix);
        break;
    default:
        return S_FALSE;
    }
    if (out) *out = VARIANT::Bstr(std::move(name));
    return S_OK;
}

HRESULT CQ7Panel::GetNameForCreate(CQ8Command* command, std::int32_t propertyId, VARIANT* value, std::string* text,
                                   std::int32_t* nameGiven) const
{
    CQ7DataModelItem* item = command ? command->DataItem() : nullptr;
    if (!item) return S_OK;
    std::int32_t itemId = 0;
    if (item->GetPropertyID(&itemId) != S_OK || itemId != propertyId) return S_OK;
    const VARIANT& itemValue = item->Value();
    if (value) *value = itemValue;
    if (itemValue.vt() != VT_BSTR) {
        if (value) *value = VARIANT::Bstr(std::string());
        return S_OK;
    }
    const std::string& name = itemValue.bstrVal();
    if (text) *text = name;
    if (name.empty()) return S_OK;
    if (name.find_first_of(kNameForbidden) != std::string::npos) return kInvalidNameCharacters;
    if (CheckNameInUse(name, -1) != S_OK) return propertyId == kPropPageName ? kPageNameTaken : kPopupNameTaken;
    if (nameGiven) *nameGiven = 1;
    return S_OK;
}

HRESULT CQ7Panel::FindPageFileName(std::int32_t commandType, const std::string& name, std::string* text) const
{
    if (!text) return S_FALSE;
    CPageFileList* entry = nullptr;
    HRESULT hr = S_FALSE;
    if (commandType == CT_Page || commandType == CT_DynSetupPage)
        hr = FindPageFileEntry(name, &entry);
    else if (commandType == CT_PopupPage || commandType == CT_DynSetupPopupPage)
        hr = FindPopupPageFileEntry(name, &entry);
    if (hr != S_OK || !entry) return S_FALSE;
    *text += entry->EntryFile();
    return S_OK;
}

HRESULT CQ7Panel::ShortenName(std::string* name, std::int32_t limit) const
{
    if (!name || name->empty() || limit <= 0) return E_INVALIDARG;
    const std::size_t length = static_cast<std::size_t>(limit);
    if (name->size() <= length) return S_FALSE;
    for (std::int32_t i = 1; i <= kShortNameAttempts; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "~%d", i);
        const std::size_t suffixLength = std::char_traits<char>::length(suffix);
        // A limit that cannot hold the marker has no short name.
        if (suffixLength > length) return E_FAIL;
        const std::string candidate = name->substr(0, length - suffixLength) + suffix;
        if (CheckNameInUse(candidate, -1) == S_OK) {
            *name = candidate;
            return S_OK;
        }
    }
    return E_FAIL;
}
