/*
 * Edits the list of actions that run on one event of a panel. The dialog works on clones of the
 * caller's entries: m_entries owns them, and the list widget shows the same objects through raw
 * pointers, so both must keep the same order. Selecting a row makes it the edited row,
 * m_editedRow, and puts editors over its cells that write straight into the entry. The bits of
 * m_state say which commands may run; a handler uses up its bit, and UpdateButtons works the bits
 * out again. OK first validates the entries and leaves the dialog open when one fails.
 */
#include "ui/editors/actions/CActionEventsDlg.h"

#include "model/core/CUserPrompt.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/panel/PageFlipOrigins.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/editors/actions/ActionText.h"
#include "ui/editors/actions/CActionListCtrl.h"
#include "ui/editors/actions/CCustomActionListEntry.h"
#include "ui/editors/actions/CEditCustomActionDlg.h"
#include "ui/editors/actions/CLaunchActionListEntry.h"
#include "ui/editors/actions/CPgFlipctionListEntry.h"
#include "ui/viewctl/IUiPrompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>

namespace Ravlin5 {

namespace {

constexpr std::int32_t kShowPageIndex = 0;
constexpr std::int32_t kHidePageIndex = 1;
// The number under which the preferences keep the list's colour scheme; read in the constructor,
// written back by both accept and reject.
constexpr int kColourSchemeOption = 1;

// The non-hidden values of an enumerated property.
std::vector<const PROPERTYENUMENTRY*> VisibleValues(std::int32_t propertyId)
{
    std::vector<const PROPERTYENUMENTRY*> out;
    const PROPERTYDESCRIPTOR* d = nullptr;
    // An unknown property or one without an enumeration gives an empty result, so the loops that
    // build menus and lists from it simply add nothing.
    if (FindPropertyDescriptor(propertyId, &d) != S_OK || d == nullptr || d->enumeration == nullptr) return out;
    // The table has no count; an entry with a null name ends it. The result holds pointers into
    // that table, not copies.
    for (const PROPERTYENUMENTRY* e = d->enumeration; e->name != nullptr; ++e)
        if (e->hidden == 0) out.push_back(e);
    return out;
}

std::string Formatted(const char* pattern, int a, int b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

}  // namespace

// The order of the steps matters. The animation bit and the panel's lists must be there before the
// layout and the menus, which read them; the buttons must exist before BuildMenus hangs menus on
// them; and UpdateButtons comes last because it touches nearly all the widgets.
CActionEventsDlg::CActionEventsDlg(std::int32_t eventIndex, std::int32_t panelId, bool readOnly,
                                   const Services& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_eventIndex(eventIndex), m_panelId(panelId)
{
    setObjectName(QStringLiteral("EditEventActions"));
    setWindowTitle(QStringLiteral("Edit Event Actions"));
    // With this bit set, UpdateButtons grants no command, the row editors stay hidden and accept
    // skips the validation.
    if (readOnly) m_state |= kBitReadOnly;
    if (CQ7DocManager* dm = m_services.docManager) {
        VARIANT type;
        // Whether animations exist is a property of the panel type, so the type's name is fetched
        // first and then used as the key of the second query. If either step fails the bit stays
        // clear and the animation controls stay disabled.
        if (dm->GetProperty(kPropPanelPanelType, &type, m_panelId, 0, 0, 0, -1, 0) == S_OK && type.vt() == VT_BSTR) {
            const std::string name = type.bstrVal();
            VARIANT has;
            if (dm->GetPanelTypeProperty(kPropPanelTypeHasPageFlipAnimations, &has, &name) == S_OK &&
                has.vt() == VT_BOOL && has.boolVal() == VARIANT_TRUE)
                m_state |= kBitAnimations;
        }
    }
    LoadPanelLists();
    BuildLayout();
    BuildMenus();
    // Without a preferences service the scheme starts switched on.
    const bool scheme =
        m_services.preferences == nullptr || m_services.preferences->GetDialogOption(kColourSchemeOption) != 0;
    // The list gets the value and port editors made in BuildLayout, from which CommitValueEditor
    // and CommitPortEditor are later called for the edited row.
    m_list->Init(m_valueEditor, m_portCombo, scheme);
    UpdateButtons();
}

CActionEventsDlg::~CActionEventsDlg() = default;

// Collects the names offered as targets. Without a document manager or with a panel id of 0 or
// less the lists stay empty, which makes BuildMenus gray the entries that need a popup page, a
// popup group or a window.
void CActionEventsDlg::LoadPanelLists()
{
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr || m_panelId <= 0) return;
    std::vector<CPageFileList> pages;
    if (dm->GetPageList(m_panelId, &pages) == S_OK)
        for (const CPageFileList& p : pages) m_pages.push_back(p.EntryName());
    std::vector<CPageFileList> popups;
    if (dm->GetPopupPageList(m_panelId, &popups, VARIANT_TRUE, VARIANT_TRUE) == S_OK)
        for (const CPageFileList& p : popups) {
            m_popupPages.push_back(p.EntryName());
            m_popupPageIds.push_back(p.EntryPageID());
        }
    std::vector<CQ7PopupGroup> groups;
    if (dm->GetPopupGroupList(m_panelId, &groups) == S_OK)
        for (const CQ7PopupGroup& g : groups) {
            std::string name;
            if (g.GetName(&name) == S_OK) m_popupGroups.push_back(name);
        }
    std::vector<CPageFileList> windows;
    dm->GetAppWindowFileEntries(m_panelId, &windows);
    for (const CPageFileList& w : windows) {
        // Name and id are added as a pair, so the same index fits both lists. OnAddLaunch and
        // OnValueComboChanged depend on that.
        m_appWindows.push_back(w.EntryName());
        m_appWindowIds.push_back(w.EntryPageID());
    }
}

// Creates and wires all the widgets except the menus. The controlId property set on the buttons is
// what Button searches for, and so the link between a button and the number its handler passes to
// Test.
void CActionEventsDlg::BuildLayout()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_list = new CActionListCtrl(this);
    m_list->setMinimumSize(420, 200);
    top->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    const auto makeButton = [&](const char* text, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setProperty("controlId", id);
        // Qt would otherwise let Enter press the button that has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    // These numbers are repeated in the handlers: 1671 here is the one OnAddAction passes to Test.
    // Change both together.
    m_addButton = makeButton("&Add Action", 1671);
    m_pageFlipButton = makeButton("Add &Page Flip", 1673);
    m_launchButton = makeButton("Add &Launch Action", 1680);
    m_deleteButton = makeButton("&Delete", 1672);
    m_clearButton = makeButton("Clea&r All", 1669);
    m_upButton = makeButton("Move &Up", 1134);
    m_downButton = makeButton("Move Dow&n", 1127);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);

