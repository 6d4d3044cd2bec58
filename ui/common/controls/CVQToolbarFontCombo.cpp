/*
 * Keeps the catalogue pointer and hands it to the combo boxes that Qt requests through
 * createWidget, one for each place that shows the action. SetCatalogue reaches all of them, while
 * selecting and refilling work on the first one, found by Combo(), and have no effect while none
 * exists. The calls that keep the selection carry it over as text, because a fill rebuilds the
 * items and an old index may then mean another font.
 */
#include "ui/common/controls/CVQToolbarFontCombo.h"

#include "ui/common/controls/CVQFontComboBox.h"

CVQToolbarFontCombo::CVQToolbarFontCombo(QObject* parent) : QWidgetAction(parent) {}

CVQToolbarFontCombo::CVQToolbarFontCombo(std::uint32_t commandId, int width, QObject* parent)
    : QWidgetAction(parent), m_commandId(commandId), m_width(width)
{
    setText(QStringLiteral("Font"));
    setToolTip(QStringLiteral("Font"));
    setData(commandId);
}

QWidget* CVQToolbarFontCombo::createWidget(QWidget* parent)
{
    auto* combo = new CVQFontComboBox(parent, true);
    combo->setObjectName(QStringLiteral("toolbarFont"));
    combo->setFixedWidth(m_width);
    combo->setToolTip(toolTip());
    // A combo made before SetCatalogue was called gets null here and receives its list from that
    // later call.
    combo->SetCatalogue(m_catalogue);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so restoring a
    // selection from code doesn't trigger the command.
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this](int) { trigger(); });
    return combo;
}

CVQFontComboBox* CVQToolbarFontCombo::Combo() const
{
    const QList<QWidget*> widgets = createdWidgets();
    return widgets.isEmpty() ? nullptr : qobject_cast<CVQFontComboBox*>(widgets.front());
}

void CVQToolbarFontCombo::SetCatalogue(const CSystemFontInfoList* catalogue)
{
    m_catalogue = catalogue;
    for (QWidget* widget : createdWidgets())
        if (auto* combo = qobject_cast<CVQFontComboBox*>(widget)) combo->SetCatalogue(catalogue);
}

const CSystemFontInfo* CVQToolbarFontCombo::GetSelectedFont() const
{
    const CVQFontComboBox* combo = Combo();
    return combo != nullptr ? combo->GetSelectedFont() : nullptr;
}

bool CVQToolbarFontCombo::SelectFontByName(const std::string& name)
{
    CVQFontComboBox* combo = Combo();
    return combo != nullptr && combo->SelectFontByName(name);
}

void CVQToolbarFontCombo::RefillFonts()
{
    if (CVQFontComboBox* combo = Combo()) combo->FillFontList();
}

void CVQToolbarFontCombo::RefillKeepingSelection()
{
    CVQFontComboBox* combo = Combo();
    if (combo == nullptr) return;
    const QString previous = SelectedText(*combo);
    combo->FillFontList();
    SelectByText(*combo, previous);
}

void CVQToolbarFontCombo::SetCatalogueKeepingSelection(const CSystemFontInfoList* catalogue)
{
    // The choice is read before the new list replaces the old one, whose
    // fill leaves the first entry selected.
    CVQFontComboBox* combo = Combo();
    const QString previous = combo != nullptr ? SelectedText(*combo) : QString();
    SetCatalogue(catalogue);
    if (combo != nullptr) SelectByText(*combo, previous);
}

QString CVQToolbarFontCombo::SelectedText(const CVQFontComboBox& combo)
{
    const int index = combo.currentIndex();
    return index >= 0 ? combo.itemText(index) : QString();
}

// With "ARIAL" at 0 and "Arial" at 1, looking for "Arial" finds 1 in the exact search; a search
// ignoring case would have stopped at 0.
void CVQToolbarFontCombo::SelectByText(CVQFontComboBox& combo, const QString& text)
{
    // The same name first; a name that differs only in case is another font.
    int again = text.isEmpty() ? -1 : combo.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (again < 0 && !text.isEmpty()) again = combo.findText(text, Qt::MatchFixedString);
    // An empty list takes -1, which is Qt's index for no selection.
    combo.setCurrentIndex(again >= 0 ? again : (combo.count() > 0 ? 0 : -1));
}
