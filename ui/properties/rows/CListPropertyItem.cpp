// The list row's values and entries: the styles and their fixed lists,
// adding, sorting and removing entries, and how a value finds its entry.
// The drop-down, the edit box and the keys are in CListPropertyItemEdit.cpp.
#include "ui/properties/rows/CListPropertyItem.h"

#include "platform/VariantCompare.h"
#include "ui/properties/grid/CompareVariants.h"
#include "ui/properties/rows/CInPlaceEditSession.h"
#include "ui/properties/rows/CListDropDown.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int TextOrder(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Both VT_NULL, or the same type and equal by the value layer's comparison.
bool SameValue(const VARIANT& a, const VARIANT& b)
{
    if (a.vt() == VT_NULL && b.vt() == VT_NULL) return true;
    if (a.vt() != b.vt()) return false;
    // The common case of long lists (codes, ports, ids) without the general comparison.
    if (a.vt() == VT_I4) return a.lVal() == b.lVal();
    return VarCmp(a, b, 0) == VARCMP_EQ;
}

std::string KeyOf(const VARIANT& value)
{
    std::string key;
    if (VarCmpKey(value, &key) != S_OK) key.clear();
    return key;
}

// The lower-cased letter after the first "&" that is not part of "&&".
char MnemonicOf(const std::string& caption)
{
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
            continue;
        }
        if (i + 1 >= caption.size()) return 0;
        return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

}  // namespace

CListPropertyItem::CListPropertyItem(const std::string& name, const VARIANT& value, int style, VARTYPE type,
                                     std::uint32_t propertyId)
    : CPropertyItemBase(name, type, propertyId)
{
    Initialise(style, type);
    VARIANT initial(value);
    SetValue(initial, true, true);
}

CListPropertyItem::CListPropertyItem(const std::string& name, int style, VARTYPE type, std::uint32_t propertyId)
    : CPropertyItemBase(name, type, propertyId)
{
    Initialise(style, type);
}

void CListPropertyItem::Initialise(int style, VARTYPE type)
{
    SetHasButton(true);
    SetListStyle(style);
    m_range = NumberRangeFor(type);
}

CListPropertyItem::~CListPropertyItem()
{
    RemoveAllEntries();
    CListDropDown::Get().Release(this);
    CInPlaceEditSession::End(this);
}

void CListPropertyItem::SetListStyle(int style)
{
    if (style == kTrueFalse || style == kYesNo) {
        RemoveAllEntries();
        m_style = kFixedList;
        if (style == kTrueFalse) {
            AddEntry("true", VARIANT::Bool(true), 't');
            AddEntry("false", VARIANT::Bool(false), 'f');
        }
        else {
            AddEntry("yes", VARIANT::Bool(true), 'y');
            AddEntry("no", VARIANT::Bool(false), 'n');
        }
    }
    m_style = style;
}

void CListPropertyItem::SetSortMode(int mode)
{
    if (mode == m_sortMode) return;
    m_sortMode = mode;
    Sort();
}

void CListPropertyItem::SetListButtonText(const std::string& caption)
{
    m_listButtonText = caption;
    m_hasListButton = !caption.empty();
    m_mnemonic = MnemonicOf(caption);
}

int CListPropertyItem::FindEntryIndex(const ListEntry* entry) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].get() == entry) return static_cast<int>(i);
    return -1;
}

int CListPropertyItem::Compare(const ListEntry& a, const ListEntry& b) const
{
    switch (m_sortMode) {
    case kByText: return TextOrder(a.text, b.text);
    case kByTextIgnoringCase: return TextOrder(Lower(a.text), Lower(b.text));
    case kByValue: return CompareVariants(a.value, b.value);
    case kByCompareEntries: return CompareEntries(a, b);
    default: return 0;
    }
}

int CListPropertyItem::CompareEntries(const ListEntry&, const ListEntry&) const { return 0; }

