#include "ui/common/preferences/CPropPageDirectories.h"

#include "model/core/CUserPrompt.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/file/FilePaths.h"
#include "transfer/CTransferManager.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace {

// The second button of a yes/no question is its default.
constexpr unsigned kSecondButtonDefault = 0x00000100u;

const char* const kEmptyTexts[] = {
    "A valid default panel folder must exist and the entry provided was either empty or invalid\n\nThe last known "
    "valid value has been replaced.",
    "A valid default backup folder must exist and the entry provided was either empty or invalid\n\nThe last known "
    "valid value has been replaced.",
    "A valid default temp folder must exist and the entry provided was either empty or invalid\n\nThe last known "
    "valid value has been replaced.",
};
const char* const kTitles[] = {"Choose panel directory", "Choose backup directory", "Choose temp directory"};
constexpr const char* kCreateQuestion = "\nThe above directories do not exist.\nCreate these directories?";
constexpr const char* kCreateFailed = "\nUnable to create the above directories, please change.";
constexpr std::int32_t kIds[] = {CPropPageDirectories::kPanelsId, CPropPageDirectories::kBackupId,
                                 CPropPageDirectories::kTempId};

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}


std::string TrimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

}  // namespace

CPropPageDirectories::CPropPageDirectories(const CPreferencesSheetServices& services, QWidget* parent)
    : CPreferencePage(services, kHelpId, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Default Directories"), this);
    auto* grid = new QGridLayout(group);
    const char* labels[] = {"&Panels:", "&Backup copies:", "&Temp folder location:"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        m_edits[i] = new QLineEdit(this);
        m_browse[i] = new QPushButton(QStringLiteral("..."), this);
        label->setBuddy(m_edits[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(m_edits[i], i, 1);
        grid->addWidget(m_browse[i], i, 2);
        if (i == Temp) m_tempLabel = label;
        connect(m_edits[i], &QLineEdit::textChanged, this, [this, i] {
            if (m_filling) return;
            m_changed[i] = true;
            SetModified();
        });
        connect(m_browse[i], &QPushButton::clicked, this, [this, i] { OnBrowse(static_cast<Folder>(i)); });
    }
    layout->addWidget(group);
    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetValues(); });
    layout->addWidget(m_reset, 0, Qt::AlignRight);
    layout->addStretch();
}

std::string CPropPageDirectories::StoredFolder(Folder folder) const
{
    switch (folder) {
    case Panels: return m_preferences->GetPanelDirectory();
    case Backup: return m_preferences->GetBackupDirectory();
    default: return m_preferences->GetTempDirectory();
    }
}

void CPropPageDirectories::Fill()
{
    m_filling = true;
    for (int i = 0; i < 3; ++i) m_edits[i]->setText(QString::fromStdString(StoredFolder(static_cast<Folder>(i))));
    m_filling = false;
    m_changed = {false, false, false};
}

void CPropPageDirectories::OnInitDialog()
{
    m_initialised = true;
    Fill();
    // The temporary folder stays while a project is open or a transfer waits.
    const bool projectOpen = m_services.docManager != nullptr && m_services.docManager->GetPanelCount() > 0;
    const bool transfers = m_services.transferManager != nullptr && m_services.transferManager->HasPendingTransfers();
    if (projectOpen || transfers) {
        m_tempLabel->setEnabled(false);
        m_edits[Temp]->setEnabled(false);
        m_browse[Temp]->setEnabled(false);
    }
}

void CPropPageDirectories::OnBrowse(Folder folder)
{
    if (m_services.prompt == nullptr) return;
    std::string chosen;
    if (!m_services.prompt->AskFolder(kTitles[folder], m_edits[folder]->text().toStdString(), &chosen)) return;
    m_edits[folder]->setText(QString::fromStdString(chosen));
    SetModified();
}

std::int32_t CPropPageDirectories::ValidateFolders()
{
    if (!m_initialised) return 0;
    std::int32_t result = 0;
    std::string missing;
    std::array<std::string, 3> resolved;
    for (int i = 0; i < 3; ++i) {
        if (!m_changed[i] && m_valid[i]) continue;
        std::string text = TrimRight(m_edits[i]->text().toStdString());
        if (text.empty()) {
            Message(kEmptyTexts[i], MB_OK | MB_ICONINFORMATION);
            text = StoredFolder(static_cast<Folder>(i));
        }
        // A name with control characters, or one that names something other
        // than a folder, is never taken as a folder.
        const bool resolvedOk = CPreferences::ResolvePath(text, &resolved[i]);
        if (resolvedOk && IsFolder(resolved[i]) && !HasControlCharacter(resolved[i])) {
            m_edits[i]->setText(QString::fromStdString(resolved[i]));
            m_valid[i] = true;
        } else {
            missing += resolved[i] + "\n";
            m_valid[i] = false;
            if (result == 0) result = kIds[i];
        }
    }
    if (missing.empty()) return result;
    if (Message(missing + kCreateQuestion, MB_YESNO | MB_ICONWARNING | kSecondButtonDefault) != IDYES) return result;
    missing.clear();
    result = 0;
    for (int i = 0; i < 3; ++i) {
        if (!m_changed[i] && m_valid[i]) continue;
        if (m_valid[i]) {
            if (m_changed[i]) m_edits[i]->setText(QString::fromStdString(resolved[i]));
            continue;
        }
        if (CPreferences::CreateFolder(resolved[i])) {
            m_edits[i]->setText(QString::fromStdString(resolved[i]));
            m_valid[i] = true;
        } else {
            missing += resolved[i] + "\n";
            if (result == 0) result = kIds[i];
        }
    }
    if (!missing.empty()) Message(missing + kCreateFailed, MB_OK | MB_ICONERROR);
    return result;
}

void CPropPageDirectories::FocusControl(std::int32_t id)
{
    for (int i = 0; i < 3; ++i)
        if (kIds[i] == id) {
            m_edits[i]->selectAll();
            m_edits[i]->setFocus();
        }
}

void CPropPageDirectories::ApplyValues()
{
    if (!m_initialised) return;
    if (m_valid[Temp] && m_valid[Backup] && m_valid[Panels]) {
        m_changed = {true, true, true};
        if (const std::int32_t bad = ValidateFolders()) FocusControl(bad);
    }
    if (m_valid[Temp] && m_edits[Temp]->isEnabled()) m_preferences->SetTempDirectory(m_edits[Temp]->text().toStdString());
    if (m_valid[Backup]) m_preferences->SetBackupDirectory(m_edits[Backup]->text().toStdString());
    if (m_valid[Panels]) {
        m_preferences->SetPanelDirectory(m_edits[Panels]->text().toStdString());
        if (m_changed[Panels]) m_preferences->SetCurrentDirectory(m_edits[Panels]->text().toStdString());
    }
    m_changed = {false, false, false};
    SetModified(false);
}

void CPropPageDirectories::ResetValues()
{
    m_preferences->ResetDirectories();
    if (m_initialised) {
        Fill();
        // The shown folders are the store's: each is taken as it is.
        m_changed = {true, true, true};
    }
    SetModified();
}
