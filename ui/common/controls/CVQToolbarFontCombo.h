// The font box of the drawing toolbar: a toolbar entry for the font command
// whose widget is an owner-drawn font combo box of the installed fonts.
#pragma once

#include "model/resources/CSystemFontInfo.h"

#include <QWidgetAction>

#include <cstdint>
#include <string>

class CVQFontComboBox;

class CVQToolbarFontCombo : public QWidgetAction {
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 180;

    explicit CVQToolbarFontCombo(QObject* parent = nullptr);
    CVQToolbarFontCombo(std::uint32_t commandId, int width, QObject* parent = nullptr);

    std::uint32_t CommandId() const { return m_commandId; }
    void SetCatalogue(const CSystemFontInfoList* catalogue);

    const CSystemFontInfo* GetSelectedFont() const;
    bool SelectFontByName(const std::string& name);
    void RefillFonts();
    // Refills and selects the previous choice again, or item 0 when there
    // was none or its name is gone.
    void RefillKeepingSelection();
    // Takes the catalogue and keeps the font chosen before selected when
    // the new list holds it (else the first entry), filling the lists once.
    void SetCatalogueKeepingSelection(const CSystemFontInfoList* catalogue);
    // The combo box (made with the first toolbar that shows the entry).
    CVQFontComboBox* Combo() const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    static QString SelectedText(const CVQFontComboBox& combo);
    // The first entry of the name (in any case), else entry 0 when there is one.
    static void SelectByText(CVQFontComboBox& combo, const QString& text);

    std::uint32_t m_commandId = 0;
    int m_width = kDefaultWidth;
    const CSystemFontInfoList* m_catalogue = nullptr;
};
