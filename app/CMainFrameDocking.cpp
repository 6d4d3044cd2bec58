// The toolbar machinery of the main window: Dock All Floating Windows puts
// every floating toolbar and pane back where the start-up layout has it;
// the customise button at the end of each toolbar (and of the menu bar)
// shows or hides single buttons, resets the toolbar and opens Customize;
// the customisation dialog adds and removes commands and makes, renames
// and deletes the user toolbars (32793..32802 show and hide them).
#include "app/CMainFrame.h"
#include "app/CommandText.h"

#include "app/CRavlin5.h"
#include "app/CToolbarCustomizeDlg.h"
#include "app/MenuCommandIds.h"
#include "platform/settings/CSettingsStore.h"

#include <QAction>
#include <QDockWidget>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// The same object name goes on the menu bar's button and on each toolbar's, so a search by it has
// to start from one holder.
constexpr const char* kCustomizeButton = "CustomizeButton";

// The start-up rows of the toolbars: the first of each row is docked on a
// line of its own, each further one left of the one before it.
const std::vector<std::vector<const char*>> kToolBarRows = {
    {"Main", "Transfer", "View"},
    {"Selection/Drawing Tools", "Button Display", "Zoom"},
    {"Drawing tools"},
    {"Order Assist Tools", "Position Assist Tools", "Size Assist Tools"},
};

}  // namespace

// ---- docking ----