    auto* animationsBox = new QGroupBox(QStringLiteral("Page Flip Animations"), this);
    auto* animationsLayout = new QHBoxLayout(animationsBox);
    m_animations = new QListWidget(animationsBox);
    m_animations->setProperty("controlId", 1652);
    m_animations->setMaximumHeight(90);
    animationsLayout->addWidget(m_animations);
    auto* originBox = new QGroupBox(QStringLiteral("Origin"), animationsBox);
    originBox->setProperty("controlId", 1642);
    auto* originLayout = new QGridLayout(originBox);
    // Each row gives the origin value stored in the entry and the button's place in a three by
    // three grid, with Center in the middle. ShowAnimationOf maps the values back to the positions
    // in this table, so a new order here needs the same change there.
    const struct {
        const char* text;
        int id;
        std::int32_t origin;
        int row, column;
    } origins[] = {{"&Left", 1414, 4, 1, 0}, {"&Right", 1415, 5, 1, 2}, {"&Top", 1416, 2, 0, 1},
                   {"&Bottom", 1417, 3, 2, 1}, {"Center", 1418, 1, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        m_origins[i] = new QRadioButton(QString::fromLatin1(origins[i].text), originBox);
        m_origins[i]->setProperty("controlId", origins[i].id);
        originLayout->addWidget(m_origins[i], origins[i].row, origins[i].column);
        const std::int32_t origin = origins[i].origin;
        // The origin is captured by value because the table is a local that no longer exists when
        // the click arrives. Center, value 1, gets no handler.
        if (origin != 1) connect(m_origins[i], &QRadioButton::clicked, this, [this, origin] { OnOrigin(origin); });
    }
    animationsLayout->addWidget(originBox);
    m_durationLabel = new QLabel(QStringLiteral("Duration:"), animationsBox);
    m_duration = new QLineEdit(QStringLiteral("15"), animationsBox);
    m_duration->setProperty("controlId", 1634);
    m_duration->setMaximumWidth(50);
    animationsLayout->addWidget(m_durationLabel);
    animationsLayout->addWidget(m_duration);
    layout->addWidget(animationsBox);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* b : box->buttons())
        if (auto* p = qobject_cast<QPushButton*>(b)) p->setAutoDefault(false);
    connect(box, &QDialogButtonBox::accepted, this, &CActionEventsDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CActionEventsDlg::reject);
    layout->addWidget(box);