void CListPropertyItem::Sort()
{
    if (m_sortMode == kInsertionOrder || m_entries.size() < 2) return;
    const auto greater = [this](const std::unique_ptr<ListEntry>& a, const std::unique_ptr<ListEntry>& b) {
        return Compare(*a, *b) > 0;
    };
    if (m_sortMode == kByText || m_sortMode == kByTextIgnoringCase) {
        // A true order: a stable sort gives what the passes of neighbour swaps give.
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
        return;
    }
    // Values of different types or a comparison of the row's own need not
    // form an order: neighbours swap while the earlier compares greater.
    for (std::size_t end = m_entries.size(); end > 1; --end) {
        bool swapped = false;
        for (std::size_t i = 0; i + 1 < end; ++i)
            if (greater(m_entries[i], m_entries[i + 1])) {
                std::swap(m_entries[i], m_entries[i + 1]);
                swapped = true;
            }
        if (!swapped) break;
    }
}

namespace {
constexpr int kMaxStaleWalks = 16;
}  // namespace

void CListPropertyItem::EnsureIndex() const
{
    if (!m_indexStale) return;
    const_cast<CListPropertyItem*>(this)->Reindex();
}

bool CListPropertyItem::WalkWhileStale() const
{
    if (!m_indexStale) return false;
    if (m_staleWalks < kMaxStaleWalks) {
        ++m_staleWalks;
        return true;
    }
    EnsureIndex();
    return false;
}

bool CListPropertyItem::HasValueOrText(const VARIANT& value, const std::string& text) const
{
    if (WalkWhileStale()) {
        for (const auto& entry : m_entries)
            if (entry->text == text || SameValue(entry->value, value)) return true;
        return false;
    }
    return FindEntryByValue(value) != nullptr || m_texts.count(text) != 0;
}

void CListPropertyItem::Index(const ListEntry& entry)
{
    m_texts.insert(entry.text);
    m_values.emplace(KeyOf(entry.value), &entry);
}

void CListPropertyItem::Unindex(const ListEntry& entry)
{
    EnsureIndex();
    if (auto it = m_texts.find(entry.text); it != m_texts.end()) m_texts.erase(it);
    auto [first, last] = m_values.equal_range(KeyOf(entry.value));
    for (auto it = first; it != last; ++it)
        if (it->second == &entry) {
            m_values.erase(it);
            break;
        }
}

void CListPropertyItem::Reindex()
{
    m_indexStale = false;
    m_staleWalks = 0;
    m_texts.clear();
    m_values.clear();
    for (const auto& entry : m_entries) Index(*entry);
}

const CListPropertyItem::ListEntry* CListPropertyItem::FindEntryByValue(const VARIANT& value) const
{
    if (WalkWhileStale()) {
        // A walk in entry order: the first equal one.
        for (const auto& entry : m_entries)
            if (SameValue(entry->value, value)) return entry.get();
        return nullptr;
    }
    // The first in entry order among those of an equal key.
    const ListEntry* found = nullptr;
    int foundAt = -1;
    auto [first, last] = m_values.equal_range(KeyOf(value));
    for (auto it = first; it != last; ++it) {
        if (!SameValue(it->second->value, value)) continue;
        const int at = FindEntryIndex(it->second);
        if (!found || at < foundAt) {
            found = it->second;
            foundAt = at;
        }
    }
    return found;
}

