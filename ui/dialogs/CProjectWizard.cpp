/*
 * Ties the three steps together, decides their order and turns the user's choices into an answer
 * and into panel properties. The constructor reads the remembered choices and presets step 1 with
 * them. While the wizard runs, the button pressed decides whether validateCurrentPage applies the
 * checks for Next or for finishing early. Afterwards GetNewProjectInfo collects the fields,
 * SaveLastChoices stores the remembered ones, and ApplyProjectOptions writes the identification
 * properties to the current panel, so the project must exist by then.
 */
#include "ui/dialogs/CProjectWizard.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/dialogs/CAddPageDlg.h"
#include "ui/dialogs/CPanelCommandChain.h"
#include "ui/dialogs/CProjectInitPage.h"
#include "ui/dialogs/CProjectSGFN.h"
#include "ui/dialogs/ProjectDialogTexts.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QAbstractButton>

using namespace ProjectDialogTexts;

namespace {
constexpr std::size_t kPanelTypeReadLimit = 127;

// A value that cannot be read counts as 0. A remembered size of 0 by 0 then normally matches no
// resolution, and step 1 keeps its first entry.
std::int32_t ReadDword(const CSettingsStore& store, const char* name)
{
    std::uint32_t value = 0;
    if (store.GetDword(SettingsHive::CurrentUser, kSettingsKey, name, &value) != S_OK) return 0;
    return static_cast<std::int32_t>(value);
}
}  // namespace

CProjectWizard::CProjectWizard(const CProjectDialogServices& services, QWidget* parent)
    : QWizard(parent), m_services(services)
{
    setObjectName(QStringLiteral("projectWizard"));
    setWindowTitle(QString::fromLatin1(kWizardCaption));
    setOption(QWizard::HaveFinishButtonOnEarlyPages, true);
    setWizardStyle(QWizard::ClassicStyle);

    std::string type;
    std::int32_t width = 0, height = 0;
    bool sgfn = false;
    if (m_services.settings != nullptr && m_services.settings->KeyExists(SettingsHive::CurrentUser, kSettingsKey)) {
        std::string text;
        // A longer text is ignored, not shortened: 127 characters are accepted, while 128 leave
        // the type empty, so step 1 selects its first panel type.
        if (m_services.settings->GetText(SettingsHive::CurrentUser, kSettingsKey, "PanelType", &text) == S_OK &&
            text.size() <= kPanelTypeReadLimit)
            type = text;
        width = ReadDword(*m_services.settings, "PanelResX");
        height = ReadDword(*m_services.settings, "PanelResY");
        sgfn = ReadDword(*m_services.settings, "UseSGFN") != 0;
    }
    m_step1 = new CProjectInitPage(m_services, this);
    m_step2 = new CProjectSGFN(this);
    m_final = new CAddPageDlg(m_services, true, this);
    m_final->SetPageName(kDefaultPageName);
    // The function reads step 1 each time it is called, so the final step sees a panel type
    // changed after this point.
    m_final->SetPanelTypeSource([this] { return m_step1->PanelType(); });
    // Finish is offered on every step once there is a job name.
    m_step1->setFinalPage(true);
    m_step2->setFinalPage(true);
    setPage(kStep1, m_step1);
    setPage(kStep2, m_step2);
    setPage(kFinal, m_final);
    setStartId(kStep1);
    m_step1->Preset(type, width, height, sgfn);

    // QWizard calls validateCurrentPage for Next and for Finish alike, without saying which. The
    // pressed signal comes before the click is handled, so the flag is already set when the check
    // runs.
    connect(button(QWizard::FinishButton), &QAbstractButton::pressed, this, [this] { m_finishing = true; });
    connect(button(QWizard::NextButton), &QAbstractButton::pressed, this, [this] { m_finishing = false; });
    connect(button(QWizard::BackButton), &QAbstractButton::pressed, this, [this] { m_finishing = false; });
}

// Leaves out step 2 unless generated file names are chosen; QWizard's own order would go through
// every page. The -1 ends the wizard after the final step.
int CProjectWizard::nextId() const
{
    switch (currentId()) {
    case kStep1: return m_step1->UseSgfn() ? kStep2 : kFinal;
    case kStep2: return kFinal;
    default: return -1;
    }
}

bool CProjectWizard::validateCurrentPage()
{
    const bool finishing = m_finishing;
    // Cleared at once, so a refused Finish does not affect the next validation.
    m_finishing = false;
    const int current = currentId();
    // Done before either path, so the final step knows the job name also when the user finishes
    // from step 1.
    if (current == kStep1) m_final->SetProjectName(m_step1->JobName());
    if (finishing && current == kStep1) return FinishFromStep1();
    if (finishing && current == kStep2) return FinishFromStep2();
    if (!QWizard::validateCurrentPage()) return false;
    // Recorded only once step 1 has passed its checks and is being left through Next.
    if (current == kStep1) m_step2Shown = m_step1->UseSgfn();
    return true;
}

