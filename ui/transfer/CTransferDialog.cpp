/*
 * Sends the current panel to online devices, or receives panels from them, with one dialog for
 * both directions. A Prepare method sets the direction and default filter, then Initialise loads
 * the settings, builds the device tables, fills the controls and registers for notifications. The
 * list holds a packed address per row, not a device pointer, and online and offline notifications
 * keep it current. The Transfer and Setup Pages buttons build a job template that Queue copies for
 * each selected device, checks and hands to the manager. m_receive selects texts, setting names
 * and checks throughout, so it must be set before Initialise.
 */
#include "ui/transfer/CTransferDialog.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyTables.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7Resolutions.h"
#include "platform/settings/CSettingsStore.h"
#include "transfer/CTransferManager.h"
#include "ui/common/controls/CEmptyListCtrl.h"
#include "ui/transfer/TransferUiText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace TransferUi;

namespace {

// In column order, matching the indexes of m_widths. Both directions share these widths, while
// filter and flags are stored separately.
const char* const kColumnKeys[] = {"SysColWidth", "DevColWidth", "DescrColWidth", "VerColWidth", "MfgColWidth"};
// Item data role on column 0 that holds the row's Key value.
constexpr int kDeviceRole = Qt::UserRole + 1;
// The longest text a row shows of a device's name, version or maker.
constexpr int kShownText = 64;

// A device's text as the list shows it: printable characters, bounded.
// Plain ASCII (names, versions and makers mostly are) is taken over as it
// stands; other Windows-1252 text goes through the codec.
QString Shown(const std::string& text)
{
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(kShownText));
    // The buffer may start uninitialised because the loop either writes each position or abandons
    // the buffer for the codec path.
    QString shown(static_cast<qsizetype>(length), Qt::Uninitialized);
    QChar* out = shown.data();
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // One byte outside ASCII sends the whole shortened text through the codec. It starts again
        // from index 0, since the characters converted so far are dropped with the buffer. Control
        // characters become spaces here as well.
        if (c >= 0x80) {
            std::string clean;
            for (std::size_t k = 0; k < length; ++k) {
                const auto d = static_cast<unsigned char>(text[k]);
                clean += d < 0x20 || d == 0x7F ? ' ' : text[k];
            }
            return ToQt(clean);
        }
        out[i] = QLatin1Char(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
    }
    return shown;
}

// Packs system into the high and device into the low 16 bits: system 2, device 5 gives 0x00020005.
// Numeric order is therefore by system, then device, as long as device fits in 16 bits.
std::uint32_t Key(const SOnlineDevice& d) { return (static_cast<std::uint32_t>(d.system) << 16) | d.device; }

// Succeeds only for a string value; on failure the output keeps its old content.
bool ReadText(CQ7DocManager* dm, std::int32_t id, std::int32_t panel, std::string* out)
{
    VARIANT v;
    if (dm->GetProperty(id, &v, panel, 0, 0, 0, -1, 0) != S_OK || v.vt() != VT_BSTR) return false;
    *out = v.bstrVal();
    return true;
}

// Takes either integer width the property may carry and narrows it to the 16 bits of m_width and
// m_height. Other types fail without touching the output.
bool ReadNumber(CQ7DocManager* dm, std::int32_t id, std::int32_t panel, std::uint16_t* out)
{
    VARIANT v;
    if (dm->GetProperty(id, &v, panel, 0, 0, 0, -1, 0) != S_OK) return false;
    if (v.vt() == VT_I2) *out = static_cast<std::uint16_t>(v.iVal());
    else if (v.vt() == VT_I4) *out = static_cast<std::uint16_t>(v.lVal());
    else return false;
    return true;
}

// Unlike ReadNumber this cannot fail: another type counts as 0, so a resolution with an unreadable
// size still keeps its place in the numbering.
int Number(const VARIANT& v)
{
    if (v.vt() == VT_I2) return v.iVal();
    if (v.vt() == VT_I4) return v.lVal();
    return 0;
}

}  // namespace

