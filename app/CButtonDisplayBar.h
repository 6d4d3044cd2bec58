// The display-state list of the Button Display toolbar: it offers the
// display states of the selected buttons (the smallest state count among
// them), labelled by their kind, and selects the state they all display.
// It follows the view controller: a changed edit focus rebuilds it, the
// display-state requests move its selection, and executed commands that
// change the state count of a shown button rebuild it. Choosing an entry
// sends the set-display-state request for the selection.
#pragma once

#include "ui/common/dialogs/CDisplayStateChoices.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewControllerObserver.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7DocManager;
class CFGButton;
class CFGView;
class CPageViewController;
class CViewController;
class QComboBox;
class QWidget;

class CButtonDisplayBar : public CViewControllerObserver {
public:
    static constexpr std::uint32_t kDisplayStateCombo = 33051;
    static constexpr std::int32_t kMaxStates = CDisplayStateChoices::kMaxStates;

    // The list is made as a child of the parent (the toolbar puts it in
    // place); the managers must outlive the object.
    CButtonDisplayBar(CViewController& views, CPageViewController* pageViews, CQ7DocManager* documents,
                      QWidget* parent);
    ~CButtonDisplayBar() override;

    QComboBox* Combo() const { return m_combo; }
    const std::vector<CTargID>& ShownTargets() const { return m_shown; }
    // The labels of states 1..count for a kind: 0 none multi-state, 1 all
    // multi-state, -1 mixed.
    static std::string StateLabel(std::int32_t kind, std::int32_t state);

    // Fills the list from the selection (nothing when it is unchanged).
    void Rebuild();
    // Selects the state every shown button displays (none when they differ).
    void UpdateSelection();
    // The chosen entry's state for the selection (nothing without an entry).
    void OnEntryChosen(int index);

    // ---- CViewControllerObserver ----
    void OnHintTargets(CViewControllerObservable* observable, std::int32_t hint, const std::vector<CTargID>* targets,
                       std::int32_t first, std::int32_t second) override;
    void OnHintObject(CViewControllerObservable* observable, std::int32_t hint, const CQ8Command* command,
                      std::int32_t first, std::int32_t second) override;

private:
    CFGView* SelectionView() const;
    CFGButton* FindShown(CFGView& view, const CTargID& target) const;
    // True when the command changed the states of a shown button (the list
    // has been rebuilt).
    bool Examine(const CQ8Command& command);

    CViewController& m_views;
    CPageViewController* m_pageViews;
    CQ7DocManager* m_documents;
    QComboBox* m_combo = nullptr;  // a child of the parent widget
    std::vector<CTargID> m_shown;
};