// Finishing here skips the final step, so the clash between the job name and the preset first page
// name has to be caught now.
bool CProjectWizard::FinishFromStep1()
{
    if (m_step1->JobName() == m_final->GetPageName()) {
        m_services.Message(GetUserMessageText(362), MB_OK | MB_ICONWARNING);
        m_step1->RefocusJobName();
        return false;
    }
    // The same job-name checks as Next, so a reserved name or a leading
    // "__" cannot pass by finishing early.
    return m_step1->CheckJobName();
}

// Only the name clash is tested, because the job name passed its other checks when Next left step
// 1.
bool CProjectWizard::FinishFromStep2()
{
    if (m_step1->JobName() == m_final->GetPageName()) {
        m_services.Message(GetUserMessageText(362), MB_OK | MB_ICONWARNING);
        // The job name field is on step 1, so that page must be shown before the field can take
        // the focus. Returning false keeps the wizard open.
        back();
        m_step1->RefocusJobName();
        return false;
    }
    return true;
}

// Nothing is written without a store or when the key cannot be created. The value names must match
// those the constructor reads.
void CProjectWizard::SaveLastChoices() const
{
    CSettingsStore* store = m_services.settings;
    if (store == nullptr || store->CreateKey(SettingsHive::CurrentUser, kSettingsKey) != S_OK) return;
    store->SetText(SettingsHive::CurrentUser, kSettingsKey, "PanelType", m_step1->PanelType());
    store->SetDword(SettingsHive::CurrentUser, kSettingsKey, "PanelResX", static_cast<std::uint32_t>(m_step1->Width()));
    store->SetDword(SettingsHive::CurrentUser, kSettingsKey, "PanelResY",
                    static_cast<std::uint32_t>(m_step1->Height()));
    store->SetDword(SettingsHive::CurrentUser, kSettingsKey, "UseSGFN", m_step1->UseSgfn() ? 1u : 0u);
}

HRESULT CProjectWizard::GetNewProjectInfo(CNewProjectAnswer* answer) const
{
    if (answer == nullptr) return E_POINTER;
    answer->jobName = m_step1->JobName();
    answer->firstPageName = m_final->GetPageName();
    answer->panelTypeName = m_step1->PanelType();
    answer->screenWidth = m_step1->Width();
    answer->screenHeight = m_step1->Height();
    answer->externalButtonsKey = m_step1->ExternalButtonsKey();
    answer->extension = m_step1->Extension();
    answer->generatedFileNames = m_step1->UseSgfn();
    // Both tests are needed. After going to step 2, back, clearing the switch and finishing from
    // step 1, m_step2Shown is still true, but going back removed step 2 from the visited pages.
    // The identification fields of the answer are then left as the caller had them.
    if (m_step2Shown && hasVisitedPage(kStep2)) {
        answer->designerId = m_step2->DesignerId();
        answer->dealerId = m_step2->DealerId();
        answer->salesOrder = m_step2->SalesOrder();
        answer->purchaseOrder = m_step2->PurchaseOrder();
        answer->fileRevision = m_step2->FileRevision();
        answer->jobComment = m_step2->JobComment();
    }
    return S_OK;
}

HRESULT CProjectWizard::ApplyProjectOptions(const CProjectDialogServices& services, const CNewProjectAnswer& answer)
{
    const std::int32_t panelId = services.CurrentPanelId();
    if (panelId <= 0 || services.docManager == nullptr || services.viewController == nullptr) return E_FAIL;
    CPanelCommandChain chain(*services.docManager, panelId, false);
    const std::pair<std::int32_t, VARIANT> values[] = {
        {kPropPanelGeneratedFilenames, VARIANT::Bool(answer.generatedFileNames)},
        {kPropPanelDealerId, VARIANT::Bstr(answer.dealerId)},
        {kPropPanelSalesOrder, VARIANT::Bstr(answer.salesOrder)},
        {kPropPanelPurchaseOrder, VARIANT::Bstr(answer.purchaseOrder)},
        {kPropPanelJobComment, VARIANT::Bstr(answer.jobComment)},
        {kPropPanelDesignerId, VARIANT::Bstr(answer.designerId)},
        {kPropPanelFileRevision, VARIANT::Bstr(answer.fileRevision)},
    };
    // The first property that cannot be added ends the method before ProcessCommand, so the chain
    // is not run with some of its values left out.
    for (const auto& [id, value] : values) {
        const HRESULT hr = chain.Add(id, value);
        if (hr != S_OK) return hr;
    }
    if (chain.IsEmpty()) return S_OK;
    const HRESULT hr = services.viewController->ProcessCommand(chain.Root(), CViewController::kModeNormal);
    if (hr != S_OK) return hr;
    // The command carries a result of its own besides the return value of ProcessCommand. A
    // non-zero one is shown to the user here, and the method still returns S_OK.
    std::int32_t result = 0;
    chain.Root()->GetResult(&result);
    if (result != 0) services.ErrorMessage(static_cast<HRESULT>(result));
    return S_OK;
}
