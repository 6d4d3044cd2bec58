/*
 * Lets the user pick a system number and one local adapter address, and keeps both in a single
 * connection record. SetConnection stores the record and has Fill rebuild the widgets from it.
 * Pressing OK runs accept, which checks the number first and the chosen row second, and either one
 * failing goes to Warn and leaves the dialog open. Callers read the result back through
 * GetConnection.
 */
#include "ui/transfer/CVHMSettingsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CVHMSettingsDialog::CVHMSettingsDialog(QWidget* parent, std::function<void(const QString&)> warn)
    : QDialog(parent), m_warn(std::move(warn))
{
    setWindowTitle(QStringLiteral("Virtual Halden Master Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("The Virtual Halden Master connection allows Q7 devices to directly "
                                            "connect to Ravlin5 instead of a physical Halden Master for transfers."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* grid = new QGridLayout;
    auto* systemLabel = new QLabel(QStringLiteral("Master &System Number:"));
    m_system = new QLineEdit;
    // Limits only the length of the text; the value itself is checked in accept.
    m_system->setMaxLength(VHMSettingsRules::kSystemEditLimit);
    systemLabel->setBuddy(m_system);
    grid->addWidget(systemLabel, 0, 0);
    grid->addWidget(m_system, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Current Connection:")), 1, 0);
    m_current = new QLabel;
    grid->addWidget(m_current, 1, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Available Connections:")));
    m_list = new QTreeWidget;
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("IP Address"), QStringLiteral("Description")});
    m_list->header()->resizeSection(0, 110);
    m_list->header()->resizeSection(1, 380);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_configure = buttons->addButton(QStringLiteral("Con&figure"), QDialogButtonBox::ActionRole);
    m_configure->setEnabled(false);
    m_configure->setVisible(false);
    // Qt resolves this virtually, so OK goes through the checks in accept before the dialog can
    // close.
    connect(buttons, &QDialogButtonBox::accepted, this, &CVHMSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CVHMSettingsDialog::reject);
    layout->addWidget(buttons);
}

void CVHMSettingsDialog::SetConnection(const VHMSettingsRules::SVHMConnection& connection)
{
    m_connection = connection;
    Fill();
}

void CVHMSettingsDialog::GetConnection(VHMSettingsRules::SVHMConnection* connection) const
{
    // A null pointer is accepted and nothing is copied.
    if (connection) *connection = m_connection;
}

void CVHMSettingsDialog::Fill()
{
    m_system->setText(QString::number(m_connection.systemNumber));
    m_current->setText(QString::fromLatin1(m_connection.hostText.c_str()));
    m_list->clear();
    m_adapters.clear();
    VHM::GetNetworkAdapters(&m_adapters);
    for (const auto& [key, info] : m_adapters) {
        auto* row = new QTreeWidgetItem(m_list, {QString::fromLatin1(info.GetIPAddress().c_str()),
                                                 QString::fromLatin1(info.GetDescription().c_str())});
        row->setData(0, Qt::UserRole, info.m_interfaceIndex);
    }
    // The index found in the map serves directly as a row number, because the rows were added in
    // the map's own order and the list is not sorted. Sorting the list would select the wrong
    // adapter. A negative result leaves the choice to the user.
    const int selected = VHMSettingsRules::RowForAddress(m_adapters, m_connection.hostText);
    if (selected >= 0) m_list->setCurrentItem(m_list->topLevelItem(selected));
}

void CVHMSettingsDialog::Warn(const QString& text)
{
    if (m_warn)
        m_warn(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
    // Selecting the old text lets the next keystroke replace it.
    m_system->setFocus();
    m_system->selectAll();
}

void CVHMSettingsDialog::accept()
{
    std::uint16_t number = 0;
    if (!VHMSettingsRules::ParseSystemNumber(m_system->text().toStdString(), &number)) {
        Warn(QString::fromLatin1(VHMSettingsRules::SystemNumberRangeMessage().c_str()));
        return;
    }
    m_connection.systemNumber = number;
    QTreeWidgetItem* row = m_list->currentItem();
    // In Qt an item can be current without being selected, so both are tested.
    if (!row || !row->isSelected()) {
        Warn(QString::fromLatin1(VHMSettingsRules::NoSelectionMessage()));
        return;
    }
    // The address is read back from the first column, as Fill wrote it, and the name is built from
    // it, so this order matters.
    m_connection.hostText = row->text(0).toStdString();
    m_connection.name = VHMSettingsRules::ConnectionName(m_connection.hostText);
    QDialog::accept();
}