    // The animations.
    if ((m_state & kBitAnimations) != 0) {
        for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionPgFlipAnimation)) {
            auto* item = new QListWidgetItem(QString::fromLatin1(e->name), m_animations);
            // The value travels with the item, so the rows may be in any order; ShowAnimationOf
            // finds a row by this data and not by its position.
            item->setData(Qt::UserRole, e->value);
        }
    } else {
        // This item carries no data, so reading its animation value gives 0.
        new QListWidgetItem(QStringLiteral("<none>"), m_animations);
    }
    // Done before the signal is connected, so that building the dialog does not run
    // OnAnimationChanged.
    m_animations->setCurrentRow(0);
    connect(m_animations, &QListWidget::currentRowChanged, this, [this] { OnAnimationChanged(); });
    // textEdited reports only typing by the user. The setText in ShowAnimationOf therefore does
    // not write back into an entry.
    connect(m_duration, &QLineEdit::textEdited, this, [this] { OnDurationEdited(); });

    // The in-place editors live over the list's rows.
    QWidget* viewport = m_list->viewport();
    // Children of the viewport share the coordinates of visualRect, so PlaceEditors can use the
    // cell rectangles as they are.
    m_valueCombo = new QComboBox(viewport);
    m_valueCombo->setProperty("controlId", 1169);
    m_portCombo = new QComboBox(viewport);
    m_portCombo->setEditable(true);
    m_portCombo->setProperty("controlId", 1678);
    m_passwordCombo = new QComboBox(viewport);
    m_passwordCombo->setProperty("controlId", 1641);
    m_valueEditor = new QLineEdit(viewport);
    m_valueEditor->setProperty("controlId", 1679);
    m_editCustom = new QPushButton(QStringLiteral("Edit Custom..."), viewport);
    m_editCustom->setProperty("controlId", 1714);
    m_editCustom->setAutoDefault(false);
    for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionPgFlipPassword)) {
        // Only values that convert to a 16-bit integer are offered. The position counts here:
        // OnRowSelectionChanged selects password n at index n - 1, so the items must run from 1
        // upwards without gaps.
        VARIANT v = VARIANT::I4(e->value);
        if (VariantChangeType(&v, &v, 0, VT_I2) == S_OK) m_passwordCombo->addItem(QString::fromLatin1(e->name));
    }
    m_passwordCombo->setCurrentIndex(0);
    HideEditors();
    // activated fires only when the user picks an item. Filling the combo boxes or setting their
    // index from code leaves the entry alone.
    connect(m_valueCombo, QOverload<int>::of(&QComboBox::activated), this, &CActionEventsDlg::OnValueComboChanged);
    connect(m_portCombo, QOverload<int>::of(&QComboBox::activated), this, &CActionEventsDlg::OnPortComboChanged);
    connect(m_passwordCombo, QOverload<int>::of(&QComboBox::activated), this,
            &CActionEventsDlg::OnPasswordComboChanged);
    // Each keystroke goes into the entry at once, so there is no pending text to save when the row
    // changes.
    connect(m_valueEditor, &QLineEdit::textEdited, this, [this] {
        if (m_editedRow >= 0) m_list->CommitValueEditor(m_editedRow);
    });
    // Unlike activated, editTextChanged also fires on changes made by code. The flag set in
    // FillPortCombo keeps those from being committed as if the user had typed them.
    connect(m_portCombo, &QComboBox::editTextChanged, this, [this] {
        if (m_editedRow >= 0 && !m_committingEditors) m_list->CommitPortEditor(m_editedRow);
    });
    connect(m_editCustom, &QPushButton::clicked, this, &CActionEventsDlg::OnEditCustom);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &CActionEventsDlg::OnRowSelectionChanged);
    // Following the list's painting keeps the editors on their row after scrolling or resizing.
    connect(m_list, &CActionListCtrl::Painted, this, [this] { PlaceEditors(); });
    connect(m_deleteButton, &QPushButton::clicked, this, &CActionEventsDlg::OnDelete);
    connect(m_clearButton, &QPushButton::clicked, this, &CActionEventsDlg::OnClearAll);
    connect(m_upButton, &QPushButton::clicked, this, &CActionEventsDlg::OnMoveUp);
    connect(m_downButton, &QPushButton::clicked, this, &CActionEventsDlg::OnMoveDown);
    // Ctrl+K and Enter reach the dialog's filter from every control.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Runs after BuildLayout has put the event filter on the child widgets, so the menus do not get it
// and Enter still chooses a menu item.
void CActionEventsDlg::BuildMenus()
{
    m_addMenu = new QMenu(this);
    for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionType)) {
        // Kind 3, launch, and kind 5, page flip, are added through menus of their own.
        if (e->value == 3 || e->value == 5) continue;
        const std::int32_t kind = e->value;
        QAction* a = m_addMenu->addAction(QString::fromLatin1(e->name), this, [this, kind] { OnAddAction(kind); });
        a->setData(kind);
    }
    m_addButton->setMenu(m_addMenu);

    m_pageFlipMenu = new QMenu(this);
    // A flip between pages needs a second page to go to.
    const bool fewPages = m_pages.size() < 2;
    const bool showHide = m_eventIndex == kShowPageIndex || m_eventIndex == kHidePageIndex;
    const bool animations = (m_state & kBitAnimations) != 0;
    for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionAction)) {
        const std::int32_t v = e->value;
        if (v == 9) continue;
        // These two are left out altogether, while the other unusable actions below stay visible
        // but gray.
        if ((v == 10 || v == 11) && (fewPages || !animations || showHide)) continue;
        bool grayed = false;
        // On a show or hide page event the flips 1, 2 and 12 are gray however many pages there
        // are. With three pages and no popup pages, such an event has 1, 2, 12 and 3 to 5 gray,
        // and 10 and 11 missing.
        if (v == 1 || v == 2 || v == 12) grayed = fewPages || showHide;
        if (v >= 3 && v <= 5) grayed = m_popupPages.empty();
        if (v == 6) grayed = m_popupGroups.empty();
        QAction* a = m_pageFlipMenu->addAction(QString::fromLatin1(e->name), this, [this, v] { OnAddPageFlip(v); });
        a->setData(v);
        a->setEnabled(!grayed);
    }
    m_pageFlipButton->setMenu(m_pageFlipMenu);

    m_launchMenu = new QMenu(this);
    for (const PROPERTYENUMENTRY* e : VisibleValues(kPropActionLaunchAction)) {
        const std::int32_t v = e->value;
        QAction* a = m_launchMenu->addAction(QString::fromLatin1(e->name), this, [this, v] { OnAddLaunch(v); });
        a->setData(v);
        // Launch actions 1 and 2 name a window, so they need at least one; the others are always
        // enabled.
        a->setEnabled(!((v == 1 || v == 2) && m_appWindows.empty()));
    }
    m_launchButton->setMenu(m_launchMenu);
}