// Builds the controls for both directions and hides those the chosen layout does not use. Texts,
// column widths and check states follow in Initialise. The manager is dereferenced here and must
// not be null.
CTransferDialog::CTransferDialog(const CTransferDialogServices& services, bool sendLayout, QWidget* parent)
    : QDialog(parent), m_services(services), m_manager(*services.manager), m_receive(!sendLayout),
      m_sendLayout(sendLayout)
{
    auto* layout = new QVBoxLayout(this);
    m_connection = new QLabel(this);
    m_connection->setObjectName(QStringLiteral("1490"));
    auto* connectionRow = new QHBoxLayout;
    connectionRow->addWidget(new QLabel(QStringLiteral("Connection:"), this));
    connectionRow->addWidget(m_connection, 1);
    layout->addLayout(connectionRow);

    m_panelLabel = new QLabel(this);
    m_panelLabel->setObjectName(QStringLiteral("1646"));
    m_typeLabel = new QLabel(this);
    m_typeLabel->setObjectName(QStringLiteral("1647"));
    auto* info = new QGroupBox(QStringLiteral("Panel Information"), this);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->addWidget(m_panelLabel);
    infoLayout->addWidget(m_typeLabel);
    layout->addWidget(info);
    info->setVisible(sendLayout);

    auto* filterRow = new QHBoxLayout;
    m_filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    m_filterLabel->setObjectName(QStringLiteral("1514"));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("1513"));
    m_filterLabel->setBuddy(m_filter);
    filterRow->addWidget(m_filterLabel);
    filterRow->addWidget(m_filter, 1);
    layout->addLayout(filterRow);
    m_filterLabel->setVisible(sendLayout);
    m_filter->setVisible(sendLayout);

    auto* devices = new QGroupBox(QStringLiteral("Online &Devices"), this);
    auto* devicesLayout = new QVBoxLayout(devices);
    auto* list = new CEmptyListCtrl(devices);
    list->SetEmptyText(kNoDevicesText);
    m_list = list;
    m_list->setObjectName(QStringLiteral("1512"));
    m_list->setRootIsDecorated(false);
    // Equal row heights let the view skip measuring each row, which helps with long lists.
    m_list->setUniformRowHeights(true);
    // Several rows may be selected; Queue makes one job for each one that passes its checks.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels({QStringLiteral("System"), QStringLiteral("Device"), QStringLiteral("Description"),
                             QStringLiteral("Version"), QStringLiteral("Manufacturer")});
    devicesLayout->addWidget(m_list);
    layout->addWidget(devices);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_first = new QRadioButton(options);
    m_first->setObjectName(QStringLiteral("1515"));
    m_second = new QRadioButton(options);
    m_second->setObjectName(QStringLiteral("1516"));
    m_clear = new QCheckBox(QStringLiteral("Clear from status &queue when complete"), options);
    m_clear->setObjectName(QStringLiteral("1519"));
    m_open = new QCheckBox(QStringLiteral("&Open received panel"), options);
    m_open->setObjectName(QStringLiteral("1518"));
    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_second),
                       static_cast<QWidget*>(m_clear), static_cast<QWidget*>(m_open)})
        optionsLayout->addWidget(w);
    layout->addWidget(options);

    auto* buttons = new QHBoxLayout;
    m_setupPages = new QPushButton(QStringLiteral("Send As Setup Pages"), this);
    m_setupPages->setObjectName(QStringLiteral("1563"));
    m_setupPages->setAutoDefault(false);
    m_setupPages->hide();
    m_transfer = new QPushButton(QStringLiteral("Transfer"), this);
    m_transfer->setObjectName(QStringLiteral("1"));
    m_transfer->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_setupPages);
    buttons->addStretch();
    buttons->addWidget(m_transfer);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_transfer, &QPushButton::clicked, this, [this] { OnTransfer(); });
    connect(m_setupPages, &QPushButton::clicked, this, [this] { OnSendAsSetupPages(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] {
        // Clearing the combo box gives index -1, which carries no filter value.
        if (m_filter->currentIndex() < 0) return;
        m_filterValue = m_filter->currentData().toInt();
        RefreshDeviceList();
    });
}

CTransferDialog::~CTransferDialog()
{
    // Registration happens in Initialise, so a dialog that was not prepared has nothing to remove.
    if (m_registered) m_manager.RemoveObserver(this);
}

int CTransferDialog::RunReceive()
{
    PrepareReceive();
    return exec();
}

// Filter 1 is the default and stands for known panel devices in this direction. LoadSettings may
// replace it.
void CTransferDialog::PrepareReceive()
{
    m_receive = true;
    m_panelId = 0;
    m_filterValue = 1;
    Initialise();
}

