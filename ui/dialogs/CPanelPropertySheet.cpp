/*
 * Moves panel properties between the model and the fields of four pages, and applies the edits as
 * one undoable command. LoadPanelProperties fills the fields, and a page sets up its controls when
 * it is first shown. Apply reads the controls back, lets ApplyChanges queue what differs from the
 * model in a CPanelCommandChain and run it, then clears the modified marks. Pages that were never
 * shown keep their loaded fields, so they normally add no change. exec does not load the
 * properties itself, so LoadPanelProperties must be called before it.
 */
#include "ui/dialogs/CPanelPropertySheet.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "ui/common/CContextHelp.h"
#include "ui/common/NativePathText.h"
#include "ui/dialogs/CIRPage.h"
#include "ui/dialogs/CPanelCommandChain.h"
#include "ui/dialogs/CPanelRevisionPage.h"
#include "ui/dialogs/CSensorsPage.h"
#include "ui/dialogs/CSetupPage.h"
#include "ui/dialogs/CUserIRListCtrl.h"
#include "ui/dialogs/ProjectDialogTexts.h"
#include "ui/viewctl/CViewController.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace Ravlin5 {

namespace {

// Used by DatedText when a build number is known but the application name is empty.
constexpr const char* kProgramName = "Ravlin5";
// The job-name refusals of the model: invalid characters, a leading blank,
// a leading "__".
constexpr std::uint32_t kJobNameErrors[] = {0xF0000813u, 0xF0000815u, 0xF0000823u};

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since that matches at every position.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// "date [application Build n]", "date [application]" or the date alone.
std::string DatedText(const std::string& date, const std::string& application, std::int32_t build)
{
    // Without a date the other two parts are not shown at all.
    if (date.empty()) return {};
    // snprintf cuts longer text to 599 characters and still ends it with a zero.
    char buffer[600];
    // With date D, application App and build 12 the text is "D [App Build 12]". With build 0 it is
    // "D [App]", and with no application either it is just "D".
    if (build > 0) {
        std::snprintf(buffer, sizeof buffer, "%s [%s Build %d]", date.c_str(),
                      application.empty() ? kProgramName : application.c_str(), build);
        return buffer;
    }
    if (!application.empty()) {
        std::snprintf(buffer, sizeof buffer, "%s [%s]", date.c_str(), application.c_str());
        return buffer;
    }
    return date;
}

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text made of blanks alone has no first character to keep, and substr would throw if given
    // npos as its start.
    if (first == std::string::npos) return {};
    // For " ab " the first kept index is 1 and the last is 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The ports a page shows as 1 where the model holds 0.
bool IsPortShownAsOne(std::int32_t id)
{
    // Loading and applying both depend on this list. A port left out would be shown as 0, and one
    // known only to the loading side would be written back as 1 without an edit.
    switch (id) {
    case kPropPanelPortCount:
    case kPropPanelLightSensorLevelPort:
    case kPropPanelLightSensorChannelPort:
    case kPropPanelMotionSensorChannelPort:
    case kPropPanelBatteryLevelPort:
    case kPropPanelCradleChannelPort:
    case kPropPanelVoIPCommandPort: return true;
    default: return false;
    }
}

// A flag that cannot be read counts as off.
bool HasFlag(const CQ7PPF& type, std::int32_t id)
{
    bool on = false;
    return PanelTypeFlag(type, id, &on) && on;
}

}  // namespace

