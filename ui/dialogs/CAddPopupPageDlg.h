// The Add Popup Page dialog: name, type (standard or sub-page), group,
// border, position, size, colours and font. OK checks the geometry against
// the project's screen, writes every value into the popup-page defaults of
// the preferences (through which the model gives the new popup page its
// colours, border and font), builds one undoable create with the type,
// group, position and size as sub-commands, runs it and opens the new popup
// page.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CColourSwatch;
class CTextSample;
class QComboBox;
class CVQFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class CAddPopupPageDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 2;
    static constexpr std::int32_t kMinimumSize = 15;

    CAddPopupPageDlg(const CProjectDialogServices& services, QWidget* parent = nullptr);

    // Presets (each marks its value so the stored defaults do not replace it).
    void SetLeft(std::int32_t v);
    void SetTop(std::int32_t v);
    void SetWidth(std::int32_t v);
    void SetHeight(std::int32_t v);
    void SetFillColor(const std::string& colour);
    void SetBorderColor(const std::string& colour);
    void SetTextColor(const std::string& colour);
    void SetBorderName(const std::string& name);
    void SetFont(std::int32_t panelId, const std::string& face, std::int32_t size);
    void SetPanelWidth(std::int32_t v) { m_screenWidth = v; }
    void SetPanelHeight(std::int32_t v) { m_screenHeight = v; }

    std::int32_t GetLeft() const { return m_left; }
    std::int32_t GetTop() const { return m_top; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetGroupName() const { return m_group; }
    bool IsSubPage() const { return m_type == 1; }

    int exec() override;
    void accept() override;
    void reject() override;

private:
    enum Mark { kLeft, kTop, kWidth, kHeight, kBorderName, kBorderColour, kBackground, kTextColour, kFont, kMarks };
    void Prepare();
    void LoadDefaults();
    void SaveDefaults();
    void UpdateDefaultName();
    void ShowPositionControls(bool show);
    bool ReadFields();
    void ShowFields();
    void HandleSizeBox();
    void UpdateSample();
    bool CheckGeometry();
    bool CreatePopupPage();
    void Focus(QLineEdit* edit);
    void ClearMarks();

    CProjectDialogServices m_services;
    std::string m_background = "#ccccccff";
    std::string m_textColour = "#000000ff";
    std::string m_borderColour = "#ffff00ff";
    std::string m_borderName;
    // The default border as the preferences hold it.
    std::string m_storedBorder;
    std::int32_t m_panelId = 0;
    std::int32_t m_fontSize = 10;
    std::string m_face = "Arial";
    bool m_marks[kMarks] = {};
    bool m_subPageSupport = false;
    std::int32_t m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    std::string m_name, m_group;
    std::int32_t m_type = 0;
    std::int32_t m_screenWidth = 0, m_screenHeight = 0;

    QLineEdit* m_nameEdit = nullptr;
    QRadioButton* m_standard = nullptr;
    QRadioButton* m_subPage = nullptr;
    QLabel* m_groupLabel = nullptr;
    QComboBox* m_groups = nullptr;
    QComboBox* m_borders = nullptr;
    QWidget* m_position = nullptr;
    QLineEdit* m_leftEdit = nullptr;
    QLineEdit* m_topEdit = nullptr;
    QLineEdit* m_widthEdit = nullptr;
    QLineEdit* m_heightEdit = nullptr;
    CColourSwatch* m_backgroundSwatch = nullptr;
    CColourSwatch* m_borderSwatch = nullptr;
    CColourSwatch* m_textSwatch = nullptr;
    CVQFontComboBox* m_fonts = nullptr;
    QComboBox* m_sizes = nullptr;
    CTextSample* m_sample = nullptr;
    QPushButton* m_ok = nullptr;
};