void CMainFrame::DockToolBar(QToolBar* bar, QToolBar* leftOf, QToolBar* lineBefore)
{
    // Null is accepted because a title may have no toolbar. A bar that is already docked stays
    // where it is, so running the docking twice changes nothing.
    if (bar == nullptr || !bar->isFloating()) return;
    // Taken before the flags change, since setWindowFlags() hides the widget and the old state
    // could not be read afterwards. isHidden() tells whether the bar itself was hidden, not
    // whether the main window is showing.
    const bool hidden = bar->isHidden();
    bar->setWindowFlags(Qt::Widget);
    // Three places are tried in order: left of the row's previous bar, on a new line above a later
    // row, or on a new line at the end of the top area. A reference bar that still floats has no
    // line to join and is passed over.
    if (leftOf != nullptr && !leftOf->isFloating()) {
        // insertToolBar() puts the bar in front of leftOf, in the same area and on the same line.
        insertToolBar(leftOf, bar);
    } else if (lineBefore != nullptr && !lineBefore->isFloating() && toolBarArea(lineBefore) == Qt::TopToolBarArea) {
        // A line of its own above the next row's bar.
        insertToolBar(lineBefore, bar);
        // After the insertion both bars share one line. The break in front of lineBefore pushes
        // it, and what follows it, down to the next line and leaves the bar alone above.
        insertToolBarBreak(lineBefore);
    } else {
        // The break has to come first: it opens the new line that addToolBar() then fills. The
        // other way round the bar would land at the end of the last existing line.
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    // A hidden floating bar comes back docked but still hidden.
    bar->setVisible(!hidden);
}

// The order matters: rows go from top to bottom, and Workspace is docked before Properties, which
// is placed beneath it.
void CMainFrame::DockAllFloatingWindows()
{
    // The toolbars row by row; the leftmost docked bar of a later row
    // marks where a row's own line goes.
    for (std::size_t r = 0; r < kToolBarRows.size(); ++r) {
        // Stays null when no later row has a docked bar. The row then goes on a new line at the
        // end, and the later rows follow below it in their turn.
        QToolBar* next = nullptr;
        // Titles are read backwards because a row is built from right to left: "Main" is docked
        // first, "Transfer" goes left of it and "View" left of that, so the last title stands
        // leftmost.
        for (std::size_t later = r + 1; later < kToolBarRows.size() && next == nullptr; ++later)
            for (auto title = kToolBarRows[later].rbegin(); title != kToolBarRows[later].rend(); ++title)
                if (QToolBar* bar = ToolBar(*title); bar != nullptr && !bar->isFloating()) {
                    // The break leaves only the loop over titles; the outer loop ends through its
                    // test of next.
                    next = bar;
                    break;
                }
        QToolBar* previous = nullptr;
        for (const char* title : kToolBarRows[r]) {
            QToolBar* bar = ToolBar(title);
            DockToolBar(bar, previous, next);
            // A bar that was docked all along counts too, so a floating neighbour joins it on
            // whatever line it is now. A missing bar is skipped and the one before it remains the
            // reference.
            if (bar != nullptr) previous = bar;
        }
    }
    // The user toolbars from the last to the first.
    QToolBar* docked = nullptr;
    // Going down through the slots keeps them ascending from left to right. With slots 0 and 2
    // floating, bar 2 opens a new line and bar 0 goes left of it. Bars already docked do not serve
    // as a reference.
    for (int i = kUserToolBarCount - 1; i >= 0; --i) {
        QToolBar* bar = m_userToolBars[static_cast<std::size_t>(i)];
        if (bar == nullptr || !bar->isFloating()) continue;
        DockToolBar(bar, docked, nullptr);
        docked = bar;
    }
    // The panes: each back into the frame, then to its start-up place.
    const auto dock = [this](std::uint32_t id) -> QDockWidget* {
        // Yields the pane only if it was floating. Null means missing or already docked, and the
        // callers then leave the pane where the user has it.
        QDockWidget* pane = Pane(id);
        if (pane == nullptr || !pane->isFloating()) return nullptr;
        const bool hidden = pane->isHidden();
        pane->setFloating(false);
        pane->setVisible(!hidden);
        return pane;
    };
    // Fetched apart from dock(), which returns null for a Workspace that was docked already,
    // though Properties still has to go under it.
    QDockWidget* workspace = Pane(ID_VIEW_WORKSPACE);
    if (QDockWidget* pane = dock(ID_VIEW_WORKSPACE)) addDockWidget(Qt::LeftDockWidgetArea, pane);
    if (QDockWidget* pane = dock(ID_VIEW_PROPERTIES)) {
        if (workspace != nullptr && !workspace->isFloating())
            splitDockWidget(workspace, pane, Qt::Vertical);
        else
            addDockWidget(Qt::LeftDockWidgetArea, pane);
    }
    for (std::uint32_t id : {ID_VIEW_STATE_MANAGER, ID_VIEW_TRANSFER_STATUS})
        if (QDockWidget* pane = dock(id)) addDockWidget(Qt::BottomDockWidgetArea, pane);
    // Each pane is handled by itself, so a missing or docked one does not keep the other from its
    // place.
    for (std::uint32_t id : {ID_VIEW_BUTTON_PREVIEW, ID_VIEW_MAGNIFIER})
        if (QDockWidget* pane = dock(id)) addDockWidget(Qt::RightDockWidgetArea, pane);
}

// ---- user toolbars ----

QToolBar* CMainFrame::UserToolBar(int index) const
{
    // Null stands for an index out of range as well as for an empty slot, so callers need one test
    // for both.
    return index >= 0 && index < kUserToolBarCount ? m_userToolBars[static_cast<std::size_t>(index)] : nullptr;
}

// The first free slot is taken, and its index ties together the object name, the toggle command
// and the settings key. With slots 0 and 2 in use, the new bar gets slot 1, hence
// ID_USER_TOOLBAR_FIRST + 1 and window id 59433.
QToolBar* CMainFrame::NewUserToolBar(const QString& name)
{
    for (int i = 0; i < kUserToolBarCount; ++i) {
        if (m_userToolBars[static_cast<std::size_t>(i)] != nullptr) continue;
        auto* bar = new QToolBar(name, this);
        // Must match the name RestoreToolBarCustomisation() gives to the same slot.
        bar->setObjectName(QStringLiteral("UserToolbar%1").arg(i));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        m_userToolBars[static_cast<std::size_t>(i)] = bar;
        return bar;
    }
    // All slots are taken; no toolbar was made.
    return nullptr;
}

// Acts only on bars held in a slot, so one of the frame's own toolbars passed here is left alone.
// The emptied slot is free for the next new toolbar and makes the next save remove its stored key.
void CMainFrame::DeleteUserToolBar(QToolBar* bar)
{
    // The slot is taken by reference so that it can be cleared below. The null test is needed
    // because empty slots hold null and would match a null bar.
    for (QToolBar*& slot : m_userToolBars)
        if (slot == bar && bar != nullptr) {
            removeToolBar(bar);
            // The object lives until control is back in the event loop, so a caller further up the
            // stack can still hold the pointer for the rest of its call.
            bar->deleteLater();
            slot = nullptr;
        }
}

void CMainFrame::ToggleUserToolBar(int index)
{
    // isHidden() is the bar's own state, so the toggle also works while the main window is not
    // showing.
    if (QToolBar* bar = UserToolBar(index)) bar->setVisible(bar->isHidden());
}

// ---- buttons ----

QList<QAction*> CMainFrame::ToolBarButtons(QToolBar* bar) const
{
    QList<QAction*> buttons;
    // User toolbars get no entry from InstallCustomizeButtons(), so the result must be compared
    // with end() before it is read.
    const auto customize = m_customizeActions.find(bar);
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && (customize == m_customizeActions.end() || a != customize->second)) buttons.push_back(a);
    return buttons;
}

