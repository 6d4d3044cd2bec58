/*
 * Builds the properties pane (object list on top, four tabbed property lists, toolbar below) and
 * keeps it in step with the view controller. Hints arrive through the OnHint family, which first
 * clears the shared tree cache; they then retitle the pane, refill the object list or route a
 * request to a tab. A pick in the object list goes the other way, as a request to the controller.
 * m_panelId and m_pageId record the page the list was filled for, m_entryPage and m_entryButton
 * its current entry, and m_filling mutes the pick handler while code changes the list.
 */
#include "ui/properties/pane/CPropertiesBar.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "platform/TextCodec.h"
#include "support-libs/fggraphics/CFGView.h"
#include "ui/editors/actions/CEventsPropListCtrl.h"
#include "ui/common/CContextHelp.h"
#include "ui/properties/grid/CPropertyItemBase.h"
#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/lists/CGeneralPropListCtrl.h"
#include "ui/properties/states/CStatePropListCtrl.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/viewctl/CPageViewController.h"
#include "ui/viewctl/CVCPageInfo.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/ViewHints.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>

#include <cstdio>
#include <map>

namespace {

// Both ends belong to the range. RouteSelectRequest sends a property id inside it to the States
// tab without looking up its descriptor.
constexpr std::int32_t kStateFirstProperty = kPropStateState;
constexpr std::int32_t kStateLastProperty = 0x42A;
// The group of the pane's own page: its entries carry page id 0.
constexpr std::int32_t kGroupPageNone = 0;

// The image of an object-list entry by its page and button type.
int GroupImage(std::int32_t pageId)
{
    // The id tested is the real page id, even for the page's own group, whose rows carry page id
    // 0.
    if (IsExternalHolderId(pageId)) return 12;
    return IsPopupPageId(pageId) ? 19 : 18;
}

// Button types without a case, such as 9 to 11, get image 3.
int ButtonImage(std::int32_t type)
{
    switch (type) {
    case 1: return 4;
    case 2: return 5;
    case 3: return 6;
    case 4: return 7;
    case 5: return 8;
    case 6: return 9;
    case 7: return 10;
    case 8: return 11;
    case 12: return 13;
    default: return 3;
    }
}

// Takes the numbers made by GroupImage and ButtonImage. Only 12, 13, 18 and 19 have an icon of
// their own: button type 2 gives image 5 and so the default icon, while type 12 gives image 13 and
// the computer icon. The number itself stays readable in the row's kImageRole.
QIcon ImageIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case 12: return style->standardIcon(QStyle::SP_DriveNetIcon);
    case 18: return style->standardIcon(QStyle::SP_FileIcon);
    case 19: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case 13: return style->standardIcon(QStyle::SP_ComputerIcon);
    default: return style->standardIcon(QStyle::SP_DialogApplyButton);
    }
}

// Draws an entry indented by its level.
class CIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The option is const, so a copy is narrowed from the left by 6 pixels a level: level 4 starts
    // 24 pixels in. A row without the role counts as level 0.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(index.data(CPropertiesBar::kIndentRole).toInt() * 6, 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

// The object list: its popup draws the entries indented by their levels.
// The popup and its view are made when the list first opens (giving the
// view its drawing ahead would make them with the list).
class CObjectList : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        // The delegate must be in place before the base class opens the popup, or the first
        // opening would show the entries flat. The flag keeps later openings from making another
        // delegate.
        if (!m_indented) {
            m_indented = true;
            setItemDelegate(new CIndentDelegate(this));
        }
        QComboBox::showPopup();
    }

private:
    bool m_indented = false;
};

// The pattern must hold exactly one %d. A longer result is cut to 127 characters.
std::string Format(const char* pattern, std::int32_t n)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

std::string TextOf(const VARIANT& v) { return v.vt() == VT_BSTR ? v.bstrVal() : std::string(); }

}  // namespace

CPropertiesBar::CPropertiesBar(const Services& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    SetFilter(0, true);
    SetFilter(1, false);
    // The controller is optional. The destructor tests the same pointer, so Attach and Detach stay
    // paired only while m_services.viewController keeps its value.
    if (m_services.viewController != nullptr) m_services.viewController->Attach(this);

    m_objectList = new CObjectList(this);
    m_objectList->setObjectName(QStringLiteral("ObjectList"));
    m_objectList->setProperty("controlId", kObjectListId);
    m_objectList->setMaxVisibleItems(20);
    // Lets eventFilter see the focus changes of the object list.
    m_objectList->installEventFilter(this);
    // Qt emits activated only for a pick by the user, not for setCurrentIndex, so entries selected
    // by SelectEntry do not come back here as requests.
    connect(m_objectList, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { OnObjectListSelChange(index); });

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PropertyTabs"));
    m_tabs->setTabPosition(QTabWidget::North);
    m_tabs->setTabsClosable(false);
    // CreateLists gives the lists m_tabs as their parent and UpdateToolBar works on m_toolBar, so
    // neither call can move ahead of what it uses.
    CreateLists();
    CreateToolBar();
    UpdateToolBar();
    // F1 in the pane shows the pane's help topic.
    new CContextHelp(this, kHelpId);
}

