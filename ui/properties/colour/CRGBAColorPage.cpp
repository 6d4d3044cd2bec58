/*
 * Keeps a picker, a brightness bar, an opacity bar, seven number fields and a hex field showing
 * one colour, whichever of them the user changes. The handlers take the changed control's value
 * into m_values, work out the related numbers, and write the result to the other controls and to
 * the dialog's swatch, from which the dialog later stores its result. m_updating is raised during
 * those writes, because they set off the same change signals as the user's input. A colour set
 * before the page is initialised waits in m_pendingColor until OnInitDialog.
 */
#include "ui/properties/colour/CRGBAColorPage.h"

#include "model/core/CUserPrompt.h"
#include "ui/properties/colour/CAlphaColorPickerCtrl.h"
#include "ui/properties/colour/CColorSpace.h"
#include "ui/properties/colour/CGrabColorButton.h"
#include "ui/properties/colour/CQ8ColorDialog.h"
#include "ui/properties/colour/CRGBAHexEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <optional>

namespace Ravlin5 {

namespace {

constexpr const char* kLabels[CRGBAColorPage::kFieldCount] = {"Hue:", "Sat:", "Brght:", "Red:", "Green:", "Blue:",
                                                               "Opacity:"};

// A field's integer as the dialog data exchange reads it: blanks around an
// optional sign and decimal digits; nothing else, and nothing that does not
// fit an int.
std::optional<int> ReadInteger(const QString& text)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty() || s.size() > 16) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number. " 42 " gives 42, while "12a" and an empty field give nothing.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// setText moves the cursor to the end even when the text is the same, which would disturb someone
// typing in the middle of a field. The test also ends the round trip between a field and its spin.
void SetTextIfDifferent(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text) edit->setText(text);
}