// Inserting before the customise action keeps that button last on the bar. A bar without one just
// gets the action at its end.
void CMainFrame::AddToolBarButton(QToolBar* bar, QAction* action)
{
    const auto customize = m_customizeActions.find(bar);
    if (customize != m_customizeActions.end())
        bar->insertAction(customize->second, action);
    else
        bar->addAction(action);
}

void CMainFrame::ResetToolBar(QToolBar* bar)
{
    // A bar without recorded defaults, such as a user toolbar, is left as it is rather than
    // emptied.
    const auto defaults = m_defaultButtons.find(bar);
    if (defaults == m_defaultButtons.end()) return;
    const auto customize = m_customizeActions.find(bar);
    // actions() returns a list of its own, so removing while walking it is fine. Removing detaches
    // an action without deleting it, which keeps the pointers in the defaults usable.
    for (QAction* a : bar->actions())
        if (customize == m_customizeActions.end() || a != customize->second) bar->removeAction(a);
    // The defaults hold the separators as well, so the grouping comes back with the buttons.
    for (QAction* a : defaults->second) AddToolBarButton(bar, a);
}

void CMainFrame::ShowDefaultButton(QWidget* holder, QAction* action, bool shown)
{
    // Back at its own place: before the next button of the defaults that is there.
    const QList<QAction*>& defaults = m_defaultButtons[holder];
    // A picture of the holder before any change; the tests below all use it.
    const QList<QAction*> present = holder->actions();
    if (!shown) {
        holder->removeAction(action);
        return;
    }
    // A button already there keeps its present place. Inserting it again would move it.
    if (present.contains(action)) return;
    QAction* before = nullptr;
    // With defaults A, B, C, D and only A and D present, showing B passes over C, finds D and
    // inserts before it, giving A, B, D.
    for (qsizetype i = defaults.indexOf(action) + 1; i < defaults.size() && before == nullptr; ++i)
        if (present.contains(defaults[i])) before = defaults[i];
    // No later default is present, so the button goes last, but still before the customise action.
    // The menu bar has no such action; before stays null there and insertAction() appends.
    if (before == nullptr) {
        const auto customize = m_customizeActions.find(holder);
        if (customize != m_customizeActions.end()) before = customize->second;
    }
    holder->insertAction(before, action);
}

