/*
 * Shows the alignment and sizing choices for a set of selected items and turns them into one
 * command. The constructor loads the stored settings into the controls, and SetSelection must then
 * supply the items before the dialog is accepted. On OK, accept reads the controls, has
 * CAlignmentSizingPlan build the command, passes it to the view controller and saves the settings.
 * The combo boxes' indexes are themselves the setting values, so the order of their entries is
 * part of the stored data.
 */
#include "ui/tools/arrange/CAlignmentSizingDialog.h"

#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QComboBox* List(QWidget* parent, const QStringList& entries)
{
    auto* box = new QComboBox(parent);
    box->addItems(entries);
    return box;
}

QSpinBox* Number(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // The spin box also clamps values set by code, so a stored setting of 5000 appears as 2048.
    spin->setRange(-2048, 2048);
    return spin;
}

// The index is what gets stored: 0 for absolute, 1 for incremental.
const QStringList kTypes = {QStringLiteral("absolute"), QStringLiteral("incremental")};

}  // namespace

CAlignmentSizingDialog::CAlignmentSizingDialog(const Services& services, QWidget* parent)
    : QDialog(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("Alignment & Sizing"));
    setObjectName(QStringLiteral("AlignmentSizingDialog"));
    // Entry 0 must remain "none" in both alignment lists, since UpdateEnabling takes an index
    // above 0 as an alignment that can have an offset.
    m_hAlign = List(this, {"none", "left edges", "centers", "right edges", "left edges to right", "right edges to left",
                           "left to right spacing", "right to left spacing"});
    m_vAlign = List(this, {"none", "top edges", "centers", "bottom edges", "top edges to bottom", "bottom edges to top",
                           "top to bottom spacing", "bottom to top spacing"});
    m_hOffset = Number(this);
    m_vOffset = Number(this);
    m_wChange = Number(this);
    m_hChange = Number(this);
    m_hOffsetType = List(this, kTypes);
    m_vOffsetType = List(this, kTypes);
    m_wChangeType = List(this, kTypes);
    m_hChangeType = List(this, kTypes);
    m_wSizing = new QCheckBox(QStringLiteral("Make Same &Width"), this);
    m_hSizing = new QCheckBox(QStringLiteral("Make Same Hei&ght"), this);

    const auto row = [this](const QString& label, QWidget* main, QWidget* number, QWidget* type, const QString& numberLabel) {
        auto* line = new QHBoxLayout;
        // The sizing rows pass an empty label because their check box carries its own text and
        // shortcut.
        if (!label.isEmpty()) {
            auto* l = new QLabel(label, this);
            l->setBuddy(main);
            line->addWidget(l);
        }
        line->addWidget(main);
        auto* n = new QLabel(numberLabel, this);
        n->setBuddy(number);
        line->addWidget(n);
        line->addWidget(number);
        line->addWidget(type);
        return line;
    };
    auto* alignment = new QGroupBox(QStringLiteral("Alignment"), this);
    auto* a = new QVBoxLayout(alignment);
    a->addLayout(row(QStringLiteral("&Horizontal"), m_hAlign, m_hOffset, m_hOffsetType, QStringLiteral("&Offset")));
    a->addLayout(row(QStringLiteral("&Vertical"), m_vAlign, m_vOffset, m_vOffsetType, QStringLiteral("O&ffset")));
    auto* sizing = new QGroupBox(QStringLiteral("Sizing"), this);
    auto* z = new QVBoxLayout(sizing);
    z->addLayout(row(QString(), m_wSizing, m_wChange, m_wChangeType, QStringLiteral("&Change")));
    z->addLayout(row(QString(), m_hSizing, m_hChange, m_hChangeType, QStringLiteral("Cha&nge")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAlignmentSizingDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAlignmentSizingDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(alignment);
    layout->addWidget(sizing);
    layout->addWidget(buttons);

    for (QComboBox* box : {m_hAlign, m_vAlign})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });
    for (QCheckBox* box : {m_wSizing, m_hSizing}) connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });

    // Without a settings store the controls start from the default values of
    // CAlignmentSizingSettings.
    CAlignmentSizingSettings settings;
    if (m_services.settings) settings.Load(*m_services.settings, m_services.settingsKey);
    WriteControls(settings);
    // Needed although the signals are connected: if the loaded values equal the controls' initial
    // state, WriteControls changes nothing and no signal comes.
    UpdateEnabling();
}