// A linear search over all push buttons below the dialog. A button without the property reads as
// 0, so 0 must not be used as an id. The result is null when nothing matches.
QPushButton* CActionEventsDlg::Button(int controlId) const
{
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->property("controlId").toInt() == controlId) return b;
    return nullptr;
}

// Replaces the contents with clones of the given entries, so edits do not reach the caller's
// objects. Null entries are skipped.
HRESULT CActionEventsDlg::SetEntries(const CActionEntryList& entries)
{
    m_entries.clear();
    // Reset before the rows are filled again; otherwise the selection handler would take an old
    // row for the edited one and store the shown duration in the wrong entry.
    m_editedRow = -1;
    for (const auto& e : entries) {
        if (!e) continue;
        m_entries.push_back(e->Clone());
    }
    m_list->FillRows(&m_entries);
    // Selecting the row triggers OnRowSelectionChanged, which opens the editors for it.
    if (!m_entries.empty()) m_list->selectRow(0);
    UpdateButtons();
    return S_OK;
}

// Uses the prompt service when one was given, else the program-wide message function.
int CActionEventsDlg::Message(const std::string& text) const
{
    if (m_services.prompt != nullptr) return m_services.prompt->ShowMessage(text, MB_OK, {});
    return ShowUserMessage(text, MB_OK);
}

CActionListEntry* CActionEventsDlg::EditedEntry() const { return m_list->EntryAt(m_editedRow); }

// Null when no entry is being edited and also when the entry is of another kind, so one null test
// in the callers covers both.
CPgFlipctionListEntry* CActionEventsDlg::EditedPageFlip() const
{
    return dynamic_cast<CPgFlipctionListEntry*>(EditedEntry());
}

// Works out the command bits from the list and the edited row, then enables the widgets to match.
// It has to run after every change to the rows, the selection or the animation, and it is what
// gives back the bits taken by Test.
void CActionEventsDlg::UpdateButtons()
{
    const bool editable = (m_state & kBitReadOnly) == 0;
    const int rows = m_list->rowCount();
    const bool selected = !m_list->selectionModel()->selectedRows().isEmpty();
    // These three describe the dialog and the edited row rather than commands, so they survive;
    // all other bits are computed anew.
    const std::uint32_t keep = m_state & (kBitReadOnly | kBitAnimations | kBitAnimatedRow);
    m_state = keep;
    if (editable) {
        m_state |= kBitAddAction | kBitAddPageFlip | kBitAddLaunch;
        if (selected) m_state |= kBitDelete;
        if (rows > 0) m_state |= kBitClearAll;
        // With three rows and row 0 edited, only moving down is allowed; in row 2 only moving up.
        // When no row is edited, m_editedRow is -1 and both are off.
        if (m_editedRow > 0) m_state |= kBitMoveUp;
        if (m_editedRow >= 0 && m_editedRow < rows - 1) m_state |= kBitMoveDown;
    }
    QPushButton* buttons[] = {m_addButton, m_pageFlipButton, m_launchButton, m_deleteButton,
                              m_clearButton, m_upButton, m_downButton};
    // Button i is enabled by bit i, so the order of this array must follow the values of the seven
    // command bits.
    for (int i = 0; i < 7; ++i) buttons[i]->setEnabled((m_state & (1u << i)) != 0);
    const bool animated = (m_state & kBitAnimations) != 0 && (m_state & kBitAnimatedRow) != 0;
    m_animations->setEnabled(animated);
    m_durationLabel->setEnabled(animated);
    m_duration->setEnabled(animated);
    const CPgFlipctionListEntry* flip = EditedPageFlip();
    // Some animations allow just one origin. The buttons then still show it but cannot be changed.
    const bool originFree = animated && flip != nullptr && IsPageFlipOriginFixed(flip->GetAnimation()) == 0;
    for (QRadioButton* r : m_origins) r->setEnabled(originFree);
    if (QWidget* group = m_origins[0]->parentWidget()) group->setEnabled(originFree);
    update();
}

// Takes the permission for a command: if the bit is set, it is cleared and the button disabled
// before the handler goes on. A second call before the next UpdateButtons returns false, so a
// handler cannot start twice.
bool CActionEventsDlg::Test(std::uint32_t bit, int controlId)
{
    if ((m_state & bit) == 0) return false;
    m_state &= ~bit;
    if (QPushButton* b = Button(controlId)) b->setEnabled(false);
    return true;
}

// Adds the entry to the owning vector and shows it in the list. The entry lives on the heap, so
// its address stays valid for the list even when the vector grows.
void CActionEventsDlg::AppendEntry(std::unique_ptr<CActionListEntry> entry)
{
    // Taken before the move, after which the local pointer is empty.
    CActionListEntry* raw = entry.get();
    m_entries.push_back(std::move(entry));
    const int row = m_list->AddEntry(raw);
    m_list->scrollToItem(m_list->item(row, 0));
    // Clearing first makes the selection handler close the old row, with its duration saved,
    // before the new row opens.
    m_list->clearSelection();
    m_list->selectRow(row);
    m_list->setFocus();
}