void CMainFrame::FillCustomizeMenu(QWidget* holder, QMenu* menu)
{
    // clear() takes away the entries but not the submenu object, which is a child of the menu.
    // Without this line one more submenu would pile up at each opening.
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    menu->clear();
    QMenu* buttons = menu->addMenu(QStringLiteral("&Add or Remove Buttons"));
    const QList<QAction*> present = holder->actions();
    for (QAction* a : m_defaultButtons[holder]) {
        if (a->isSeparator()) continue;
        QAction* entry = buttons->addAction(a->icon(), ButtonText(a));
        entry->setCheckable(true);
        // Set before the signal is connected, so that only the user's click, not this first mark,
        // reaches ShowDefaultButton().
        entry->setChecked(present.contains(a));
        connect(entry, &QAction::toggled, this, [this, holder, a](bool on) { ShowDefaultButton(holder, a, on); });
    }
    // Only toolbars offer a reset; for the menu bar the cast gives null and the entry is left out.
    if (auto* bar = qobject_cast<QToolBar*>(holder)) {
        buttons->addSeparator();
        connect(buttons->addAction(QStringLiteral("&Reset Toolbar")), &QAction::triggered, this,
                [this, bar] { ResetToolBar(bar); });
    }
    menu->addSeparator();
    QAction* customize = menu->addAction(QStringLiteral("&Customize..."));
    // Greyed out when the frame has no such command registered.
    customize->setEnabled(Command(ID_VIEW_TOOLBARS_CUSTOMIZE) != nullptr);
    connect(customize, &QAction::triggered, this, [this] { (void)RunCommand(ID_VIEW_TOOLBARS_CUSTOMIZE); });
}

QToolButton* CMainFrame::CustomizeButton(QWidget* holder) const
{
    // The menu bar carries its button as a corner widget and has no entry in m_customizeActions,
    // so it is dealt with before the lookup.
    if (holder == menuBar()) return qobject_cast<QToolButton*>(menuBar()->cornerWidget(Qt::TopRightCorner));
    const auto found = m_customizeActions.find(holder);
    if (found == m_customizeActions.end()) return nullptr;
    auto* bar = qobject_cast<QToolBar*>(holder);
    // The map holds the action that addWidget() returned; the bar itself knows which widget
    // belongs to it.
    return bar == nullptr ? nullptr : qobject_cast<QToolButton*>(bar->widgetForAction(found->second));
}

void CMainFrame::InstallCustomizeButtons()
{
    // The buttons each bar was made with, for its reset and its list.
    const auto makeButton = [this](QWidget* holder, QWidget* parent) {
        // Owned by its parent, as the menu below is owned by the button, so both go with the bar.
        auto* button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(kCustomizeButton));
        button->setIcon(button->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolTip(QStringLiteral("Toolbar Options"));
        auto* menu = new QMenu(button);
        menu->setObjectName(QStringLiteral("CustomizeMenu"));
        button->setMenu(menu);
        // Filled each time it opens, so the check marks are those of now.
        connect(menu, &QMenu::aboutToShow, this, [this, holder, menu] { FillCustomizeMenu(holder, menu); });
        return button;
    };
    // The corner widget is no action of the menu bar, so it cannot show up among these defaults.
    m_defaultButtons[menuBar()] = menuBar()->actions();
    menuBar()->setCornerWidget(makeButton(menuBar(), menuBar()), Qt::TopRightCorner);
    for (const char* title : {"Main", "Selection/Drawing Tools", "Button Display", "Drawing tools", "Order Assist Tools",
                              "Position Assist Tools", "Size Assist Tools", "Zoom", "View", "Transfer"}) {
        QToolBar* bar = ToolBar(title);
        if (bar == nullptr) continue;
        // Recorded before the customise button is added. Otherwise that button would count as a
        // default, appear in its own list and be put back by a reset.
        m_defaultButtons[bar] = bar->actions();
        m_customizeActions[bar] = bar->addWidget(makeButton(bar, bar));
    }
}

// ---- the commands ----

