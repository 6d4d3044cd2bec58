/*
 * Builds a two-page dialog that edits toolbars through the callbacks in m_services; its lists hold
 * pointers to the actions and toolbars, not copies. Adding, removing, creating, renaming, deleting
 * and resetting are each followed by a refill that reads the current state back from the
 * callbacks. FillToolBars ends in FillButtons, which ends in UpdateToolBarButtons, so a refill
 * also brings the enabled states up to date. The commands page works on Target and the toolbars
 * page on SelectedToolBar, and the two can be different toolbars.
 */
#include "app/CToolbarCustomizeDlg.h"

#include "app/CommandText.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Item data role for the object behind a row: a QAction in the command and button lists, a
// QToolBar in the toolbar list.
constexpr int kActionRole = Qt::UserRole + 1;

// The pointer is stored as a QObject*, the same type that ActionOf asks the variant for;
// qobject_cast then gives back the QAction, or null for an object of another class. The list that
// takes the item owns it, while the action stays with its own owner.
QListWidgetItem* ActionItem(QAction* action)
{
    auto* item = new QListWidgetItem(action->icon(), ButtonText(action));
    item->setData(kActionRole, QVariant::fromValue(static_cast<QObject*>(action)));
    return item;
}

QAction* ActionOf(const QListWidgetItem* item)
{
    return item == nullptr ? nullptr : qobject_cast<QAction*>(item->data(kActionRole).value<QObject*>());
}

}  // namespace

CToolbarCustomizeDlg::CToolbarCustomizeDlg(CToolbarCustomizeServices services, QWidget* parent)
    : QDialog(parent), m_services(std::move(services))
{
    setWindowTitle(QString::fromLatin1(kCaption));
    setObjectName(QStringLiteral("ToolbarCustomizeDlg"));
    auto* tabs = new QTabWidget(this);

    // Commands.
    auto* commands = new QWidget(tabs);
    auto* grid = new QGridLayout(commands);
    auto* categoriesLabel = new QLabel(QStringLiteral("Cate&gories:"), commands);
    auto* commandsLabel = new QLabel(QStringLiteral("Comman&ds:"), commands);
    grid->addWidget(categoriesLabel, 0, 0);
    grid->addWidget(commandsLabel, 0, 1);
    m_categories = new QListWidget(commands);
    m_commands = new QListWidget(commands);
    categoriesLabel->setBuddy(m_categories);
    commandsLabel->setBuddy(m_commands);
    grid->addWidget(m_categories, 1, 0);
    grid->addWidget(m_commands, 1, 1);
    auto* targetRow = new QHBoxLayout;
    auto* targetLabel = new QLabel(QStringLiteral("&Toolbar:"), commands);
    targetRow->addWidget(targetLabel);
    m_target = new QComboBox(commands);
    targetLabel->setBuddy(m_target);
    targetRow->addWidget(m_target, 1);
    grid->addLayout(targetRow, 2, 0, 1, 2);
    m_buttons = new QListWidget(commands);
    grid->addWidget(m_buttons, 3, 0, 1, 2);
    auto* buttonRow = new QHBoxLayout;
    m_add = new QPushButton(QStringLiteral("&Add to Toolbar"), commands);
    m_remove = new QPushButton(QStringLiteral("&Remove from Toolbar"), commands);
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_add);
    buttonRow->addWidget(m_remove);
    grid->addLayout(buttonRow, 4, 0, 1, 2);
    tabs->addTab(commands, QStringLiteral("&Commands"));

    // Toolbars.
    auto* bars = new QWidget(tabs);
    auto* barsLayout = new QHBoxLayout(bars);
    m_toolBars = new QListWidget(bars);
    barsLayout->addWidget(m_toolBars, 1);
    auto* side = new QVBoxLayout;
    m_new = new QPushButton(QStringLiteral("&New..."), bars);
    m_rename = new QPushButton(QStringLiteral("Rena&me..."), bars);
    m_delete = new QPushButton(QStringLiteral("&Delete"), bars);
    m_reset = new QPushButton(QStringLiteral("&Reset"), bars);
    for (QPushButton* b : {m_new, m_rename, m_delete, m_reset}) side->addWidget(b);
    side->addStretch(1);
    barsLayout->addLayout(side);
    tabs->addTab(bars, QStringLiteral("&Toolbars"));

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, this);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::helpRequested, this, [this] {
        // Help is the one callback that may be left empty; the others are called without a check
        // and must be set.
        if (m_services.help) m_services.help();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(box);

    // Row numbers double as indexes into m_services.categories, so the order must stay the same
    // and the row for all commands must come last. With three categories, rows 0 to 2 are theirs
    // and row 3 lists everything.
    for (const CToolbarCustomizeServices::Category& c : m_services.categories) m_categories->addItem(c.name);
    m_categories->addItem(QString::fromLatin1(kAllCommands));
    connect(m_categories, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
    connect(m_target, &QComboBox::currentIndexChanged, this, [this] { FillButtons(); });
    connect(m_add, &QPushButton::clicked, this, &CToolbarCustomizeDlg::AddSelectedCommand);
    connect(m_remove, &QPushButton::clicked, this, &CToolbarCustomizeDlg::RemoveSelectedButton);
    connect(m_commands, &QListWidget::currentRowChanged, this, [this] { UpdateToolBarButtons(); });
    connect(m_buttons, &QListWidget::currentRowChanged, this, [this] { UpdateToolBarButtons(); });
    connect(m_new, &QPushButton::clicked, this, &CToolbarCustomizeDlg::NewToolBar);
    connect(m_rename, &QPushButton::clicked, this, &CToolbarCustomizeDlg::RenameToolBar);
    connect(m_delete, &QPushButton::clicked, this, &CToolbarCustomizeDlg::DeleteToolBar);
    connect(m_reset, &QPushButton::clicked, this, &CToolbarCustomizeDlg::ResetToolBar);
    connect(m_toolBars, &QListWidget::currentRowChanged, this, [this] { UpdateToolBarButtons(); });
    // A check mark shows or hides its toolbar.
    connect(m_toolBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // FillToolBars changes items while it builds them, and each change arrives here. An item
        // whose check state is not set yet reads as unchecked, so without this test its toolbar
        // would be hidden before its real visibility had been read.
        if (m_filling) return;
        if (auto* bar = qobject_cast<QToolBar*>(item->data(kActionRole).value<QObject*>()))
            bar->setVisible(item->checkState() == Qt::Checked);
    });
    // Moving from no row to row 0 fires the signal connected above, which fills the command list.
    // No toolbar is listed yet, so Target gives null until FillToolBars has run.
    m_categories->setCurrentRow(0);
    FillToolBars();
    resize(560, 460);
}