void CActionEventsDlg::OnAddAction(std::int32_t kind)
{
    if (!Test(kBitAddAction, 1671)) return;
    // Kind 4 is made by the factory function; the other kinds in this menu use the base class
    // itself.
    AppendEntry(kind == 4 ? MakeActionEntry(4) : std::make_unique<CActionListEntry>(kind));
    UpdateButtons();
}

void CActionEventsDlg::OnAddLaunch(std::int32_t launchAction)
{
    if (!Test(kBitAddLaunch, 1680)) return;
    auto entry = std::make_unique<CLaunchActionListEntry>();
    entry->SetLaunchAction(launchAction);
    if (launchAction == 1 || launchAction == 2) {
        // front() must not be called on an empty list; in that case the entry keeps its initial
        // text and id.
        if (!m_appWindows.empty()) {
            entry->SetValueText(m_appWindows.front());
            entry->SetWindowId(m_appWindowIds.front());
        }
    } else {
        entry->SetValueText("n/a");
    }
    AppendEntry(std::move(entry));
    UpdateButtons();
}

// Builds an entry with usable defaults: the first name from the list that suits the action, and
// the animation now selected with its default origin. With the pages Main and Setup, a plain page
// flip starts with Main. An empty list gives an empty target.
void CActionEventsDlg::OnAddPageFlip(std::int32_t flipAction)
{
    if (!Test(kBitAddPageFlip, 1673)) return;
    auto entry = std::make_unique<CPgFlipctionListEntry>();
    entry->SetFlipAction(flipAction);
    const auto firstOf = [](const std::vector<std::string>& names) {
        return names.empty() ? std::string() : names.front();
    };
    if (CPgFlipctionListEntry::HasNoTarget(flipAction))
        entry->SetValueText("n/a");
    else if (flipAction >= 3 && flipAction <= 5)
        entry->SetValueText(firstOf(m_popupPages));
    else if (flipAction == 6)
        entry->SetValueText(firstOf(m_popupGroups));
    else
        entry->SetValueText(firstOf(m_pages));
    // The password comes from whatever the combo box shows at this moment, even while it is
    // hidden.
    if (flipAction == CPgFlipctionListEntry::kPasswordProtected)
        entry->SetPasswordByName(FromQt(m_passwordCombo->currentText()));
    if (entry->IsAnimated()) {
        const QListWidgetItem* item = m_animations->currentItem();
        const std::int32_t animation = item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
        entry->SetAnimation(animation);
        entry->SetOrigin(GetDefaultPageFlipOrigin(animation));
    }
    AppendEntry(std::move(entry));
    UpdateButtons();
}

void CActionEventsDlg::OnDelete()
{
    if (!Test(kBitDelete, 1672)) return;
    // Clear All is withdrawn as well, so that it cannot run while a row is being removed;
    // UpdateButtons restores it.
    m_state &= ~kBitClearAll;
    m_clearButton->setEnabled(false);
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        const int row = rows.front().row();
        CActionListEntry* shown = m_list->EntryAt(row);
        // The row is removed only if the list and the vector agree on the entry at this position.
        if (shown != nullptr && row < static_cast<int>(m_entries.size()) && *shown == *m_entries[row]) {
            // The row is closed by hand because signals are blocked below. Its duration is not
            // saved, as the entry is about to go.
            HideEditors();
            m_editedRow = -1;
            m_state &= ~kBitAnimatedRow;
            m_list->blockSignals(true);
            // The list drops its row before the vector destroys the entry, so it does not keep a
            // pointer to a deleted object.
            m_list->removeRow(row);
            m_list->blockSignals(false);
            m_entries.erase(m_entries.begin() + row);
            m_list->FillRows(&m_entries);
            // The next entry has moved up to this index and gets selected. Deleting row 1 of three
            // selects the former row 2; deleting the last row selects nothing.
            if (row < m_list->rowCount()) m_list->selectRow(row);
        }
    }
    UpdateButtons();
}

// Follows the order of OnDelete: close the editors, empty the list with its signals blocked, and
// only then destroy the entries it pointed to.
void CActionEventsDlg::OnClearAll()
{
    if (!Test(kBitClearAll, 1669)) return;
    m_state &= ~kBitDelete;
    m_deleteButton->setEnabled(false);
    HideEditors();
    m_editedRow = -1;
    m_state &= ~kBitAnimatedRow;
    m_list->blockSignals(true);
    m_list->setRowCount(0);
    m_list->blockSignals(false);
    m_entries.clear();
    UpdateButtons();
}

void CActionEventsDlg::OnMoveUp()
{
    if (!Test(kBitMoveUp, 1134)) return;
    const int row = m_editedRow;
    if (row > 0 && m_entries.size() >= 2) {
        // Vector and list are swapped alike, because OnDelete and ValidateEntries use one row
        // number for both.
        std::swap(m_entries[row], m_entries[row - 1]);
        m_list->SwapRowWithPrevious(row, true);
    }
    UpdateButtons();
}

