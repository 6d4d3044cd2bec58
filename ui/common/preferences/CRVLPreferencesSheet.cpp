/*
 * Hosts the five preference pages and drives their common life cycle: first display, validation,
 * applying, saving and cancelling. The pages report changes through modifiedChanged, which sets
 * the Apply button, and OnOK in turn reads that button to learn whether there is anything to save.
 * OK and Apply both go through ApplyAllPages, which validates before it writes. The preferences
 * service must be present, while the prompt and the view controller may be null.
 */
#include "ui/common/preferences/CRVLPreferencesSheet.h"

#include "model/core/CUserPrompt.h"
#include "platform/Trace.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/CPropPageApplication.h"
#include "ui/common/preferences/CPropPageDesignView.h"
#include "ui/common/preferences/CPropPageDirectories.h"
#include "ui/common/preferences/CPropPageEditorSelect.h"
#include "ui/common/preferences/CPropPageUndoRedo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/ViewHints.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace Ravlin5 {

namespace {

// Writes the prefix without a line break, so the message traced next continues it. The caller
// passes __LINE__ because here it would give this function's own line.
void TraceWhere(int line) { TraceMessage("%s(%i) : ", "RVLPreferencesSheet", line); }

}  // namespace

CRVLPreferencesSheet::CRVLPreferencesSheet(const CPreferencesSheetServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("Preferences"));
    new CContextHelp(this, kHelpId);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_application = new CPropPageApplication(services, m_tabs);
    m_designView = new CPropPageDesignView(services, m_tabs);
    m_directories = new CPropPageDirectories(services, m_tabs);
    m_editors = new CPropPageEditorSelect(services, m_tabs);
    m_undoRedo = new CPropPageUndoRedo(services, m_tabs);
    // The order of the tabs matters: ApplyAllPages opens Appearance as index 1 and Directories as
    // index 2, and the index of the last page is remembered between uses.
    m_tabs->addTab(m_application, QStringLiteral("Application"));
    m_tabs->addTab(m_designView, QStringLiteral("Appearance"));
    m_tabs->addTab(m_directories, QStringLiteral("Directories"));
    m_tabs->addTab(m_editors, QStringLiteral("Editor Selection"));
    m_tabs->addTab(m_undoRedo, QStringLiteral("Undo/Redo"));
    layout->addWidget(m_tabs);
    auto* buttons = new QHBoxLayout;
    m_resetAll = new QPushButton(QStringLiteral("Reset A&ll"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_apply = new QPushButton(QStringLiteral("&Apply"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_resetAll);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_apply);
    layout->addLayout(buttons);
    connect(m_resetAll, &QPushButton::clicked, this, [this] { OnResetAll(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    for (CPreferencePage* page : std::initializer_list<CPreferencePage*>{m_application, m_designView, m_directories,
                                                                        m_editors, m_undoRedo})
        connect(page, &CPreferencePage::modifiedChanged, this, [this] { UpdateApplyButton(); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto* page = qobject_cast<CPreferencePage*>(m_tabs->widget(index))) page->EnsureInitialised();
    });
    // Runs last because it selects a page and updates the Apply button, which need the tabs,
    // buttons and connections made above.
    OnInitDialog();
}

CRVLPreferencesSheet::~CRVLPreferencesSheet() = default;

void CRVLPreferencesSheet::OnInitDialog()
{
    try {
        // The Application page is always made first.
        m_application->EnsureInitialised();
        CPreferences* preferences = m_services.preferences;
        const std::int32_t last = preferences->GetLastActivePrefPage();
        preferences->SetPrefPageCount(kPageCount);
        // A remembered index of 5 or more has no page, so the first tab stays in front.
        if (last < kPageCount) SetActivePage(last);
        m_application->LoadValues();
        UpdateApplyButton();
    } catch (...) {
        TraceWhere(__LINE__);
        TraceMessage("An unexpected exception was caught in CRVLPreferenceSheet::OnInitDialog!\n");
    }
}

int CRVLPreferencesSheet::DoModal()
{
    (void)exec();
    return 0;
}

std::int32_t CRVLPreferencesSheet::ActivePage() const { return m_tabs->currentIndex(); }

void CRVLPreferencesSheet::SetActivePage(std::int32_t index)
{
    m_tabs->setCurrentIndex(index);
    // setCurrentIndex raises no signal when the index is already current, so the page is also
    // initialised directly.
    if (auto* page = qobject_cast<CPreferencePage*>(m_tabs->widget(index))) page->EnsureInitialised();
}

void CRVLPreferencesSheet::UpdateApplyButton()
{
    bool modified = false;
    for (CPreferencePage* page : std::initializer_list<CPreferencePage*>{m_application, m_designView, m_directories,
                                                                        m_editors, m_undoRedo})
        modified = modified || page->IsModified();
    m_apply->setEnabled(modified);
}

std::int32_t CRVLPreferencesSheet::ApplyAllPages()
{
    CPreferences* preferences = m_services.preferences;
    // Both validations run before any page is applied, so refused input leaves the store
    // untouched. The id of the bad control doubles as the nonzero result.
    if (const std::int32_t bad = m_designView->ValidateValues()) {
        SetActivePage(1);
        m_designView->FocusControl(bad);
        return bad;
    }
    if (const std::int32_t bad = m_directories->ValidateFolders()) {
        SetActivePage(2);
        m_directories->FocusControl(bad);
        return bad;
    }
    bool failed = false;
    {
        // Every group in one save.
        CSettingsBatch batch(preferences->Settings());
        m_application->ApplyValues();
        m_undoRedo->ApplyValues();
        // The call stands to the left of || so that it runs even after an earlier failure. Written
        // the other way round, one failed group would keep the later ones from being saved.
        failed = preferences->Persist() != S_OK || failed;
        m_designView->ApplyValues();
        failed = preferences->PersistDesignView() != S_OK || failed;
        m_directories->ApplyValues();
        m_editors->ApplyValues();
        failed = preferences->PersistDirectories() != S_OK || failed;
        failed = preferences->PersistButtonDefaults() != S_OK || failed;
        // The batch is ended explicitly because its result counts as a possible failure too; the
        // block then closes before any message is shown.
        failed = FAILED(batch.End()) || failed;
    }
    // The failures are traced by the writers; the user is told once.
    if (failed && m_services.prompt != nullptr) m_services.prompt->ShowMessage(kSaveFailedText, MB_OK | MB_ICONERROR, {});
    // Sent even after a failed save, since the new values still apply until the program ends. The
    // result is 0 in that case as well, so OK closes the sheet.
    if (m_services.viewController != nullptr)
        (void)m_services.viewController->ProcessRequest(VC_HINT_DISPLAY_SETTINGS_CHANGE, {}, 0, 0);
    UpdateApplyButton();
    return 0;
}

void CRVLPreferencesSheet::OnOK()
{
    try {
        m_services.preferences->SetLastActivePrefPage(ActivePage());
        // Nothing changed: nothing is written.
        if (!m_apply->isEnabled()) {
            done(QDialog::Accepted);
            return;
        }
        // A page that refused its input keeps the sheet open, and so does an exception, which is
        // traced here because Qt does not support exceptions leaving a slot.
        if (ApplyAllPages() == 0) done(QDialog::Accepted);
    } catch (const std::exception& e) {
        TraceWhere(__LINE__);
        TraceMessage("OnOK threw an exception %s-%d\n", e.what(), __LINE__);
    } catch (...) {
        TraceWhere(__LINE__);
        TraceMessage("OnOK threw an exception %s-%d\n", "RVLPreferencesSheet", __LINE__);
    }
}

void CRVLPreferencesSheet::OnApply()
{
    try {
        // Qt stacks override cursors, so each way out of this method must restore exactly once.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        (void)ApplyAllPages();
        QApplication::restoreOverrideCursor();
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        TraceWhere(__LINE__);
        TraceMessage("OnApply threw an exception %s-%d\n", e.what(), __LINE__);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        TraceWhere(__LINE__);
        TraceMessage("OnApply threw an exception %s-%d\n", "RVLPreferencesSheet", __LINE__);
    }
}

// Also reached through reject(), so Escape and the window's close button drop changes just as
// Cancel does.
void CRVLPreferencesSheet::OnCancel()
{
    m_services.preferences->ReloadFromRegistry();
    // Set after the reload, so that the reload cannot replace the page index recorded here.
    m_services.preferences->SetLastActivePrefPage(ActivePage());
    done(QDialog::Rejected);
}

// Resets all pages, including those not yet opened. Nothing is saved here; that waits for OK or
// Apply.
void CRVLPreferencesSheet::OnResetAll()
{
    m_application->ResetValues();
    m_designView->ResetValues();
    m_directories->ResetValues();
    m_editors->ResetValues();
    m_undoRedo->ResetValues();
}

}  // namespace Ravlin5