CPanelPropertySheet::CPanelPropertySheet(const CProjectDialogServices& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setObjectName(QStringLiteral("projectPropertiesSheet"));
    setWindowTitle(QString::fromLatin1(ProjectDialogTexts::kSheetCaption));
    new CContextHelp(this, kHelpId);
    // Needed before the pages are made, as three of them are given the panel id.
    m_panelId = m_services.CurrentPanelId();
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_apply = buttons->button(QDialogButtonBox::Apply);
    m_apply->setObjectName(QStringLiteral("apply"));
    // Enabled by UpdateApply once a page reports a change.
    m_apply->setEnabled(false);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &CPanelPropertySheet::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CPanelPropertySheet::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] { Apply(); });

    // All four pages are made, even those that get no tab, because loading and applying use their
    // fields without asking which tabs exist.
    m_information = new CPanelRevisionPage(m_services, this);
    m_setup = new CSetupPage(m_services, this);
    m_setup->SetPanel(m_panelId);
    m_sensors = new CSensorsPage(m_services, m_panelId, this);
    m_ir = new CIRPage(m_services, m_panelId, this);

    CQ7PPF type;
    // When the panel type is not found, every flag below reads as off and just the first two tabs
    // appear.
    const bool found = m_services.FindProjectPanelType(m_panelId, &type);
    const auto has = [&](std::int32_t id) { return found && HasFlag(type, id); };
    const bool sensors = has(kPropPanelTypeHasLightSensor) || has(kPropPanelTypeHasMotionSensor) ||
                         has(kPropPanelTypeHasBatteryLevel) || has(kPropPanelTypeHasCradleSensor);
    VARIANT count;
    // User emitters count only when the type gives a 16-bit count above zero. They are enough to
    // bring up the IR tab without any built-in emitter or receiver.
    const bool userIr = found && type.GetUserIRCount(&count, 0) == S_OK && count.vt() == VT_I2 && count.iVal() > 0;
    const bool ir = has(kPropPanelTypeHasOrv38KHzIrEmitter) || has(kPropPanelTypeHasOrv38KHzIrReceiver) ||
                    has(kPropPanelTypeHasOrv455KHzIrEmitter) || has(kPropPanelTypeHasOrv455KHzIrReceiver) || userIr;
    // Adds to the tabs and to m_pages in the same step, so a tab index is also the index in
    // m_pages. The other methods rely on this.
    const auto add = [this](CProjectPropertyPage* page, const char* title) {
        m_tabs->addTab(page, QString::fromLatin1(title));
        m_pages.push_back(page);
        connect(page, &CProjectPropertyPage::Modified, this, [this] { UpdateApply(); });
        connect(page, &CProjectPropertyPage::Activate, this, [this, page] { ShowPage(page); });
    };
    add(m_information, "Project Information");
    add(m_setup, "Panel Setup Information");
    // A page without a tab is still a child of the sheet and would be drawn over it when the sheet
    // is shown, so it is hidden.
    if (sensors) add(m_sensors, "Sensors");
    else m_sensors->hide();
    // The doubled "&" shows as one; a single one would mark a shortcut key.
    if (ir) add(m_ir, "IR Emitters && Receivers");
    else m_ir->hide();
    // Connected after the tabs are added, because adding the first tab changes the current index
    // and would set that page up too early. The range check also covers -1, which means no current
    // tab.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < PageCount()) m_pages[static_cast<std::size_t>(index)]->EnsureSetUp();
    });
}

CPanelPropertySheet::~CPanelPropertySheet() = default;

// Pages left out for the panel type are not counted, so this is between 2 and 4.
int CPanelPropertySheet::PageCount() const { return static_cast<int>(m_pages.size()); }