void CToolbarCustomizeDlg::FillCommands()
{
    m_commands->clear();
    const int row = m_categories->currentRow();
    if (row < 0) return;
    const auto& categories = m_services.categories;
    if (row < static_cast<int>(categories.size())) {
        for (QAction* a : categories[static_cast<std::size_t>(row)].commands) m_commands->addItem(ActionItem(a));
    } else {
        // Every command once, by its text.
        QList<QAction*> all;
        for (const auto& c : categories)
            for (QAction* a : c.commands)
                if (!all.contains(a)) all.push_back(a);
        std::sort(all.begin(), all.end(),
                  [](QAction* l, QAction* r) { return CommandName(l->text()).compare(CommandName(r->text()), Qt::CaseInsensitive) < 0; });
        for (QAction* a : all) m_commands->addItem(ActionItem(a));
    }
    if (m_commands->count() > 0) m_commands->setCurrentRow(0);
    // Needed for an empty category, where no row becomes current to trigger the update.
    UpdateToolBarButtons();
}

// Rebuilds the toolbar list and the target box together from the same sequence. Both old choices
// are read before the clearing and found again by pointer, so they survive a changed title. If the
// old one is no longer there, the first toolbar becomes current, in the box because Qt selects the
// first entry added to an empty one.
void CToolbarCustomizeDlg::FillToolBars()
{
    QToolBar* selected = SelectedToolBar();
    QToolBar* target = Target();
    m_filling = true;
    m_toolBars->clear();
    m_target->clear();
    for (QToolBar* bar : m_services.toolBars()) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_toolBars);
        item->setData(kActionRole, QVariant::fromValue(static_cast<QObject*>(bar)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isHidden reports the toolbar's own state; isVisible would also be false while its window
        // is not shown.
        item->setCheckState(!bar->isHidden() ? Qt::Checked : Qt::Unchecked);
        if (bar == selected) m_toolBars->setCurrentItem(item);
        m_target->addItem(bar->windowTitle(), QVariant::fromValue(static_cast<QObject*>(bar)));
        if (bar == target) m_target->setCurrentIndex(m_target->count() - 1);
    }
    if (m_toolBars->currentRow() < 0 && m_toolBars->count() > 0) m_toolBars->setCurrentRow(0);
    // The flag must drop before FillButtons, which returns at once while it is set. That early
    // return spares a refill for every index change of the target box during the rebuild.
    m_filling = false;
    FillButtons();
}

void CToolbarCustomizeDlg::FillButtons()
{
    if (m_filling) return;
    const int row = m_buttons->currentRow();
    m_buttons->clear();
    if (QToolBar* bar = Target())
        for (QAction* a : m_services.buttons(bar)) m_buttons->addItem(ActionItem(a));
    // The old row is kept where possible and otherwise moved into range. With five buttons and the
    // last one (row 4) removed, four remain and min(4, 3) selects row 3, so repeated removal works
    // without a new selection; a row of -1 becomes 0.
    if (m_buttons->count() > 0) m_buttons->setCurrentRow(std::min(std::max(row, 0), m_buttons->count() - 1));
    UpdateToolBarButtons();
}