void CMainFrame::ShowCustomizeDialog()
{
    CToolbarCustomizeServices services;
    // One category per menu, then GoTo and the Magnifier factors.
    const std::function<void(QMenu*, QList<QAction*>*)> collect = [&](QMenu* menu, QList<QAction*>* out) {
        // Submenus are flattened into the category of their top menu. The function calls itself,
        // hence the std::function rather than a plain lambda.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu() != nullptr) {
                collect(a->menu(), out);
                continue;
            }
            // Only actions with a command id are offered, since SaveToolBarCustomisation() writes
            // buttons as ids. An action reached through two submenus of the same menu is listed
            // once.
            if (a->data().toUInt() != 0 && !out->contains(a)) out->push_back(a);
        }
    };
    for (QAction* top : menuBar()->actions()) {
        if (top->menu() == nullptr) continue;
        CToolbarCustomizeServices::Category category;
        category.name = ButtonText(top);
        collect(top->menu(), &category.commands);
        services.categories.push_back(std::move(category));
    }
    CToolbarCustomizeServices::Category goTo{QStringLiteral("GoTo"), {}};
    for (std::uint32_t id : {ID_VIEW_GOTO_WORKSPACE, ID_VIEW_GOTO_PROPERTIES, ID_VIEW_GOTO_GENERAL_PROPERTIES,
                             ID_VIEW_GOTO_PROGRAMMING_PROPERTIES, ID_VIEW_GOTO_STATE_PROPERTIES,
                             ID_VIEW_GOTO_STATE_MANAGER, ID_VIEW_GOTO_BUTTON_PREVIEW, ID_VIEW_GOTO_MAGNIFIER})
        if (QAction* a = Command(id)) goTo.commands.push_back(a);
    services.categories.push_back(goTo);
    CToolbarCustomizeServices::Category magnifier{QStringLiteral("Magnifier"), {}};
    // Relies on the factor ids being consecutive; an id without a command is skipped.
    for (std::uint32_t id = ID_MAGNIFIER_2X; id <= ID_MAGNIFIER_8X; ++id)
        if (QAction* a = Command(id)) magnifier.commands.push_back(a);
    services.categories.push_back(magnifier);

    // Built anew at each call, so toolbars made or deleted while the dialog is open are taken into
    // account.
    services.toolBars = [this] {
        std::vector<QToolBar*> bars;
        for (const auto& row : kToolBarRows)
            for (const char* title : row)
                if (QToolBar* bar = ToolBar(title)) bars.push_back(bar);
        for (QToolBar* bar : m_userToolBars)
            if (bar != nullptr) bars.push_back(bar);
        return bars;
    };
    services.isUserToolBar = [this](QToolBar* bar) {
        // The null test comes first because empty slots hold null and a search for null would find
        // one.
        return bar != nullptr && std::find(m_userToolBars.begin(), m_userToolBars.end(), bar) != m_userToolBars.end();
    };
    services.buttons = [this](QToolBar* bar) { return ToolBarButtons(bar); };
    services.addButton = [this](QToolBar* bar, QAction* a) { AddToolBarButton(bar, a); };
    services.removeButton = [](QToolBar* bar, QAction* a) { bar->removeAction(a); };
    services.newToolBar = [this](const QString& name) { return NewUserToolBar(name); };
    services.deleteToolBar = [this](QToolBar* bar) { DeleteUserToolBar(bar); };
    services.resetToolBar = [this](QToolBar* bar) { ResetToolBar(bar); };
    // An entry function set on the frame replaces the input box. In the input box the name works
    // both ways: its value is the text first shown, and it is overwritten only on OK.
    services.askName = m_toolBarNameEntry ? m_toolBarNameEntry : [this](const QString& caption, QString* name) {
        bool ok = false;
        const QString entered =
            QInputDialog::getText(this, caption, QStringLiteral("Toolbar &name:"), QLineEdit::Normal, *name, &ok);
        if (ok) *name = entered;
        return ok;
    };
    services.help = [this] { (void)OnHelpCustomizeToolbars(); };
    CToolbarCustomizeDlg dialog(std::move(services), this);
    // No docking of everything while the bars are being edited.
    m_layoutSuspended = true;
    dialog.exec();
    m_layoutSuspended = false;
}