// Fills the pages' fields but not their controls. A property that fails to read leaves its field
// as it was, and the loading goes on. The result is that of the final property read, the VoIP
// command port, not a summary of all of them.
HRESULT CPanelPropertySheet::LoadPanelProperties()
{
    m_panelId = m_services.CurrentPanelId();
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || m_panelId <= 0) return E_FAIL;
    HRESULT last = S_OK;
    // An empty value counts as not read, although last still holds S_OK for it.
    const auto read = [&](std::int32_t id, VARIANT* out) {
        last = dm->GetProperty(id, out, m_panelId, 0, 0, 0, -1, 0);
        return last == S_OK && !out->IsEmpty();
    };
    const auto text = [&](std::int32_t id, std::string* field) {
        VARIANT v;
        if (read(id, &v) && v.vt() == VT_BSTR) *field = v.bstrVal();
    };
    // The field's old value is handed to VariantNumber as the fallback. With zeroIsOne a stored 0
    // becomes 1 and a stored 3 stays 3.
    const auto number = [&](std::int32_t id, std::int32_t* field, bool zeroIsOne) {
        VARIANT v;
        if (!read(id, &v)) return;
        const std::int32_t n = VariantNumber(v, *field);
        *field = zeroIsOne && n == 0 ? 1 : n;
    };
    const auto flag = [&](std::int32_t id, bool* field) {
        VARIANT v;
        if (read(id, &v) && v.vt() == VT_BOOL) *field = v.boolVal() != VARIANT_FALSE;
    };

    CPanelRevisionPage::Fields& info = m_information->GetFields();
    flag(kPropPanelGeneratedFilenames, &info.generatedFileNames);
    text(kPropPanelJobName, &info.jobName);
    text(kPropPanelDealerId, &info.dealerId);
    text(kPropPanelSalesOrder, &info.salesOrder);
    text(kPropPanelPurchaseOrder, &info.purchaseOrder);
    text(kPropPanelJobComment, &info.jobComment);
    text(kPropPanelDesignerId, &info.designerId);
    text(kPropPanelFileRevision, &info.fileRevision);
    // The field is 16 bits wide and number writes 32, so the value goes through a local that
    // starts with the field's own value.
    std::int32_t protection = info.protection;
    number(kPropPanelProtection, &protection, false);
    info.protection = static_cast<std::int16_t>(protection);
    // The stored password stays in the model: the page's edits start empty.
    info.password.clear();
    info.confirmation.clear();
    flag(kPropPanelIsSetupPagesProject, &info.setupPagesProject);
    std::string date, application;
    std::int32_t build = 0;
    text(kPropPanelCreationDate, &date);
    text(kPropPanelCreatedWithApplication, &application);
    number(kPropPanelCreatedWithBuildNumber, &build, false);
    info.created = DatedText(date, application, build);
    // Cleared because a failed read leaves its target alone; the creation data would otherwise
    // appear as that of the last save.
    date.clear(), application.clear(), build = 0;
    text(kPropPanelLastSaveDate, &date);
    text(kPropPanelModifiedWithApplication, &application);
    number(kPropPanelModifiedWithBuildNumber, &build, false);
    info.modified = DatedText(date, application, build);
    text(kPropPanelRevisionDate, &info.revisionDate);
    std::string folder, file;
    text(kPropPanelProjectDirectory, &folder);
    text(kPropPanelFileName, &file);
    // The two parts are joined as they are, with no separator put in.
    info.fileName = NativePathToCp1252(folder + file);

    CSetupPage::Fields& setup = m_setup->GetFields();
    number(kPropPanelScreenWidth, &setup.width, false);
    number(kPropPanelScreenHeight, &setup.height, false);
    number(kPropPanelRefreshRate, &setup.refreshRate, false);
    text(kPropPanelPanelType, &setup.panelType);
    text(kPropPanelExternalButtonsKey, &setup.externalButtonsKey);
    setup.externalButtonsKey = Trimmed(setup.externalButtonsKey);
    text(kPropPanelPowerUpPage, &setup.powerUpPage);
    {
        VARIANT popups;
        // The old list is dropped only when the model really gives an array of strings. Elements
        // of another type are passed over.
        if (read(kPropPanelPowerUpPopupPage, &popups) && popups.vt() == (VT_ARRAY | VT_BSTR) && popups.parray()) {
            setup.powerUpPopups.clear();
            const SAFEARRAY& array = *popups.parray();
            for (std::size_t i = 0; i < array.ElementCount(); ++i)
                if (array.At(i).vt() == VT_BSTR) setup.powerUpPopups.push_back(array.At(i).bstrVal());
        }
    }
    text(kPropPanelIdlePage, &setup.inactivityPage);
    text(kPropPanelStartupString, &setup.startup);
    text(kPropPanelWakeupString, &setup.wakeup);
    text(kPropPanelSleepString, &setup.sleep);
    text(kPropPanelStandByString, &setup.standBy);
    text(kPropPanelShutdownString, &setup.shutdown);
    number(kPropPanelBlinkRate, &setup.blinkRate, false);
    flag(kPropPanelSpecifyPortCount, &setup.specifyPortCount);
    number(kPropPanelPortCount, &setup.portCount, true);
    flag(kPropPanelSpecifyChannelCount, &setup.specifyChannelCount);
    number(kPropPanelChannelCount, &setup.channelCount, false);

    auto& sensors = m_sensors->GetFields();
    for (std::size_t i = 0; i < CSensorsPage::kCount; ++i) {
        const std::int32_t id = CSensorsPage::kProperties[i];
        // The VoIP port is held back and read after the IR ports.
        if (id != kPropPanelVoIPCommandPort) number(id, &sensors[i], IsPortShownAsOne(id));
    }
    CIRPage::Fields& ir = m_ir->GetFields();
    number(kPropPanelOrv38KHzIrEmitterPort, &ir.emitter38, false);
    number(kPropPanelOrv38KHzIrReceiverPort, &ir.receiver38, false);
    number(kPropPanelOrv455KHzIrEmitterPort, &ir.emitter455, false);
    number(kPropPanelOrv455KHzIrReceiverPort, &ir.receiver455, false);
    // The list reads its own rows, as user ports are entries and not single properties.
    m_ir->UserIRList()->LoadUserIRPorts();
    // The index found here is used without a check, so kProperties must contain the VoIP command
    // port.
    const auto voip = std::find(CSensorsPage::kProperties.begin(), CSensorsPage::kProperties.end(),
                                kPropPanelVoIPCommandPort);
    number(kPropPanelVoIPCommandPort, &sensors[static_cast<std::size_t>(voip - CSensorsPage::kProperties.begin())],
           true);
    return last;
}

