// The user IR emitters of the IR page: one row per port 1 to n of the panel
// type's user IR count, "Port" fixed and "Value" edited in place as an
// integer from 0 to 100; rows are neither added nor deleted by the user.
// Every row keeps its port number, so a port whose value could not be read
// (shown as 0) shifts no other port.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include "ui/common/controls/CVQEditListCtrl.h"

#include <cstdint>
#include <map>

namespace Ravlin5 {

class CUserIRListCtrl : public CVQEditListCtrl {
    Q_OBJECT
public:
    CUserIRListCtrl(const CProjectDialogServices& services, QWidget* parent = nullptr);

    void SetPanel(std::int32_t panelId) { m_panelId = panelId; }
    // Reads the user IR count and each port's value; E_FAIL without a panel.
    HRESULT LoadUserIRPorts();
    std::int32_t UserIRCount() const { return m_count; }
    // One row per port, with the loaded values.
    void Fill();

    std::int32_t PortOfRow(int row) const;
    // The value of the row; E_INVALIDARG outside the list.
    HRESULT RowValue(int row, std::int32_t* out) const;
    // The loaded value of the port: 1 with 0 when absent, E_INVALIDARG
    // outside 1 to n.
    HRESULT LoadedValue(std::int32_t port, std::int32_t* out) const;
    // Whether the row's value differs from the port's loaded value.
    bool RowChanged(int row) const;
    // The first row with the value; -1 when none.
    int FirstRowWithValue(std::int32_t value) const;
    int rowCount() const { return topLevelItemCount(); }
    void selectRow(int row);
    int currentRow() const;

signals:
    void ValueChanged(int row);

private:
    // The page's check of a typed value (already an integer text).
    bool Accept(const QString& text);

    CProjectDialogServices m_services;
    std::int32_t m_panelId = 0;
    std::int32_t m_count = 0;
    std::map<std::int32_t, std::int32_t> m_loaded;
};

}  // namespace Ravlin5
