/*
 * Runs six pages over one shared m_data. exec first reads the button through Start and shows the
 * wizard only on success; each page change goes through Activated, which sets the title and lets
 * the page show the current data. Finish turns the data into m_command, which waits there for the
 * caller. The services are held by reference and must outlive the wizard.
 */
#include "ui/statewizard/CStateWizard.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "ui/common/CContextHelp.h"
#include "ui/statewizard/CStateWizardAppearancePage.h"
#include "ui/statewizard/CStateWizardFinishPage.h"
#include "ui/statewizard/CStateWizardFramesPage.h"
#include "ui/statewizard/CStateWizardPositionPage.h"
#include "ui/statewizard/CStateWizardSequencePage.h"
#include "ui/statewizard/CStateWizardTypePage.h"
#include "ui/viewctl/UserMessages.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include <cstdio>

CStateWizard::CStateWizard(const CResourceServices& services, std::int32_t panelId, std::int32_t holderId,
                           std::int32_t buttonId, QWidget* parent)
    : QWizard(parent), m_services(services)
{
    setObjectName(QStringLiteral("StateWizard"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    m_data.panelId = panelId;
    m_data.holderId = holderId;
    m_data.buttonId = buttonId;
    // The pages are built before Start has read the button, so what depends on that reading
    // belongs in their Activate. setPage hands them to the wizard, which deletes them; the members
    // only point to them.
    m_type = new CStateWizardTypePage(*this);
    m_sequence = new CStateWizardSequencePage(*this);
    m_position = new CStateWizardPositionPage(*this);
    m_frames = new CStateWizardFramesPage(*this);
    m_appearance = new CStateWizardAppearancePage(*this);
    m_finish = new CStateWizardFinishPage(*this);
    setPage(kType, m_type);
    setPage(kSequence, m_sequence);
    setPage(kPosition, m_position);
    setPage(kFrames, m_frames);
    setPage(kAppearance, m_appearance);
    setPage(kFinish, m_finish);
    setStartId(kType);
    connect(this, &QWizard::currentIdChanged, this, [this](int id) { Activated(id); });
    resize(620, 440);
}

CStateWizard::~CStateWizard() = default;

int CStateWizard::Message(const std::string& text, unsigned style) const { return m_services.Message(text, style); }

HRESULT CStateWizard::Start()
{
    // A repeated call, such as exec after Start, does not read again and so keeps choices already
    // made. After a failure the next call tries anew.
    if (m_started) return S_OK;
    if (m_services.docManager == nullptr) return E_UNEXPECTED;
    const HRESULT hr = m_data.Start(*m_services.docManager);
    if (hr == S_OK) m_started = true;
    return hr;
}

int CStateWizard::exec()
{
    const HRESULT hr = Start();
    if (hr == CStateWizardData::kWrongType) Message(CStateWizardData::kWrongTypeText, MB_ICONWARNING);
    // Covers the wrong type reported above too, and any success code other than S_OK.
    if (hr != S_OK) return QDialog::Rejected;
    return QWizard::exec();
}

void CStateWizard::Activated(int id)
{
    auto* page = qobject_cast<CStateWizardPage*>(this->page(id));
    // An id without a page, such as -1, gives null here.
    if (page == nullptr) return;
    setWindowTitle(QString::fromLatin1(page->Caption()));
    page->Activate();
}

std::uint32_t CStateWizard::HelpIdOf(int pageIndex) const
{
    const auto* shown = qobject_cast<const CStateWizardPage*>(page(pageIndex));
    return shown != nullptr ? shown->HelpId() : kOtherHelpId;
}

void CStateWizard::keyPressEvent(QKeyEvent* event)
{
    // F1 is consumed only when the help request was answered; otherwise it takes the normal path
    // with the other keys.
    if (event->key() == Qt::Key_F1 && CContextHelp::AnswerHelpRequest(HelpIdOf(currentId()), event->modifiers())) {
        event->accept();
        return;
    }
    QWizard::keyPressEvent(event);
}

void CStateWizard::cleanupPage(int id)
{
    // Back stores the page's choices and keeps what it shows.
    if (auto* page = qobject_cast<CStateWizardPage*>(this->page(id))) page->cleanupPage();
}

void CStateWizard::accept()
{
    m_command.reset();
    const HRESULT hr = m_data.BuildCommand(&m_command);
    if (hr != S_OK) {
        // Drops whatever a failed build left behind. The dialog still ends as accepted, so the
        // caller has to check the command for null.
        m_command.reset();
        const std::string reason = GetErrorMessageText(hr);
        char text[512];
        // snprintf cuts a long reason to the buffer, terminator included.
        std::snprintf(text, sizeof text, kCommandErrorText, reason.c_str());
        Message(text, MB_ICONERROR);
    }
    // Finish always ends the wizard.
    QWizard::accept();
}
