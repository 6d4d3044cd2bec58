/*
 * Steps through the matches of a search engine that already holds the criteria and the scope, and
 * shows both in a small window. Each button handler shows a wait cursor and disables the buttons
 * while the engine runs, then turns the engine's result code into a shown match, a selection, a
 * message or the closing of the window. Opening pages, selecting, placing the window and closing
 * it are left to the base class.
 */
#include "ui/tools/search/CMiniFindDialog.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/tools/search/CSearchListCtrl.h"
#include "ui/tools/searchcore/CSearchEngine.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::uint32_t kSummaryOptions = 0x02;
constexpr int kGridId = 1439;

// Reads a text property of a panel, or of a page when pageId is not 0. The ok flag lets the caller
// tell an empty name from a failed read or a value that is not text.
std::string Read(const CQ7DocManager& documents, std::int32_t id, std::int32_t panelId, std::int32_t pageId,
                 bool* ok)
{
    VARIANT v;
    *ok = documents.GetProperty(id, &v, panelId, pageId, 0, 0, -1, 0) == S_OK && v.vt() == VT_BSTR;
    return *ok ? std::string(v.bstrVal()) : std::string();
}

}  // namespace

// The result starts with a space because it is appended to a caption. For panel 3 with job name
// "Main" and page 0 it is " In Panel: Main"; for page 5 named "Start" it is " In Page: Main -
// Start", or " In Selected: Main - Start" when the engine has selected buttons. A missing panel or
// a failed read gives an empty text.
std::string CMiniFindDialog::ScopeText(const CSearchEngine& engine, const CQ7DocManager& documents)
{
    std::int32_t panelId = 0;
    std::int32_t pageId = 0;
    engine.GetScope(&panelId, &pageId, nullptr);
    if (panelId <= 0) return {};
    bool ok = false;
    const std::string job = Read(documents, kPropPanelJobName, panelId, 0, &ok);
    if (!ok) return {};
    if (pageId <= 0) return " In Panel: " + job;
    const std::string page = Read(documents, kPropPageName, panelId, pageId, &ok);
    if (!ok) return {};
    return (engine.HasSelectedButtons() ? " In Selected: " : " In Page: ") + job + " - " + page;
}

// A null engine is accepted: the summary then gets panel 0, the caption stays "Find" and the
// search handlers return at once.
CMiniFindDialog::CMiniFindDialog(CSearchEngine* engine, CQ7DocManager* documents, CViewController* viewController,
                                 CPageViewController* pageViews, IUiPrompt* prompt, QWidget* parent)
    : CMiniModelessDialog(documents, viewController, pageViews, prompt, kCloseMessage, parent), m_engine(engine)
{
    setObjectName(QStringLiteral("MiniFindDialog"));
    auto* box = new QGroupBox(QStringLiteral("Search Criteria"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_summary = new CSearchListCtrl(documents, CSearchListCtrl::kSummary, engine ? engine->GetPanelId() : 0, false, box);
    m_summary->setObjectName(QStringLiteral("SearchCriteria"));
    m_summary->Create(kSummaryOptions | WS_VISIBLE, QRect(0, 0, 260, 90), box, kGridId);
    boxLayout->addWidget(m_summary);
    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    m_findNext->setDefault(true);
    m_selectAll = new QPushButton(QStringLiteral("Select &All"), this);
    m_selectAll->setObjectName(QStringLiteral("SelectAll"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_findNext);
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    resize(440, 150);
    connect(m_findNext, &QPushButton::clicked, this, &CMiniFindDialog::OnFindNext);
    connect(m_selectAll, &QPushButton::clicked, this, &CMiniFindDialog::OnSelectAll);
    connect(m_cancel, &QPushButton::clicked, this, &CMiniFindDialog::OnCancel);

    std::string caption = "Find";
    if (engine && documents) {
        if (engine->GetFindCriteria()) m_summary->ShowCriteria(engine->GetFindCriteria());
        caption += ScopeText(*engine, *documents);
        // Select All needs a page scope, since SelectTargets opens just the page of its first
        // target.
        if (engine->GetPageId() <= 0) m_selectAll->setEnabled(false);
    }
    // The names come as Windows-1252 program text, while QString::fromStdString expects UTF-8.
    setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(caption)));
}

CMiniFindDialog::~CMiniFindDialog() = default;

void CMiniFindDialog::OnFindNext()
{
    if (!m_engine) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Select All may have been disabled by the constructor for a panel-wide scope, so its state is
    // saved here and put back afterwards instead of being switched on.
    const bool selectAll = m_selectAll->isEnabled();
    for (QPushButton* b : {m_findNext, m_selectAll, m_cancel}) b->setEnabled(false);
    CTargID match;
    const HRESULT hr = m_engine->FindNext(&match, false);
    QApplication::restoreOverrideCursor();
    // Runs before ShowMatch, because a disabled button cannot take the focus that ShowMatch gives
    // it.
    const auto enable = [&] {
        m_findNext->setEnabled(true);
        m_cancel->setEnabled(true);
        m_selectAll->setEnabled(selectAll);
    };
    // This code arrives with a match already filled in, so after OK that match is shown without
    // another FindNext. Any other answer closes the window.
    if (hr == CSearchEngine::kSearchCompleted) {
        enable();
        if (Ask(kCompleted) != IDOK) {
            OnCancel();
            return;
        }
        ShowMatch(match, m_findNext);
    } else if (hr == S_FALSE) {
        // The buttons stay disabled on this path, as the window is closing.
        OnCancel();
        ShowInformation(kNoMatch);
    } else if (hr != S_OK) {
        enable();
        ShowEngineError(hr);
    } else {
        enable();
        ShowMatch(match, m_findNext);
    }
}

void CMiniFindDialog::OnSelectAll()
{
    if (!m_engine) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton* b : {m_findNext, m_selectAll, m_cancel}) b->setEnabled(false);
    std::vector<CTargID> matches;
    const HRESULT hr = m_engine->FindAll(&matches);
    QApplication::restoreOverrideCursor();
    // Matches at other levels, such as pages, are dropped, because the selection made here
    // consists of buttons.
    std::vector<CTargID> buttons;
    for (const CTargID& t : matches)
        if (t.Level() == CTargID::kLevelButton) buttons.push_back(t);
    for (QPushButton* b : {m_findNext, m_selectAll, m_cancel}) b->setEnabled(true);
    // The selection is made before OnCancel, which closes the window whatever the result was; a
    // message for no match or an error follows after that.
    if (hr == S_OK && !buttons.empty()) SelectTargets(buttons);
    OnCancel();
    if (hr == S_FALSE) ShowInformation(kNoMatch);
    else if (hr != S_OK) ShowEngineError(hr);
}