void CActionEventsDlg::OnMoveDown()
{
    if (!Test(kBitMoveDown, 1127)) return;
    const int row = m_editedRow;
    // The last row has no successor: with three entries, row 2 fails the test as 2 + 1 is not
    // below 3.
    if (row >= 0 && row + 1 < static_cast<int>(m_entries.size())) {
        std::swap(m_entries[row], m_entries[row + 1]);
        m_list->SwapRowWithNext(row, true);
    }
    UpdateButtons();
}

// Clearing before selecting makes the editors close and reopen even when the row is already the
// edited one. A negative row leaves nothing selected.
void CActionEventsDlg::SelectRow(int row)
{
    m_list->clearSelection();
    if (row >= 0) m_list->selectRow(row);
}

void CActionEventsDlg::HideEditors()
{
    for (QWidget* w : {static_cast<QWidget*>(m_valueCombo), static_cast<QWidget*>(m_portCombo),
                       static_cast<QWidget*>(m_passwordCombo), static_cast<QWidget*>(m_valueEditor),
                       static_cast<QWidget*>(m_editCustom)})
        if (w != nullptr) w->hide();
}

// Offers the names that suit the entry: windows for a launch, popup pages, popup groups or pages
// for a flip, and nothing for other entries.
void CActionEventsDlg::FillValueCombo(const CActionListEntry& entry)
{
    m_valueCombo->clear();
    const std::vector<std::string>* names = nullptr;
    if (const auto* launch = dynamic_cast<const CLaunchActionListEntry*>(&entry)) {
        (void)launch;
        names = &m_appWindows;
    } else if (const auto* flip = dynamic_cast<const CPgFlipctionListEntry*>(&entry)) {
        const std::int32_t a = flip->GetFlipAction();
        if (a >= 3 && a <= 5)
            names = &m_popupPages;
        else if (a == 6)
            names = &m_popupGroups;
        else if (!CPgFlipctionListEntry::HasNoTarget(a))
            names = &m_pages;
    }
    if (names != nullptr)
        for (const std::string& n : *names) m_valueCombo->addItem(ToQt(n));
    const int found = m_valueCombo->findText(ToQt(entry.GetValueText()));
    // A target that is not in the list shows the first item, or no item when the list is empty.
    // The entry keeps its own text until the user picks something.
    m_valueCombo->setCurrentIndex(found >= 0 ? found : (m_valueCombo->count() > 0 ? 0 : -1));
}

void CActionEventsDlg::FillPortCombo(const CActionListEntry& entry)
{
    // Clearing and filling the box change its edit text, which would otherwise be committed to the
    // entry through editTextChanged.
    m_committingEditors = true;
    m_portCombo->clear();
    for (int port = 0; port <= 100; ++port) m_portCombo->addItem(QString::number(port), port);
    const int found = m_portCombo->findData(entry.GetPort());
    if (found >= 0)
        m_portCombo->setCurrentIndex(found);
    else
        m_portCombo->setEditText(QString::number(entry.GetPort()));
    m_committingEditors = false;
}

// Lays the editors over the edited row without showing or hiding them. It runs on every paint of
// the list as well as on a change of row.
void CActionEventsDlg::PlaceEditors()
{
    CActionListEntry* entry = EditedEntry();
    if (entry == nullptr) return;
    const QRect kindCell = m_list->visualRect(m_list->model()->index(m_editedRow, 0));
    const QRect descCell = m_list->visualRect(m_list->model()->index(m_editedRow, 1));
    const int scroll = m_list->verticalScrollBar()->isVisible() ? m_list->verticalScrollBar()->width() : 0;
    const int right = m_list->viewport()->width() - scroll - 4;
    // The width never drops below 10 pixels, even when the column is scrolled or squeezed out of
    // view.
    const QRect cell(descCell.left(), descCell.top(), std::max(right - descCell.left(), 10), descCell.height() - 1);
    const auto place = [](QWidget* w, const QRect& r) {
        // Moving a widget causes another paint, which leads back here; skipping an unchanged
        // rectangle ends that cycle.
        if (w->geometry() != r) w->setGeometry(r);
    };
    const int kind = entry->GetKind();
    if (kind == 1 || kind == 2 || kind == 4) {
        // The port gets 30 percent of the cell: of 300 pixels it takes 90, and the value or the
        // custom button the other 210.
        const int portWidth = cell.width() * 30 / 100;
        place(m_portCombo, QRect(cell.left(), cell.top(), portWidth, cell.height()));
        place(kind == 4 ? static_cast<QWidget*>(m_editCustom) : static_cast<QWidget*>(m_valueEditor),
              QRect(cell.left() + portWidth, cell.top(), cell.width() - portWidth, cell.height()));
        return;
    }
    const int left = kindCell.right() + 2;
    const int height = m_valueCombo->sizeHint().height();
    const auto* flip = dynamic_cast<const CPgFlipctionListEntry*>(entry);
    if (flip != nullptr && flip->GetFlipAction() == CPgFlipctionListEntry::kPasswordProtected) {
        const int w = right + 4 - kindCell.right();
        // Splits the space at about 70 to 30. With the first column ending at 100 and right at
        // 396, w is 300 and d is 205: the target box covers 102 to 306 and the password box 308 to
        // 395.
        const int d = (7 * w - 42) / 10;
        place(m_valueCombo, QRect(left, cell.top(), kindCell.right() + d + 2 - left, height));
        place(m_passwordCombo, QRect(kindCell.right() + d + 3, cell.top(), w - d - 7, height));
    } else {
        place(m_valueCombo, QRect(left, cell.top(), right - left, height));
    }
}