// If the panel cannot be read the dialog does not open and the result is the same as for Cancel.
int CTransferDialog::RunSendPanel(std::int32_t panelId)
{
    if (!PrepareSendPanel(panelId)) return QDialog::Rejected;
    return exec();
}

// Collects what the filters, firmware check and jobs need: type name, compatible device ids, panel
// name and screen size. Each step runs only if the one before succeeded, so a failure anywhere
// ends in one message. An id of 0 or less returns false without a message.
bool CTransferDialog::PrepareSendPanel(std::int32_t panelId)
{
    if (panelId <= 0) return false;
    CQ7DocManager* dm = m_services.docManager;
    bool ok = dm != nullptr && ReadText(dm, kPropPanelPanelType, panelId, &m_panelTypeName);
    CQ7PPF type;
    std::vector<std::int32_t> ids;
    if (ok) {
        // FindPanelType takes a pointer to the name, so it gets a copy and m_panelTypeName stays
        // as read.
        std::string name = m_panelTypeName;
        ok = dm->FindPanelType(&name, &type, VARIANT_FALSE) == S_OK;
    }
    if (ok) ok = SUCCEEDED(type.GetDeviceIds(&ids));
    if (ok) ok = ReadText(dm, kPropPanelJobName, panelId, &m_panelName);
    if (ok) ok = ReadNumber(dm, kPropPanelScreenWidth, panelId, &m_width);
    if (ok) ok = ReadNumber(dm, kPropPanelScreenHeight, panelId, &m_height);
    if (!ok) {
        Ask(m_services.prompt, "Error retreiving panel information for transfer.", MB_OK | MB_ICONERROR);
        return false;
    }
    VARIANT title;
    // An absent or empty product name falls back to the type name, so the labels are not blank.
    m_panelTypeTitle = type.GetPanelProductName(&title, 0) == S_OK && title.vt() == VT_BSTR && !title.bstrVal().empty()
                           ? title.bstrVal()
                           : m_panelTypeName;
    // The first table entry sets the lowest firmware version that CheckFirmware accepts.
    m_minimumMajor = kFirmwareFeatureTable[0].major;
    m_minimumMinor = kFirmwareFeatureTable[0].minor;
    m_compatible = std::set<std::int32_t>(ids.begin(), ids.end());
    m_panelId = panelId;
    m_receive = false;
    m_filterValue = 2;
    Initialise();
    return true;
}

// A value that cannot be read, or a missing store, leaves the member as the Prepare method set it.
void CTransferDialog::LoadSettings()
{
    CSettingsStore* store = m_services.settings;
    std::uint32_t value = 0;
    auto read = [&](const char* name, std::uint32_t* out) {
        return store && store->GetDword(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, name, out) == S_OK;
    };
    if (read("Show All Devices", &value)) m_showAll = value != 0;
    if (read(m_receive ? "Upload Device Filter" : "Download Device Filter", &value)) m_filterValue = static_cast<int>(value);
    // Filter 0 shows all devices and is allowed only while "Show All Devices" is set; otherwise a
    // stored 0 becomes 1.
    if (m_filterValue == 0 && !m_showAll) m_filterValue = 1;
    for (int i = 0; i < 5; ++i)
        if (read(kColumnKeys[i], &value)) m_widths[i] = static_cast<int>(value);
    if (read(m_receive ? "Upload Flags" : "Download Flags", &value)) m_flags = static_cast<std::int32_t>(value);
    // The first option is always preselected.
    m_flags = (m_flags | 0x01) & ~0x02;
}

// Writes m_flags as it stands, so callers must have stored ReadOptions there first. Column widths
// are taken from the live list, including changes the user made by dragging. The writes form one
// batch.
void CTransferDialog::SaveSettings()
{
    CSettingsStore* store = m_services.settings;
    if (!store) return;
    store->BeginBatch();
    auto write = [&](const char* name, std::uint32_t value) {
        store->SetDword(SettingsHive::CurrentUser, CTransferManager::kSettingsKey, name, value);
    };
    write(m_receive ? "Upload Device Filter" : "Download Device Filter", static_cast<std::uint32_t>(m_filterValue));
    for (int i = 0; i < 5; ++i) write(kColumnKeys[i], static_cast<std::uint32_t>(m_list->columnWidth(i)));
    write(m_receive ? "Upload Flags" : "Download Flags", static_cast<std::uint32_t>(m_flags));
    store->EndBatch();
}