// The hex digit pair at a position, as far as its characters are hex digits.
int HexPair(const QString& text, int at)
{
    int value = 0;
    for (int i = at; i < at + 2 && i < text.size(); ++i) {
        const int digit = QString(text.at(i)).toInt(nullptr, 16);
        const char16_t u = text.at(i).unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        // Stops at the first other character and keeps what came before: "1F" gives 31, "7G" gives
        // 7, and a position past the end gives 0.
        if (!hex) break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

CRGBAColorPage::CRGBAColorPage(CQ8ColorDialog* dialog) : CRVLPropertyPage(dialog), m_dialog(dialog)
{
    m_hex = dialog->HasOpacity() ? QStringLiteral("000000ff") : QStringLiteral("000000");
    m_picker = new CAlphaColorPickerCtrl(this);
    m_picker->setObjectName(QStringLiteral("Color"));
    m_picker->setMinimumSize(200, 160);
    m_brightness = new CAlphaColorPickerCtrl(this);
    m_brightness->setObjectName(QStringLiteral("Bright"));
    m_brightness->setFixedWidth(28);
    m_opacityBar = new CAlphaColorPickerCtrl(this);
    m_opacityBar->setObjectName(QStringLiteral("Opacity"));
    m_opacityBar->setFixedHeight(32);
    m_grab = new CGrabColorButton(this);
    m_grab->setObjectName(QStringLiteral("Grab"));
    m_hexEdit = new CRGBAHexEdit(this);
    m_hexEdit->setObjectName(QStringLiteral("Hex"));

    auto* fields = new QGridLayout;
    for (int f = 0; f < kFieldCount; ++f) {
        auto* label = new QLabel(QString::fromLatin1(kLabels[f]), this);
        auto* edit = new QLineEdit(this);
        // The object name is the label without its colon, such as "Hue".
        edit->setObjectName(QString::fromLatin1(kLabels[f]).chopped(1));
        edit->setFixedWidth(44);
        auto* spin = new QSpinBox(this);
        spin->setRange(0, 255);
        spin->setFixedWidth(18);
        spin->setFocusPolicy(Qt::NoFocus);
        label->setBuddy(edit);
        m_fields[f] = edit;
        m_spins[f] = spin;
        // Hue, saturation and brightness fill rows 0 to 2 on the left, red, green and blue the
        // same rows on the right. Opacity takes row 3 on the left, beside the hex field.
        const int row = f < 3 ? f : f < 6 ? f - 3 : 3;
        const int column = f < 3 || f == kOpacity ? 0 : 3;
        fields->addWidget(label, row, column);
        fields->addWidget(edit, row, column + 1);
        fields->addWidget(spin, row, column + 2);
        if (f == kOpacity) m_opacityLabel = label;
        const Field field = static_cast<Field>(f);
        // The spin writes its value into its field; the field moves the spin.
        connect(spin, &QSpinBox::valueChanged, this, [edit](int v) { SetTextIfDifferent(edit, QString::number(v)); });
        connect(edit, &QLineEdit::textChanged, this, [this, spin, field](const QString& text) {
            // Numbers outside 0..255 leave the spin where it is; OnFieldChanged deals with them.
            // The blocker keeps the spin from writing its number back into the field, which for
            // text like "007" would start a second change inside this one.
            if (const std::optional<int> v = ReadInteger(text); v && *v >= 0 && *v <= 255) {
                const QSignalBlocker quiet(spin);
                spin->setValue(*v);
            }
            OnFieldChanged(field);
        });
    }
    auto* hexLabel = new QLabel(QStringLiteral("Hex:"), this);
    hexLabel->setBuddy(m_hexEdit);
    fields->addWidget(hexLabel, 3, 3);
    fields->addWidget(m_hexEdit, 3, 4, 1, 2);
    fields->addWidget(m_grab, 4, 0);

    auto* field = new QHBoxLayout;
    field->addWidget(m_picker, 1);
    field->addWidget(m_brightness);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Color"), this));
    layout->addLayout(field, 1);
    layout->addWidget(new QLabel(QStringLiteral("Opacity"), this));
    layout->addWidget(m_opacityBar);
    layout->addLayout(fields);

    connect(m_picker, &CColorPickerCtrl::colorChanged, this, [this] { OnPickerChanged(); });
    connect(m_brightness, &CColorPickerCtrl::colorChanged, this, [this] { OnBrightnessChanged(); });
    connect(m_opacityBar, &CColorPickerCtrl::colorChanged, this, [this] { OnOpacityBarChanged(); });
    connect(m_hexEdit, &QLineEdit::textChanged, this, [this] { OnHexChanged(); });
    connect(m_grab, &QPushButton::clicked, this, [this](bool checked) { OnGrabClicked(checked); });
    // However the grab ends, the cursor comes back.
    connect(m_grab, &QPushButton::toggled, this, [this](bool checked) {
        if (!checked) m_dialog->unsetCursor();
    });
    // A grabbed colour goes the same way as one set by the dialog, so all the controls follow it.
    connect(m_grab, &CGrabColorButton::colorGrabbed, this, [this](std::uint32_t argb) { SetColor(argb); });
    connect(m_grab, &CGrabColorButton::grabConfirmed, this, [this] { m_dialog->OnOK(); });
}

void CRGBAColorPage::OnInitDialog()
{
    m_picker->SetType(CColorPickerCtrl::PICKER);
    m_brightness->SetType(CColorPickerCtrl::LUMINANCE);
    m_brightness->SetLuminanceBarWidth(14);
    m_opacityBar->SetType(CColorPickerCtrl::OPACITY);
    m_opacityBar->SetOpacityBarHeight(14);
    const bool opacity = m_dialog->HasOpacity();
    m_opacityBar->setEnabled(opacity);
    m_fields[kOpacity]->setEnabled(opacity);
    m_spins[kOpacity]->setEnabled(opacity);
    m_opacityLabel->setEnabled(opacity);
    m_hexEdit->SetAlphaMode(opacity);
    // Gives the fields their numbers even when no colour is waiting; a waiting one then replaces
    // them.
    ShowFields();
    if (m_pending) {
        m_pending = false;
        SetColor(m_pendingColor);
    }
}

void CRGBAColorPage::OnSetActive()
{
    // The dialog stores its result before it switches pages, so this picks up the colour chosen on
    // the page just left.
    SetColor(m_dialog->GetColorValue());
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) {
        swatch->SetRGB(CurrentRgb());
        swatch->SetOpacity(std::clamp(m_values[kOpacity], 0, 255));
    }
}

std::uint32_t CRGBAColorPage::CurrentRgb() const
{
    // Built from red, green and blue only. The alpha byte is 0, since opacity travels separately
    // to the bar and the swatch.
    return CColorSpace::Argb(0, m_values[kRed], m_values[kGreen], m_values[kBlue]);
}

// Shows a colour in all controls and in the swatch's new colour, but leaves the swatch's original
// colour and the dialog's stored value alone; the latter changes in StoreResult.
void CRGBAColorPage::SetColor(std::uint32_t argb)
{
    // Only the latest early colour is kept, so several calls before initialisation end in the last
    // one.
    if (!IsInitialised()) {
        m_pending = true;
        m_pendingColor = argb;
        return;
    }
    m_updating = true;
    const std::uint32_t rgb = argb & 0xFFFFFFu;
    const int alpha = m_dialog->HasOpacity() ? CColorSpace::Alpha(argb) : 255;
    double h = 0, s = 0, l = 0;
    CColorSpace::RGBtoHSL(rgb, &h, &s, &l);
    // Mind the argument order: RGBtoHSL fills hue, saturation, lightness, while SetHLS and
    // HLStoRGB_ONE take hue, lightness, saturation.
    m_picker->SetHLS(h, l, s, true);
    m_brightness->SetHLS(h, l, s, true);
    m_opacityBar->SetRGB(rgb);
    m_opacityBar->SetOpacity(alpha);
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) {
        swatch->SetRGB(rgb);
        swatch->SetOpacity(alpha);
    }
    m_values[kRed] = CColorSpace::Red(rgb);
    m_values[kGreen] = CColorSpace::Green(rgb);
    m_values[kBlue] = CColorSpace::Blue(rgb);
    m_values[kOpacity] = alpha;
    m_values[kHue] = CColorSpace::UnitToField(h);
    m_values[kSat] = CColorSpace::UnitToField(s);
    m_values[kBright] = CColorSpace::UnitToField(l);
    BuildHex();
    ShowFields();
    m_updating = false;
}