// Brings the animation controls in line with an entry. For null or an entry without animation they
// fall back to the first row, Center and the default duration.
void CActionEventsDlg::ShowAnimationOf(const CPgFlipctionListEntry* entry)
{
    const bool animated = entry != nullptr && entry->IsAnimated();
    // OnAnimationChanged calls this method itself, so selecting the row with signals on would
    // write to the entry and come back here.
    m_animations->blockSignals(true);
    int row = 0;
    if (animated)
        for (int i = 0; i < m_animations->count(); ++i)
            if (m_animations->item(i)->data(Qt::UserRole).toInt() == entry->GetAnimation()) row = i;
    m_animations->setCurrentRow(row);
    m_animations->blockSignals(false);
    const std::int32_t origin = animated ? entry->GetOrigin() : 1;
    // The reverse of the table in BuildLayout: origin 4 is button 0, 5 is 1, while 2 and 3 keep
    // their numbers. Any other value shows Center.
    const int radio = origin == 4 ? 0 : origin == 5 ? 1 : origin == 2 ? 2 : origin == 3 ? 3 : 4;
    m_origins[radio]->setChecked(true);
    m_duration->setText(QString::number(animated ? entry->GetDuration() : CPgFlipctionListEntry::kDefaultDuration));
}

// First closes the row edited so far, then opens the newly selected one. Code that clears the
// selection and selects again therefore passes through here twice.
void CActionEventsDlg::OnRowSelectionChanged()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    const int selected = rows.isEmpty() ? -1 : rows.front().row();
    if (m_editedRow >= 0 && selected != m_editedRow) {
        if (CPgFlipctionListEntry* flip = EditedPageFlip(); flip != nullptr && flip->IsAnimated())
            flip->SetDuration(m_duration->text().toInt());
        m_editedRow = -1;
        m_state &= ~kBitAnimatedRow;
        HideEditors();
    }
    // A signal for the row already being edited does not open it again.
    if (selected >= 0 && m_editedRow < 0) {
        m_editedRow = selected;
        CActionListEntry* entry = EditedEntry();
        auto* flip = dynamic_cast<CPgFlipctionListEntry*>(entry);
        if (flip != nullptr && flip->IsAnimated()) m_state |= kBitAnimatedRow;
        ShowAnimationOf(flip);
        if (entry != nullptr) {
            FillValueCombo(*entry);
            // Password numbers start at 1 and combo positions at 0, so password 3 selects index 2.
            // An entry without a password shows the first item.
            m_passwordCombo->setCurrentIndex(flip != nullptr && flip->GetPassword() > 0 ? flip->GetPassword() - 1 : 0);
            const bool editable = (m_state & kBitReadOnly) == 0;
            const int kind = entry->GetKind();
            // Placed before being shown, so that no editor appears at the previous row's position.
            PlaceEditors();
            if (editable) {
                if (kind == 3) {
                    // The cast is unchecked: an entry of kind 3 has to be a
                    // CLaunchActionListEntry. In the same way kind 5 has to be a
                    // CPgFlipctionListEntry, since flip is used below without a null test.
                    const auto* launch = static_cast<const CLaunchActionListEntry*>(entry);
                    if (launch->GetLaunchAction() == 1 || launch->GetLaunchAction() == 2) m_valueCombo->show();
                } else if (kind == 4) {
                    FillPortCombo(*entry);
                    m_portCombo->show();
                    m_editCustom->show();
                } else if (kind == 5) {
                    if (!CPgFlipctionListEntry::HasNoTarget(flip->GetFlipAction())) m_valueCombo->show();
                    if (flip->GetFlipAction() == CPgFlipctionListEntry::kPasswordProtected) m_passwordCombo->show();
                } else {
                    FillPortCombo(*entry);
                    m_portCombo->show();
                    m_valueEditor->setText(ToQt(entry->GetValueText()));
                    m_valueEditor->show();
                }
            }
        }
    }
    UpdateButtons();
}

void CActionEventsDlg::OnValueComboChanged(int index)
{
    CActionListEntry* entry = EditedEntry();
    if (entry == nullptr || index < 0) return;
    entry->SetValueText(FromQt(m_valueCombo->itemText(index)));
    // A launch entry holds the window's id besides its name, so both must change together. A name
    // that is not found gives id 0.
    if (auto* launch = dynamic_cast<CLaunchActionListEntry*>(entry)) {
        std::int32_t id = 0;
        for (std::size_t i = 0; i < m_appWindows.size(); ++i)
            if (m_appWindows[i] == entry->GetValueText()) id = m_appWindowIds[i];
        launch->SetWindowId(id);
    }
    m_list->UpdateRow(m_editedRow);
}

void CActionEventsDlg::OnPortComboChanged(int index)
{
    CActionListEntry* entry = EditedEntry();
    if (entry == nullptr || index < 0) return;
    // The number comes from the item's data; a port typed by hand takes the other path, through
    // CommitPortEditor.
    entry->SetPort(m_portCombo->itemData(index).toInt());
    m_list->UpdateRow(m_editedRow);
}

