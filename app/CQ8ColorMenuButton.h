// A toolbar button with a drop-down of the named colours (six columns) and
// "More Colors...", which opens the program's colour dialog. It keeps the
// chosen colour as the model's colour text.
#pragma once

#include <QToolButton>

#include <cstdint>
#include <functional>
#include <string>

class CQ7DocManager;
class QMenu;

namespace Ravlin5 {

class CQ8ColorMenuButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kColumns = 6;

    // panelOf gives the panel colour texts are resolved for (that of the
    // current selection); documents serves the colour dialog.
    CQ8ColorMenuButton(std::uint32_t commandId, const QString& caption, std::function<std::int32_t()> panelOf,
                       CQ7DocManager* documents, QWidget* parent = nullptr);

    std::uint32_t CommandId() const { return m_commandId; }
    void SetOpacityAllowed(bool on) { m_opacity = on; }
    bool OpacityAllowed() const { return m_opacity; }

    const std::string& ColorText() const { return m_colorText; }
    void SetColorText(const std::string& text) { m_colorText = text; }
    std::uint32_t Color() const { return m_color; }

    // A palette colour was picked (0xAARRGGBB): it becomes the colour and
    // its text ("Transparent" with alpha 0, any other with alpha 255).
    void SetColor(std::uint32_t argb);
    // "More Colors...": the colour dialog with the current text; true on OK.
    bool OpenColorDialog();
    // Turns the colour text into the button's colour for the selection's panel.
    void ApplyColorText();

    // The drop-down with its colour entries and its "More Colors..." entry.
    QMenu* ColorMenu();

signals:
    // The user chose a colour (from the palette or the dialog).
    void ColorChosen(std::uint32_t commandId);

private:
    void BuildMenu();
    void ShowColor();

    std::uint32_t m_commandId = 0;
    std::function<std::int32_t()> m_panelOf;
    CQ7DocManager* m_documents = nullptr;
    QMenu* m_menu = nullptr;
    std::string m_colorText;
    std::uint32_t m_color = 0xFF000000;
    bool m_opacity = false;
};

}  // namespace Ravlin5