// Opacity comes last in the text although it is the top byte of the value: 0x40FF8000 becomes
// "FF800040". The masks hold each part to two digits.
void CRGBAColorPage::BuildHex()
{
    if (m_dialog->HasOpacity())
        m_hex = QString::asprintf("%02X%02X%02X%02X", m_values[kRed] & 0xFF, m_values[kGreen] & 0xFF,
                                  m_values[kBlue] & 0xFF, m_values[kOpacity] & 0xFF);
    else
        m_hex = QString::asprintf("%02X%02X%02X", m_values[kRed] & 0xFF, m_values[kGreen] & 0xFF, m_values[kBlue] & 0xFF);
}

void CRGBAColorPage::ShowFields(bool withHex)
{
    // Called both inside an update and on its own, as in OnInitDialog, so it restores the former
    // flag instead of clearing it; clearing would end the caller's update too early.
    const bool was = m_updating;
    m_updating = true;
    for (int f = 0; f < kFieldCount; ++f) SetTextIfDifferent(m_fields[f], QString::number(m_values[f]));
    if (withHex) SetTextIfDifferent(m_hexEdit, m_hex);
    m_updating = was;
}

// Copies the fields into m_values and stops at the first unreadable one, so the fields before it
// are already taken over on failure. Only the form is checked here, the range is left to
// ValidateField. While the user types, callers pass false, so that an empty field or a lone minus
// sign raises no message.
bool CRGBAColorPage::ReadFields(bool report)
{
    for (int f = 0; f < kFieldCount; ++f) {
        const std::optional<int> v = ReadInteger(m_fields[f]->text());
        if (!v) {
            if (report) {
                ShowUserMessage(kNotIntegerText, MB_OK | MB_ICONWARNING);
                m_fields[f]->setFocus(Qt::OtherFocusReason);
                m_fields[f]->selectAll();
            }
            return false;
        }
        m_values[f] = *v;
    }
    return true;
}

// Returns 1 for a value in 0..255, otherwise 0, which tells the caller to stop. With fixField the
// work has by then been done by the nested change that the corrected text raises, so callers must
// validate before they raise m_updating.
int CRGBAColorPage::ValidateField(Field field, bool showMessage, bool fixField)
{
    const int v = m_values[field];
    if (v >= 0 && v <= 255) return 1;
    if (showMessage) {
        char text[96];
        std::snprintf(text, sizeof text, kRangeText, 0, 255);
        ShowUserMessage(text, MB_OK | MB_ICONERROR);
    }
    if (fixField) {
        // Drops the last digit, or two if one is not enough: 300 becomes 30, and 2560 becomes 25
        // because 256 is still too large. A longer number takes more rounds, each with its own
        // message: 99999 becomes 999, then 99. Negative numbers shrink towards 0 in the same way,
        // -50 by way of -5, except saturation, which goes to 0 at once.
        int corrected = v / 10 <= 255 ? v / 10 : v / 100;
        if (field == kSat && v < 0) corrected = 0;
        m_fields[field]->setFocus(Qt::OtherFocusReason);
        // The new text raises a new change, which runs with the corrected value.
        m_fields[field]->setText(QString::number(corrected));
    }
    return 0;
}

