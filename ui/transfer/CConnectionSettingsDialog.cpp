#include "ui/transfer/CConnectionSettingsDialog.h"

#include "model/core/CUserPrompt.h"
#include "platform/serial/SerialPortMap.h"
#include "transfer/CTransferManager.h"
#include "ui/transfer/TransferUiText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace TransferUi;

namespace {

const char* const kBaudRates[] = {"75",   "110",  "134",   "150",   "300",   "600",   "1200",
                                  "1800", "2400", "4800",  "7200",  "9600",  "14400", "19200",
                                  "28800", "38400", "57600", "115200", "128000"};

constexpr int kMinimumLength = 4;
constexpr int kMaximumLength = 20;

void Select(QComboBox* box, int value)
{
    const int index = box->findData(value);
    box->setCurrentIndex(index >= 0 ? index : 0);
}

int Value(const QComboBox* box) { return box->currentIndex() >= 0 ? box->currentData().toInt() : 0; }

QComboBox* Combo(QWidget* parent, const char* id)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

}  // namespace

CConnectionSettingsDialog::CConnectionSettingsDialog(CTransferManager& manager, IUiPrompt* prompt, QWidget* parent)
    : QDialog(parent), m_manager(manager), m_prompt(prompt)
{
    setWindowTitle(QStringLiteral("Connection Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("1491"));
    top->addRow(QStringLiteral("&Name:"), m_nameEdit);
    m_transport = Combo(this, "1492");
    // A sorted list: "Serial" comes first.
    m_transport->addItem(QStringLiteral("Serial"), SConnectionSettings::kTransportSerial);
    m_transport->addItem(QStringLiteral("TCP/IP"), SConnectionSettings::kTransportTcp);
    top->addRow(QStringLiteral("&Transport:"), m_transport);
    layout->addLayout(top);

    auto* settings = new QGroupBox(QStringLiteral("Settings"), this);
    auto* form = new QFormLayout(settings);
    auto addRow = [&](const char* label, QWidget* field, std::vector<QWidget*>& group) {
        auto* text = new QLabel(QString::fromLatin1(label), settings);
        text->setBuddy(field);
        form->addRow(text, field);
        group.push_back(text);
        group.push_back(field);
    };
    m_host = new QLineEdit(settings);
    m_host->setObjectName(QStringLiteral("1493"));
    addRow("IP &Address/DNS Name:", m_host, m_tcpControls);
    m_port = new QLineEdit(settings);
    m_port->setObjectName(QStringLiteral("1494"));
    m_port->setValidator(new QIntValidator(0, 65535, m_port));
    addRow("IP &Port", m_port, m_tcpControls);
    m_ping = new QCheckBox(QStringLiteral("Pin&g Halden Master to ensure availability (disable if Master is behind a "
                                          "firewall that blocks ICMP ping messages) "),
                           settings);
    m_ping->setObjectName(QStringLiteral("1552"));
    form->addRow(m_ping);
    m_tcpControls.push_back(m_ping);
    m_com = Combo(settings, "1495");
    addRow("COM &Port:", m_com, m_serialControls);
    m_baud = Combo(settings, "1496");
    addRow("&Baud Rate:", m_baud, m_serialControls);
    m_dataBits = Combo(settings, "1497");
    addRow("&Data Bits:", m_dataBits, m_serialControls);
    m_stopBits = Combo(settings, "1498");
    addRow("&Stop Bits:", m_stopBits, m_serialControls);
    m_parity = Combo(settings, "1499");
    addRow("Pa&rity:", m_parity, m_serialControls);
    m_flow = Combo(settings, "1500");
    addRow("&Flow:", m_flow, m_serialControls);
    layout->addWidget(settings);

    auto* authentication = new QGroupBox(QStringLiteral("Authentication"), this);
    auto* authForm = new QFormLayout(authentication);
    m_authentication = new QCheckBox(QStringLiteral("Connection requires authentication"), authentication);
    m_authentication->setObjectName(QStringLiteral("1626"));
    authForm->addRow(m_authentication);
    m_user = new QLineEdit(authentication);
    m_user->setObjectName(QStringLiteral("1538"));
    m_user->setMaxLength(kMaximumLength);
    m_password = new QLineEdit(authentication);
    m_password->setObjectName(QStringLiteral("1557"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kMaximumLength);
    auto* userLabel = new QLabel(QStringLiteral("User:"), authentication);
    auto* passwordLabel = new QLabel(QStringLiteral("Password:"), authentication);
    authForm->addRow(userLabel, m_user);
    authForm->addRow(passwordLabel, m_password);
    m_authControls = {userLabel, m_user, passwordLabel, m_password};
    layout->addWidget(authentication);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_transport, &QComboBox::currentIndexChanged, this, [this] { ApplyTransport(); });
    connect(m_authentication, &QCheckBox::toggled, this, [this] { ApplyAuthentication(); });
    Fill();
}

std::vector<int> CConnectionSettingsDialog::FindComPorts()
{
    std::vector<int> ports;
    for (int n = 1; n <= 32; ++n) {
        const std::string device = SerialPortMap::DeviceForComPort(n);
        if (device.empty()) continue;
        // No access asked for: a port another program holds still counts.
        const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            ports.push_back(n);
        } else if (errno == EACCES || errno == EBUSY) {
            ports.push_back(n);
        }
    }
    return ports;
}

void CConnectionSettingsDialog::SetConnection(const std::string& name, std::int32_t id,
                                              const SConnectionSettings& settings)
{
    m_name = name;
    m_id = id;
    m_settings = settings;
    Fill();
}

void CConnectionSettingsDialog::Fill()
{
    m_nameEdit->setText(ToQt(m_name));
    Select(m_transport, m_settings.transportType);
    m_host->setText(ToQt(m_settings.host));
    m_port->setText(QString::number(m_settings.port));
    m_ping->setChecked(m_settings.ping != 0);
    m_com->clear();
    for (int port : FindComPorts()) m_com->addItem(QStringLiteral("COM%1").arg(port), port);
    m_baud->clear();
    for (int i = 0; i < static_cast<int>(std::size(kBaudRates)); ++i)
        m_baud->addItem(QString::fromLatin1(kBaudRates[i]), i);
    m_dataBits->clear();
    for (int i = 0; i < 4; ++i) m_dataBits->addItem(QString::number(5 + i), i);
    m_stopBits->clear();
    m_stopBits->addItem(QStringLiteral("1"), 0);
    m_stopBits->addItem(QStringLiteral("2"), 1);
    m_parity->clear();
    const std::pair<const char*, int> parities[] = {{"None", 0}, {"Even", 2}, {"Odd", 1}, {"Mark", 4}, {"Space", 3}};
    for (const auto& [text, value] : parities) m_parity->addItem(QString::fromLatin1(text), value);
    m_flow->clear();
    const char* const flows[] = {"None", "XOn/XOff", "RTS/CTS", "DTR/DSR"};
    for (int i = 0; i < 4; ++i) m_flow->addItem(QString::fromLatin1(flows[i]), i);
    Select(m_com, m_settings.comPort);
    Select(m_baud, m_settings.baudRate);
    Select(m_dataBits, m_settings.dataBits);
    Select(m_stopBits, m_settings.stopBits);
    Select(m_parity, m_settings.parity);
    Select(m_flow, m_settings.flowControl);
    m_authentication->setChecked(m_settings.authentication != 0);
    m_user->setText(ToQt(m_settings.user));
    m_password->setText(ToQt(m_settings.password));
    ApplyTransport();
    ApplyAuthentication();
    m_nameEdit->setFocus();
    m_nameEdit->selectAll();
}

void CConnectionSettingsDialog::ApplyTransport()
{
    const bool tcp = Value(m_transport) == SConnectionSettings::kTransportTcp;
    for (QWidget* w : m_tcpControls) w->setVisible(tcp);
    for (QWidget* w : m_serialControls) w->setVisible(!tcp);
}

void CConnectionSettingsDialog::ApplyAuthentication()
{
    for (QWidget* w : m_authControls) w->setEnabled(m_authentication->isChecked());
}

bool CConnectionSettingsDialog::Refuse(const std::string& text, QLineEdit* focus)
{
    Ask(m_prompt, text, MB_OK | MB_ICONWARNING);
    focus->setFocus();
    focus->selectAll();
    return false;
}

void CConnectionSettingsDialog::accept()
{
    const std::string name = FromQt(m_nameEdit->text());
    const bool tcp = Value(m_transport) == SConnectionSettings::kTransportTcp;
    const std::string host = FromQt(m_host->text());
    const bool secure = m_authentication->isChecked();
    const QString user = m_user->text();
    const QString password = m_password->text();
    if (name.empty()) return (void)Refuse("Connection name cannot be empty.", m_nameEdit);
    const std::int32_t other = m_manager.FindConnection(name);
    if (other != 0 && other != m_id)
        return (void)Refuse(Format("The name '%s' is already in use by another connection.", name.c_str()),
                            m_nameEdit);
    if (tcp && (host.empty() || host.find(' ') != std::string::npos))
        return (void)Refuse("IP Address/DNS Name cannot be empty or contain spaces.", m_host);
    if (tcp && m_port->text().isEmpty()) return (void)Refuse("IP Port cannot be empty.", m_port);
    if (secure) {
        if (user.isEmpty()) return (void)Refuse("User cannot be empty.", m_user);
        if (user.size() < kMinimumLength)
            return (void)Refuse(Format("User must be at least %d characters long.", kMinimumLength), m_user);
        if (user.size() > kMaximumLength)
            return (void)Refuse(Format("User must be under %d characters long.", kMaximumLength), m_user);
        if (password.isEmpty()) return (void)Refuse("Password cannot be empty.", m_password);
        if (password.size() < kMinimumLength)
            return (void)Refuse(Format("Password must be at least %d characters long.", kMinimumLength), m_password);
        if (password.size() > kMaximumLength)
            return (void)Refuse(Format("Password must be under %d characters long.", kMaximumLength), m_password);
    }
    m_name = name;
    m_settings.transportType = Value(m_transport);
    m_settings.host = host;
    m_settings.port = m_port->text().toInt();
    m_settings.ping = m_ping->isChecked() ? 1 : 0;
    m_settings.comPort = Value(m_com);
    m_settings.baudRate = Value(m_baud);
    m_settings.dataBits = Value(m_dataBits);
    m_settings.stopBits = Value(m_stopBits);
    m_settings.parity = Value(m_parity);
    m_settings.flowControl = Value(m_flow);
    m_settings.authentication = secure ? 1 : 0;
    m_settings.user = FromQt(user);
    m_settings.password = FromQt(password);
    QDialog::accept();
}