// Goes through the panel types by id, from 1 to the count, and skips those that cannot be read.
// Without a document manager both tables stay empty, so filter 1 matches nothing and Queue treats
// devices as unknown.
void CTransferDialog::BuildDeviceTables()
{
    CQ7DocManager* dm = m_services.docManager;
    if (!dm) return;
    std::int32_t count = 0;
    dm->GetPanelTypeCount(&count);
    for (std::int32_t id = 1; id <= count; ++id) {
        CQ7PPF type;
        if (dm->FindPanelTypeById(id, &type) != S_OK) continue;
        std::vector<std::int32_t> devices;
        if (FAILED(type.GetDeviceIds(&devices))) continue;
        std::vector<CQ7Resolutions> resolutions;
        type.GetResolutions(&resolutions);
        for (std::int32_t device : devices) {
            if (device == 0) continue;
            m_panelDeviceTypes.insert(device);
            for (std::size_t n = 0; n < resolutions.size(); ++n) {
                VARIANT w, h;
                resolutions[n].GetWidth(&w, 0);
                resolutions[n].GetHeight(&h, 0);
                // Keys are "device:n" with n counted from 1 without gaps: device 12 with two
                // resolutions gets "12:1" and "12:2". PassesFilter depends on this, as it stops at
                // the first missing number. A later panel type with the same device overwrites
                // entries of the same number.
                m_resolutions[std::to_string(device) + ":" + std::to_string(n + 1)] = {Number(w), Number(h)};
            }
        }
    }
}

// The order matters: the setting names depend on m_receive, and the filter texts and the list need
// the device tables.
void CTransferDialog::Initialise()
{
    LoadSettings();
    setWindowTitle(m_receive ? QStringLiteral("Receive from Panel")
                             : ToQt(Format("Send to Panel - %s", m_panelName.c_str())));
    BuildDeviceTables();
    m_connection->setText(ToQt("  " + m_manager.GetConnectionName()));
    // Adding the first item would otherwise make it current, and the connected handler would
    // overwrite the filter value just loaded and refresh the list too early.
    m_filter->blockSignals(true);
    m_filter->clear();
    if (!m_receive) {
        if (m_showAll) m_filter->addItem(QStringLiteral("All Devices"), 0);
        m_filter->addItem(QStringLiteral("Panel Devices with like Resolutions"), 1);
        bool compatible = false;
        // One known panel device among the compatible ids is enough for the longer caption.
        for (std::int32_t id : m_compatible) compatible = compatible || m_panelDeviceTypes.count(id) != 0;
        m_filter->addItem(ToQt(compatible ? m_panelTypeTitle + " (or compatible) devices" : m_panelTypeTitle), 2);
        const int index = m_filter->findData(m_filterValue);
        m_filter->setCurrentIndex(index >= 0 ? index : 0);
        // A stored filter that is not offered falls back to the first entry; reading the value
        // back keeps m_filterValue equal to what is shown.
        m_filterValue = m_filter->currentData().toInt();
        const bool several = m_filter->count() > 1;
        m_filterLabel->setVisible(several);
        m_filter->setVisible(several);
    }
    m_filter->blockSignals(false);
    for (int i = 0; i < 5; ++i) m_list->setColumnWidth(i, m_widths[i]);
    if (m_receive) {
        m_first->setText(QStringLiteral("&Normal transfer (panel files only)"));
        m_second->setText(QStringLiteral("F&ull transfer (all files in panel directory)"));
        m_transfer->setText(QStringLiteral("Receive..."));
    } else {
        m_first->setText(QStringLiteral("&Smart transfer (updated panel files only)"));
        m_second->setText(QStringLiteral("&Normal transfer (all panel files)"));
        // The hidden box still gets its check state below, so ReadOptions carries the stored flag
        // along unchanged.
        m_open->hide();
        m_setupPages->setVisible(m_services.setupPageDesigner);
        m_panelLabel->setText(ToQt("Panel:  " + m_panelName));
        m_typeLabel->setText(ToQt("Type:  " + m_panelTypeTitle));
        m_transfer->setText(QStringLiteral("Send"));
    }
    (m_flags & STransferJob::kSmart ? m_first : m_second)->setChecked(true);
    m_clear->setChecked((m_flags & STransferJob::kClearWhenDone) != 0);
    m_open->setChecked((m_flags & STransferJob::kOpenReceived) != 0);
    // Registered before the refresh, which rebuilds the list from the manager, so a device
    // reported in between is not lost or shown twice. The flag prevents a second registration if
    // the dialog is prepared again.
    if (!m_registered) {
        m_manager.AddObserver(this);
        m_registered = true;
    }
    RefreshDeviceList();
}