CPropertiesBar::~CPropertiesBar()
{
    // The controller must still be alive when the pane is destroyed.
    if (m_services.viewController != nullptr) m_services.viewController->Detach(this);
}

void CPropertiesBar::CreateLists()
{
    CGeneralPropListCtrl::Services listServices;
    listServices.viewController = m_services.viewController;
    listServices.docManager = m_services.docManager;
    listServices.prompt = m_services.prompt;
    // Both general lists get the address of this one member, so the single Clear in each hint
    // handler covers the two of them.
    listServices.treeCache = &m_treeCache;
    listServices.expandArrange = m_services.expandArrange;
    listServices.preferences = m_services.preferences;
    m_general = new CGeneralPropListCtrl(CGeneralPropListCtrl::kGeneral, listServices);
    m_programming = new CGeneralPropListCtrl(CGeneralPropListCtrl::kProgramming, listServices);
    CStatePropListCtrl::Services stateServices;
    stateServices.viewController = m_services.viewController;
    stateServices.docManager = m_services.docManager;
    stateServices.prompt = m_services.prompt;
    stateServices.setupPageDesigner = m_services.setupPageDesigner;
    m_states = new CStatePropListCtrl(stateServices);
    CEventsPropListCtrl::Services eventServices;
    eventServices.viewController = m_services.viewController;
    eventServices.docManager = m_services.docManager;
    eventServices.prompt = m_services.prompt;
    eventServices.preferences = m_services.preferences;
    m_events = new CEventsPropListCtrl(eventServices);
    const std::uint32_t options = CPropertyListCtrl::kRememberSplitter | CPropertyListCtrl::kSelectionWithoutFocus |
                                  CPropertyListCtrl::kDraggableRows | CPropertyListCtrl::kDropTarget |
                                  CPropertyListCtrl::kHighlightDropRow;
    // The last column is the kind passed to SetListColours: Programming and Events share kind 1.
    // The ids follow neither the creation order nor the tab order alone, so they are spelled out
    // for each list.
    const struct {
        CPropertyListCtrl* list;
        int id;
        const char* label;
        int colours;
    } lists[] = {
        {m_general, 2, "General ", 0},
        {m_programming, 4, "Programming ", 1},
        {m_states, 3, "States ", 2},
        {m_events, 5, "Events ", 1},
    };
    for (const auto& l : lists) {
        // The rectangle is only a start value; once addTab has taken the list, the tab widget sets
        // its geometry.
        l.list->Create(options | WS_VISIBLE, QRect(0, 0, 100, 100), m_tabs, l.id);
        SetListColours(l.list, l.colours);
    }
    // The tabs in their order (creation order differs: the States list is made third).
    m_tabs->addTab(m_general, QStringLiteral("General "));
    // ActiveList and the Select methods compare the current tab index with the kTab constants, so
    // the order of these calls must agree with those constants.
    m_tabs->addTab(m_programming, QStringLiteral("Programming "));
    m_tabs->addTab(m_states, QStringLiteral("States "));
    m_tabs->addTab(m_events, QStringLiteral("Events "));
}

// Each colour group is addressed as a base plus an offset: 0 takes the plain colour, 2 and 4 the
// selected one. The selected colour is the plain one with 32 taken from each channel, as in 218,
// 214, 226 to 186, 182, 194; keep that step when adding a kind.
void CPropertiesBar::SetListColours(CPropertyListCtrl* list, int kind)
{
    const COLORREF category = MakeColorRef(218, 214, 226), categorySelected = MakeColorRef(186, 182, 194);
    list->SetColour(CPropertyListCtrl::kCategoryColours + 0, category);
    list->SetColour(CPropertyListCtrl::kCategoryColours + 2, categorySelected);
    list->SetColour(CPropertyListCtrl::kCategoryColours + 4, categorySelected);
    // Offset 1 is not set here, so 3 takes over whatever colour the list already has there.
    list->SetColour(CPropertyListCtrl::kCategoryColours + 3, list->GetColour(CPropertyListCtrl::kCategoryColours + 1));
    list->SetColour(CPropertyListCtrl::kHighlightedColours, MakeColorRef(200, 200, 255));
    COLORREF name = MakeColorRef(228, 234, 223), nameSelected = MakeColorRef(196, 202, 191);
    // Any kind other than 1 or 2 keeps the name colours set above, which are those of the General
    // list.
    if (kind == 1) {
        name = MakeColorRef(228, 234, 234);
        nameSelected = MakeColorRef(196, 202, 202);
    } else if (kind == 2) {
        name = MakeColorRef(232, 233, 242);
        nameSelected = MakeColorRef(200, 201, 210);
    }
    list->SetColour(CPropertyListCtrl::kNameColours + 0, name);
    list->SetColour(CPropertyListCtrl::kNameColours + 2, nameSelected);
    list->SetColour(CPropertyListCtrl::kNameColours + 4, nameSelected);
    list->SetColour(CPropertyListCtrl::kNameColours + 3, list->GetColour(CPropertyListCtrl::kNameColours + 1));
}

