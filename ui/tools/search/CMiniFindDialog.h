// The small find window: the criteria in a read-only summary, "&Find Next",
// "Select &All" and "Cancel"; the scope in its caption.
#pragma once

#include "ui/tools/search/CMiniModelessDialog.h"

#include <string>

class CSearchEngine;
class CSearchListCtrl;
class QPushButton;

class CMiniFindDialog : public CMiniModelessDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t kCloseMessage = 1524;
    static constexpr const char* kCompleted = "The search has completed.  Continue from beginning?";
    static constexpr const char* kNoMatch = "No items matched the Search Criteria.";

    CMiniFindDialog(CSearchEngine* engine, CQ7DocManager* documents, CViewController* viewController,
                    CPageViewController* pageViews, IUiPrompt* prompt, QWidget* parent);
    ~CMiniFindDialog() override;

    // The text the caption gets after "Find" for the engine's scope.
    static std::string ScopeText(const CSearchEngine& engine, const CQ7DocManager& documents);

    void OnFindNext();
    void OnSelectAll();
    CSearchListCtrl* Summary() const { return m_summary; }

private:
    CSearchEngine* m_engine;
    CSearchListCtrl* m_summary = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_cancel = nullptr;
};