// Changing the combo box already refreshes through its handler. The value is set again here for
// filters the box does not hold, as when receiving, where it is empty.
void CTransferDialog::SetFilter(int filter)
{
    const int index = m_filter->findData(filter);
    if (index >= 0) m_filter->setCurrentIndex(index);
    m_filterValue = filter;
    RefreshDeviceList();
}

bool CTransferDialog::PassesFilter(const SOnlineDevice& device) const
{
    switch (m_filterValue) {
    case 0: return true;
    case 1:
        // When receiving, the screen size does not matter; a known panel device is enough.
        if (m_receive) return m_panelDeviceTypes.count(device.deviceId) != 0;
        // Tries "id:1", "id:2" and so on until a size matches or a number is missing. For an 800 x
        // 480 panel, a device with 640 x 480 first and 800 x 480 second passes at n = 2. A device
        // without resolutions fails at n = 1.
        for (int n = 1;; ++n) {
            const auto found = m_resolutions.find(std::to_string(device.deviceId) + ":" + std::to_string(n));
            if (found == m_resolutions.end()) return false;
            if (found->second.first == m_width && found->second.second == m_height) return true;
        }
    case 2: return m_compatible.count(device.deviceId) != 0;
    default: return false;
    }
}

// Returns a row that belongs to no list yet; the caller must insert it to give it an owner. The
// texts are a snapshot, so Queue looks the device up again by the key stored here.
QTreeWidgetItem* CTransferDialog::MakeRow(const SOnlineDevice& device) const
{
    auto* row = new QTreeWidgetItem;
    row->setText(0, QString::number(device.system));
    row->setText(1, QString::number(device.device));
    const QString name = Shown(device.name);
    const bool standby = (device.stateFlags & STransferJob::kStandByState) != 0;
    row->setText(2, standby ? name + QStringLiteral("  [*STANDBY MODE*]") : name);
    if (standby) row->setIcon(2, style()->standardIcon(QStyle::SP_MediaPause));
    row->setText(3, Shown(device.version));
    row->setText(4, Shown(device.manufacturer));
    row->setData(0, kDeviceRole, QVariant::fromValue<qulonglong>(Key(device)));
    return row;
}

// Clearing deletes the old rows and with them the selection, so the first row is selected
// afterwards. Painting is suspended and the rows are added in one call to avoid a redraw per
// device.
void CTransferDialog::RefreshDeviceList()
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    for (const SOnlineDevice* device : m_manager.GetOnlineDevices())
        if (PassesFilter(*device)) rows.append(MakeRow(*device));
    m_list->addTopLevelItems(rows);
    m_list->setUpdatesEnabled(true);
    if (m_list->topLevelItemCount() > 0) m_list->topLevelItem(0)->setSelected(true);
    UpdateButtons();
}

void CTransferDialog::UpdateButtons()
{
    const bool selected = m_list->selectionModel() && m_list->selectionModel()->hasSelection();
    m_transfer->setEnabled(selected);
    m_setupPages->setEnabled(selected);
}

// The first radio button sets kSmart in both directions, although its label is "Smart" when
// sending and "Normal" when receiving. Compression is set without a choice.
std::int32_t CTransferDialog::ReadOptions() const
{
    std::int32_t flags = STransferJob::kCompress;
    if (m_first->isChecked()) flags |= STransferJob::kSmart;
    if (m_clear->isChecked()) flags |= STransferJob::kClearWhenDone;
    if (m_open->isChecked()) flags |= STransferJob::kOpenReceived;
    return flags;
}

// Drops each 'v' and turns dots into spaces: "v2.05.14" becomes " 2 05 14" apart from the leading
// space and yields 2, 5 and 14. Three numbers are required, so "2.5" fails; text after the third
// is ignored. The outputs may be null and are left alone on failure.
bool CTransferDialog::ParseFirmwareVersion(const std::string& version, int* major, int* minor, int* build)
{
    std::string text;
    for (char c : version) {
        if (c == 'v') continue;
        text += c == '.' ? ' ' : c;
    }
    int a = 0, b = 0, c = 0;
    if (std::sscanf(text.c_str(), "%d %d %d", &a, &b, &c) != 3) return false;
    if (major) *major = a;
    if (minor) *minor = b;
    if (build) *build = c;
    return true;
}

