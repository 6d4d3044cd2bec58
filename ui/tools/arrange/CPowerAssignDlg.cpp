/*
 * Builds the controls, restores their stored state, and turns them into the option bits, code type
 * and start values of one CPowerAssignCmd. Clicks reach EnableOptions and UpdateBeginAt, which
 * keep the enabled state in step with the chosen action. The Assign button goes through OnOK,
 * which runs the command only if ValidateStart accepts the start values. The panel is looked up
 * again from the view controller's selection whenever a check needs it, so nothing about the panel
 * is kept between calls. Closing writes the controls and the window's frame back through
 * PersistSettings before the owner is called.
 */
#include "ui/tools/arrange/CPowerAssignDlg.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/viewctl/CTargID.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/arrange/CPowerAssignCmd.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Both numbers go to snprintf even when the text has a single %d; a surplus argument is ignored,
// so one-number messages pass 0 as the second. Text beyond 511 characters is cut off.
std::string Format(const char* format, std::int32_t a, std::int32_t b)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

CPowerAssignDlg::CPowerAssignDlg(const Services& services, QWidget* parent) : QDialog(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("Power Assign"));
    setObjectName(QStringLiteral("PowerAssignDlg"));
    setWindowFlag(Qt::Tool);
    setModal(false);
    auto* action = new QGroupBox(QStringLiteral("Function code action"), this);
    m_clear = new QRadioButton(QStringLiteral("&Clear"), action);
    m_assign = new QRadioButton(QStringLiteral("Ass&ign"), action);
    auto* a = new QHBoxLayout(action);
    a->addWidget(m_clear);
    a->addWidget(m_assign);
    auto* type = new QGroupBox(QStringLiteral("Function code type"), this);
    m_channel = new QRadioButton(QStringLiteral("C&hannel"), type);
    m_address = new QRadioButton(QStringLiteral("A&ddress"), type);
    m_level = new QRadioButton(QStringLiteral("&Level"), type);
    auto* t = new QHBoxLayout(type);
    t->addWidget(m_channel);
    t->addWidget(m_address);
    t->addWidget(m_level);
    auto* options = new QGroupBox(QStringLiteral("Function code assignment options"), this);
    m_beginAt = new QCheckBox(QStringLiteral("&Begin assignment at:"), options);
    m_port = new QSpinBox(options);
    // The spin boxes accept the full 16 bits that each value gets in the stored start value. The
    // narrower limits are applied in ValidateStart, which answers with a message instead of
    // silently clamping what was typed.
    m_port->setRange(0, 65535);
    m_code = new QSpinBox(options);
    m_code->setRange(0, 65535);
    m_contiguous = new QCheckBox(QStringLiteral("&Ensure contiguous code assignment"), options);
    m_reuse = new QCheckBox(QStringLiteral("&Reuse previously assigned codes"), options);
    auto* o = new QGridLayout(options);
    o->addWidget(m_beginAt, 0, 0, 1, 4);
    auto* portLabel = new QLabel(QStringLiteral("&Port:"), options);
    portLabel->setBuddy(m_port);
    auto* codeLabel = new QLabel(QStringLiteral("&Function code:"), options);
    codeLabel->setBuddy(m_code);
    o->addWidget(portLabel, 1, 0);
    o->addWidget(m_port, 1, 1);
    o->addWidget(codeLabel, 1, 2);
    o->addWidget(m_code, 1, 3);
    o->addWidget(m_contiguous, 2, 0, 1, 4);
    o->addWidget(m_reuse, 3, 0, 1, 4);
    auto* mode = new QGroupBox(QStringLiteral("Code Assignments"), this);
    m_split = new QRadioButton(QStringLiteral("&Split across Port ID's"), mode);
    m_wrap = new QRadioButton(QStringLiteral("&Wrap within Port ID"), mode);
    auto* m = new QHBoxLayout(mode);
    m->addWidget(m_split);
    m->addWidget(m_wrap);
    m_ok = new QPushButton(QStringLiteral("&Assign"), this);
    m_ok->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(action), static_cast<QWidget*>(type), static_cast<QWidget*>(options),
                       static_cast<QWidget*>(mode)})
        layout->addWidget(w);
    layout->addLayout(buttons);
    // The three code types are exclusive.
    auto* types = new QButtonGroup(this);
    types->addButton(m_channel);
    types->addButton(m_address);
    types->addButton(m_level);

    // These connections use clicked, which setChecked does not emit. Code that changes a button
    // itself, as the constructor and PersistSettings do, must call EnableOptions or UpdateBeginAt
    // afterwards.
    connect(m_clear, &QRadioButton::clicked, this, [this] { EnableOptions(true); });
    connect(m_assign, &QRadioButton::clicked, this, [this] { EnableOptions(false); });
    connect(m_beginAt, &QCheckBox::clicked, this, [this] { UpdateBeginAt(false); });
    connect(m_ok, &QPushButton::clicked, this, [this] { (void)OnOK(); });
    connect(close, &QPushButton::clicked, this, &CPowerAssignDlg::reject);

    // The defaults are set before the stored settings are read, because PersistSettings returns
    // early without a store or a stored "Settings" value and then leaves them standing.
    m_clear->setChecked(true);
    m_split->setChecked(true);
    PersistSettings(false);
    // Runs after the restore, so a stored Clear action also unticks and disables the numbering
    // options that were just read back.
    EnableOptions(m_clear->isChecked());
    UpdateBeginAt(true);
}

