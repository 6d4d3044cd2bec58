/*
 * Lists a resolution's configurations in map order and keeps a table from row number to key, which
 * FindKey and GetKey search. Fill rebuilds both, so a row number holds only until the next Fill or
 * Clear.
 */
#include "ui/common/controls/CExternalButtonsListBox.h"

#include "platform/TextCodec.h"

namespace Ravlin5 {

namespace {
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // For " K1 " first is 1 and the last non-blank is 2, so two characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
}  // namespace

CExternalButtonsListBox::CExternalButtonsListBox(QWidget* parent) : QListWidget(parent) {}

HRESULT CExternalButtonsListBox::Fill(const CQ7Resolutions* resolution)
{
    Clear();
    if (resolution == nullptr || resolution->GetExternalButtonConfigurations(&m_options) != S_OK || m_options.empty()) {
        m_options.clear();
        addItem(QStringLiteral("<none>"));
        // The placeholder's empty key makes GetKey answer S_FALSE for row 0, and FindKey cannot
        // return it because it rejects an empty key beforehand.
        m_keys[0] = std::string();
        return S_FALSE;
    }
    // The map orders its keys byte-wise.
    int row = 0;
    for (const auto& [key, option] : m_options) {
        // The constructor appends the item to this list, so row counts along with it. The items
        // must stay in this order for m_keys to fit them.
        auto* item = new QListWidgetItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(option.first)), this);
        item->setData(Qt::UserRole, row);
        m_keys[row++] = key;
    }
    return S_OK;
}

void CExternalButtonsListBox::Clear()
{
    clear();
    m_options.clear();
    m_keys.clear();
}

int CExternalButtonsListBox::FindKey(const std::string& key) const
{
    const std::string wanted = Trimmed(key);
    if (wanted.empty() || m_keys.empty()) return -1;
    for (const auto& [row, own] : m_keys)
        if (own == wanted) return row;
    return -1;
}

HRESULT CExternalButtonsListBox::GetKey(int row, std::string* key) const
{
    const auto found = m_keys.find(row);
    if (found == m_keys.end() || found->second.empty()) {
        if (key != nullptr) key->clear();
        return S_FALSE;
    }
    if (key != nullptr) *key = found->second;
    return S_OK;
}

}  // namespace Ravlin5