// Sets the enabled states from the current selections. A command already on the target toolbar
// cannot be added again. Rename and Delete are for user toolbars and Reset is for the others, so
// Reset is never enabled together with those two.
void CToolbarCustomizeDlg::UpdateToolBarButtons()
{
    QToolBar* target = Target();
    QAction* command = ActionOf(m_commands->currentItem());
    const bool onBar = target != nullptr && command != nullptr && m_services.buttons(target).contains(command);
    m_add->setEnabled(target != nullptr && command != nullptr && !onBar);
    m_remove->setEnabled(target != nullptr && m_buttons->currentItem() != nullptr);
    QToolBar* bar = SelectedToolBar();
    const bool user = bar != nullptr && m_services.isUserToolBar(bar);
    m_rename->setEnabled(user);
    m_delete->setEnabled(user);
    m_reset->setEnabled(bar != nullptr && !user);
}

QToolBar* CToolbarCustomizeDlg::SelectedToolBar() const
{
    const QListWidgetItem* item = m_toolBars->currentItem();
    return item == nullptr ? nullptr : qobject_cast<QToolBar*>(item->data(kActionRole).value<QObject*>());
}

QToolBar* CToolbarCustomizeDlg::Target() const
{
    // An empty box gives an invalid variant, which converts to a null pointer and so to no
    // toolbar.
    return qobject_cast<QToolBar*>(m_target->currentData().value<QObject*>());
}

void CToolbarCustomizeDlg::AddSelectedCommand()
{
    QToolBar* bar = Target();
    QAction* command = ActionOf(m_commands->currentItem());
    // The method is public and can be called whatever the state of the Add button, so its
    // conditions are tested again here.
    if (bar == nullptr || command == nullptr || m_services.buttons(bar).contains(command)) return;
    m_services.addButton(bar, command);
    FillButtons();
    // FillButtons has restored the earlier row; the selection now moves to the end of the list.
    m_buttons->setCurrentRow(m_buttons->count() - 1);
}

void CToolbarCustomizeDlg::RemoveSelectedButton()
{
    QToolBar* bar = Target();
    QAction* button = ActionOf(m_buttons->currentItem());
    if (bar == nullptr || button == nullptr) return;
    m_services.removeButton(bar, button);
    FillButtons();
}

void CToolbarCustomizeDlg::NewToolBar()
{
    QString name;
    // Looks for the lowest free number to suggest. With "Custom 1" and "Custom 3" in use, n = 1 is
    // taken and n = 2 ends the loop, so "Custom 2" is offered.
    for (int n = 1;; ++n) {
        name = QStringLiteral("Custom %1").arg(n);
        bool used = false;
        for (QToolBar* bar : m_services.toolBars()) used = used || bar->windowTitle() == name;
        if (!used) break;
    }
    if (!m_services.askName(QStringLiteral("New Toolbar"), &name)) return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    QToolBar* bar = m_services.newToolBar(name);
    if (bar == nullptr) return;
    FillToolBars();
    // FillToolBars kept the earlier selection, so the new toolbar is now made current in the list
    // and, below, in the target box. Commands can then be added to it at once.
    for (int i = 0; i < m_toolBars->count(); ++i)
        if (m_toolBars->item(i)->data(kActionRole).value<QObject*>() == bar) m_toolBars->setCurrentRow(i);
    m_target->setCurrentIndex(m_target->findData(QVariant::fromValue(static_cast<QObject*>(bar))));
}

void CToolbarCustomizeDlg::RenameToolBar()
{
    QToolBar* bar = SelectedToolBar();
    if (bar == nullptr || !m_services.isUserToolBar(bar)) return;
    QString name = bar->windowTitle();
    if (!m_services.askName(QStringLiteral("Rename Toolbar"), &name)) return;
    name = name.trimmed();
    if (name.isEmpty()) return;
    bar->setWindowTitle(name);
    // The list and the target box hold copies of the title and have to be built again.
    FillToolBars();
}

void CToolbarCustomizeDlg::DeleteToolBar()
{
    QToolBar* bar = SelectedToolBar();
    if (bar == nullptr || !m_services.isUserToolBar(bar)) return;
    m_toolBars->setCurrentRow(-1);
    m_services.deleteToolBar(bar);
    FillToolBars();
}

void CToolbarCustomizeDlg::ResetToolBar()
{
    QToolBar* bar = SelectedToolBar();
    if (bar == nullptr || m_services.isUserToolBar(bar)) return;
    m_services.resetToolBar(bar);
    // Lists the target toolbar again, since it may be the one that was reset.
    FillButtons();
}
