// The colour dialog: one modal window in which the designer chooses a
// colour by RGBA (hue, brightness, opacity, a pixel from the screen), by an
// entry of the panel's active palette (only with a panel) or by name. The
// chooser switches the pages; the New/Current swatch shows the colour being
// chosen over the one the dialog started with. On OK the colour text says
// how the colour was chosen: "#RRGGBBAA", the entry index, or the name.
#pragma once

#include "ui/properties/colour/CBaseColorDlg.h"

class QComboBox;
class QPushButton;
class CContextHelp;

namespace Ravlin5 {

class CNameColorPage;
class CPaletteColorPage;
class CRGBAColorPage;

class CQ8ColorDialog : public CBaseColorDlg {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 19;

    CQ8ColorDialog(std::int32_t panelId, bool opacity, QWidget* parent = nullptr, CQ7DocManager* documents = nullptr);
    CQ8ColorDialog(const VARIANT& color, std::int32_t panelId, bool opacity, QWidget* parent = nullptr,
                   CQ7DocManager* documents = nullptr);
    ~CQ8ColorDialog() override;

    HRESULT SetColor(const VARIANT& color) override;
    // While the window exists: the swatch's both halves take the colour
    // value, and the RGBA page shows it.
    void RefreshSwatch();
    // Turns what the shown page holds into the colour value and text.
    void StoreResult();
    // OK: closes with the stored result unless the RGBA page's fields
    // cannot be read.
    void OnOK();
    void accept() override { OnOK(); }

    std::int32_t GetActivePaletteNumber() const { return m_activePalette; }
    bool IsCreated() const { return m_created; }

    QComboBox* Chooser() const { return m_chooser; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    CRGBAColorPage* RGBAPage() const { return m_rgbaPage; }
    CPaletteColorPage* PalettePage() const { return m_palettePage; }
    CNameColorPage* NamePage() const { return m_namePage; }

public slots:
    // From the palette editor: an entry (1..256) of a palette changed, or
    // the panel's active palette is now another one.
    void OnPaletteEntryChanged(int entryNumber, int paletteNumber);
    void OnActivePaletteChanged(int paletteNumber);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void Create();
    void OnInitDialog();
    void OnChooserChanged(int index);
    int SheetIndexOf(int page) const;

    CRGBAColorPage* m_rgbaPage = nullptr;
    CPaletteColorPage* m_palettePage = nullptr;
    CNameColorPage* m_namePage = nullptr;
    QComboBox* m_chooser = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    CContextHelp* m_help = nullptr;
    std::int32_t m_activePalette = 0;
    bool m_created = false;
    bool m_filling = false;
};

}  // namespace Ravlin5
