/*
 * Lets the user pick one sound or image name of a panel, through this dialog or through whatever a
 * registered factory makes in its place. The kind, the flags and the preselected names must be set
 * before Run, which calls Fill, shows the dialog and keeps the choice for GetSelectedName. m_names
 * and the rows of m_list run in parallel, and the row number alone links them, so both must keep
 * the same order.
 */
#include "ui/properties/rows/CResourceListDlg.h"

#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "ui/properties/rows/RowText.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

ResourceSelectionFactory& Factory()
{
    // A function-local static is built on first use, so a factory can be registered even while
    // static objects elsewhere are being set up.
    static ResourceSelectionFactory factory;
    return factory;
}

constexpr char kDynamicMark = '\x04';

}  // namespace

void SetResourceSelectionFactory(ResourceSelectionFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<IResourceSelection> MakeResourceSelection(std::int32_t panelId, QWidget* parent)
{
    // A registered factory wins; setting an empty one brings this dialog back.
    if (Factory()) return Factory()(panelId, parent);
    return std::make_unique<CResourceListDlg>(panelId, parent);
}

CResourceListDlg::CResourceListDlg(std::int32_t panelId, QWidget* parent, CQ7DocManager* documents)
    : QDialog(parent), m_documents(documents != nullptr ? documents : CQ7DocManager::GetInstance()), m_panelId(panelId)
{
    setWindowTitle(QStringLiteral("Select Resource"));
    m_list = new QListWidget(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(300, 360);
}

CResourceListDlg::~CResourceListDlg() = default;

void CResourceListDlg::AddSelectedName(const std::string& name, int) { m_preselected.push_back(name); }

void CResourceListDlg::Fill()
{
    m_names.clear();
    m_list->clear();
    // The empty name takes row 0 and is shown as "(none)".
    if (m_allowNone) m_names.emplace_back();
    std::vector<std::string> found;
    if (m_documents != nullptr && m_panelId > 0) {
        if (m_kind == kSounds) {
            std::vector<CQ7Sound> sounds;
            m_documents->GetSoundList(m_panelId, &sounds);
            for (const CQ7Sound& s : sounds) found.push_back(s.FileName());
        } else if (m_kind == kImages) {
            std::vector<CQ7Image> images;
            m_documents->GetImageList(m_panelId, &images, m_dynamicImages ? VARIANT_TRUE : VARIANT_FALSE);
            for (const CQ7Image& i : images) found.push_back(i.FileName());
        }
    }
    // The current name stays choosable even where the list does not hold it.
    for (const std::string& name : m_preselected)
        if (!name.empty() && std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
    m_names.insert(m_names.end(), found.begin(), found.end());
    for (const std::string& name : m_names) {
        std::string shown = name;
        // The mark is taken off the shown text only. m_names keeps it, so the chosen name comes
        // back with the mark.
        if (!shown.empty() && shown.front() == kDynamicMark) shown = shown.substr(1) + " (dynamic)";
        if (name.empty()) shown = "(none)";
        m_list->addItem(RowQString(shown));
    }
    // Only the first preselected name is highlighted. Without one the empty name is sought, which
    // finds "(none)" if that is offered and otherwise sets no row.
    const std::string current = m_preselected.empty() ? std::string() : m_preselected.front();
    const auto at = std::find(m_names.begin(), m_names.end(), current);
    if (at != m_names.end()) m_list->setCurrentRow(static_cast<int>(at - m_names.begin()));
}

bool CResourceListDlg::Run()
{
    Fill();
    if (exec() != QDialog::Accepted) return false;
    const int row = m_list->currentRow();
    // No current row gives an empty name, the same result as choosing "(none)". A cancelled dialog
    // has already returned and leaves m_chosen unchanged.
    m_chosen = row >= 0 && row < static_cast<int>(m_names.size()) ? m_names[static_cast<std::size_t>(row)] : std::string();
    return true;
}

// The dialog yields one name at most, so an index other than 0 gives an empty text.
std::string CResourceListDlg::GetSelectedName(int index) const { return index == 0 ? m_chosen : std::string(); }
