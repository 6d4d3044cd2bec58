/*
 * Steps through matches and replaces values, one at a time or all at once, with an engine that
 * already holds the criteria and the new values. Two read-only summaries show what is searched for
 * and what will be set. Replacing the current match goes on to the next one through the same
 * handler as Find Next, so both share the handling of matches, wrap-around and errors. Replace All
 * reports its outcome and closes the window. Caption scope and search messages are shared with the
 * find window, and page opening, selection and closing come from the base class.
 */
#include "ui/tools/search/CMiniReplaceDialog.h"

#include "model/core/CUserPrompt.h"
#include "platform/TextCodec.h"
#include "ui/properties/grid/PropertyGridTypes.h"
#include "ui/tools/search/CMiniFindDialog.h"
#include "ui/tools/search/CSearchListCtrl.h"
#include "ui/tools/searchcore/CSearchEngine.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr std::uint32_t kSummaryOptions = 0x02;
constexpr int kCriteriaGridId = 1439;
constexpr int kValuesGridId = 1443;

}  // namespace

// A null engine is accepted: the summaries get panel 0, the caption has no scope text and the
// button handlers return at once.
CMiniReplaceDialog::CMiniReplaceDialog(CSearchEngine* engine, CQ7DocManager* documents,
                                       CViewController* viewController, CPageViewController* pageViews,
                                       IUiPrompt* prompt, QWidget* parent)
    : CMiniModelessDialog(documents, viewController, pageViews, prompt, kCloseMessage, parent), m_engine(engine)
{
    setObjectName(QStringLiteral("MiniReplaceDialog"));
    const std::int32_t panelId = engine ? engine->GetPanelId() : 0;
    // Builds one titled box with a summary grid inside and hands the grid back through the last
    // argument, so m_criteria and m_values are set by the two calls below. The values flag is what
    // sets the replace grid apart from the criteria grid, besides title, name and id.
    auto makeSummary = [&](const QString& title, const char* name, bool values, int id, CSearchListCtrl** grid) {
        auto* box = new QGroupBox(title, this);
        auto* boxLayout = new QVBoxLayout(box);
        *grid = new CSearchListCtrl(documents, CSearchListCtrl::kSummary, panelId, values, box);
        (*grid)->setObjectName(QString::fromLatin1(name));
        (*grid)->Create(kSummaryOptions | WS_VISIBLE, QRect(0, 0, 260, 90), box, id);
        boxLayout->addWidget(*grid);
        return box;
    };
    QGroupBox* criteriaBox =
        makeSummary(QStringLiteral("Search Criteria"), "SearchCriteria", false, kCriteriaGridId, &m_criteria);
    QGroupBox* valuesBox =
        makeSummary(QStringLiteral("Replace Values"), "ReplaceValues", true, kValuesGridId, &m_values);
    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    m_replace = new QPushButton(QStringLiteral("&Replace"), this);
    m_replace->setObjectName(QStringLiteral("Replace"));
    m_replace->setDefault(true);
    m_replaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    m_replaceAll->setObjectName(QStringLiteral("ReplaceAll"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    auto* grids = new QVBoxLayout;
    grids->addWidget(criteriaBox);
    grids->addWidget(valuesBox);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_findNext, m_replace, m_replaceAll, m_cancel}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    resize(440, 260);
    connect(m_findNext, &QPushButton::clicked, this, &CMiniReplaceDialog::OnFindNext);
    connect(m_replace, &QPushButton::clicked, this, &CMiniReplaceDialog::OnReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CMiniReplaceDialog::OnReplaceAll);
    connect(m_cancel, &QPushButton::clicked, this, &CMiniReplaceDialog::OnCancel);

    std::string caption = "Find & Replace";
    if (engine && documents) {
        // The engine may hold no criteria or no values yet; the summary concerned is then left as
        // it was created.
        if (engine->GetReplaceCriteria()) m_criteria->ShowCriteria(engine->GetReplaceCriteria());
        if (engine->GetReplaceValues()) m_values->ShowCriteria(engine->GetReplaceValues());
        caption += CMiniFindDialog::ScopeText(*engine, *documents);
    }
    setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(caption)));
    // Replace is both the default button and the first to have the focus, so Enter replaces the
    // current match as soon as the window opens.
    m_replace->setFocus();
}

CMiniReplaceDialog::~CMiniReplaceDialog() = default;

// Switches the four buttons together. That is enough here because none of them is disabled for a
// particular scope, so no earlier state has to be remembered.
void CMiniReplaceDialog::EnableButtons(bool enable)
{
    for (QPushButton* b : {m_findNext, m_replace, m_replaceAll, m_cancel}) b->setEnabled(enable);
}

// Also runs as the second half of OnReplace. Apart from the engine's second argument, which is
// true here, the result codes are handled as in the find window.
void CMiniReplaceDialog::OnFindNext()
{
    if (!m_engine) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnableButtons(false);
    CTargID match;
    const HRESULT hr = m_engine->FindNext(&match, true);
    QApplication::restoreOverrideCursor();
    if (hr == CSearchEngine::kSearchCompleted) {
        // The buttons are enabled before the question and before ShowMatch, which sets the focus
        // to Find Next and could not do so on a disabled button.
        EnableButtons(true);
        if (Ask(CMiniFindDialog::kCompleted) != IDOK) {
            OnCancel();
            return;
        }
        ShowMatch(match, m_findNext);
    } else if (hr == S_FALSE) {
        // No match ends the whole operation: the window is hidden first and the message follows.
        OnCancel();
        ShowInformation(CMiniFindDialog::kNoMatch);
    } else {
        EnableButtons(true);
        if (hr != S_OK) ShowEngineError(hr);
        else ShowMatch(match, m_findNext);
    }
}

void CMiniReplaceDialog::OnReplace()
{
    if (!m_engine) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The result is not shown: a replace that does not apply changes nothing.
    m_engine->ReplaceCurrent();
    // Override cursors form a stack in Qt, so this one is taken off before OnFindNext pushes and
    // pops its own.
    QApplication::restoreOverrideCursor();
    OnFindNext();
}

// Closes the window for every result code, then shows the number of replacements, the no-match
// text or the engine's error.
void CMiniReplaceDialog::OnReplaceAll()
{
    if (!m_engine) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EnableButtons(false);
    std::int32_t count = 0;
    const HRESULT hr = m_engine->ReplaceAll(&count);
    QApplication::restoreOverrideCursor();
    EnableButtons(true);
    OnCancel();
    if (hr == S_OK) {
        char text[64];
        // kReplaced serves as a printf format that receives the count, hence the cast to int. A
        // text longer than 63 characters would be cut off, not written past the buffer.
        std::snprintf(text, sizeof text, kReplaced, static_cast<int>(count));
        ShowInformation(text);
    } else if (hr == S_FALSE) {
        ShowInformation(CMiniFindDialog::kNoMatch);
    } else {
        ShowEngineError(hr);
    }
}