// Returns the refusal to show, or an empty string if the device may be sent to. Parsing uses the
// full version text, while the message uses the cleaned, shortened one. Messages name the address
// as device:system, the reverse of the list columns.
std::string CTransferDialog::CheckFirmware(const SOnlineDevice& device) const
{
    int major = 0, minor = 0, build = 0;
    const std::string name = FromQt(Shown(device.name));
    const std::string version = FromQt(Shown(device.version));
    if (!ParseFirmwareVersion(device.version, &major, &minor, &build))
        return Format("Unable to determine the firmware version of device [%d:%d] %s; %s was reported, but is "
                      "invalid.\n\nThe transfer cannot be performed.",
                      device.device, device.system, name.c_str(), version.c_str());
    // The minor number counts only when the majors are equal, and the build is ignored. With a
    // minimum of 2.10, version 2.09.50 is refused and 3.00.01 passes.
    if (major < m_minimumMajor || (major == m_minimumMajor && minor < m_minimumMinor))
        return Format("The firmware version of device [%d:%d] %s, %s,\n\nis older than the minimum required version: "
                      "v%d.%02d.xx.\n\nThe transfer cannot be performed.\n\nPlease visit the ORV Corp. web site for "
                      "a firmware update.",
                      device.device, device.system, name.c_str(), version.c_str(), m_minimumMajor, m_minimumMinor);
    return {};
}

void CTransferDialog::OnTransfer()
{
    // Kept in the member as well as the job, because SaveSettings writes it when Queue closes the
    // dialog.
    m_flags = ReadOptions();
    STransferJob job;
    job.kind = m_receive ? STransferJob::kReceiveProject : STransferJob::kSendProject;
    job.panelId = m_panelId;
    job.flags = m_flags;
    job.status = STransferJob::kPending;
    Queue(job, false);
}

