// Asks for one whole percentage within a range: the custom thumbnail size of
// the state list and of the button preview, and, with other texts and range,
// the custom window zoom. A value outside the range keeps the dialog open on
// OK with the range message.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QSpinBox;

class CStateSizeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::uint32_t kCustomZoomCommand = 33032;
    static constexpr std::uint32_t kCustomZoomHelpId = 27;
    static constexpr const char* kDefaultCaption = "Custom Thumbnail Size";
    static constexpr const char* kDefaultLabelWord = "Scaling";

    // The command that opens the dialog chooses its help topic.
    explicit CStateSizeDialog(std::uint32_t commandId, QWidget* parent = nullptr);

    void SetRange(std::int32_t minimum, std::int32_t maximum);
    // Clamped to the range.
    void SetScaling(std::int32_t value);
    void SetTexts(const std::string& caption, const std::string& labelWord);
    std::int32_t GetScaling() const { return m_value; }
    std::int32_t Minimum() const { return m_minimum; }
    std::int32_t Maximum() const { return m_maximum; }

    // The window's controls, as the dialog shows them once shown.
    QSpinBox* Edit() const { return m_edit; }
    QLabel* Label() const { return m_label; }
    // The text shown when OK finds the value outside the range.
    std::string RangeMessage() const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Apply();

    std::uint32_t m_commandId = 0;
    std::int32_t m_value = 10;
    std::int32_t m_minimum = 10, m_maximum = 100;
    std::string m_caption = kDefaultCaption;
    std::string m_labelWord = kDefaultLabelWord;
    QLabel* m_label = nullptr;
    QSpinBox* m_edit = nullptr;
};