void CPowerAssignDlg::Warn(const std::string& text) const
{
    // Without a prompt the text is dropped, but the callers still return their refusal.
    if (m_services.prompt) m_services.prompt->ShowMessage(text, MB_ICONWARNING);
}

// Returns 0 when the setup port cannot be found out: no services, no panel in the selection, a
// failed read or a value that is no integer. Callers compare with ports from 1 up, so 0 matches
// none of them.
std::int32_t CPowerAssignDlg::SetupPort() const
{
    if (!m_services.docManager || !m_services.viewController) return 0;
    const std::int32_t panelId = m_services.viewController->GetSelectionPanel().PanelID();
    VARIANT v;
    std::int64_t n = 0;
    if (panelId <= 0 || m_services.docManager->GetProperty(kPropPanelSetupPort, &v, panelId, 0, 0, 0, -1, 0) != S_OK ||
        !v.GetInteger(n))
        return 0;
    return static_cast<std::int32_t>(n);
}

void CPowerAssignDlg::EnableOptions(bool clear)
{
    for (QCheckBox* box : {m_beginAt, m_contiguous, m_reuse}) {
        // Clearing unticks the options as well as disabling them; switching back to Assign enables
        // them but does not bring the old ticks back.
        if (clear) box->setChecked(false);
        box->setEnabled(!clear);
    }
    m_split->setEnabled(!clear);
    m_wrap->setEnabled(!clear);
    // The port and code boxes depend on the begin-at tick, which may just have been removed, so
    // they are brought into line here.
    UpdateBeginAt(false);
}

void CPowerAssignDlg::UpdateBeginAt(bool initial)
{
    (void)initial;
    const bool on = m_beginAt->isChecked();
    m_port->setEnabled(on);
    m_code->setEnabled(on);
    if (!on) return;
    const std::int32_t setup = SetupPort();
    // A start port equal to the panel's setup port would be refused by ValidateStart, so it is
    // moved one up: with setup port 1, a port of 1 becomes 2. Other port values are left as they
    // are.
    if (setup > 0 && m_port->value() == setup) m_port->setValue(setup + 1);
    if (m_assign->isChecked() && m_code->value() == 0) m_code->setValue(1);
}

