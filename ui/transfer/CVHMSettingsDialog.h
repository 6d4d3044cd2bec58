// The virtual controller's settings (dialog 446): the controller's system
// number and the local address it serves panels on, chosen from the
// computer's network adapters. On OK the connection takes the number, the
// address and the name "<Virtual Halden Master> [address]". Adding an
// address to an adapter is left to the system's network tools: the
// "Con&figure" button stays hidden and disabled.
#pragma once

#include "transfer/CVHMSettingsRules.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CVHMSettingsDialog : public QDialog {
public:
    // warn shows a warning (the tests record it); none: a message box.
    explicit CVHMSettingsDialog(QWidget* parent = nullptr, std::function<void(const QString&)> warn = {});

    void SetConnection(const VHMSettingsRules::SVHMConnection& connection);
    void GetConnection(VHMSettingsRules::SVHMConnection* connection) const;

    QLineEdit* SystemEdit() const { return m_system; }
    QTreeWidget* AdapterList() const { return m_list; }
    QPushButton* ConfigureButton() const { return m_configure; }
    QLabel* CurrentLabel() const { return m_current; }

    void accept() override;

private:
    void Fill();
    void Warn(const QString& text);

    std::function<void(const QString&)> m_warn;
    VHMSettingsRules::SVHMConnection m_connection;
    VHM::AdapterMap m_adapters;
    QLineEdit* m_system;
    QLabel* m_current;
    QTreeWidget* m_list;
    QPushButton* m_configure;
};
