/*
 * Builds the wizard page that sets a button's new size and the place of the animation on it.
 * Activate copies the wizard's shared data into the controls, later changes of the controls run
 * Update, and Store writes the choices back. Update, CurrentRect and Check read the controls
 * directly, so they judge what is on screen even before Store has run. The geometry comes from the
 * data object's PlaceButton and IsClipped; this code feeds them and shows the results.
 */
#include "ui/statewizard/CStateWizardPositionPage.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "ui/statewizard/CStateWizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QString Text(const char* format, long a, long b)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return QString::fromLatin1(text);
}

// The parameter types follow the order %d, %d, %ld, %ld of kSizeText, so a format with other
// conversions cannot be passed here. Text beyond 199 characters is cut off.
QString Text4(const char* format, int a, int b, long c, long d)
{
    char text[200];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return QString::fromLatin1(text);
}

QLineEdit* NumberEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(4);
    // The edit is the validator's parent and deletes it. Letters and minus signs are refused as
    // the user types.
    edit->setValidator(new QIntValidator(0, 9999, edit));
    return edit;
}

// A cleared edit counts as 0, because toInt returns 0 for text it cannot convert.
std::int32_t Number(const QLineEdit* edit) { return edit->text().toInt(); }

}  // namespace

CStateWizardPositionPage::CStateWizardPositionPage(CStateWizard& wizard)
    : CStateWizardPage(wizard, "Animation Wizard - Size & Position (Step 3 of 6)", 11)
{
    setObjectName(QStringLiteral("PositionPage"));
    auto* layout = new QVBoxLayout(this);
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("Text1304"));
    layout->addWidget(m_sizeLabel);
    layout->addWidget(new QLabel(QStringLiteral("How should the button be sized?"), this));
    auto* custom = new QHBoxLayout;
    m_custom = new QRadioButton(this);
    m_custom->setObjectName(QStringLiteral("Radio1135"));
    custom->addWidget(m_custom);
    m_width = NumberEdit(this, "Edit1307");
    m_height = NumberEdit(this, "Edit1308");
    auto* widthLabel = new QLabel(QStringLiteral("&Width:"), this);
    widthLabel->setBuddy(m_width);
    auto* heightLabel = new QLabel(QStringLiteral("&Height:"), this);
    heightLabel->setBuddy(m_height);
    custom->addWidget(widthLabel);
    custom->addWidget(m_width);
    custom->addWidget(heightLabel);
    custom->addWidget(m_height);
    custom->addStretch(1);
    layout->addLayout(custom);
    m_animation = new QRadioButton(this);
    m_animation->setObjectName(QStringLiteral("Radio1305"));
    m_firstFrame = new QRadioButton(this);
    m_firstFrame->setObjectName(QStringLiteral("Radio1306"));
    layout->addWidget(m_animation);
    layout->addWidget(m_firstFrame);
    auto* sizing = new QButtonGroup(this);
    for (QRadioButton* r : {m_custom, m_animation, m_firstFrame}) sizing->addButton(r);
    layout->addWidget(WarningRow(&m_moved, &m_movedIcon, "Text1314", "Icon1316", ""));
    auto* placeLabel = new QLabel(QStringLiteral("How should the animation be &positioned on the button?"), this);
    layout->addWidget(placeLabel);
    auto* place = new QHBoxLayout;
    m_justification = new QComboBox(this);
    m_justification->setObjectName(QStringLiteral("Combo1402"));
    placeLabel->setBuddy(m_justification);
    place->addWidget(m_justification);
    m_x = NumberEdit(this, "Edit1302");
    m_y = NumberEdit(this, "Edit1303");
    auto* xLabel = new QLabel(QStringLiteral("&X:"), this);
    xLabel->setBuddy(m_x);
    auto* yLabel = new QLabel(QStringLiteral("&Y:"), this);
    yLabel->setBuddy(m_y);
    place->addWidget(xLabel);
    place->addWidget(m_x);
    place->addWidget(yLabel);
    place->addWidget(m_y);
    place->addStretch(1);
    layout->addLayout(place);
    layout->addWidget(WarningRow(&m_clipped, &m_clippedIcon, "Text1313", "Icon1315", kClippedText));
    layout->addStretch(1);

    // The justification values of the property dictionary, each item holding its value.
    const PROPERTYDESCRIPTOR* descriptor = nullptr;
    // The enumeration ends at the entry with a null name. If the descriptor or its enumeration is
    // missing, the box stays empty and Justification falls back to kJustifyCenterMiddle.
    if (FindPropertyDescriptor(kPropBitmapJustification, &descriptor) == S_OK && descriptor != nullptr &&
        descriptor->enumeration != nullptr)
        for (const PROPERTYENUMENTRY* e = descriptor->enumeration; e->name != nullptr; ++e)
            m_justification->addItem(QString::fromLatin1(e->name), e->value);

    // The signals are connected only after the box is filled: adding the first item to an empty
    // combo box changes its current index, which would otherwise run Update during construction.
    for (QRadioButton* r : {m_custom, m_animation, m_firstFrame})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Switching radios sends toggled twice, once for the radio going off and once for the
            // one coming on; reacting to the second alone gives one Update per choice.
            if (on) Update();
        });
    for (QLineEdit* e : {m_width, m_height, m_x, m_y})
        connect(e, &QLineEdit::textChanged, this, [this] { Update(); });
    connect(m_justification, &QComboBox::currentIndexChanged, this, [this] { Update(); });
}