// Looks the code up in the reserved set of the panel's type; kind is 0 for channel, 1 for address
// and anything else for level. Every failed step on the way counts as "not reserved", so a panel
// whose type cannot be read does not block the assignment. The type name is handed out for the
// message once the lookup itself has worked.
bool CPowerAssignDlg::IsStartCodeReserved(std::int32_t kind, std::int32_t port, std::int32_t code,
                                          std::string* panelType) const
{
    if (!m_services.docManager || !m_services.viewController) return false;
    const std::int32_t panelId = m_services.viewController->GetSelectionPanel().PanelID();
    if (panelId <= 0) return false;
    std::int16_t check = 0;
    CQ7DocManager& dm = *m_services.docManager;
    const HRESULT read = kind == 0   ? dm.GetCheckReservedChannels(panelId, &check)
                         : kind == 1 ? dm.GetCheckReservedAddresses(panelId, &check)
                                     : dm.GetCheckReservedLevels(panelId, &check);
    // The document can have this check switched off for each kind of code; a zero flag ends the
    // search before the panel type is read.
    if (read != S_OK || check == 0) return false;
    VARIANT name;
    if (m_services.docManager->GetProperty(kPropPanelPanelType, &name, panelId, 0, 0, 0, -1, 0) != S_OK ||
        name.vt() != VT_BSTR || name.bstrVal().empty())
        return false;
    std::string typeName = name.bstrVal();
    CQ7PPF record;
    if (m_services.docManager->FindPanelType(&typeName, &record, VARIANT_FALSE) != S_OK) return false;
    CQ7ReservedCodeSet set;
    const HRESULT got = kind == 0   ? record.GetReservedChannelSet(&set, VARIANT_TRUE)
                        : kind == 1 ? record.GetReservedAddressSet(&set, VARIANT_TRUE)
                                    : record.GetReservedLevelSet(&set, VARIANT_TRUE);
    VARIANT_BOOL reserved = VARIANT_FALSE;
    if (FAILED(got) || set.IsCodeReserved(port, code, &reserved) != S_OK) return false;
    *panelType = typeName;
    return reserved == VARIANT_TRUE;
}

// Checks the code and the port one after the other without stopping at the first refusal, so a
// wrong code and a wrong port give two messages in one go. Without the begin-at tick the start
// values do not count and nothing is checked.
bool CPowerAssignDlg::ValidateStart()
{
    if (!m_beginAt->isChecked()) return true;
    bool ok = true;
    const std::int32_t port = m_port->value(), code = m_code->value();
    const bool level = m_level->isChecked();
    // The limit depends on the code type: 700 passes as a channel or address code (up to 4000) but
    // is refused as a level (up to 600).
    const std::int32_t max = level ? kMaxLevel : kMaxCode;
    if (code < 1 || code > max) {
        Warn(Format(level ? "The valid range for level code values is from %d to %d.\n\nPlease adjust your value "
                            "accordingly."
                          : "The valid range for channel and address code values is from %d to %d.\n\nPlease adjust "
                            "your value accordingly.",
                    1, max));
        ok = false;
    } else if (m_reuse->isChecked()) {
        // Reserved codes are looked up only with the reuse option on, and only for a code that is
        // already within its range.
        std::string type;
        const std::int32_t kind = level ? 2 : m_channel->isChecked() ? 0 : 1;
        if (IsStartCodeReserved(kind, port, code, &type)) {
            char text[512];
            std::snprintf(text, sizeof text,
                          "Code %d is reserved on Port %d for device type %s.\n\nTo continue, select a non-reserved "
                          "function code for the starting point. ",
                          code, port, type.c_str());
            Warn(text);
            ok = false;
        }
    }
    if (port < 1 || port > kMaxPort) {
        Warn(Format("The valid range for port values is from %d to %d.\n\nPlease adjust your value accordingly.", 1,
                    kMaxPort));
        ok = false;
    } else if (port == SetupPort()) {
        Warn(Format("Target Port ID %d is the setup port for this panel.", port, 0));
        ok = false;
    } else if (m_assign->isChecked() && code == 0) {
        Warn(Format("Function code value %d is invalid. ", code, 0));
        ok = false;
    }
    return ok;
}