bool CListPropertyItem::AddEntry(const std::string& text, const VARIANT& value, char mnemonic)
{
    if (m_style == kTrueFalse || m_style == kYesNo) return false;
    VARIANT typed(value);
    if (!typed.IsEmpty() && m_valueType != VT_USERDEFINED &&
        VariantChangeType(&typed, &typed, 0, m_valueType) != S_OK)
        return false;
    std::string shown = text;
    if (shown.empty()) {
        VARIANT asText;
        if (VariantChangeType(&asText, &typed, 0, VT_BSTR) == S_OK) shown = asText.bstrVal();
    }
    if (HasValueOrText(typed, shown)) return false;
    auto entry = std::make_unique<ListEntry>();
    entry->text = std::move(shown);
    entry->value = std::move(typed);
    entry->mnemonic = mnemonic;
    ListEntry* raw = entry.get();
    auto at = m_entries.end();
    if (m_sortMode == kByText || m_sortMode == kByTextIgnoringCase) {
        at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                              [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
    }
    else if (m_sortMode != kInsertionOrder) {
        at = std::find_if(m_entries.begin(), m_entries.end(),
                          [this, raw](const auto& existing) { return Compare(*raw, *existing) < 0; });
    }
    m_entries.insert(at, std::move(entry));
    // Stale tables take it in when they are made again.
    if (!m_indexStale) Index(*raw);
    return true;
}

void CListPropertyItem::AppendNewEntry(std::string text, VARIANT value)
{
    auto entry = std::make_unique<ListEntry>();
    entry->text = std::move(text);
    entry->value = std::move(value);
    m_entries.push_back(std::move(entry));
    m_indexStale = true;
}

bool CListPropertyItem::AddValue(const VARIANT& value, char mnemonic) { return AddEntry(std::string(), value, mnemonic); }

bool CListPropertyItem::RemoveEntry(const VARIANT& value)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (CompareVariants((*it)->value, value) != 0) continue;
        if (it->get() == m_current) return false;
        Unindex(**it);
        m_entries.erase(it);
        return true;
    }
    return false;
}

void CListPropertyItem::RemoveAllEntries()
{
    m_current = nullptr;
    m_entries.clear();
    m_texts.clear();
    m_values.clear();
    m_indexStale = false;
    m_staleWalks = 0;
}

bool CListPropertyItem::GetTextForValue(const VARIANT& value, std::string* text) const
{
    if (!m_addNewValues || !text) return false;
    VARIANT asText;
    if (VariantChangeType(&asText, &value, 0, VT_BSTR) != S_OK) return false;
    *text = asText.bstrVal();
    return true;
}

void CListPropertyItem::OnListButton() {}

std::string CListPropertyItem::GetValueText() const
{
    if (IsEditableStyle() && !m_current) return CPropertyItemBase::GetValueText();
    return m_current ? m_current->text : std::string();
}

bool CListPropertyItem::SelectEntry(const ListEntry* entry, bool notify, bool redraw)
{
    if (entry == m_current) return true;
    const ListEntry* previous = m_current;
    m_current = entry;
    VARIANT value = entry ? entry->value : VARIANT();
    const CWatch watch = Watch();
    if (!CPropertyItemBase::SetValue(value, notify, false)) {
        if (watch.Alive()) m_current = previous;
        return false;
    }
    if (!watch.Alive()) return true;
    if (redraw) Redraw();
    return true;
}

bool CListPropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    if (!value.IsEmpty() && value.vt() != m_valueType && m_valueType != VT_USERDEFINED &&
        VariantChangeType(&value, &value, 0, m_valueType) != S_OK)
        return false;
    if (!value.IsEmpty())
        if (const ListEntry* entry = FindEntryByValue(value)) return SelectEntry(entry, notify, redraw);
    if (!value.IsEmpty() && !IsEditableStyle()) return false;
    const CWatch watch = Watch();
    const bool taken = CPropertyItemBase::SetValue(value, notify, false);
    if (!watch.Alive()) return taken;
    if (taken) {
        std::string text;
        if (!value.IsEmpty() && GetTextForValue(value, &text)) AddEntry(text, value, 0);
        m_current = nullptr;
        if (redraw) Redraw();
    }
    return taken;
}

bool CListPropertyItem::SetValueType(VARTYPE type)
{
    if (type == VT_EMPTY || type == VT_NULL) return false;
    if (type == m_valueType || type == VT_USERDEFINED) return CPropertyItemBase::SetValueType(type);
    // The old values are kept, so that a failure puts back every entry exactly.
    std::vector<VARIANT> before;
    before.reserve(m_entries.size());
    bool ok = true;
    for (auto& entry : m_entries) {
        before.push_back(entry->value);
        VARIANT& v = entry->value;
        if (v.IsEmpty() || v.vt() == type) continue;
        if (VariantChangeType(&v, &v, 0, type) != S_OK) {
            ok = false;
            break;
        }
    }
    if (ok) ok = CPropertyItemBase::SetValueType(type);
    if (!ok)
        for (std::size_t i = 0; i < before.size(); ++i) m_entries[i]->value = before[i];
    Reindex();
    return ok;
}