void CActionEventsDlg::OnPasswordComboChanged(int index)
{
    CPgFlipctionListEntry* flip = EditedPageFlip();
    if (flip == nullptr || index < 0) return;
    flip->SetPasswordByName(FromQt(m_passwordCombo->itemText(index)));
    m_list->UpdateRow(m_editedRow);
}

void CActionEventsDlg::OnAnimationChanged()
{
    CPgFlipctionListEntry* flip = EditedPageFlip();
    const QListWidgetItem* item = m_animations->currentItem();
    if (flip == nullptr || !flip->IsAnimated() || item == nullptr) return;
    const std::int32_t animation = item->data(Qt::UserRole).toInt();
    flip->SetAnimation(animation);
    // The origin chosen before is kept if the new animation allows it, and otherwise replaced by
    // that animation's default.
    if (!IsPageFlipOriginValid(animation, flip->GetOrigin())) flip->SetOrigin(GetDefaultPageFlipOrigin(animation));
    m_list->UpdateRow(m_editedRow);
    ShowAnimationOf(flip);
    // The new animation may have a fixed origin, which decides whether the origin buttons are
    // enabled.
    UpdateButtons();
}

void CActionEventsDlg::OnOrigin(std::int32_t origin)
{
    if (CPgFlipctionListEntry* flip = EditedPageFlip(); flip != nullptr && flip->IsAnimated()) flip->SetOrigin(origin);
}

void CActionEventsDlg::OnDurationEdited()
{
    if ((m_state & kBitAnimations) == 0 || (m_state & kBitAnimatedRow) == 0) return;
    // Text that is no number, including an empty box, is stored as 0. The range is checked only on
    // OK, so the user can pass through invalid values while typing.
    if (CPgFlipctionListEntry* flip = EditedPageFlip()) flip->SetDuration(m_duration->text().toInt());
}

void CActionEventsDlg::OnEditCustom()
{
    auto* custom = dynamic_cast<CCustomActionListEntry*>(EditedEntry());
    if (custom == nullptr) return;
    CEditCustomActionDlg dialog(m_services.prompt, this);
    dialog.SetEntry(*custom);
    // The nested dialog is loaded from the entry and writes back only when accepted; Cancel leaves
    // the entry as it was.
    if (dialog.exec() == QDialog::Accepted) dialog.GetEntry(custom);
    m_list->UpdateRow(m_editedRow);
}

// Stops at the first entry that fails, selects its row so that the editors show it, and gives one
// message. The entries after it are not looked at until the next OK.
bool CActionEventsDlg::ValidateEntries()
{
    // The duration shown is the edited row's.
    if (CPgFlipctionListEntry* flip = EditedPageFlip(); flip != nullptr && flip->IsAnimated())
        flip->SetDuration(m_duration->text().toInt());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int result = m_entries[i]->Validate();
        if (result == CActionListEntry::kValid) continue;
        SelectRow(static_cast<int>(i));
        switch (result) {
        case CActionListEntry::kValueRequired: Message(kValueRequiredText); break;
        case CActionListEntry::kDurationOutOfRange: {
            std::string text = kDurationText;
            // The range is formatted first and then put in place of the %s. The duration text must
            // contain that %s, because replace throws when find has returned npos.
            text.replace(text.find("%s"), 2,
                         Formatted(kRangeText, CPgFlipctionListEntry::kMinDuration, CPgFlipctionListEntry::kMaxDuration));
            Message(text);
            // SelectRow has already loaded the failing entry, so the box holds the value to be
            // corrected.
            m_duration->setFocus();
            m_duration->selectAll();
            break;
        }
        case CActionListEntry::kPasswordRequired: Message(kPasswordRequiredText); break;
        default: Message(kUndefinedErrorText); break;
        }
        return false;
    }
    return true;
}

void CActionEventsDlg::accept()
{
    // Returning without calling the base class keeps the dialog open on the failing row.
    if ((m_state & kBitReadOnly) == 0 && !ValidateEntries()) return;
    if (m_services.preferences != nullptr)
        m_services.preferences->SetDialogOption(kColourSchemeOption, m_list->GetColourScheme());
    QDialog::accept();
}

void CActionEventsDlg::reject()
{
    // The colour scheme is a viewing preference and not part of the actions, so it is kept on
    // Cancel too.
    if (m_services.preferences != nullptr)
        m_services.preferences->SetDialogOption(kColourSchemeOption, m_list->GetColourScheme());
    QDialog::reject();
}

// Sees the key presses of the child widgets before they do; returning true ends the event there.
// Ctrl with the keypad's plus key works like Ctrl+K.
bool CActionEventsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
        if (ctrl && (key->key() == Qt::Key_K || (key->key() == Qt::Key_Plus &&
                                                  (key->modifiers() & Qt::KeypadModifier) != 0))) {
            m_list->ToggleColourScheme();
            return true;
        }
        // Enter neither closes the dialog nor presses a button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles keys that reach the dialog itself, on which the filter is not installed. Enter is
// dropped because QDialog would press the default button; other keys go on to the base class, so
// Escape still cancels.
void CActionEventsDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    if ((event->modifiers() & Qt::ControlModifier) != 0 && event->key() == Qt::Key_K) {
        m_list->ToggleColourScheme();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace Ravlin5