// Needs positive ids and at least two items. The old items are cleared first, so after a refused
// call accept finds no items and reports an error instead of working on an earlier selection.
bool CAlignmentSizingDialog::SetSelection(std::int32_t panelId, std::int32_t pageId,
                                          const std::vector<std::pair<std::int32_t, std::int32_t>>& items,
                                          bool allowOffsets)
{
    m_items.clear();
    m_allowOffsets = true;
    if (panelId <= 0 || pageId <= 0 || items.size() < 2) return false;
    m_panelId = panelId;
    m_pageId = pageId;
    m_items = items;
    m_allowOffsets = allowOffsets;
    UpdateEnabling();
    return true;
}

void CAlignmentSizingDialog::UpdateEnabling()
{
    // An offset is open only if the caller allows offsets and an alignment other than "none" is
    // chosen for that direction.
    const bool h = m_allowOffsets && m_hAlign->currentIndex() > 0;
    const bool v = m_allowOffsets && m_vAlign->currentIndex() > 0;
    m_hOffset->setEnabled(h);
    m_hOffsetType->setEnabled(h);
    m_vOffset->setEnabled(v);
    m_vOffsetType->setEnabled(v);
    m_wChange->setEnabled(m_wSizing->isChecked());
    m_wChangeType->setEnabled(m_wSizing->isChecked());
    m_hChange->setEnabled(m_hSizing->isChecked());
    m_hChangeType->setEnabled(m_hSizing->isChecked());
}

// Disabled controls are read as well, so an offset typed earlier is saved with the rest even while
// its alignment is "none".
CAlignmentSizingSettings CAlignmentSizingDialog::ReadControls() const
{
    CAlignmentSizingSettings s;
    s.hAlign = m_hAlign->currentIndex();
    s.hOffset = m_hOffset->value();
    s.hOffsetType = m_hOffsetType->currentIndex();
    s.vAlign = m_vAlign->currentIndex();
    s.vOffset = m_vOffset->value();
    s.vOffsetType = m_vOffsetType->currentIndex();
    s.wSizing = m_wSizing->isChecked() ? 1 : 0;
    s.wChange = m_wChange->value();
    s.wChangeType = m_wChangeType->currentIndex();
    s.hSizing = m_hSizing->isChecked() ? 1 : 0;
    s.hChange = m_hChange->value();
    s.hChangeType = m_hChangeType->currentIndex();
    return s;
}

void CAlignmentSizingDialog::WriteControls(const CAlignmentSizingSettings& s)
{
    // An index outside the box's entries falls back to 0. For the alignment lists with their eight
    // entries, a stored 8 or -1 becomes "none".
    const auto index = [](QComboBox* box, std::int32_t i) { box->setCurrentIndex(i >= 0 && i < box->count() ? i : 0); };
    index(m_hAlign, s.hAlign);
    index(m_vAlign, s.vAlign);
    index(m_hOffsetType, s.hOffsetType);
    index(m_vOffsetType, s.vOffsetType);
    index(m_wChangeType, s.wChangeType);
    index(m_hChangeType, s.hChangeType);
    m_hOffset->setValue(s.hOffset);
    m_vOffset->setValue(s.vOffset);
    m_wChange->setValue(s.wChange);
    m_hChange->setValue(s.hChange);
    m_wSizing->setChecked(s.wSizing != 0);
    m_hSizing->setChecked(s.hSizing != 0);
}

// Ends in one of three ways: result 3 if the dialog was not set up, staying open if the plan
// reports a failure, or the normal accepted result.
void CAlignmentSizingDialog::accept()
{
    if (m_items.empty() || !m_services.docManager || !m_services.viewController) {
        if (m_services.prompt) m_services.prompt->ShowMessage("Selected items improperly initialized.", MB_ICONERROR);
        // A result of 3 differs from both Accepted (1) and Rejected (0), so the caller can tell
        // this case from a cancel.
        done(3);
        return;
    }
    const CAlignmentSizingSettings settings = ReadControls();
    // The items are read from the document now, not in SetSelection, so the plan works from their
    // state at the moment of OK.
    const std::vector<CAlignmentSizingPlan::Item> items =
        CAlignmentSizingPlan::ReadItems(*m_services.docManager, m_panelId, m_pageId, m_items);
    std::unique_ptr<CQ8Command> command;
    const std::string failure = CAlignmentSizingPlan::Build(settings, items, m_panelId, m_pageId, &command);
    if (!failure.empty()) {
        // The user may correct the values and try again.
        if (m_services.prompt) m_services.prompt->ShowMessage(failure, MB_ICONWARNING);
        return;
    }
    // Build may report no failure and still leave the command empty. Nothing is processed then,
    // but the settings are saved and the dialog closes as accepted.
    if (command) (void)m_services.viewController->ProcessCommand(command.get(), 2);
    if (m_services.settings) settings.Save(*m_services.settings, m_services.settingsKey);
    QDialog::accept();
}
