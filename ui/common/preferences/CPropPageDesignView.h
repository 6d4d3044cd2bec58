// The "Appearance" page of the Preferences sheet: the zoom and stacking of
// new design windows, the monitor size for the actual-size zoom, the gutter,
// the grid and the transparency checkerboard.
#pragma once

#include "ui/common/preferences/CPreferencePage.h"

class CColorButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPropPageDesignView : public CPreferencePage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 60;
    // Control ids ValidateValues gives for a bad value.
    static constexpr std::int32_t kZoomId = 1436;
    static constexpr std::int32_t kMonitorId = 1575;
    static constexpr std::int32_t kGridSizeId = 1520;
    static constexpr std::int32_t kSnapToleranceId = 1524;
    static constexpr std::int32_t kCustomScheme = 3;

    explicit CPropPageDesignView(const CPreferencesSheetServices& services, QWidget* parent = nullptr);

    void LoadValues();
    // The id of the first bad control, or 0.
    std::int32_t ValidateValues();
    void FocusControl(std::int32_t id);
    void ApplyValues();
    void ResetValues();
    // The two colours the sample shows for the chosen style.
    void SampleColours(std::uint32_t* colour1, std::uint32_t* colour2) const;

    QComboBox* Zoom() const { return m_zoom; }
    QLineEdit* MonitorSize() const { return m_monitor; }
    CColorButton* GutterColor() const { return m_gutter; }
    QCheckBox* AutoStack() const { return m_autoStack; }
    QComboBox* GridStyle() const { return m_gridStyle; }
    QLineEdit* GridSize() const { return m_gridSize; }
    QLineEdit* SnapTolerance() const { return m_snap; }
    CColorButton* GridColor() const { return m_gridColor; }
    QComboBox* CheckerStyle() const { return m_checkerStyle; }
    QComboBox* CheckerSize() const { return m_checkerSize; }
    CColorButton* CustomBackground() const { return m_customBg; }
    CColorButton* CustomForeground() const { return m_customFg; }
    QLabel* CustomLabel() const { return m_customLabel; }
    QWidget* Sample() const { return m_sample; }
    QPushButton* ResetButton() const { return m_reset; }

    // "%ld" followed by "%"; the monitor size in tenths as "17.0" and the inch sign.
    static QString ZoomText(std::int32_t zoom);
    static QString MonitorText(std::int32_t tenths);

protected:
    void OnInitDialog() override;

private:
    void UpdateCustomControls();
    void OnCheckerboardChanged();

    QComboBox* m_zoom;
    QLineEdit* m_monitor;
    CColorButton* m_gutter;
    QCheckBox* m_autoStack;
    QComboBox* m_gridStyle;
    QLineEdit* m_gridSize;
    QLineEdit* m_snap;
    CColorButton* m_gridColor;
    QComboBox* m_checkerStyle;
    QComboBox* m_checkerSize;
    QLabel* m_customLabel;
    CColorButton* m_customBg;
    CColorButton* m_customFg;
    QWidget* m_sample;
    QWidget* m_subPageGroup;
    QPushButton* m_reset;
    bool m_loading = false;
};