// Only remembers the wish; SetUpSheet acts on it, so this has to be called before exec.
void CPanelPropertySheet::SetStartPage(int index, std::int32_t propertyId)
{
    m_startPage = index;
    m_focusProperty = propertyId;
}

int CPanelPropertySheet::exec()
{
    // Done before the dialog is shown, so the start page has its controls and the buttons match
    // the lock state from the outset.
    SetUpSheet();
    return QDialog::exec();
}

void CPanelPropertySheet::SetUpSheet()
{
    VARIANT_BOOL locked = VARIANT_FALSE;
    if (m_services.docManager != nullptr) m_services.docManager->GetLockEdits(m_panelId, &locked);
    if (locked != VARIANT_FALSE) {
        // Looked at, not changed: only Cancel stays.
        m_ok->hide();
        m_apply->hide();
    }
    // A page index kept from a panel with more tabs may not exist here, so the first tab is taken
    // instead.
    if (m_startPage < 0 || m_startPage >= PageCount()) m_startPage = 0;
    // Called directly because setCurrentIndex sends no signal when that tab is already current,
    // and the page would then have no controls.
    m_pages[static_cast<std::size_t>(m_startPage)]->EnsureSetUp();
    m_tabs->setCurrentIndex(m_startPage);
    // The index alone is not enough: when the Sensors tab is left out, another page can have its
    // place.
    if (m_focusProperty != 0 && m_startPage == kSensorsPageIndex && m_tabs->widget(m_startPage) == m_sensors)
        m_sensors->FocusProperty(m_focusProperty);
}

void CPanelPropertySheet::ShowPage(CProjectPropertyPage* page)
{
    const int index = m_tabs->indexOf(page);
    // A page without a tab has index -1 and the current tab stays.
    if (index >= 0) m_tabs->setCurrentIndex(index);
}

// Asks all pages anew instead of trusting the signal, so Apply is disabled again once no page is
// modified.
void CPanelPropertySheet::UpdateApply()
{
    bool modified = false;
    for (CProjectPropertyPage* page : m_pages) modified = modified || page->IsModified();
    m_apply->setEnabled(modified);
}

