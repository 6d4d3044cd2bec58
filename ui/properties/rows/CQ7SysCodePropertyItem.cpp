/*
 * Sorts a panel type's system codes into a basic and an advanced map and shows one of them at a
 * time as a tree. Rebuild reads the codes through Load and has BuildTree make the nodes from the
 * map that m_advancedShown picks. SetValue and SwitchCodes change that flag and must call
 * BuildTree after it, or the tree and the flag disagree.
 */
#include "ui/properties/rows/CQ7SysCodePropertyItem.h"

#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7PPF.h"
#include "ui/properties/rows/CQ7FnCodePropertyItem.h"
#include "ui/properties/rows/CodeKinds.h"

#include <vector>

namespace {

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

}  // namespace

CQ7SysCodePropertyItem::CQ7SysCodePropertyItem(CQ7DocManager* documents, std::int32_t panelId,
                                               const std::string& name, std::uint32_t propertyId)
    : CTreePropertyItem(name, VT_I4, propertyId), m_documents(documents)
{
    SetMaxVisibleRows(10);
    Rebuild(panelId);
}

HRESULT CQ7SysCodePropertyItem::Load(std::int32_t panelId)
{
    m_basic.clear();
    m_advanced.clear();
    m_panelId = panelId;
    m_loaded = true;
    if (panelId < 1 || m_documents == nullptr) return S_OK;
    CQ7PPF type;
    HRESULT hr = CodeKinds::FindPanelType(*m_documents, panelId, &type);
    if (hr != S_OK) return hr;
    std::vector<CQ7CodeEntry> codes;
    hr = CodeKinds::SystemCodes(type, CodeKinds::KindOf(static_cast<std::int32_t>(GetItemData())), &codes);
    if (hr != S_OK) return hr;
    for (const CQ7CodeEntry& entry : codes) {
        const std::string& text = entry.Text();
        // Only the first colon splits the text: "Menu: Up: Fast" gives the category "Menu" and the
        // name "Up: Fast". A name that comes twice in one category of the same map keeps the last
        // code.
        const std::size_t colon = text.find(':');
        const std::string category = colon == std::string::npos ? kMiscCategory : Trim(text.substr(0, colon));
        const std::string name = colon == std::string::npos ? Trim(text) : Trim(text.substr(colon + 1));
        (entry.Advanced() != VARIANT_FALSE ? m_advanced : m_basic)[category][name] = entry.Code();
    }
    return S_OK;
}

HRESULT CQ7SysCodePropertyItem::Rebuild(std::int32_t panelId)
{
    if (m_loaded && panelId == m_panelId) return S_OK;
    const HRESULT hr = Load(panelId);
    if (hr != S_OK) {
        // A failure leaves both maps empty, so the tree built next offers just "none".
        m_basic.clear();
        m_advanced.clear();
    }
    BuildTree();
    return hr;
}

void CQ7SysCodePropertyItem::BuildTree()
{
    RemoveAllNodes();
    AddNode("none", VARIANT::I4(0), nullptr);
    SetTreeButtonText(m_advancedShown ? CQ7FnCodePropertyItem::kBasicCodesText
                                      : CQ7FnCodePropertyItem::kAdvancedCodesText);
    for (const auto& [category, names] : m_advancedShown ? m_advanced : m_basic) {
        TreeNode* node = AddNode(category, VARIANT(), nullptr);
        for (const auto& [name, code] : names) AddNode(name, VARIANT::I4(code), node);
    }
}

bool CQ7SysCodePropertyItem::Holds(const Codes& codes, std::int32_t code)
{
    for (const auto& [category, names] : codes)
        for (const auto& [name, c] : names)
            if (c == code) return true;
    return false;
}

void CQ7SysCodePropertyItem::SwitchCodes()
{
    // The current code goes back through the base class without notifying. This class's SetValue
    // would undo the switch: for a basic code it would find the code in m_basic and bring the
    // basic tree back.
    m_advancedShown = !m_advancedShown;
    VARIANT current = GetValue();
    BuildTree();
    CTreePropertyItem::SetValue(current, false, true);
}

void CQ7SysCodePropertyItem::OnTreeButton() { SwitchCodes(); }

bool CQ7SysCodePropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    // The advanced tree is chosen only for a code that is in m_advanced and not in m_basic. A code
    // in both maps, a code in neither and an empty value bring up the basic tree.
    const bool advanced = value.vt() == VT_I4 && !Holds(m_basic, value.lVal()) && Holds(m_advanced, value.lVal());
    if (advanced != m_advancedShown) {
        m_advancedShown = advanced;
        BuildTree();
    }
    return CTreePropertyItem::SetValue(value, notify, redraw);
}

std::string CQ7SysCodePropertyItem::GetValueText() const
{
    const TreeNode* node = GetCurrentNode();
    if (node == nullptr) return CTreePropertyItem::GetValueText();
    // A code's node has its category as parent; "none" has no parent and shows its own text.
    if (node->parent != nullptr) return node->parent->text + ": " + node->text;
    return node->text;
}
