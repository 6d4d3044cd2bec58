// The small replace window: the criteria and the replace values in two
// read-only summaries, "&Find Next", "&Replace", "Replace &All" and
// "Cancel"; the scope in its caption.
#pragma once

#include "ui/tools/search/CMiniModelessDialog.h"

class CSearchEngine;
class CSearchListCtrl;
class QPushButton;

class CMiniReplaceDialog : public CMiniModelessDialog {
    Q_OBJECT

public:
    static constexpr std::uint32_t kCloseMessage = 1525;
    static constexpr const char* kReplaced = "Replaced properties for %d items.";

    CMiniReplaceDialog(CSearchEngine* engine, CQ7DocManager* documents, CViewController* viewController,
                       CPageViewController* pageViews, IUiPrompt* prompt, QWidget* parent);
    ~CMiniReplaceDialog() override;

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

private:
    void EnableButtons(bool enable);

    CSearchEngine* m_engine;
    CSearchListCtrl* m_criteria = nullptr;
    CSearchListCtrl* m_values = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_replace = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QPushButton* m_cancel = nullptr;
};
