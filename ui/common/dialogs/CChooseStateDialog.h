// "Choose Display State": lists the display states the selected buttons can
// show (CDisplayStateChoices over the design view of the selection's page),
// preselects the state they all show (else the first entry) and, on OK or a
// double click, gives the chosen state number. Without a view, a selection
// or any selected button the view draws, the list is empty and OK acts as
// Cancel.
#pragma once

#include <QDialog>

#include <cstdint>

class CPageViewController;
class CQ7DocManager;
class CViewController;
class QListWidget;

class CChooseStateDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Choose Display State";
    static constexpr std::uint32_t kHelpId = 17;

    CChooseStateDialog(CViewController* views, CPageViewController* pageViews, CQ7DocManager* documents,
                       QWidget* parent = nullptr);

    // The chosen state (1-based) after the dialog ended with IDOK; 0 before.
    std::int32_t GetState() const { return m_state; }
    QListWidget* List() const { return m_list; }

public slots:
    void accept() override;
    void reject() override { done(2); }

private:
    QListWidget* m_list = nullptr;
    std::int32_t m_state = 0;
};