void CPropertiesBar::CreateToolBar()
{
    m_toolBar = new Ravlin5::CControlBarToolBar(this, this);
    m_toolBar->setObjectName(QStringLiteral("PropertiesToolBar"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Apply To All alone gets the extra argument, and it is also the only command
    // QueryToolBarCommand can report as checked.
    m_toolBar->AddCommand(kCmdApplyToAll, QStringLiteral("Apply To All"), true);
    m_toolBar->addSeparator();
    m_toolBar->AddCommand(kCmdPrevious, QStringLiteral("Prev"));
    m_toolBar->AddCommand(kCmdNext, QStringLiteral("Next"));
}

QAction* CPropertiesBar::ToolBarAction(std::uint32_t command) const { return m_toolBar->CommandAction(command); }

namespace {

// The heights of the pane's rows: the object list on top, the toolbar at the
// bottom, the tabs between them (with a gap of two above the toolbar).
constexpr int kObjectListHeight = 22;
constexpr int kToolBarHeight = 26;
constexpr int kTabsGap = 2;

}  // namespace

// The fixed rows add 22 + 2 + 26 = 50 to the height of the tabs, so this sum must follow the
// layout in resizeEvent.
QSize CPropertiesBar::minimumSizeHint() const
{
    const QSize tabs = m_tabs->minimumSizeHint();
    return {tabs.width(), kObjectListHeight + tabs.height() + kTabsGap + kToolBarHeight};
}

void CPropertiesBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At a height of 400 the tabs get 400 - 22 - 2 - 26 = 350, from 22 to 372, and the toolbar
    // starts at 374. The lower bounds of 0 keep sizes and positions from going negative in a pane
    // smaller than its fixed rows.
    const int w = width(), h = height();
    m_objectList->setGeometry(3, 0, std::max(w - 3, 0), kObjectListHeight);
    m_tabs->setGeometry(0, kObjectListHeight, w, std::max(h - kObjectListHeight - kTabsGap - kToolBarHeight, 0));
    m_toolBar->setGeometry(0, std::max(h - kToolBarHeight, 0), w, kToolBarHeight);
}

bool CPropertiesBar::eventFilter(QObject* watched, QEvent* event)
{
    // While the object list has the focus the pane holds the command focus.
    if (watched == m_objectList && m_services.viewController != nullptr) {
        if (event->type() == QEvent::FocusIn) SetCommandFocus(m_services.viewController);
        if (event->type() == QEvent::FocusOut) ClearCommandFocus(m_services.viewController);
    }
    // The focus events are only observed: they still go on to the object list, which needs them
    // for its own handling.
    return QWidget::eventFilter(watched, event);
}

// The edit commands of the general lists answer 1 and other ids 0. The CCmdUI is left untouched,
// and OnCommand answers 0 to these same ids, so the pane carries none of them out itself.
std::int32_t CPropertiesBar::OnUpdateCommand(std::uint32_t commandId, CCmdUI*)
{
    switch (commandId) {
    case CGeneralPropListCtrl::kCmdRename:
    case CGeneralPropListCtrl::kCmdSelectAll:
    case CGeneralPropListCtrl::kCmdDelete:
    case CGeneralPropListCtrl::kCmdCopy:
    case CGeneralPropListCtrl::kCmdCut:
    case CGeneralPropListCtrl::kCmdPaste:
    case CGeneralPropListCtrl::kCmdReplace: return 1;
    default: return 0;
    }
}

std::int32_t CPropertiesBar::OnCommand(std::uint32_t) { return 0; }

// Gives null when no tab is current, so callers must test the result.
CPropertyListCtrl* CPropertiesBar::ActiveList() const
{
    switch (m_tabs->currentIndex()) {
    case kTabGeneral: return m_general;
    case kTabProgramming: return m_programming;
    case kTabStates: return m_states;
    case kTabEvents: return m_events;
    default: return nullptr;
    }
}

// The call stands before "&& ended" so that each list is asked to end its edit even after an
// earlier one has refused. The result is true only if all four agreed.
bool CPropertiesBar::EndEdit(bool commit)
{
    bool ended = true;
    for (CPropertyListCtrl* list : {static_cast<CPropertyListCtrl*>(m_general),
                                    static_cast<CPropertyListCtrl*>(m_programming), static_cast<CPropertyListCtrl*>(m_states),
                                    static_cast<CPropertyListCtrl*>(m_events)})
        ended = list->EndEdit(commit) && ended;
    return ended;
}

void CPropertiesBar::RunToolBarCommand(std::uint32_t command)
{
    // An edit open in the visible list is committed first, because the command may move the edit
    // focus to another item. If the list refuses, the command is dropped and the toolbar is only
    // refreshed.
    CPropertyListCtrl* active = ActiveList();
    if (active != nullptr && !active->EndEdit(true)) {
        UpdateToolBar();
        return;
    }
    CViewController* vc = m_services.viewController;
    // A runCommand service replaces the handling below entirely; the controller is called directly
    // only without one.
    if (m_services.runCommand) {
        m_services.runCommand(command);
    } else if (vc != nullptr) {
        if (command == kCmdApplyToAll) vc->SetApplyToAll(vc->GetApplyToAll() ? 0 : 1, true);
        if (command == kCmdPrevious) vc->MoveEditFocusPrevious();
        if (command == kCmdNext) vc->MoveEditFocusNext();
    }
    // The command can change what is allowed: after Next has reached the last item, for example,
    // Next must be disabled.
    UpdateToolBar();
}

void CPropertiesBar::UpdateToolBar() { m_toolBar->UpdateCommands(); }

// Both results are set for any command, unknown ones included, which come out disabled and
// unchecked.
void CPropertiesBar::QueryToolBarCommand(std::uint32_t command, bool* enabled, bool* checked)
{
    CViewController* vc = m_services.viewController;
    const bool applyToAll = vc != nullptr && vc->GetApplyToAll();
    const bool selected = vc != nullptr && vc->GetSelectedItemCount() > 0;
    *checked = false;
    switch (command) {
    case kCmdApplyToAll:
        *enabled = vc != nullptr;
        *checked = applyToAll;
        break;
    // selected is true only with a controller, so the short circuit also guards the call through
    // vc. With Apply To All on there is no stepping from item to item, and both Prev and Next are
    // disabled.
    case kCmdPrevious: *enabled = selected && !applyToAll && !vc->IsEditFocusOnFirstItem(); break;
    case kCmdNext: *enabled = selected && !applyToAll && !vc->IsEditFocusOnLastItem(); break;
    default: *enabled = false; break;
    }
}

// ---- Selecting a property ----

void CPropertiesBar::SelectGeneralProperty(std::int32_t propertyId, bool startEdit, int character)
{
    // The tab is switched before the focus is set, since a list on a hidden tab page cannot take
    // the keyboard focus at once. The other Select methods keep the same order: tab, focus,
    // selection.
    if (m_tabs->currentIndex() != kTabGeneral) m_tabs->setCurrentIndex(kTabGeneral);
    m_general->setFocus();
    m_general->SelectProperty(propertyId, startEdit, character);
}

void CPropertiesBar::SelectProgrammingProperty(std::int32_t propertyId, bool startEdit, int character)
{
    if (m_tabs->currentIndex() != kTabProgramming) m_tabs->setCurrentIndex(kTabProgramming);
    m_programming->setFocus();
    m_programming->SelectProperty(propertyId, startEdit, character);
}

void CPropertiesBar::SelectStateProperty(std::int32_t state, std::int32_t propertyId, bool startEdit, int character)
{
    // A state property needs the state as well as the property id, as the same id can occur in
    // several states.
    if (m_tabs->currentIndex() != kTabStates) m_tabs->setCurrentIndex(kTabStates);
    m_states->setFocus();
    m_states->SelectProperty(state, propertyId, startEdit, character);
}

void CPropertiesBar::SelectEventProperty(int row, bool makeVisible, bool expand)
{
    // Events are addressed by row and not by property id, so this tab is reached only from code
    // that has no property to name.
    if (m_tabs->currentIndex() != kTabEvents) m_tabs->setCurrentIndex(kTabEvents);
    m_events->setFocus();
    m_events->SelectRow(row, makeVisible, expand);
}

// With targets, only the first one counts and its property id chooses the tab; the Events tab is
// never chosen this way. Without targets the request goes to the tab already in front.
void CPropertiesBar::RouteSelectRequest(std::int32_t hint, const std::vector<CTargID>* targets, std::int32_t character)
{
    const bool edit = hint == VC_HINT_EDIT_PROPERTY;
    if (targets != nullptr && !targets->empty()) {
        const CTargID& t = targets->front();
        const std::int32_t id = t.ExtraTag();
        if (id >= kStateFirstProperty && id <= kStateLastProperty) {
            // With an empty States list the request is dropped: the return below still keeps a
            // state id from reaching the descriptor lookup.
            if (m_states->GetPropertyItemCount() > 0) SelectStateProperty(t.StateID(), id, edit, character);
            return;
        }
        const PROPERTYDESCRIPTOR* d = nullptr;
        // An id without a descriptor is ignored, and the tab in front stays.
        if (FindPropertyDescriptor(id, &d) != S_OK || d == nullptr) return;
        // Pane 1 means the Programming tab; any other value goes to General.
        if (d->pane == 1)
            SelectProgrammingProperty(id, edit, character);
        else
            SelectGeneralProperty(id, edit, character);
        return;
    }
    // Property id 0 names no particular property. The request is passed on only if the list has a
    // current item, so an empty list does not take the focus.
    switch (m_tabs->currentIndex()) {
    case kTabGeneral:
        if (m_general->GetCurrentItem() != nullptr) SelectGeneralProperty(0, edit, character);
        break;
    case kTabProgramming:
        if (m_programming->GetCurrentItem() != nullptr) SelectProgrammingProperty(0, edit, character);
        break;
    case kTabStates:
        if (m_states->GetCurrentItem() != nullptr) SelectStateProperty(0, 0, edit, character);
        break;
    case kTabEvents:
        // The arguments change their meaning here: the edit flag becomes makeVisible, and a
        // character other than 0 asks for the row to be expanded.
        if (m_events->GetCurrentItem() != nullptr) SelectEventProperty(0, edit, character != 0);
        break;
    default: break;
    }
}

// ---- Title ----

std::string CPropertiesBar::MakeTitle() const
{
    // An empty result means there is nothing to name, and OnHintTargets then leaves the window
    // title as it was. The choice of words depends on the items with edit focus, while the number
    // shown is the count of selected items, so the two can differ.
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return {};
    const std::int32_t panel = vc->GetSelectionPanel().PanelID();
    if (panel <= 0) return {};
    const std::int32_t page = vc->GetSelectionPage().PageID();
    if (page < 1) return "Panel Properties";
    const std::vector<CVCPageItem*> focus = vc->GetEditFocusItems();
    const std::int32_t selected = vc->GetSelectedItemCount();
    // Without a document manager no popup counts as an application window.
    const auto isApp = [&](std::int32_t popup) {
        return m_services.docManager != nullptr && m_services.docManager->IsAppWindow(panel, popup);
    };
    // No edit focus but two or more selected items passes this test and the next one. The loop
    // further down then finds nothing, kind stays None, and two items give "Multi-Item Properties
    // - 2 selected".
    if (focus.empty() && selected < 2) {
        if (IsExternalHolderId(page)) return "External Button Properties";
        if (!IsPopupPageId(page)) return "Page Properties";
        return isApp(page) ? "Application Window Properties" : "Popup Page Properties";
    }
    if (focus.size() == 1) {
        const CVCPageItem* item = focus.front();
        // A button id below 1 marks the item as the popup page itself, and holderId then says
        // which one.
        if (item->buttonId >= 1) return Format("Button Properties - %d selected", selected);
        return isApp(item->holderId) ? Format("Application Window Properties - %d selected", selected)
                                     : Format("Popup Page Properties - %d selected", selected);
    }
    enum class Kind { None, Buttons, Popups, Mixed } kind = Kind::None;
    // Mixed is final, because k is only ever Buttons or Popups: button, popup, button gives
    // Buttons, Mixed, Mixed.
    for (const CVCPageItem* item : focus) {
        const Kind k = item->buttonId >= 1 ? Kind::Buttons : Kind::Popups;
        if (kind == Kind::None)
            kind = k;
        else if (kind != k)
            kind = Kind::Mixed;
    }
    if (kind == Kind::Buttons) return Format("Multi-Button Properties - %d selected", selected);
    if (kind == Kind::Popups) return Format("Multi-Popup Page Properties - %d selected", selected);
    return Format("Multi-Item Properties - %d selected", selected);
}

// ---- Object list ----

CFGView* CPropertiesBar::DesignView() const
{
    // The view is looked up by the page the pane is filled for, so FillObjectList sets both ids
    // before it calls this. Callers must expect null.
    if (m_services.pageViews == nullptr || m_panelId <= 0 || m_pageId <= 0) return nullptr;
    return m_services.pageViews->GetView(m_panelId, m_pageId);
}

// Appends a heading row and below it one row for each named button of the page, sorted by name. A
// groupPageId above 0 replaces pageId for the lookups, and it is also the page id the rows carry;
// the page's own group passes 0, so its rows carry 0 while the buttons are still read from pageId.
HRESULT CPropertiesBar::AddObjectListGroup(const std::string& name, std::int32_t pageId, std::int32_t groupPageId)
{
    if (groupPageId > 0) pageId = groupPageId;
    if (name.empty() || pageId <= 0) return E_INVALIDARG;
    CQ7DocManager* dm = m_services.docManager;
    if (dm == nullptr) return E_POINTER;
    // Only popup groups are indented: their heading has level 2 and their buttons level 4, or 12
    // and 24 pixels. The other groups use levels 0 and 2.
    const int indent = groupPageId >= 1 && groupPageId <= kLastPopupPageId ? 2 : 0;
    // The text is converted from code page 1252 to the UTF-8 that fromStdString expects.
    // SelectEntry and OnObjectListSelChange identify a row by its page and button roles alone,
    // never by its text.
    const auto add = [&](const std::string& text, std::int32_t page, std::int32_t button, int image, int level) {
        m_objectList->addItem(ImageIcon(image), QString::fromStdString(TextCodec::Cp1252ToUtf8(text)));
        const int row = m_objectList->count() - 1;
        m_objectList->setItemData(row, page, kPageRole);
        m_objectList->setItemData(row, button, kButtonRole);
        m_objectList->setItemData(row, image, kImageRole);
        m_objectList->setItemData(row, level, kIndentRole);
    };
    add(name, groupPageId, 0, GroupImage(pageId), indent);
    const std::int32_t page = pageId;
    VARIANT ids;
    const HRESULT hr = dm->GetButtonIdArray(m_panelId, page, &ids);
    // S_FALSE counts as a page without buttons: the heading stays and the group succeeds.
    if (hr == S_FALSE) return S_OK;
    if (hr != S_OK) return hr;
    if (!ids.IsArray() || ids.parray() == nullptr) return S_OK;
    // The key is the name plus the padded id, which sorts by name and keeps buttons of equal name
    // apart: two called Play with ids 5 and 12 become "Play|005" and "Play|012". Without the
    // padding 12 would come before 5.
    std::map<std::string, std::int32_t> byName;
    for (std::size_t i = 0; i < ids.parray()->ElementCount(); ++i) {
        VARIANT id = ids.parray()->At(i);
        // An id that is no number is skipped, and so is a button whose name cannot be read as
        // text.
        if (VariantChangeType(&id, &id, 0, VT_I4) != S_OK) continue;
        VARIANT n;
        if (dm->GetProperty(kPropButtonName, &n, m_panelId, page, id.lVal(), 0, -1, 0) != S_OK || n.vt() != VT_BSTR)
            continue;
        char key[32];
        std::snprintf(key, sizeof key, "|%03ld", static_cast<long>(id.lVal()));
        byName[n.bstrVal() + key] = id.lVal();
    }
    HRESULT result = S_OK;
    for (const auto& [key, button] : byName) {
        VARIANT type;
        if (dm->GetProperty(kPropButtonType, &type, m_panelId, page, button, 0, -1, 0) != S_OK ||
            VariantChangeType(&type, &type, 0, VT_I4) != S_OK) {
            result = E_FAIL;
            continue;
        }
        const PROPERTYENUMENTRY* entry = nullptr;
        // A type without a named entry is shown as "button", giving a row such as "Play
        // [button]".
        const std::string typeName =
            FindPropertyEnumEntry(kPropButtonType, type.lVal(), &entry) == S_OK && entry != nullptr &&
                    entry->name != nullptr
                ? entry->name
                : "button";
        // The search runs from the end, so a name with a bar of its own survives: "A|B|007" gives
        // back "A|B".
        const std::string name = key.substr(0, key.rfind('|'));
        add(name + "  [" + typeName + "]", groupPageId, button, ButtonImage(type.lVal()), indent + 2);
        result = S_OK;
    }
    return result;
}

// Works in two independent steps: the rows are rebuilt only if the panel or page differs from the
// last call, and the entry is selected only if it differs from the current one. Repeated hints for
// the same page and entry therefore leave the list alone.
void CPropertiesBar::FillObjectList(std::int32_t panelId, std::int32_t pageId, std::int32_t entryPage,
                                    std::int32_t entryButton)
{
    m_filling = true;
    if (panelId != m_panelId || pageId != m_pageId) {
        m_panelId = panelId;
        m_pageId = pageId;
        // Forgetting the entry makes the comparison at the end see a change, so an entry with the
        // same ids as before is selected again among the new rows.
        m_entryPage = -1;
        m_entryButton = -1;
        m_objectList->clear();
        CQ7DocManager* dm = m_services.docManager;
        if (panelId > 0 && pageId > 0 && dm != nullptr) {
            CFGView* view = DesignView();
            bool failed = false;
            if (view != nullptr && view->AreExternalButtonsShown() != 0) {
                // A plain page has its external buttons in a holder numbered
                // kFirstExternalHolderId plus the page id, so page 3 uses that constant + 3. An id
                // already in the holder range is used as it is.
                const std::int32_t holder = pageId < kFirstExternalHolderId ? pageId + kFirstExternalHolderId : pageId;
                // If this group fails, the page's own group is not added either.
                failed = FAILED(AddObjectListGroup("External Controls", holder, holder));
            }
            VARIANT name;
            if (!failed && dm->GetProperty(kPropPageName, &name, panelId, pageId, 0, 0, -1, 0) == S_OK &&
                name.vt() == VT_BSTR) {
                // Entries of the page itself carry page id 0.
                failed = FAILED(AddObjectListGroup(name.bstrVal(), pageId, kGroupPageNone));
            }
            // Popups are listed only on a plain page, as groups sorted by popup name. They come
            // after the page's own group, and the first group that fails ends the list.
            if (IsPlainPageId(pageId) && view != nullptr) {
                std::map<std::string, std::int32_t> popups;
                for (const std::int32_t popup : view->GetShownPopupPageIDs()) {
                    VARIANT n;
                    if (dm->GetProperty(kPropPageName, &n, panelId, popup, 0, 0, -1, 0) == S_OK && n.vt() == VT_BSTR)
                        popups[n.bstrVal()] = popup;
                }
                for (const auto& [popupName, popup] : popups)
                    if (FAILED(AddObjectListGroup(popupName, popup, popup))) break;
            }
        }
    }
    if (entryPage != m_entryPage || entryButton != m_entryButton) {
        m_entryPage = entryPage;
        m_entryButton = entryButton;
        SelectEntry(entryPage, entryButton);
    }
    m_filling = false;
}

// A page or button of -1 stands for no entry and leaves the list without a current row. The first
// row matching both ids wins.
void CPropertiesBar::SelectEntry(std::int32_t page, std::int32_t button)
{
    int found = -1;
    if (page != -1 && button != -1)
        for (int i = 0; i < m_objectList->count() && found < 0; ++i)
            if (m_objectList->itemData(i, kPageRole).toInt() == page &&
                m_objectList->itemData(i, kButtonRole).toInt() == button)
                found = i;
    // On an external holder page an entry that is not found falls back to the first row.
    if (found < 0 && IsExternalHolderId(m_pageId) && m_objectList->count() > 0) found = 0;
    // The old value is put back instead of false, because FillObjectList calls this with the flag
    // already set and still needs it afterwards.
    const bool filling = m_filling;
    m_filling = true;
    m_objectList->setCurrentIndex(found);
    m_filling = filling;
}

void CPropertiesBar::RebuildObjectList()
{
    // The ids are copied before the members are zeroed: FillObjectList compares its arguments with
    // those members, and the zeros make a filled page look changed. The current entry is passed
    // on, so it stays selected if its row still exists.
    const std::int32_t panel = m_panelId, page = m_pageId, entryPage = m_entryPage, entryButton = m_entryButton;
    m_panelId = 0;
    m_pageId = 0;
    FillObjectList(panel, page, entryPage, entryButton);
}

void CPropertiesBar::OnObjectListSelChange(int index)
{
    if (m_filling || index < 0) return;
    const std::int32_t page = m_objectList->itemData(index, kPageRole).toInt();
    const std::int32_t button = m_objectList->itemData(index, kButtonRole).toInt();
    if (page > kLastPopupPageId && button <= 0) {
        // "External Controls" cannot be chosen: the previous entry stays.
        if (m_entryPage != -1 || m_entryButton != -1) SelectEntry(m_entryPage, m_entryButton);
        return;
    }
    // Picking the current entry again sends no request.
    if (page == m_entryPage && button == m_entryButton) return;
    // The entry is stored before the request goes out, so an edit focus hint that answers with the
    // same entry finds nothing to change in FillObjectList.
    m_entryPage = page;
    m_entryButton = button;
    CViewController* vc = m_services.viewController;
    if (vc == nullptr) return;
    // A row with a button id is a button. Without one, a page id above 0 is the heading of a popup
    // group, and page id 0 is the shown page itself, whose level depends on whether it is a popup
    // page.
    std::int32_t level = CTargID::kLevelButton;
    if (button <= 0)
        level = page > 0 ? CTargID::kLevelHolder
                         : (IsPopupPageId(m_pageId) ? CTargID::kLevelPopupPage : CTargID::kLevelPage);
    CTargID target(m_panelId, m_pageId, button);
    target.SetLevel(level);
    // The target keeps two page ids apart: the page id is the page being designed, the item id is
    // the page id of the row's group, which is 0 for the page's own buttons.
    target.SetPageID(m_pageId, CTargID::KindOfPageId(m_pageId));
    target.SetItemID(page);
    target.SetButtonID(button);
    // The page itself is reached by clearing the selection on it; a popup or button is reached by
    // changing the selection to it.
    const bool pageLevel = level == CTargID::kLevelPage || level == CTargID::kLevelPopupPage;
    vc->ProcessRequest(pageLevel ? VC_HINT_CLEAR_PAGE_SELECTION : VC_HINT_CHANGE_SELECTIONS, {target}, 0, 0);
}

// Tells whether the object list can hold rows of this page: the page itself, a popup shown on it,
// or its external buttons while they are shown. These are the same sources FillObjectList reads,
// so the two must change together.
bool CPropertiesBar::IsShownPage(std::int32_t pageId) const
{
    if (pageId == m_pageId) return true;
    CFGView* view = DesignView();
    if (view == nullptr) return false;
    if (IsPopupPageId(pageId)) return view->IsPopupPageShown(pageId) != 0;
    if (IsExternalHolderId(pageId))
        return view->AreExternalButtonsShown() != 0 &&
               (pageId == kFirstExternalHolderId || pageId == m_pageId + kFirstExternalHolderId);
    return false;
}

bool CPropertiesBar::AffectsObjectList(const CQ8Command& command) const
{
    // Starts as a failure, so a command that leaves the value unset is not taken for one that
    // succeeded. Only a result of 0 on the pane's own panel goes further.
    std::int32_t result = 1;
    if (command.GetResult(&result) != S_OK || result != 0 || command.PanelID() != m_panelId || m_panelId <= 0)
        return false;
    // A command with page id 0 is judged by its popup page id instead.
    const std::int32_t page = command.PageID() != 0 ? command.PageID() : command.PopupPageID();
    if (!IsShownPage(page)) return false;
    const std::int32_t type = command.Type(), action = command.Action();
    // These actions add or remove rows; for other actions only a changed value can matter.
    const bool structural = action == CA_Create || action == CA_Destroy || action == CA_Cut || action == CA_Paste;
    if ((type == CT_Button || type == CT_ListBox || type == CT_AddressedButton || type == CT_PopupPage) && structural)
        return true;
    if (action == CA_SetValue && (type == CT_Page || type == CT_PopupPage || type == CT_Button)) {
        // Of the value changes, only names and types count, since they make up the text, image and
        // order of the rows. A command without a data item is compared as property 0.
        const std::int32_t id = command.DataItem() != nullptr ? command.DataItem()->PropertyId() : 0;
        return id == kPropPagePopupType || id == kPropPageName || id == kPropPagePopupName || id == kPropButtonType ||
               id == kPropButtonName;
    }
    return false;
}

// ---- Hints ----

void CPropertiesBar::OnHint(CViewControllerObservable*, std::int32_t, const CTargID*, std::int32_t, std::int32_t,
                            std::int32_t, std::int32_t)
{
    // This form of hint needs no more than dropping the cache the General and Programming lists
    // share.
    m_treeCache.Clear();
}

void CPropertiesBar::OnHintTarget(CViewControllerObservable*, std::int32_t, const CTargID*, std::int32_t, std::int32_t)
{
    m_treeCache.Clear();
}

void CPropertiesBar::OnHintTargets(CViewControllerObservable*, std::int32_t hint, const std::vector<CTargID>* targets,
                                   std::int32_t first, std::int32_t)
{
    // Cleared before the switch, so that a list reached through RouteSelectRequest cannot use what
    // was cached before the hint.
    m_treeCache.Clear();
    switch (hint) {
    case VC_HINT_SELECTION_CHANGE:
    case VC_HINT_EDITFOCUS_CHANGE: {
        const std::string title = MakeTitle();
        if (!title.empty()) setWindowTitle(QString::fromStdString(TextCodec::Cp1252ToUtf8(title)));
        // A selection change updates only the title and the toolbar; the object list follows the
        // edit focus.
        if (hint == VC_HINT_EDITFOCUS_CHANGE) {
            CViewController* vc = m_services.viewController;
            // Negative ids become 0. A panel or page of 0 makes FillObjectList empty the list, and
            // a panel above 0 proves that vc is set, which the next line relies on.
            const std::int32_t panel = vc != nullptr ? std::max(vc->GetSelectionPanel().PanelID(), 0) : 0;
            const std::int32_t page = panel > 0 ? std::max(vc->GetSelectionPage().PageID(), 0) : 0;
            // The start values 0 and 0 name the page's own heading and stay when nothing has the
            // edit focus. One focused item gives its holder and button, so button 7 on a popup
            // finds the row with that popup's id and 7. Two or more give -1 and -1, as no single
            // row fits them.
            std::int32_t entryPage = 0, entryButton = 0;
            const std::vector<CVCPageItem*> focus = vc != nullptr ? vc->GetEditFocusItems() : std::vector<CVCPageItem*>{};
            if (focus.size() == 1) {
                entryPage = focus.front()->holderId;
                entryButton = std::max(focus.front()->buttonId, 0);
            } else if (focus.size() >= 2) {
                entryPage = entryButton = -1;
            }
            FillObjectList(panel, page, entryPage, entryButton);
        }
        UpdateToolBar();
        break;
    }
    case VC_HINT_SELECT_PROPERTY:
    case VC_HINT_EDIT_PROPERTY: RouteSelectRequest(hint, targets, first); break;
    case VC_HINT_ACTIVATE_STATE_SELECTIONS: SelectStateProperty(0, 0, false, 0); break;
    // What is shown on the page changes here but not the page id, so FillObjectList alone would
    // keep the old rows; the rebuild forces it.
    case VC_HINT_SHOW_POPUPS:
    case VC_HINT_HIDE_POPUPS:
    case VC_HINT_SHOW_EXTERNAL_BUTTONS: RebuildObjectList(); break;
    default: break;
    }
}

void CPropertiesBar::OnHintObject(CViewControllerObservable*, std::int32_t, const CQ8Command* command, std::int32_t,
                                  std::int32_t)
{
    m_treeCache.Clear();
    if (command == nullptr) return;
    // The command and its sub-commands are gathered into one answer, so the list is rebuilt at
    // most once however many of them touch it. Once one does, the rest are no longer tested.
    bool affects = AffectsObjectList(*command);
    command->ForEachSubCommand([&](const CQ8Command& sub) { affects = affects || AffectsObjectList(sub); });
    if (affects) RebuildObjectList();
    // The toolbar is refreshed even when the command leaves the object list alone.
    UpdateToolBar();
}