// The window stays open whatever the outcome. A refusal by ValidateStart returns before the
// button, the cursor or the selection is touched.
bool CPowerAssignDlg::OnOK()
{
    if (!ValidateStart()) return false;
    // The button stays disabled while the command runs, so the same request cannot be started
    // again from it before this one has finished.
    m_ok->setEnabled(false);
    std::uint32_t options = 0;
    if (m_assign->isChecked()) {
        // Only Assign collects option bits; for Clear the options stay 0. The port and code are
        // passed in both cases, and the kBeginAt bit tells whether the begin-at box was ticked.
        options = CPowerAssignCmd::kAssign;
        if (m_contiguous->isChecked()) options |= CPowerAssignCmd::kContiguous;
        if (m_reuse->isChecked()) options |= CPowerAssignCmd::kReuse;
        if (m_beginAt->isChecked()) options |= CPowerAssignCmd::kBeginAt;
        options |= m_wrap->isChecked() ? CPowerAssignCmd::kWrap : CPowerAssignCmd::kSplit;
    }
    const std::uint32_t types = m_channel->isChecked()   ? CPowerAssignCmd::kChannel
                                : m_address->isChecked() ? CPowerAssignCmd::kAddress
                                : m_level->isChecked()   ? CPowerAssignCmd::kLevel
                                                         : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CPowerAssignCmd command(m_services.viewController, options, types, m_port->value(), m_code->value());
    const std::int32_t result = command.Execute();
    QApplication::restoreOverrideCursor();
    // Any result other than 0 is a failure; the command itself supplies the text for its result
    // code.
    if (result != 0) Warn("Power Assign command failed.\n\n " + command.GetResultText(result));
    m_ok->setEnabled(true);
    return result == 0;
}

