// The panel header comes before any Qt header (its "slots" member).
#include "model/panel/CQ7Panel.h"

#include "app/CDrawingBar.h"

#include "app/CQ8ColorMenuButton.h"
#include "app/CommandIcons.h"
#include "app/MenuCommandIds.h"
#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CSystemFontInfo.h"
#include "platform/TextCodec.h"
#include "platform/Variant.h"
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"
#include "ui/common/preferences/CPreferences.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <set>

namespace Ravlin5 {

namespace {

// The sizes, in points, the size box offers for a scalable font.
constexpr int kListedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The toolbar becomes the parent and so owns the box, but the box has no place on the bar until
// the constructor inserts or adds it.
QComboBox* MakeList(QToolBar& bar, const char* name, const char* tip, int width, bool editable)
{
    auto* box = new QComboBox(&bar);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QString::fromLatin1(tip));
    box->setFixedWidth(width);
    box->setEditable(editable);
    return box;
}

// Preferences hold text in code page 1252 while the lists hold Unicode, so the text is converted
// before the search. Without a match the box either falls back to its first entry or keeps what it
// showed. Setting the index in code does not emit activated, so nothing is stored from here.
void SelectText(QComboBox* box, const std::string& text, bool fallBackToFirst)
{
    const int at = box->findText(QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
    if (at >= 0)
        box->setCurrentIndex(at);
    else if (fallBackToFirst && box->count() > 0)
        box->setCurrentIndex(0);
}

}  // namespace

// The font box is itself an action on the bar and serves as the anchor: the state button and the
// border list are inserted before it, the other controls are appended at the end of the bar. The
// lists are filled before ShowPreferences, because that selects entries by their text.
CDrawingBar::CDrawingBar(QToolBar& bar, CVQToolbarFontCombo& fontBox, Services services, QObject* parent)
    : QObject(parent), m_bar(bar), m_fontBox(fontBox), m_services(std::move(services))
{
    // The state check button, then the lists and the colour buttons.
    m_state = new QAction(QString::fromLatin1(kOffText), this);
    m_state->setObjectName(QStringLiteral("drawButtonState"));
    m_state->setToolTip(QStringLiteral("Button State"));
    m_state->setCheckable(true);
    m_state->setChecked(false);
    m_state->setIcon(CommandIcon(ID_DRAW_BUTTON_STATE));
    QAction* fontAction = &m_fontBox;
    m_bar.insertAction(fontAction, m_state);
    // Its text shows beside its image.
    if (auto* button = qobject_cast<QToolButton*>(m_bar.widgetForAction(m_state)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_borders = MakeList(m_bar, "drawBorderFamily", "Border family", 150, false);
    m_bar.insertWidget(fontAction, m_borders);
    m_types = MakeList(m_bar, "drawButtonStyle", "Button style", 150, false);
    m_sizes = MakeList(m_bar, "drawFontSize", "Font size", 50, true);
    m_bar.addWidget(m_types);
    m_bar.addWidget(m_sizes);
    // Asked anew at each call, so the colour buttons get the panel of the selection at that
    // moment; 0 stands for no panel when the service is not set.
    const auto panel = [this] { return m_services.selectionPanel ? m_services.selectionPanel() : 0; };
    m_text = new CQ8ColorMenuButton(ID_DRAW_TEXT_COLOR, QStringLiteral("Text Color..."), panel,
                                    m_services.docManager, &m_bar);
    m_text->setObjectName(QStringLiteral("drawTextColor"));
    m_fill = new CQ8ColorMenuButton(ID_DRAW_FILL_COLOR, QStringLiteral("Fill Color..."), panel,
                                    m_services.docManager, &m_bar);
    m_fill->setObjectName(QStringLiteral("drawFillColor"));
    m_border = new CQ8ColorMenuButton(ID_DRAW_BORDER_COLOR, QStringLiteral("Border Color..."), panel,
                                      m_services.docManager, &m_bar);
    m_border->setObjectName(QStringLiteral("drawBorderColor"));
    m_text->setToolTip(QStringLiteral("Text color"));
    m_fill->setToolTip(QStringLiteral("Fill color"));
    m_border->setToolTip(QStringLiteral("Border color"));
    m_bar.addWidget(m_text);
    m_bar.addWidget(m_fill);
    m_bar.addWidget(m_border);
    // Opacity for the text and fill colours only.
    m_text->SetOpacityAllowed(true);
    m_fill->SetOpacityAllowed(true);

    // Qt emits triggered for a user's click but not for setChecked, which is why ToggleState sets
    // the text and shows the preferences itself.
    connect(m_state, &QAction::triggered, this, [this](bool on) {
        // The click has already switched the button; show what it selects.
        m_state->setText(QString::fromLatin1(on ? kOnText : kOffText));
        ShowPreferences();
    });
    // Qt emits activated for a choice the user makes, not for an index set in code, so filling or
    // showing the lists does not write preferences.
    for (QComboBox* list : {m_borders, m_types})
        connect(list, &QComboBox::activated, this, [this] { StorePreferences(); });
    connect(m_sizes, &QComboBox::activated, this, [this] { OnFontOrSizeChosen(); });
    // A typed size arrives here on Return or when the box loses focus. That can come on top of
    // activated for the same choice; the second run stores the same values again.
    connect(m_sizes->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnFontOrSizeChosen(); });
    if (CVQFontComboBox* combo = m_fontBox.Combo())
        connect(combo, &QComboBox::activated, this, [this] { OnFontOrSizeChosen(); });
    for (CQ8ColorMenuButton* button : {m_text, m_fill, m_border})
        connect(button, &CQ8ColorMenuButton::ColorChosen, this, [this] { StorePreferences(); });

    FillLists();
    ShowPreferences();
}

bool CDrawingBar::OnState() const { return m_state->isChecked(); }

// Can be called again when the border styles change. Refilling loses the current choice, so a
// caller that wants the stored one back calls ShowPreferences afterwards, as the constructor does.
void CDrawingBar::FillLists()
{
    if (m_borders == nullptr || m_types == nullptr) return;
    m_borders->clear();
    // This entry must stay at index 0: StorePreferences takes index 0 as no border style, and
    // SelectText falls back to it for an unknown style.
    m_borders->addItem(QStringLiteral("none"), 0);
    std::vector<CQ7BorderStyle> styles;
    // The set sorts the names and drops duplicates, so a style name reported twice gives one
    // entry.
    std::set<std::string> names;
    if (m_services.docManager != nullptr && m_services.docManager->GetBorderStyles(&styles) == S_OK)
        for (const CQ7BorderStyle& style : styles) names.insert(style.StyleName());
    for (const std::string& name : names)
        if (!name.empty()) m_borders->addItem(QString::fromStdString(TextCodec::Cp1252ToUtf8(name)));
    m_types->clear();
    // The button types come from the property's own enumeration table, which ends at an entry with
    // a null name; hidden entries are left out.
    const PROPERTYDESCRIPTOR* type = nullptr;
    if (FindPropertyDescriptor(kPropButtonType, &type) == S_OK && type != nullptr && type->enumeration != nullptr)
        for (const PROPERTYENUMENTRY* e = type->enumeration; e->name != nullptr; ++e)
            if (e->hidden == 0) m_types->addItem(QString::fromLatin1(e->name), e->value);
}

// Type and border family are common to both states; font, size and the three colours are read for
// the state the check button selects.
void CDrawingBar::ShowPreferences()
{
    CPreferences* p = m_services.preferences;
    if (p == nullptr) return;
    // While this is set, StorePreferences and OnFontOrSizeChosen return at once. A signal raised
    // halfway through would otherwise write a mix of new and old control values back to the
    // preferences.
    m_showing = true;
    const bool on = OnState();
    SelectText(m_types, p->GetDefaultButtonType(), false);
    SelectText(m_borders, p->GetDefaultButtonBorderStyle(), true);
    if (!m_fontBox.SelectFontByName(on ? p->GetDefaultButtonFontOn() : p->GetDefaultButtonFontOff()))
        if (CVQFontComboBox* combo = m_fontBox.Combo(); combo != nullptr && combo->count() > 0)
            combo->setCurrentIndex(0);
    // The text has to be in the box before RefreshFontSizes, which reads it from there. A stored
    // 12 selects the list entry; a stored 13 is not listed and stays as typed text.
    const int points = on ? p->GetDefaultButtonFontSizeOn() : p->GetDefaultButtonFontSizeOff();
    // The size list for the font, with the state's size selected or typed.
    m_sizes->setEditText(QString::asprintf("%d", points));
    (void)RefreshFontSizes();
    m_border->SetColorText(on ? p->GetDefaultButtonBorderColorOn() : p->GetDefaultButtonBorderColor());
    m_fill->SetColorText(on ? p->GetDefaultButtonFillColorOn() : p->GetDefaultButtonFillColor());
    m_text->SetColorText(on ? p->GetDefaultButtonTextColorOn() : p->GetDefaultButtonTextColor());
    for (CQ8ColorMenuButton* button : {m_border, m_fill, m_text}) button->ApplyColorText();
    m_showing = false;
}

// Writes the common values and those of the selected state; the other state's values stay as they
// are. The result is 1 even when nothing was written.
int CDrawingBar::StorePreferences()
{
    CPreferences* p = m_services.preferences;
    if (p == nullptr || m_showing) return 1;
    p->SetDefaultButtonType(TextCodec::Utf8ToCp1252(m_types->currentText().toStdString()));
    // Index 0 is the "none" entry and -1 means no selection; both are stored as an empty style
    // name.
    p->SetDefaultButtonBorderStyle(m_borders->currentIndex() <= 0
                                       ? std::string()
                                       : TextCodec::Utf8ToCp1252(m_borders->currentText().toStdString()));
    const CSystemFontInfo* font = m_fontBox.GetSelectedFont();
    // A font that is not selected, or a size of zero or below, leaves the stored value alone.
    // Preferences keep whole points: 240 twips are stored as 12.
    const int twips = SizeTwips();
    const bool on = OnState();
    if (on) {
        if (font != nullptr) p->SetDefaultButtonFontOn(font->fullName);
        if (twips > 0) p->SetDefaultButtonFontSizeOn(twips / 20);
        p->SetDefaultButtonBorderColorOn(m_border->ColorText());
        p->SetDefaultButtonFillColorOn(m_fill->ColorText());
        p->SetDefaultButtonTextColorOn(m_text->ColorText());
    } else {
        if (font != nullptr) p->SetDefaultButtonFontOff(font->fullName);
        if (twips > 0) p->SetDefaultButtonFontSizeOff(twips / 20);
        p->SetDefaultButtonBorderColor(m_border->ColorText());
        p->SetDefaultButtonFillColor(m_fill->ColorText());
        p->SetDefaultButtonTextColor(m_text->ColorText());
    }
    return 1;
}

// Does in code what a click on the state button does, including the text, since setChecked does
// not run the triggered handler.
void CDrawingBar::ToggleState()
{
    const bool on = !OnState();
    m_state->setChecked(on);
    m_state->setText(QString::fromLatin1(on ? kOnText : kOffText));
    ShowPreferences();
    m_bar.update();
}

int CDrawingBar::SizeTwips() const
{
    const QString text = m_sizes->currentText().trimmed();
    if (text.isEmpty()) return -1;
    bool ok = false;
    const double points = text.toDouble(&ok);
    if (!ok || !std::isfinite(points)) return -2;
    if (points < 0) return -1;
    // Caps huge numbers before the multiplication, so the conversion to int cannot overflow. The
    // result lies just above the limit, and RefreshFontSizes refuses it.
    if (points > kMaxTwips) return kMaxTwips + 1;
    return static_cast<int>(std::lround(points * 20.0));
}

// Accepts 20 to 32760 twips, which is 1 to 1638 points: 0 and 2000 are refused, the latter as
// 40000 twips. An empty box (-1) passes and leaves the remembered size unchanged.
bool CDrawingBar::RefreshFontSizes()
{
    const int twips = SizeTwips();
    bool valid = true;
    if (twips == -2 || (twips >= 0 && twips < kMinTwips) || twips > kMaxTwips) {
        valid = false;
        if (m_services.message) m_services.message(kInvalidSizeText, MB_OK | MB_ICONINFORMATION);
    } else if (twips > 0) {
        m_lastValidPoints = twips / 20;
    }
    // Taken before the list is cleared, because clearing an editable box also empties its text.
    const QString size = valid ? m_sizes->currentText().trimmed() : QString::number(m_lastValidPoints);
    // Keeps the box from signalling while it is rebuilt; the former blocking state is put back at
    // the end, so a caller that had blocked it already stays blocked.
    const bool blocked = m_sizes->blockSignals(true);
    m_sizes->clear();
    for (const int points : kListedSizes) m_sizes->addItem(QString::number(points));
    // The search goes by text, so "12" selects the entry while "12.0" stays as typed.
    const int listed = m_sizes->findText(size);
    if (listed >= 0)
        m_sizes->setCurrentIndex(listed);
    else
        m_sizes->setEditText(size);
    m_sizes->blockSignals(blocked);
    return valid;
}

void CDrawingBar::RefreshFonts() { m_fontBox.RefillKeepingSelection(); }

// The order matters: RefreshFontSizes first puts a usable size into the box, and StorePreferences
// then reads the box.
void CDrawingBar::OnFontOrSizeChosen()
{
    if (m_showing) return;
    // A refused size is not stored: the last valid one is back in the box.
    (void)RefreshFontSizes();
    StorePreferences();
}

// The type list has its own switch, so it can differ from the rest. The font box is an action, so
// its inner combo is switched instead, if there is one.
void CDrawingBar::SetControlsEnabled(bool controls, bool type)
{
    m_state->setEnabled(controls);
    for (QWidget* w : std::initializer_list<QWidget*>{m_borders, m_sizes, m_text, m_fill, m_border})
        w->setEnabled(controls);
    if (CVQFontComboBox* combo = m_fontBox.Combo()) combo->setEnabled(controls);
    m_types->setEnabled(type);
}

}  // namespace Ravlin5