void CTransferDialog::OnSendAsSetupPages()
{
    if (m_receive) return;
    m_flags = ReadOptions();
    STransferJob job;
    job.kind = STransferJob::kSendSetupPages;
    job.panelId = m_panelId;
    job.width = m_width;
    job.height = m_height;
    job.flags = m_flags;
    // Asked before Queue generates files, so declining leaves nothing to remove and the dialog
    // stays open.
    if (Ask(m_services.prompt,
            "You have chosen to replace the Setup Pages on the selected panels with the current project.\n\nAny "
            "sounds and non-stock fonts used will not be sent.\n\nContinue with the transfer?",
            MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    Queue(job, true);
}

// Turns the template into one job per selected device in two passes: first the questions and
// checks, then the queueing. No transfer is therefore queued while the user is still answering for
// another device.
void CTransferDialog::Queue(STransferJob job, bool setupPages)
{
    std::string folder;
    if (!m_receive) {
        folder = CTransferManager::MakeTransferFolderName();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The files are generated once and shared by the jobs of this run. An empty folder name
        // counts as a failure.
        const HRESULT made = folder.empty() ? E_FAIL : m_manager.GenerateTransferFiles(m_panelId, folder);
        QApplication::restoreOverrideCursor();
        if (made != S_OK) {
            // Generation may have stopped halfway, so the folder is removed with whatever it
            // holds.
            if (!folder.empty()) m_manager.DeleteTransferFolder(folder);
            Ask(m_services.prompt, "Error creating temporary files for transfer.", MB_OK | MB_ICONERROR);
            return;
        }
        job.name = m_panelName;
        job.path = folder;
    }
    std::vector<STransferJob> jobs;
    bool skipped = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (!row->isSelected()) continue;
        const auto key = static_cast<std::uint32_t>(row->data(0, kDeviceRole).toULongLong());
        const SOnlineDevice* device = nullptr;
        for (const SOnlineDevice* d : m_manager.GetOnlineDevices())
            if (Key(*d) == key) device = d;
        // The device may have gone since its row was made. Like the other skips below, this keeps
        // the dialog open at the end.
        if (!device) {
            skipped = true;
            continue;
        }
        STransferJob entry = job;
        entry.device = device->device;
        entry.system = device->system;
        entry.deviceId = device->deviceId;
        entry.deviceName = device->name;
        entry.manufacturerId = device->manufacturerId;
        entry.manufacturer = device->manufacturer;
        entry.version = device->version;
        entry.stateFlags = device->stateFlags;
        entry.deviceState = device->stateFlags;
        const std::string name = FromQt(Shown(device->name));
        // Devices outside the panel tables need the user's consent. The firmware check applies to
        // known devices, and only when sending.
        if (m_panelDeviceTypes.count(device->deviceId) == 0) {
            const char* question =
                setupPages ? "Device [%d:%d] %s is not a known Q8 device -- unpredictable results may occur.\n\n"
                             "Continue with the transfer?"
                           : "Device [%d:%d] %s is not a known Q8 device.\n\nUnpredictable results may occur.\n\n"
                             "Continue with the transfer?";
            if (Ask(m_services.prompt, Format(question, device->device, device->system, name.c_str()),
                    MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
                skipped = true;
                continue;
            }
        } else if (!m_receive) {
            const std::string refusal = CheckFirmware(*device);
            if (!refusal.empty()) {
                Ask(m_services.prompt, refusal, MB_OK | MB_ICONWARNING);
                skipped = true;
                continue;
            }
        }
        if (m_receive) {
            const std::string caption = Format("Receive from [%d:%d] %s as...", device->device, device->system,
                                               name.c_str());
            // Each device gets its own target file. A cancelled choice, or no chooser at all,
            // gives an empty path and skips the device.
            const std::string path = m_services.chooseReceiveFile ? m_services.chooseReceiveFile(caption) : "";
            if (path.empty()) {
                skipped = true;
                continue;
            }
            entry.name = path;
            entry.path = path;
        }
        jobs.push_back(entry);
    }
    int queued = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        // An id of 0 means the job was not queued. The remaining jobs are still tried if the user
        // agrees.
        if (m_manager.AddTransfer(jobs[i]) != 0) {
            ++queued;
            continue;
        }
        const std::string name = FromQt(Shown(jobs[i].deviceName));
        const std::string text = Format("An error occurred queueing the transfer for device [%d:%d] %s",
                                        jobs[i].device, jobs[i].system, name.c_str());
        // After the last job there is nothing left to continue with, so the message offers only
        // OK.
        if (i + 1 == jobs.size()) {
            Ask(m_services.prompt, text, MB_OK | MB_ICONERROR);
            break;
        }
        if (Ask(m_services.prompt, text + (setupPages ? "\n\n" : "\n") + "Continue with remaining transfers?",
                MB_OKCANCEL | MB_ICONERROR) != IDOK)
            break;
    }
    // Queued jobs still need the folder they name in their path, so it is deleted here only if
    // none was queued.
    if (!m_receive && queued == 0) m_manager.DeleteTransferFolder(folder);
    // With a skipped device the dialog stays open for another try, even if others were queued: of
    // two selected devices with one declined, one job is queued and the window remains.
    if (!skipped) {
        SaveSettings();
        accept();
    }
}

// Cancelling also keeps the options, filter and column widths for next time.
void CTransferDialog::reject()
{
    m_flags = ReadOptions();
    SaveSettings();
    QDialog::reject();
}

// Without a connection there is nothing to transfer to. The base class is called directly, so this
// closes the dialog without saving settings.
void CTransferDialog::OnConnectionLost(std::int32_t) { QDialog::reject(); }

void CTransferDialog::OnDisconnected(std::int32_t) { QDialog::reject(); }

void CTransferDialog::OnDeviceOnline(std::int32_t, const SOnlineDevice& device)
{
    // The row list must match the filter that RefreshDeviceList would apply.
    if (!PassesFilter(device)) return;
    // Before the first row with a greater address; devices mostly arrive
    // in order, so the search starts from the end.
    int at = m_list->topLevelItemCount();
    while (at > 0 && m_list->topLevelItem(at - 1)->data(0, kDeviceRole).toULongLong() > Key(device)) --at;
    // With keys 0x10001 and 0x10003 listed, 0x10002 goes in at index 1. The selection is left as
    // it is.
    m_list->insertTopLevelItem(at, MakeRow(device));
    UpdateButtons();
}

void CTransferDialog::OnDeviceOffline(std::int32_t, const SOnlineDevice& device)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, kDeviceRole).toULongLong() == Key(device)) {
            // takeTopLevelItem hands the row over to the caller, so it has to be deleted here. The
            // loop must end after that, as the indexes have shifted.
            delete m_list->takeTopLevelItem(i);
            break;
        }
    UpdateButtons();
}