long CMainFrame::OnHelpCustomizeToolbars() { return 0; }

void CMainFrame::InstallDockingCommands()
{
    Handle(ID_VIEW_TOOLBARS_DOCK_ALL_FLOATING_WINDOWS, [this] { DockAllFloatingWindows(); });
    Handle(ID_VIEW_TOOLBARS_CUSTOMIZE, [this] { ShowCustomizeDialog(); });
    // The user toolbars' toggles, captioned by their toolbar's name.
    for (std::uint32_t id = ID_USER_TOOLBAR_FIRST; id <= ID_USER_TOOLBAR_LAST; ++id) {
        // One action per slot, made whether or not the slot has a toolbar. The text is a
        // placeholder until createPopupMenu() puts the toolbar's title in.
        auto* action = new QAction(QStringLiteral("<User Toolbar>"), this);
        action->setData(id);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, id] { (void)RunCommand(id); });
        m_commands[id] = action;
        // The distance from the first id is the slot: ID_USER_TOOLBAR_FIRST + 2 toggles slot 2.
        // For an empty slot nothing happens.
        Handle(id, [this, id] { ToggleUserToolBar(static_cast<int>(id - ID_USER_TOOLBAR_FIRST)); });
    }
}

// ---- the customisation kept between runs ----

namespace {

// The toolbars' window ids, which name their keys.
struct ToolBarKey {
    // Must be the exact title that ToolBar() looks up; a title it does not find is skipped on
    // saving and restoring.
    const char* title;
    std::uint32_t windowId;
};
// The numbers become part of the stored key names, so changing one cuts that toolbar off from what
// was saved for it.
constexpr ToolBarKey kToolBarKeys[] = {
    {"Main", 59392},           {"Selection/Drawing Tools", 155}, {"Drawing tools", 231},
    {"Button Display", 353},   {"Order Assist Tools", 406},      {"Position Assist Tools", 408},
    {"Size Assist Tools", 410}, {"Zoom", 338},                   {"Transfer", 370},
    {"View", 341},
};
// Slot i uses this number plus i, so slot 3 is stored under 59435.
constexpr std::uint32_t kFirstUserToolBarId = 59432;
// Cannot be mistaken for a button, because a button with id 0 is never written.
constexpr std::uint32_t kSeparatorEntry = 0;

// For "Main" the name ends in "-59392".
std::string ToolBarKeyOf(std::uint32_t windowId)
{
    return std::string(CRavlin5::kUserKey) + "\\Settings\\BCGToolBar-" + std::to_string(windowId);
}

}  // namespace

void CMainFrame::SaveToolBarCustomisation()
{
    CSettingsStore& store = m_application.Settings();
    // Stores the buttons in their order on the bar, four bytes each with the lowest byte first: id
    // 32793 (0x8019) becomes 19 80 00 00. The customise button is left out, since
    // InstallCustomizeButtons() adds it by itself.
    const auto save = [&](QToolBar* bar, std::uint32_t windowId) {
        std::vector<std::uint8_t> bytes;
        const auto customize = m_customizeActions.find(bar);
        for (QAction* a : bar->actions()) {
            if (customize != m_customizeActions.end() && a == customize->second) continue;
            const std::uint32_t id = a->isSeparator() ? kSeparatorEntry : a->data().toUInt();
            // A control without a command cannot be named: the bar keeps its own buttons.
            if (!a->isSeparator() && id == 0) return;
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(id >> shift));
        }
        // Reached only when each button had an id, so a partial list is never written.
        store.SetValue(SettingsHive::CurrentUser, ToolBarKeyOf(windowId), "Buttons", CSettingValue::Binary(bytes));
    };
    for (const ToolBarKey& key : kToolBarKeys)
        if (QToolBar* bar = ToolBar(key.title)) save(bar, key.windowId);
    for (int i = 0; i < kUserToolBarCount; ++i) {
        const std::uint32_t windowId = kFirstUserToolBarId + static_cast<std::uint32_t>(i);
        QToolBar* bar = m_userToolBars[static_cast<std::size_t>(i)];
        if (bar == nullptr) {
            // Without this a deleted toolbar would come back, as the restore takes a stored name
            // as the sign that the slot is in use.
            store.DeleteKey(SettingsHive::CurrentUser, ToolBarKeyOf(windowId));
            continue;
        }
        store.SetValue(SettingsHive::CurrentUser, ToolBarKeyOf(windowId), "Name",
                       CSettingValue::Text(bar->windowTitle().toStdString()));
        save(bar, windowId);
    }
}

