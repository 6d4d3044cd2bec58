// "Edit Parameter List": the parameters of one application window, stock
// ones (declared by the window's application in the catalogue, with their
// choices, value-required rule and tool tips) and user-defined ones, edited
// in place: a user-defined row's name and type, every row's value through a
// chooser (booleans, choices) or a checked text; the catalogue's parameters
// not yet in the list are offered under "Available Parameters". Only OK
// produces the result list; the given list is never changed.
#pragma once

#include "ui/editors/appparams/CAppParameterEntry.h"

#include <QDialog>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAppMarketPlaceProvider;
class CPreferences;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ravlin5 {

class CParameterListCtrl;

class CAppParametersDlgEx : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kBaseName = "Parameter Name";
    static constexpr int kColourOption = 4;
    static constexpr std::uint32_t kHelpId = 143;

    CAppParametersDlgEx(std::string appId, std::int32_t panelId, CAppMarketPlaceProvider* provider,
                        CPreferences* preferences, QWidget* parent);
    ~CAppParametersDlgEx() override;

    // The window's parameters (copied at start-up, never changed).
    void SetParameters(const std::vector<const CAppParameterEntry*>& given);
    // After OK: copies of every row's entry in row order.
    const std::vector<std::unique_ptr<CAppParameterEntry>>& Result() const { return m_result; }

    CParameterListCtrl* List() const { return m_list; }
    QListWidget* StockList() const { return m_stockList; }
    int EditedRow() const { return m_editRow; }

    void AddUserDefined();
    void AddStock();
    void DeleteParameter();
    // The texts typed into the in-place editors, committed.
    void CommitName(const QString& text);
    void CommitValue(const QString& text);

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LoadStock();
    void LoadGiven();
    void RefreshStockList();
    void OnSelectionChanged();
    void StopEditing();
    void StartEditing(int row);
    void PlaceControls(int row);
    void Reselect(int row);
    void OnTypeChosen(int index);
    void OnValueChosen(int index);
    void StoreColourOption();

    std::string m_appId;
    std::int32_t m_panelId;
    CAppMarketPlaceProvider* m_provider;
    CPreferences* m_preferences;
    std::vector<std::unique_ptr<CAppParameterEntry>> m_given;
    std::vector<std::unique_ptr<CAppParameterEntry>> m_result;
    std::vector<std::unique_ptr<CAppParameterEntry>> m_stock;
    std::vector<std::unique_ptr<CAppParameterEntry>> m_stockRows;
    int m_editRow = -1;
    bool m_busy = false;

    CParameterListCtrl* m_list = nullptr;
    QListWidget* m_stockList = nullptr;
    QPushButton* m_addUser = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_addStock = nullptr;
    QLineEdit* m_nameEditor = nullptr;
    QComboBox* m_typeChooser = nullptr;
    QComboBox* m_valueChooser = nullptr;
    QLineEdit* m_valueEditor = nullptr;
};

}  // namespace Ravlin5
