/*
 * Edits the undo and redo settings, holding them in the controls until ApplyValues passes them to
 * the preferences store and, if there is one, to the document manager. LoadValues copies the store
 * into the controls, and UpdateEnabling then greys out what depends on an unchecked box. Reset
 * works differently from the other controls: it changes the store at once and reloads the page
 * from it. The redo setting is stored inverted, as "no redo", so it is negated on both load and
 * apply.
 */
#include "ui/common/preferences/CPropPageUndoRedo.h"

#include "model/docmanager/CQ7DocManager.h"
#include "ui/common/preferences/CPreferences.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Ravlin5 {

CPropPageUndoRedo::CPropPageUndoRedo(const CPreferencesSheetServices& services, QWidget* parent)
    : CPreferencePage(services, kHelpId, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Undo / Redo Support"), this);
    auto* g = new QVBoxLayout(group);
    m_undo = new QCheckBox(QStringLiteral("E&nable the Undo system"), this);
    auto* levelsRow = new QHBoxLayout;
    m_levelsLabel = new QLabel(QStringLiteral("Nu&mber of Undo Levels"), this);
    m_levels = new QLineEdit(this);
    m_levels->setMaxLength(5);
    // The validator accepts 0 to kMaxLevels, but an empty field can still be left behind, so
    // ApplyValues checks the text again.
    m_levels->setValidator(new QIntValidator(0, kMaxLevels, m_levels));
    m_levelsLabel->setBuddy(m_levels);
    levelsRow->addWidget(m_levelsLabel);
    levelsRow->addWidget(m_levels);
    m_showPages = new QCheckBox(QStringLiteral("S&how affected page(s) on Undo"), this);
    m_selection = new QCheckBox(QStringLiteral("Change selection on &Undo"), this);
    m_redo = new QCheckBox(QStringLiteral("Enable the Re&do system"), this);
    auto* note = new QLabel(QStringLiteral("Pressing OK or Apply after enabling / disabling the Undo system or the Redo "
                                           "system will result in a clearing of the Undo / Redo history."),
                            this);
    note->setWordWrap(true);
    g->addWidget(m_undo);
    g->addLayout(levelsRow);
    g->addWidget(m_showPages);
    g->addWidget(m_selection);
    g->addWidget(m_redo);
    g->addWidget(note);
    layout->addWidget(group);
    m_reset = new QPushButton(QStringLiteral("&Reset"), this);
    layout->addWidget(m_reset, 0, Qt::AlignRight);
    layout->addStretch();

    connect(m_undo, &QCheckBox::clicked, this, [this] {
        UpdateEnabling();
        SetModified();
    });
    connect(m_showPages, &QCheckBox::clicked, this, [this] {
        UpdateEnabling();
        SetModified();
    });
    connect(m_selection, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(m_redo, &QCheckBox::clicked, this, [this] { SetModified(); });
    // Retyping the stored number does not mark the page, while text that is not a number does.
    // With 100 stored, deleting a digit to give 10 marks it, and typing the 0 again does not take
    // the mark away.
    connect(m_levels, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok || value != m_preferences->GetUndoStackSize()) SetModified();
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { ResetValues(); });
}

void CPropPageUndoRedo::OnInitDialog()
{
    m_initialised = true;
    LoadValues();
}

void CPropPageUndoRedo::UpdateEnabling()
{
    const bool undo = m_undo->isChecked();
    m_redo->setEnabled(undo);
    m_showPages->setEnabled(undo);
    // This box needs both others: with undo on but page display off it is disabled. Disabling
    // leaves the check mark alone, and ApplyValues stores it all the same.
    m_selection->setEnabled(undo && m_showPages->isChecked());
    m_levels->setEnabled(undo);
    m_levelsLabel->setEnabled(undo);
}

// setText and setChecked raise neither textEdited nor clicked, so loading does not mark the page
// as modified. For the same reason UpdateEnabling has to be called by hand at the end.
void CPropPageUndoRedo::LoadValues()
{
    m_undoLevels = m_preferences->GetUndoStackSize();
    m_levels->setText(QString::number(m_undoLevels));
    m_selection->setChecked(m_preferences->GetUndoSelectionChange());
    m_undo->setChecked(m_preferences->GetUndoEnabled());
    m_redo->setChecked(!m_preferences->GetNoRedo());
    m_showPages->setChecked(m_preferences->GetShowAffectedPagesOnUndo());
    UpdateEnabling();
}

void CPropPageUndoRedo::ApplyValues()
{
    // The controls of a page that was never opened hold no loaded values, so nothing may be read
    // from them.
    if (!m_initialised) return;
    bool ok = false;
    // Parsing comes before the first write, so a refused number stores none of the page's settings
    // and leaves its modified mark set. 10000 is taken; 10001 and an empty field are not.
    const int levels = m_levels->text().left(5).toInt(&ok);
    // The field's range: a value outside it leaves the page as it is.
    if (!ok || levels < 0 || levels > kMaxLevels) return;
    CQ7DocManager* dm = m_services.docManager;
    m_preferences->SetUndoSelectionChange(m_selection->isChecked());
    m_preferences->SetShowAffectedPagesOnUndo(m_showPages->isChecked());
    m_undoLevels = levels;
    m_preferences->SetUndoStackSize(levels);
    // The document manager clears the history of each open project whose
    // setting changes.
    const bool undo = m_undo->isChecked();
    m_preferences->SetUndoEnabled(undo);
    if (dm != nullptr) (void)dm->SetUndoEnabled(undo ? VARIANT_TRUE : VARIANT_FALSE);
    const bool redo = m_redo->isChecked();
    m_preferences->SetNoRedo(!redo);
    // A checked redo box means VARIANT_FALSE here, matching the negation in the line that stores
    // it.
    if (dm != nullptr) (void)dm->SetNoRedo(redo ? VARIANT_FALSE : VARIANT_TRUE);
    SetModified(false);
}

void CPropPageUndoRedo::ResetValues()
{
    // The undo group's own defaults.
    m_preferences->ResetUndoDefaults();
    if (m_initialised) LoadValues();
    // The store already differs from what was last saved, so the page is marked to let OK or Apply
    // write it.
    SetModified();
}

}  // namespace Ravlin5