// Moves the controls into the fields and stops at the first page that refuses. Pages not yet set
// up are skipped, since their fields still hold the loaded values.
bool CPanelPropertySheet::ReadPages()
{
    for (CProjectPropertyPage* page : m_pages)
        if (page->IsSetUp() && !page->ReadControls()) return false;
    // The page is told whether the model has an empty password, because the stored one is never
    // loaded into its fields.
    if (m_information->IsSetUp() &&
        !m_information->CheckPasswords(m_services.PanelText(kPropPanelProtectionPassword, m_panelId).empty()))
        return false;
    return true;
}

// The modified marks are cleared only after everything succeeded, so a refused edit can be
// corrected and applied again.
bool CPanelPropertySheet::Apply()
{
    if (!ReadPages()) return false;
    // Failure codes are negative as HRESULT. kDuplicatePort, 0xF000080F, has its top bit set and
    // so stops here too.
    if (ApplyChanges() < 0) return false;
    for (CProjectPropertyPage* page : m_pages) page->SetModified(false);
    UpdateApply();
    return true;
}

void CPanelPropertySheet::accept()
{
    // After a refusal the sheet stays open with the user's input.
    if (Apply()) QDialog::accept();
}

// OK and Cancel both end here, so the last tab is remembered either way.
void CPanelPropertySheet::done(int result)
{
    m_lastActivePage = m_tabs->currentIndex();
    QDialog::done(result);
}

