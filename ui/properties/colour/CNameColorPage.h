// The named-colour page of the colour dialog: the named colours of the
// colour table, each with a swatch ("Transparent" only when the colour may
// carry an opacity). The row index equals the colour's table index.
#pragma once

#include "ui/common/controls/CRVLPropertyPage.h"

#include <string>

class QTreeWidget;
class CColorSwatchDelegate;

namespace Ravlin5 {

class CQ8ColorDialog;

class CNameColorPage : public CRVLPropertyPage {
    Q_OBJECT
public:
    explicit CNameColorPage(CQ8ColorDialog* dialog);

    // Selects the colour of that name (letter case ignored), if it is listed;
    // a text that is empty or does not start with a letter changes nothing.
    void SelectByName(const std::string& text);
    // Shows the selected colour in the dialog's swatch.
    void UpdateSwatch();
    int GetSelectedIndex() const { return m_selected; }
    QTreeWidget* List() const { return m_list; }
    // How many colours are listed.
    int ListedCount() const;

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    void SelectRow(int index);

    CQ8ColorDialog* m_dialog;
    int m_selected = 0;
    QTreeWidget* m_list;
    CColorSwatchDelegate* m_swatches;
    bool m_selecting = false;
};

}  // namespace Ravlin5