void CRGBAColorPage::OnFieldChanged(Field field)
{
    switch (field) {
    case kHue:
    case kSat:
    case kBright: OnHSBChanged(); break;
    case kRed:
    case kGreen:
    case kBlue: OnRGBChanged(); break;
    // Opacity is the only field left for this case.
    default: OnOpacityChanged(); break;
    }
}

// Passes on the colour without its alpha. It reads m_values, so callers update red, green and blue
// first.
void CRGBAColorPage::TakeColourIntoBars()
{
    const std::uint32_t rgb = CurrentRgb();
    m_opacityBar->SetRGB(rgb);
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) swatch->SetRGB(rgb);
}

void CRGBAColorPage::OnPickerChanged()
{
    if (!Ready()) return;
    m_updating = true;
    const std::uint32_t rgb = m_picker->GetRGB();
    const double h = m_picker->GetHue(), s = m_picker->GetSaturation(), l = m_picker->GetLuminance();
    // The bar keeps its own luminance and takes only the hue and saturation of the picked point.
    m_brightness->SetHLS(h, m_brightness->GetLuminance(), s, true);
    m_values[kRed] = CColorSpace::Red(rgb);
    m_values[kGreen] = CColorSpace::Green(rgb);
    m_values[kBlue] = CColorSpace::Blue(rgb);
    m_values[kHue] = CColorSpace::UnitToField(h);
    m_values[kSat] = CColorSpace::UnitToField(s);
    m_values[kBright] = CColorSpace::UnitToField(l);
    BuildHex();
    TakeColourIntoBars();
    ShowFields();
    m_updating = false;
}

void CRGBAColorPage::OnBrightnessChanged()
{
    if (!Ready()) return;
    m_updating = true;
    const double l = m_brightness->GetLuminance();
    m_picker->SetHLS(m_picker->GetHue(), l, m_picker->GetSaturation(), true);
    // Hue and saturation come from the picker and not back from the RGB value. At brightness 0 any
    // hue gives black, so they could not be recovered from it when the bar moves up again.
    const std::uint32_t rgb = CColorSpace::HLStoRGB_ONE(m_picker->GetHue(), l, m_picker->GetSaturation());
    m_values[kRed] = CColorSpace::Red(rgb);
    m_values[kGreen] = CColorSpace::Green(rgb);
    m_values[kBlue] = CColorSpace::Blue(rgb);
    m_values[kHue] = CColorSpace::UnitToField(m_picker->GetHue());
    m_values[kSat] = CColorSpace::UnitToField(m_picker->GetSaturation());
    m_values[kBright] = CColorSpace::UnitToField(l);
    BuildHex();
    TakeColourIntoBars();
    ShowFields();
    m_updating = false;
}

void CRGBAColorPage::OnOpacityBarChanged()
{
    if (!Ready()) return;
    m_updating = true;
    // Rounds the bar's fraction to the nearest step: 0.5 gives 128, and 1.0 gives 255.
    m_values[kOpacity] = std::min(255, static_cast<int>(m_opacityBar->GetOpacity() * 255.0 + 0.5));
    BuildHex();
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) swatch->SetOpacity(m_values[kOpacity]);
    ShowFields();
    m_updating = false;
}