// Checks the ports, queues each changed property, runs the chain, reloads the pages and reports
// refusals. Fields are compared with the model's present values, not with those read at loading.
HRESULT CPanelPropertySheet::ApplyChanges()
{
    // Reset first, so a call that returns early or finds no change leaves 0.
    m_lastCommandCount = 0;
    const std::int32_t panelId = m_services.CurrentPanelId();
    CQ7DocManager* dm = m_services.docManager;
    if (panelId <= 0 || dm == nullptr || m_services.viewController == nullptr) return E_FAIL;
    // The ports are checked once the page was shown (before that they are the
    // project's own).
    if (m_tabs->indexOf(m_ir) >= 0 && m_ir->IsSetUp()) {
        const HRESULT ports = m_ir->CheckPorts();
        if (ports != S_OK) return ports;
    }
    // The last argument makes the chain undoable.
    CPanelCommandChain chain(*dm, panelId, true);
    HRESULT hr = S_OK;
    // A failed read gives an empty value, whose type matches none of the cases below, so that
    // property is not offered.
    const auto current = [&](std::int32_t id) {
        VARIANT v;
        if (dm->GetProperty(id, &v, panelId, 0, 0, 0, -1, 0) != S_OK) return VARIANT();
        return v;
    };
    // After a first failure hr blocks all later additions, which is why the calls below need no
    // checks of their own. Without matchCase, a text that differs only in upper and lower case is
    // no change.
    const auto text = [&](std::int32_t id, const std::string& value, bool matchCase) {
        if (hr != S_OK) return;
        const VARIANT now = current(id);
        if (now.vt() != VT_BSTR) return;
        const bool same = matchCase ? now.bstrVal() == value : TextCompare::EqualsNoCase(now.bstrVal(), value);
        if (!same) hr = chain.Add(id, VARIANT::Bstr(value));
    };
    // Numbers and flags are offered in the model's own type. A port the
    // page shows as 1 for the model's 0 is no change by itself.
    const auto number = [&](std::int32_t id, std::int32_t value) {
        if (hr != S_OK) return;
        const VARIANT now = current(id);
        // With 0 in the model and 1 on the page nothing is queued, so pressing OK does not alter
        // an untouched port. A 2 on the page is queued.
        if (IsPortShownAsOne(id) && value == 1 && VariantNumber(now, -1) == 0) return;
        VARIANT offered;
        // The comparison below looks at the type as well as the number, so the value first takes
        // the model's type. Other types are not offered.
        switch (now.vt()) {
        case VT_I2: offered = VARIANT::I2(static_cast<std::int16_t>(value)); break;
        case VT_I4: offered = VARIANT::I4(value); break;
        case VT_BOOL: offered = VARIANT::Bool(value != 0); break;
        default: return;
        }
        if (offered != now) hr = chain.Add(id, offered);
    };

    const CPanelRevisionPage::Fields& info = m_information->GetFields();
    number(kPropPanelGeneratedFilenames, info.generatedFileNames ? 1 : 0);
    text(kPropPanelJobName, info.jobName, true);
    text(kPropPanelDealerId, info.dealerId, true);
    text(kPropPanelSalesOrder, info.salesOrder, true);
    text(kPropPanelPurchaseOrder, info.purchaseOrder, true);
    // Line ends are reduced to "\n" before the comparison, so that those from the edit control do
    // not count as a change of the comment.
    text(kPropPanelJobComment, Replace(info.jobComment, "\r\n", "\n"), true);
    text(kPropPanelDesignerId, info.designerId, true);
    text(kPropPanelFileRevision, info.fileRevision, true);
    number(kPropPanelProtection, info.protection);
    // Only a typed password is applied; "none" clears the stored one.
    if (!info.password.empty() || info.protection == 0) text(kPropPanelProtectionPassword, info.password, true);
    // The setup-pages flag is offered in designer mode only.
    if (m_information->DesignerMode()) number(kPropPanelIsSetupPagesProject, info.setupPagesProject ? 1 : 0);

    CSetupPage::Fields& setup = m_setup->GetFields();
    number(kPropPanelScreenWidth, setup.width);
    number(kPropPanelScreenHeight, setup.height);
    number(kPropPanelRefreshRate, setup.refreshRate);
    text(kPropPanelPanelType, setup.panelType, false);
    // Comes before the field is offered, because setup refers to the page's own fields and sees
    // what this call puts there. A page not set up has no controls to take from.
    if (m_setup->IsSetUp()) m_setup->TakePowerUpPage();
    text(kPropPanelPowerUpPage, setup.powerUpPage, false);
    if (hr == S_OK) {
        const VARIANT now = current(kPropPanelPowerUpPopupPage);
        if (now.vt() == (VT_ARRAY | VT_BSTR) && now.parray()) {
            const SAFEARRAY& array = *now.parray();
            // The lists match only with the same names in the same order and case: A, B against B,
            // A is a change. Different lengths settle it without looking at the elements.
            bool changed = array.ElementCount() != setup.powerUpPopups.size();
            for (std::size_t i = 0; !changed && i < array.ElementCount(); ++i)
                changed = array.At(i).vt() != VT_BSTR || array.At(i).bstrVal() != setup.powerUpPopups[i];
            if (changed) {
                // The whole list is replaced as one value, starting at index 0, rather than edited
                // element by element.
                auto list = SafeArrayCreateVector(VT_BSTR, 0, static_cast<std::uint32_t>(setup.powerUpPopups.size()));
                if (!list) {
                    hr = E_OUTOFMEMORY;
                } else {
                    for (std::int32_t i = 0; i < static_cast<std::int32_t>(setup.powerUpPopups.size()); ++i)
                        list->PutElement(&i, VARIANT::Bstr(setup.powerUpPopups[static_cast<std::size_t>(i)]));
                    hr = chain.Add(kPropPanelPowerUpPopupPage, VARIANT::Array(std::move(*list)));
                }
            }
        }
    }
    if (m_setup->IsSetUp()) m_setup->TakeInactivityPage();
    // "<none>" is how the list shows no inactivity page.
    text(kPropPanelIdlePage,
         TextCompare::EqualsNoCase(setup.inactivityPage, ProjectDialogTexts::kNone) ? std::string()
                                                                                     : setup.inactivityPage,
         false);
    text(kPropPanelWakeupString, setup.wakeup, false);
    text(kPropPanelSleepString, setup.sleep, false);
    text(kPropPanelStartupString, setup.startup, false);
    text(kPropPanelStandByString, setup.standBy, false);
    text(kPropPanelShutdownString, setup.shutdown, false);
    number(kPropPanelBlinkRate, setup.blinkRate);
    number(kPropPanelSpecifyPortCount, setup.specifyPortCount ? 1 : 0);
    number(kPropPanelPortCount, setup.portCount);
    number(kPropPanelSpecifyChannelCount, setup.specifyChannelCount ? 1 : 0);
    number(kPropPanelChannelCount, setup.channelCount);

    const auto& sensors = m_sensors->GetFields();
    // The VoIP port is queued at the end, in the same place as in loading.
    for (std::size_t i = 0; i < CSensorsPage::kCount; ++i)
        if (CSensorsPage::kProperties[i] != kPropPanelVoIPCommandPort) number(CSensorsPage::kProperties[i], sensors[i]);
    const CIRPage::Fields& ir = m_ir->GetFields();
    number(kPropPanelOrv38KHzIrEmitterPort, ir.emitter38);
    number(kPropPanelOrv38KHzIrReceiverPort, ir.receiver38);
    number(kPropPanelOrv455KHzIrEmitterPort, ir.emitter455);
    number(kPropPanelOrv455KHzIrReceiverPort, ir.receiver455);
    // Before the page is set up its rows can't have been edited.
    if (m_ir->IsSetUp()) {
        CUserIRListCtrl* list = m_ir->UserIRList();
        // Each row goes by its own port number.
        for (int row = 0; hr == S_OK && row < list->rowCount(); ++row) {
            // The chain does not compare user ports with the model, so unchanged rows have to be
            // dropped here.
            if (!list->RowChanged(row)) continue;
            std::int32_t value = 0;
            list->RowValue(row, &value);
            hr = chain.AddUserIRPort(static_cast<std::int16_t>(list->PortOfRow(row)), value);
        }
    }
    for (std::size_t i = 0; i < CSensorsPage::kCount; ++i)
        if (CSensorsPage::kProperties[i] == kPropPanelVoIPCommandPort) number(kPropPanelVoIPCommandPort, sensors[i]);

    if (hr != S_OK) return hr;
    // With nothing to change no command is run, and the undo history gets no empty step.
    if (chain.IsEmpty()) return S_OK;
    m_lastCommandCount = chain.CommandCount();
    // The chain keeps ownership of the tree, which is read again for the results below, so it must
    // live until the end of this method.
    hr = m_services.viewController->ProcessCommand(chain.Root(), CViewController::kModeNormal);
    if (hr != S_OK) return hr;
    // Reloaded even if single commands failed, so the pages show what the model now holds. This
    // also empties the password edits.
    LoadPanelProperties();
    for (CProjectPropertyPage* page : m_pages)
        if (page->IsSetUp()) page->LoadControls();
    return ReportResults(*chain.Root());
}

// The processing as a whole can return S_OK while one command in the tree was refused, so the tree
// is searched for a code. Any code found is shown to the user and turned into a failure, which
// keeps the sheet open.
HRESULT CPanelPropertySheet::ReportResults(const CQ8Command& command)
{
    const std::int32_t code = CPanelCommandChain::FirstFailure(command);
    if (code == 0) return S_OK;
    // Without a current panel there is nothing left to report on, so no message is shown.
    if (m_services.CurrentPanelId() <= 0) return E_UNEXPECTED;
    m_services.ErrorMessage(static_cast<HRESULT>(code));
    // The codes have their top bit set, so the signed result is compared as unsigned. A refused
    // job name brings its page to the front with the edit focused.
    for (std::uint32_t jobError : kJobNameErrors)
        if (static_cast<std::uint32_t>(code) == jobError) {
            ShowPage(m_information);
            m_information->FocusJobName();
        }
    return E_FAIL;
}

}  // namespace Ravlin5