void CPowerAssignDlg::PersistSettings(bool save)
{
    CSettingsStore* store = m_services.settings;
    if (!store) return;
    const std::string& key = m_services.settingsKey;
    const QWidget* parent = parentWidget();
    const QRect bounds = parent ? parent->frameGeometry() : QRect();
    if (save) {
        // The stored bits are written as literals, apart from the command's constants, and the
        // reading half below must use the same ones. Assign with a start value and split codes,
        // for example, is stored as 0x01 | 0x20 | 0x10 = 0x31.
        std::uint32_t options = 0;
        if (m_assign->isChecked()) options |= 0x01;
        if (m_beginAt->isChecked()) options |= 0x20;
        if (m_contiguous->isChecked()) options |= 0x02;
        if (m_reuse->isChecked()) options |= 0x08;
        options |= m_wrap->isChecked() ? 0x04 : 0x10;
        const std::uint32_t types = m_channel->isChecked() ? 1 : m_address->isChecked() ? 2 : m_level->isChecked() ? 4 : 0;
        // Code in the high half, port in the low half: code 10 on port 2 is stored as 0x000A0002.
        const std::uint32_t start = (static_cast<std::uint32_t>(m_code->value() & 0xFFFF) << 16) |
                                    static_cast<std::uint32_t>(m_port->value() & 0xFFFF);
        QRect r = frameGeometry();
        // The frame is first moved to non-negative coordinates and then, if needed, up and left
        // until it ends inside the parent's frame. These moves keep its size: a right edge at 1300
        // against a parent ending at 1200 shifts the window 100 to the left.
        r.moveTopLeft(QPoint(std::max(0, r.left()), std::max(0, r.top())));
        if (!bounds.isNull()) {
            if (r.bottom() > bounds.bottom()) r.moveBottom(bounds.bottom());
            if (r.right() > bounds.right()) r.moveRight(bounds.right());
        }
        // Each corner is packed as x in the high half and y in the low half; only the low 16 bits
        // of each survive.
        const auto pack = [](int hi, int lo) {
            return (static_cast<std::uint32_t>(hi & 0xFFFF) << 16) | static_cast<std::uint32_t>(lo & 0xFFFF);
        };
        (void)store->SetDword(SettingsHive::CurrentUser, key, "Settings", options);
        (void)store->SetDword(SettingsHive::CurrentUser, key, "Code Types", types);
        (void)store->SetDword(SettingsHive::CurrentUser, key, "Start", start);
        (void)store->SetDword(SettingsHive::CurrentUser, key, "TopLeft", pack(r.left(), r.top()));
        (void)store->SetDword(SettingsHive::CurrentUser, key, "BottomRight", pack(r.right(), r.bottom()));
        return;
    }
    std::uint32_t options = 0, types = 0, start = 0, topLeft = 0, bottomRight = 0;
    const bool known = store->GetDword(SettingsHive::CurrentUser, key, "Settings", &options) == S_OK;
    (void)store->GetDword(SettingsHive::CurrentUser, key, "Code Types", &types);
    // A first use without settings starts on Channel, as a missing code
    // type reads everywhere else; no code type would assign nothing.
    QRadioButton* type = (types & 1) ? m_channel : (types & 2) ? m_address : (types & 4) ? m_level : m_channel;
    // The type has to be set before the start value is read, since the upper limit for the code
    // below depends on it. If several type bits are stored, channel wins over address and address
    // over level.
    type->setChecked(true);
    if (!known) return;
    (options & 0x01 ? m_assign : m_clear)->setChecked(true);
    m_beginAt->setChecked((options & 0x20) != 0);
    m_contiguous->setChecked((options & 0x02) != 0);
    m_reuse->setChecked((options & 0x08) != 0);
    (options & 0x04 ? m_wrap : m_split)->setChecked(true);
    if (store->GetDword(SettingsHive::CurrentUser, key, "Start", &start) == S_OK) {
        const std::int32_t port = static_cast<std::int32_t>(start & 0xFFFF);
        const std::int32_t code = static_cast<std::int32_t>(start >> 16);
        const std::int32_t max = m_level->isChecked() ? kMaxLevel : kMaxCode;
        // A stored value outside its range falls back to 1: code 700 survives for Channel but
        // becomes 1 for Level.
        m_port->setValue(port >= 1 && port <= kMaxPort ? port : 1);
        m_code->setValue(code >= 1 && code <= max ? code : 1);
    }
    if (store->GetDword(SettingsHive::CurrentUser, key, "TopLeft", &topLeft) == S_OK &&
        store->GetDword(SettingsHive::CurrentUser, key, "BottomRight", &bottomRight) == S_OK) {
        // The cast to 16 signed bits brings negative coordinates back: 0xFFF6 reads as -10, not
        // 65526.
        const int left = static_cast<std::int16_t>(topLeft >> 16), top = static_cast<std::int16_t>(topLeft & 0xFFFF);
        const int right = static_cast<std::int16_t>(bottomRight >> 16),
                  bottom = static_cast<std::int16_t>(bottomRight & 0xFFFF);
        // QRect's right and bottom are the last pixels inside the rectangle, on saving as well as
        // here, so building it from the two corners gives exactly the saved size.
        const QRect r(QPoint(left, top), QPoint(right, bottom));
        // The rectangle is the frame's, as saved: the frame goes back to its
        // corner (a move places the frame of a window), and the window takes
        // the frame's size less the frame once it is shown, when the frame
        // is known. Setting it as the inner geometry would shift the window
        // by its frame and grow it by the frame on every opening.
        if (left != 0 && top != 0 && right != 0 && bottom != 0 && (bounds.isNull() || bounds.contains(r))) {
            move(r.topLeft());
            m_savedFrameSize = r.size();
        }
    }
}

void CPowerAssignDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_savedFrameSize.isValid()) return;
    // The frame's own share is measured now that the window is shown. With a saved size of 400 x
    // 300 and a frame taking 8 x 30, the inner window becomes 392 x 270.
    const QSize frame = frameGeometry().size() - size();
    resize(m_savedFrameSize - frame);
    // Clearing the size makes this a one-time step; later showings keep whatever size the user has
    // given the window.
    m_savedFrameSize = QSize();
}

// QDialog also sends Escape and the window's close button here, so those ways of closing save the
// settings too.
void CPowerAssignDlg::reject()
{
    PersistSettings(true);
    hide();
    // Must stay the last statement: the owner may destroy the dialog in this call, so no member
    // may be used after it.
    if (m_services.closed) m_services.closed();
}