void CRGBAColorPage::OnHSBChanged()
{
    if (!Ready() || !ReadFields(false)) return;
    // Red, green and blue are not checked, since they are computed anew below. Opacity is, because
    // BuildHex puts it into the text.
    for (const Field f : {kHue, kSat, kBright, kOpacity})
        if (!ValidateField(f, true, true)) return;
    m_updating = true;
    const double h = CColorSpace::FieldToUnit(m_values[kHue]);
    const double s = CColorSpace::FieldToUnit(m_values[kSat]);
    const double l = CColorSpace::FieldToUnit(m_values[kBright]);
    // The typed hue, saturation and brightness stay as they are and are not derived again from
    // this value, where rounding could change a number under the user's hands.
    const std::uint32_t rgb = CColorSpace::HLStoRGB_ONE(h, l, s);
    m_values[kRed] = CColorSpace::Red(rgb);
    m_values[kGreen] = CColorSpace::Green(rgb);
    m_values[kBlue] = CColorSpace::Blue(rgb);
    BuildHex();
    ShowFields();
    m_picker->SetHLS(h, l, s, true);
    m_brightness->SetHLS(h, l, s, true);
    TakeColourIntoBars();
    m_updating = false;
}

void CRGBAColorPage::OnRGBChanged()
{
    if (!Ready() || !ReadFields(false)) return;
    // Here hue, saturation and brightness go unchecked, because SetHLSFromRgb replaces them.
    for (const Field f : {kRed, kGreen, kBlue, kOpacity})
        if (!ValidateField(f, true, true)) return;
    m_updating = true;
    SetHLSFromRgb();
    BuildHex();
    ShowFields();
    TakeColourIntoBars();
    m_updating = false;
}

// Derives the three numbers from red, green and blue, and moves the picker and brightness bar with
// the unrounded values. It does not raise m_updating itself; both callers have done so.
void CRGBAColorPage::SetHLSFromRgb()
{
    double h = 0, s = 0, l = 0;
    CColorSpace::RGBtoHSL(CurrentRgb(), &h, &s, &l);
    m_values[kHue] = CColorSpace::UnitToField(h);
    m_values[kSat] = CColorSpace::UnitToField(s);
    m_values[kBright] = CColorSpace::UnitToField(l);
    m_picker->SetHLS(h, l, s, true);
    m_brightness->SetHLS(h, l, s, true);
}

void CRGBAColorPage::OnOpacityChanged()
{
    if (!Ready() || !ReadFields(false)) return;
    // The colour does not change here, but its three parts are checked because BuildHex writes
    // them out again with the opacity.
    for (const Field f : {kOpacity, kRed, kGreen, kBlue})
        if (!ValidateField(f, true, true)) return;
    m_updating = true;
    m_opacityBar->SetOpacity(m_values[kOpacity]);
    if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) swatch->SetOpacity(m_values[kOpacity]);
    BuildHex();
    ShowFields();
    m_updating = false;
}

void CRGBAColorPage::OnHexChanged()
{
    if (!Ready()) return;
    m_updating = true;
    const bool opacity = m_dialog->HasOpacity();
    const int digits = opacity ? 8 : 6;
    // Short text is filled with zeros on the left and long text keeps its last digits. Without
    // opacity "12345" reads as "012345", so red is 1, green 35 and blue 69; with opacity "FF"
    // reads as "000000FF", opaque black.
    const QString text = (QStringLiteral("00000000") + m_hexEdit->text()).right(digits);
    m_values[kRed] = HexPair(text, 0);
    m_values[kGreen] = HexPair(text, 2);
    m_values[kBlue] = HexPair(text, 4);
    // Without opacity the text has no fourth pair, and the opacity number keeps its value.
    if (opacity) m_values[kOpacity] = HexPair(text, 6);
    SetHLSFromRgb();
    BuildHex();
    // The field keeps the text as typed; it is put right when it is left.
    ShowFields(false);
    TakeColourIntoBars();
    if (opacity) {
        m_opacityBar->SetOpacity(m_values[kOpacity]);
        if (CAlphaColorPickerCtrl* swatch = m_dialog->GetSwatch()) swatch->SetOpacity(m_values[kOpacity]);
    }
    m_updating = false;
}

void CRGBAColorPage::OnGrabClicked(bool checked)
{
    if (checked) {
        // The cross is set on the dialog, so that it shows over the whole window and not just this
        // page. The page has no cursor of its own here and reports the dialog's.
        if (cursor().shape() != Qt::CrossCursor) m_dialog->setCursor(Qt::CrossCursor);
        m_grab->StartGrab(this);
    } else {
        m_grab->StopGrab();
        // Must undo the cursor on the same widget that received it, the dialog.
        m_dialog->unsetCursor();
    }
}

}  // namespace Ravlin5
