// The RGBA page of the colour dialog: a hue and saturation field, a
// brightness bar, an opacity bar, seven numeric fields (hue, saturation,
// brightness, red, green, blue, opacity 0..255), a hex field and a button
// that picks a colour from the screen. Every change shows at once in the
// dialog's New swatch.
#pragma once

#include "ui/common/controls/CRVLPropertyPage.h"

#include <QString>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QSpinBox;
class CAlphaColorPickerCtrl;
class CGrabColorButton;
class CRGBAHexEdit;

namespace Ravlin5 {

class CQ8ColorDialog;

class CRGBAColorPage : public CRVLPropertyPage {
    Q_OBJECT
public:
    // The fields, in the order the page validates them.
    enum Field { kHue, kSat, kBright, kRed, kGreen, kBlue, kOpacity, kFieldCount };
    static constexpr const char* kRangeText = "You must enter a value in the range %d to %d.";
    static constexpr const char* kNotIntegerText = "Please enter an integer.";

    explicit CRGBAColorPage(CQ8ColorDialog* dialog);

    // Shows the colour (ARGB) in every control and in the dialog's swatch;
    // before the page is set up the colour is kept until it is.
    void SetColor(std::uint32_t argb);
    // 1 when the field's value lies in 0..255; otherwise tells the range
    // (when asked) and puts a corrected number in the field (when asked).
    int ValidateField(Field field, bool showMessage, bool fixField);
    // Reads the seven fields; false (told when asked) when one holds no integer.
    bool ReadFields(bool report);

    int Value(Field field) const { return m_values[field]; }
    QString HexText() const { return m_hex; }
    bool HasPendingColor() const { return m_pending; }

    QLineEdit* FieldEdit(Field field) const { return m_fields[field]; }
    QSpinBox* Spin(Field field) const { return m_spins[field]; }
    CRGBAHexEdit* HexEdit() const { return m_hexEdit; }
    CAlphaColorPickerCtrl* Picker() const { return m_picker; }
    CAlphaColorPickerCtrl* Brightness() const { return m_brightness; }
    CAlphaColorPickerCtrl* OpacityBar() const { return m_opacityBar; }
    CGrabColorButton* GrabButton() const { return m_grab; }
    QLabel* OpacityLabel() const { return m_opacityLabel; }

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    void OnPickerChanged();
    void OnBrightnessChanged();
    void OnOpacityBarChanged();
    void OnHSBChanged();
    void OnRGBChanged();
    void OnOpacityChanged();
    void OnHexChanged();
    void OnGrabClicked(bool checked);
    void OnFieldChanged(Field field);

    std::uint32_t CurrentRgb() const;
    void BuildHex();
    void SetHLSFromRgb();
    void ShowFields(bool withHex = true);
    void TakeColourIntoBars();
    bool Ready() const { return IsInitialised() && !m_updating; }

    CQ8ColorDialog* m_dialog;
    std::array<int, kFieldCount> m_values{0, 0, 0, 0, 0, 0, 255};
    QString m_hex;
    bool m_updating = false;
    bool m_pending = false;
    std::uint32_t m_pendingColor = 0xFF000000u;

    CAlphaColorPickerCtrl* m_picker;
    CAlphaColorPickerCtrl* m_brightness;
    CAlphaColorPickerCtrl* m_opacityBar;
    CGrabColorButton* m_grab;
    std::array<QLineEdit*, kFieldCount> m_fields{};
    std::array<QSpinBox*, kFieldCount> m_spins{};
    CRGBAHexEdit* m_hexEdit;
    QLabel* m_opacityLabel = nullptr;
};

}  // namespace Ravlin5