// Call it after InstallCustomizeButtons() and once the commands are registered. Run earlier, the
// customised buttons would be recorded as the defaults, and ids without a command yet would be
// dropped. The user slots should still be empty, because they are filled without a look at what
// they hold.
void CMainFrame::RestoreToolBarCustomisation()
{
    CSettingsStore& store = m_application.Settings();
    const auto restore = [&](QToolBar* bar, std::uint32_t windowId) {
        CSettingValue value;
        // Everything is checked before the bar is touched, so a missing or malformed value leaves
        // its present buttons. The multiple of four keeps the reads below inside the data; a
        // length of zero passes and gives an empty bar.
        if (store.QueryValue(SettingsHive::CurrentUser, ToolBarKeyOf(windowId), "Buttons", &value) != S_OK ||
            value.type != REG_BINARY || value.data.size() % 4 != 0)
            return;
        const auto customize = m_customizeActions.find(bar);
        // The count is asked first because operator[] would add an empty entry for a user toolbar,
        // and ResetToolBar() would then take that as its defaults and clear the bar.
        const QList<QAction*> defaults = m_defaultButtons.count(bar) != 0 ? m_defaultButtons[bar] : QList<QAction*>{};
        for (QAction* a : bar->actions())
            if (customize == m_customizeActions.end() || a != customize->second) bar->removeAction(a);
        for (std::size_t at = 0; at < value.data.size(); at += 4) {
            std::uint32_t id = 0;
            // Undoes the byte order of the save: 19 80 00 00 gives 0x19 + 0x80 * 256 = 32793.
            for (int k = 0; k < 4; ++k) id |= static_cast<std::uint32_t>(value.data[at + static_cast<std::size_t>(k)]) << (8 * k);
            if (id == kSeparatorEntry) {
                // A fresh action for each separator, as one action can stand only once on a bar;
                // the bar owns it.
                auto* separator = new QAction(bar);
                separator->setSeparator(true);
                AddToolBarButton(bar, separator);
                continue;
            }
            // The bar's own control of that command first, else the command.
            QAction* action = nullptr;
            // If several defaults share the id, the last one is taken.
            for (QAction* d : defaults)
                if (!d->isSeparator() && d->data().toUInt() == id) action = d;
            if (action == nullptr) action = Command(id);
            // An id with no command any more is skipped, and one that is listed twice appears
            // once, at its first place.
            if (action != nullptr && !bar->actions().contains(action)) AddToolBarButton(bar, action);
        }
    };
    for (int i = 0; i < kUserToolBarCount; ++i) {
        const std::uint32_t windowId = kFirstUserToolBarId + static_cast<std::uint32_t>(i);
        std::string name;
        // A slot without a stored name stays empty. The others keep their index, so each toolbar
        // meets the same toggle command and key as before.
        if (store.GetText(SettingsHive::CurrentUser, ToolBarKeyOf(windowId), "Name", &name) != S_OK) continue;
        auto* bar = new QToolBar(QString::fromStdString(name), this);
        bar->setObjectName(QStringLiteral("UserToolbar%1").arg(i));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
        m_userToolBars[static_cast<std::size_t>(i)] = bar;
        restore(bar, windowId);
    }
    for (const ToolBarKey& key : kToolBarKeys)
        if (QToolBar* bar = ToolBar(key.title)) restore(bar, key.windowId);
}
