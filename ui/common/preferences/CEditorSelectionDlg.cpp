/*
 * Lets the user name an editor program, checks it and leaves the result in m_editor. DoModal and
 * DoModalEdit set the mode, fill the controls through Initialise and run the dialog; browsing and
 * typing update m_editor along the way, and OnOK does the final check. The collection is changed
 * here only to take the default mark from another editor of the same kind. The caller fetches the
 * accepted editor with GetEditor and has to store it itself.
 */
#include "ui/common/preferences/CEditorSelectionDlg.h"

#include "model/core/CUserPrompt.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// Paths stay in the file system's own encoding.
QString Wide(const std::string& text) { return QString::fromStdString(text); }
std::string Narrow(const QString& text) { return text.toStdString(); }

// A program the resource manager can start: an existing regular file the
// user may execute.
bool IsProgram(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to an executable regular file passes too.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

CEditorSelectionDlg::CEditorSelectionDlg(std::int32_t kind, CEditorCol& collection,
                                         const CPreferencesSheetServices& services, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_collection(collection), m_services(services)
{
    setWindowTitle(QStringLiteral("Choose Editor"));
    new CContextHelp(this, kHelpId);
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(QStringLiteral("&Editor:"), this);
    m_path = new QLineEdit(this);
    m_path->setMaxLength(static_cast<int>(kMaxPath));
    label->setBuddy(m_path);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_default = new QCheckBox(QStringLiteral("&Default Editor"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_path, 0, 1);
    grid->addWidget(m_browse, 0, 2);
    grid->addWidget(m_default, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 3);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_path, &QLineEdit::editingFinished, this, [this] { TakePathText(); });
    // clicked comes from user action and not from setChecked, which is why Initialise sets the
    // flag in m_editor itself.
    connect(m_default, &QCheckBox::clicked, this, [this](bool on) { m_editor.m_default = on; });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CEditorSelectionDlg::DoModal()
{
    m_editMode = false;
    Initialise();
    return exec();
}

int CEditorSelectionDlg::DoModalEdit(const CResourceEditor& editor)
{
    // The copy has to come before Initialise, which fills the controls from m_editor.
    m_editor = editor;
    m_editMode = true;
    Initialise();
    return exec();
}

void CEditorSelectionDlg::Initialise()
{
    if (m_editMode) {
        m_path->setText(Wide(m_editor.m_path));
        m_default->setChecked(m_editor.m_default);
        // A default editor cannot be unticked here; the mark moves when another editor of the kind
        // is made the default.
        m_default->setEnabled(!m_editor.m_default);
        // The path is the key in the collection, so it stays fixed while an entry is edited.
        m_browse->setEnabled(false);
        m_path->setEnabled(false);
    }
    // The first editor of a kind becomes its default.
    if (!m_default->isChecked() && !m_collection.HasDefaultEditor(m_kind, nullptr)) {
        m_default->setChecked(true);
        m_default->setEnabled(false);
        m_editor.m_default = true;
    }
}

void CEditorSelectionDlg::OnBrowse()
{
    CPreferences* preferences = m_services.preferences;
    const std::string start = preferences != nullptr ? preferences->GetEditorDirectory() : std::string();
    std::string chosen;
    if (m_services.chooseProgram) {
        // A chooser supplied by the services takes the place of the Qt file dialog; from either
        // one, an empty result means nothing was chosen.
        chosen = m_services.chooseProgram(start);
    } else {
        chosen = Narrow(QFileDialog::getOpenFileName(this, QStringLiteral("Choose Editor"), Wide(start),
                                                     QStringLiteral("Programs (*)")));
    }
    if (chosen.empty()) return;
    m_path->setText(Wide(chosen));
    // setText does not emit editingFinished, so the path and name are copied here as well.
    m_editor.m_path = chosen;
    m_editor.m_name = FileName(chosen);
    if (preferences != nullptr) preferences->SetEditorDirectory(std::filesystem::path(chosen).parent_path().string());
}

void CEditorSelectionDlg::TakePathText()
{
    const std::string text = Narrow(m_path->text());
    // An empty field leaves the last path in m_editor; OnOK tests the field's own text and still
    // refuses it.
    if (text.empty()) return;
    m_editor.m_path = text;
    m_editor.m_name = FileName(text);
}

// Checks the text and either reports one message and keeps the dialog open, or settles the default
// mark and accepts.
bool CEditorSelectionDlg::OnOK()
{
    TakePathText();
    m_editor.m_default = m_default->isChecked();
    m_editor.m_type = m_kind;
    std::string text = Narrow(m_path->text());
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    std::string message;
    std::string resolved;
    if (text.empty()) {
        message = kEmptyText;
    } else if (!CPreferences::ResolvePath(text, &resolved) || !IsProgram(resolved)) {
        char buffer[600];
        // snprintf cuts the message to fit the buffer, so a long path cannot write past its end.
        std::snprintf(buffer, sizeof buffer, kNotFoundText, text.c_str());
        message = buffer;
    }
    CResourceEditor existing;
    // Edit mode skips this test because the entry would find itself. The same path under another
    // kind is no duplicate, and the duplicate message replaces an earlier one.
    if (!m_editMode && !text.empty() && m_collection.Lookup(resolved.empty() ? text : resolved, &existing) &&
        existing.m_type == m_kind)
        message = kDuplicateText;
    if (!message.empty()) {
        if (m_services.prompt != nullptr) m_services.prompt->ShowMessage(message, MB_OK | MB_ICONERROR, {});
        m_path->setFocus();
        return false;
    }
    // The resolved path is stored rather than the typed text, so different spellings that resolve
    // alike share one key.
    m_editor.m_path = resolved;
    m_editor.m_name = FileName(resolved);
    CResourceEditor current;
    // The old default loses its mark only when it is a different program; re-accepting the current
    // default changes nothing.
    if (m_editor.m_default && m_collection.HasDefaultEditor(m_kind, &current) && current.m_path != m_editor.m_path) {
        current.m_default = false;
        m_collection.SetEditor(current.GetKeyName(), current);
    }
    // A kind without a default gets this editor as its default, even if the box was cleared.
    if (!m_collection.HasDefaultEditor(m_kind, nullptr)) m_editor.m_default = true;
    if (m_collection.GetDefaultFlag(m_editor.m_path, nullptr)) m_editor.m_default = true;
    accept();
    return true;
}