void CStateWizardPositionPage::Activate()
{
    CStateWizardData& data = m_wizard.Data();
    // The setters below can send change signals. With this flag set Update returns at once, so it
    // does not run on half-filled controls.
    m_filling = true;
    const bool unequal = data.sequence != nullptr && data.sequence->unequalSizes != 0;
    m_sizeLabel->setText(Text4(kSizeText, data.oldRect.Width(), data.oldRect.Height(), data.AnimationWidth(),
                               data.AnimationHeight()));
    m_firstFrame->setEnabled(unequal);
    // The first frame's size is a choice of its own only when the frames differ. If the user
    // picked it and then went back and chose a sequence of equal frames, the stored mode changes
    // here, so the radio just disabled is not the checked one.
    if (!unequal && data.sizingMode == CStateWizardData::kSizeFirstFrame) data.sizingMode = CStateWizardData::kSizeAnimation;
    m_custom->setChecked(data.sizingMode == CStateWizardData::kSizeCustom);
    m_animation->setChecked(data.sizingMode == CStateWizardData::kSizeAnimation);
    m_firstFrame->setChecked(data.sizingMode == CStateWizardData::kSizeFirstFrame);
    m_animation->setText(Text(kAnimationText, data.AnimationWidth(), data.AnimationHeight()));
    m_firstFrame->setText(Text(kFirstFrameText, data.FirstFrameWidth(), data.FirstFrameHeight()));
    m_width->setText(QString::number(data.customWidth));
    m_height->setText(QString::number(data.customHeight));
    // findData gives -1 for a value the box does not hold. Index -1 leaves the box without a
    // choice, and Justification then reports kJustifyCenterMiddle.
    const int item = m_justification->findData(data.justification);
    m_justification->setCurrentIndex(item);
    m_justification->setEnabled(data.animationKind != CStateWizardData::kKindTintmask);
    m_x->setText(QString::number(data.xOffset));
    m_y->setText(QString::number(data.yOffset));
    m_filling = false;
    // The signals sent while filling were ignored, so the enabling and the warnings are brought up
    // to date here in one pass.
    Update();
}

std::int32_t CStateWizardPositionPage::SizingMode() const
{
    return m_custom->isChecked()       ? CStateWizardData::kSizeCustom
           : m_firstFrame->isChecked() ? CStateWizardData::kSizeFirstFrame
                                       : CStateWizardData::kSizeAnimation;
}

std::int32_t CStateWizardPositionPage::Justification() const
{
    return m_justification->currentIndex() >= 0 ? m_justification->currentData().toInt()
                                                : CStateWizardData::kJustifyCenterMiddle;
}

SWizardRect CStateWizardPositionPage::CurrentRect() const
{
    return m_wizard.Data().PlaceButton(SizingMode(), Number(m_width), Number(m_height), nullptr);
}

void CStateWizardPositionPage::Update()
{
    if (m_filling) return;
    const CStateWizardData& data = m_wizard.Data();
    const bool custom = m_custom->isChecked();
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    const bool absolute = Justification() == CStateWizardData::kJustifyAbsolute;
    // The box's own state counts too: Activate disables it for the tintmask kind, and then X and Y
    // stay disabled even if the value in it is absolute.
    m_x->setEnabled(absolute && m_justification->isEnabled());
    m_y->setEnabled(absolute && m_justification->isEnabled());
    bool moved = false;
    const SWizardRect rect = data.PlaceButton(SizingMode(), Number(m_width), Number(m_height), &moved);
    m_moved->setText(Text(kMovedText, rect.left, rect.top));
    m_moved->setVisible(moved);
    m_movedIcon->setVisible(moved);
    const bool clipped = data.IsClipped(rect, Justification(), Number(m_x), Number(m_y));
    m_clipped->setVisible(clipped);
    m_clippedIcon->setVisible(clipped);
}

// Compares the size from the controls with the page; a button exactly as large as the page passes.
// On a page of 800 x 600, a custom size of 900 x 700 is refused with the focus on the width, and
// 800 x 700 with the focus on the height.
bool CStateWizardPositionPage::Check()
{
    const CStateWizardData& data = m_wizard.Data();
    const SWizardRect rect = CurrentRect();
    const bool wide = rect.Width() > data.pageWidth;
    if (!wide && rect.Height() <= data.pageHeight) return true;
    char text[160];
    std::snprintf(text, sizeof text, kTooLargeText, data.pageWidth, data.pageHeight);
    m_wizard.Message(text, MB_ICONWARNING);
    if (m_custom->isChecked())
        (wide ? m_width : m_height)->setFocus();
    else
        (m_firstFrame->isChecked() ? m_firstFrame : m_animation)->setFocus();
    return false;
}

void CStateWizardPositionPage::Store()
{
    CStateWizardData& data = m_wizard.Data();
    data.sizingMode = SizingMode();
    data.customWidth = Number(m_width);
    data.customHeight = Number(m_height);
    data.newRect = CurrentRect();
    data.justification = Justification();
    data.xOffset = Number(m_x);
    data.yOffset = Number(m_y);
}
