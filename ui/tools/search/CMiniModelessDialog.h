// The small window that stays beside the design window while the user steps
// through matches. It opens a match's page, selects the match and moves
// itself beside it. On Cancel (and at the end of its operations) it asks its
// owner to close it with its close message; without an owner it deletes
// itself.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/viewctl/CTargID.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPageViewController;
class CQ7DocManager;
class CViewController;
class IDesignView;
class IUiPrompt;
class QAbstractButton;

class CMiniModelessDialog : public QDialog {
    Q_OBJECT

public:
    // The window of a design view, to place the dialog in screen terms.
    using ViewWidgetFinder = std::function<QWidget*(IDesignView*)>;

    CMiniModelessDialog(CQ7DocManager* documents, CViewController* viewController, CPageViewController* pageViews,
                        IUiPrompt* prompt, std::uint32_t closeMessage, QWidget* parent);
    ~CMiniModelessDialog() override;

    void SetViewWidgetFinder(ViewWidgetFinder finder) { m_findViewWidget = std::move(finder); }
    // Whether an owner handles the close message (else the dialog deletes
    // itself on Cancel).
    void SetOwnerHandlesClose(bool handles) { m_ownerCloses = handles; }
    std::uint32_t CloseMessage() const { return m_closeMessage; }

    HRESULT SelectTargets(const std::vector<CTargID>& targets);
    HRESULT ShowMatch(const CTargID& target, QAbstractButton* focusButton);
    // Cancel, Escape and the close box.
    void OnCancel();

signals:
    // To the owner; it destroys the dialog.
    void CloseRequested(std::uint32_t message);

protected:
    void reject() override { OnCancel(); }
    void closeEvent(QCloseEvent* event) override;
    // Shows an engine failure as "An error occurred during the operation:".
    void ShowEngineError(HRESULT code);
    void ShowInformation(const std::string& text);
    int Ask(const std::string& text);

    CQ7DocManager* m_documents;
    CViewController* m_viewController;
    CPageViewController* m_pageViews;
    IUiPrompt* m_prompt;

private:
    // Opens the target's page in a design window; the error box when that
    // fails.
    HRESULT OpenPageOf(const CTargID& target);
    void PlaceBeside(const CTargID& target);

    std::uint32_t m_closeMessage;
    bool m_ownerCloses = false;
    bool m_closing = false;
    ViewWidgetFinder m_findViewWidget;
};
