/*
 * Owns the row's nodes and an index from value to node, and tracks the current node, whose text
 * the row shows. Non-empty values, whether set, typed or picked, end in SelectNode, which gives
 * the value to the base row before it moves m_current. FindNode trusts the index, so AddNode,
 * SetValueType and RemoveAllNodes keep it in step with the nodes. ShowDropDown claims the shared
 * CTreeDropDown, fills its tree and lays it out; SelectFromDropDown gets the choice back through
 * node addresses stored in the tree items.
 */
#include "ui/properties/rows/CTreePropertyItem.h"

#include "ui/properties/grid/CPropertyListCtrl.h"
#include "ui/properties/grid/CompareVariants.h"
#include "ui/properties/rows/CInPlaceEditSession.h"
#include "ui/properties/rows/CTreeDropDown.h"
#include "ui/properties/rows/DropDownLayout.h"
#include "ui/properties/rows/RowText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace {

// std::tolower is undefined for negative values other than EOF, hence the step through unsigned
// char.
char LowerChar(int c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Gives the lower-case character after the first single ampersand, or 0 without one. A doubled
// ampersand is stepped over: "Save && &Close" gives 'c'. An ampersand at the very end gives 0.
char MnemonicOf(const std::string& caption)
{
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return i + 1 < caption.size() ? LowerChar(caption[i + 1]) : 0;
    }
    return 0;
}

// A key that two values share exactly when the row's value ordering calls
// them equal (same type, same value); none for values it cannot key.
bool ExactKey(const VARIANT& v, std::string* key)
{
    *key = std::to_string(v.vt()) + ":";
    // The type number leads the key, so a VT_I2 of 5 gives "2:5" and a VT_I4 of 5 gives "3:5".
    // Lookups need a value already in the row's type.
    switch (v.vt()) {
    case VT_NULL: return true;
    case VT_BSTR: *key += v.bstrVal(); return true;
    case VT_R4:
    case VT_R8: {
        const double d = v.vt() == VT_R4 ? v.fltVal() : v.dblVal();
        if (d != d) return false;  // NaN: compared the slow way
        char buffer[40];
        // %a writes the double exactly, so two different numbers can't round to one key. Minus
        // zero becomes zero because the two compare equal but print differently.
        std::snprintf(buffer, sizeof buffer, "%a", d == 0 ? 0.0 : d);
        *key += buffer;
        return true;
    }
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UINT: {
        std::int64_t n = 0;
        if (v.vt() == VT_UI4) n = v.ulVal();
        else if (v.vt() == VT_UINT) n = v.uintVal();
        else v.GetInteger(n);
        *key += std::to_string(n);
        return true;
    }
    case VT_I1: case VT_I2: case VT_I4: case VT_INT: case VT_BOOL: {
        std::int64_t n = 0;
        v.GetInteger(n);
        if (v.vt() == VT_BOOL) n = v.boolVal();
        *key += std::to_string(n);
        return true;
    }
    default: return false;
    }
}

// Visits a parent before its children. The visitor runs inside the loops over the vectors, so it
// must not add or remove nodes.
void Walk(const std::vector<std::unique_ptr<CTreePropertyItem::TreeNode>>& nodes,
          const std::function<void(const CTreePropertyItem::TreeNode&)>& visit)
{
    for (const auto& node : nodes) {
        visit(*node);
        Walk(node->children, visit);
    }
}

}  // namespace

CTreePropertyItem::TreeNode::~TreeNode()
{
    children.clear();
    value.Clear();
    text.clear();
}

CTreePropertyItem::CTreePropertyItem(const std::string& name, VARTYPE type, std::uint32_t propertyId)
    : CPropertyItemBase(name, type, propertyId)
{
    SetHasButton(true);
}

CTreePropertyItem::~CTreePropertyItem()
{
    // RemoveAllNodes empties the shared tree only while this row is the served one, so it comes
    // before Release.
    RemoveAllNodes();
    CTreeDropDown::Get().Release(this);
    CInPlaceEditSession::End(this);
}

void CTreePropertyItem::SetTreeButtonText(const std::string& caption)
{
    m_treeButtonText = caption;
    m_hasTreeButton = !caption.empty();
    m_mnemonic = MnemonicOf(caption);
}

std::size_t CTreePropertyItem::CountNodes() const
{
    std::size_t n = 0;
    Walk(m_roots, [&n](const TreeNode&) { ++n; });
    return n;
}

// Needed when values change type, since the type is part of the key. emplace keeps an existing
// entry, so for a shared key the first node in depth-first order is found.
void CTreePropertyItem::Reindex()
{
    m_index.clear();
    Walk(m_roots, [this](const TreeNode& node) {
        std::string key;
        if (!node.value.IsEmpty() && ExactKey(node.value, &key)) m_index.emplace(key, &node);
    });
}

// Returns a node the row owns, or null when the value can't be converted or a node already has it:
// in a VT_I4 row the text "12" is stored as 12, and adding 12 again fails. Empty values skip both
// tests, so several nodes may have none. An open drop-down shows the node only after it is filled
// again.
CTreePropertyItem::TreeNode* CTreePropertyItem::AddNode(const std::string& text, const VARIANT& value, TreeNode* parent)
{
    VARIANT typed(value);
    if (!typed.IsEmpty() && m_valueType != VT_USERDEFINED &&
        VariantChangeType(&typed, &typed, 0, m_valueType) != S_OK)
        return nullptr;
    std::string shown = text;
    if (shown.empty()) {
        VARIANT asText;
        if (VariantChangeType(&asText, &typed, 0, VT_BSTR) == S_OK) shown = asText.bstrVal();
    }
    if (!typed.IsEmpty() && FindNode(typed)) return nullptr;
    auto node = std::make_unique<TreeNode>();
    node->text = std::move(shown);
    node->value = std::move(typed);
    node->parent = parent;
    // The node sits behind a unique_ptr, so this address stays valid while the vectors grow;
    // m_index, m_current and the tree items depend on that.
    TreeNode* raw = node.get();
    (parent ? parent->children : m_roots).push_back(std::move(node));
    std::string key;
    if (!raw->value.IsEmpty() && ExactKey(raw->value, &key)) m_index.emplace(key, raw);
    return raw;
}

CTreePropertyItem::TreeNode* CTreePropertyItem::AddNodeValue(const VARIANT& value, TreeNode* parent)
{
    return AddNode(std::string(), value, parent);
}

const CTreePropertyItem::TreeNode* CTreePropertyItem::FindNodeIn(const TreeNode* node, const VARIANT& value) const
{
    if (!node || value.IsEmpty()) return nullptr;
    if (CompareVariants(node->value, value) == 0) return node;
    for (const auto& child : node->children)
        if (const TreeNode* found = FindNodeIn(child.get(), value)) return found;
    return nullptr;
}

const CTreePropertyItem::TreeNode* CTreePropertyItem::FindNode(const VARIANT& value) const
{
    if (value.IsEmpty()) return nullptr;
    std::string key;
    if (ExactKey(value, &key)) {
        // A miss is final: a node with an equal value would have the same key, so no walk follows.
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : it->second;
    }
    for (const auto& root : m_roots)
        if (const TreeNode* found = FindNodeIn(root.get(), value)) return found;
    return nullptr;
}

void CTreePropertyItem::RemoveAllNodes()
{
    // Tree items and index entries point at nodes, so they go before m_roots destroys the nodes.
    // The base row's value is not changed here.
    if (CTreeDropDown::Get().Served() == this)
        if (CTreePropertyTree* tree = CTreeDropDown::Get().Tree()) tree->clear();
    m_current = nullptr;
    m_index.clear();
    m_roots.clear();
}

// A null node stands for an empty value. False means the base row refused and the old node stays
// current. Choosing the current node again sets nothing and at most redraws.
bool CTreePropertyItem::SelectNode(const TreeNode* node, bool notify, bool redraw)
{
    if (node != m_current) {
        VARIANT value = node ? node->value : VARIANT();
        const CWatch watch = Watch();
        // The base version is named because the virtual SetValue would look up the node and come
        // back here. Redrawing waits, as GetValueText still reads the old m_current.
        if (!CPropertyItemBase::SetValue(value, notify, false)) return false;
        // The row may have been destroyed during the call; its members are then off limits, but
        // the value was taken.
        if (!watch.Alive()) return true;
    }
    m_current = node;
    if (redraw) Redraw();
    return true;
}

// Converts the caller's value in place, so "12" given to a VT_I4 row comes back as the number 12.
// A non-empty value is accepted only if a node holds it; an empty one, once taken, leaves no
// current node.
bool CTreePropertyItem::SetValue(VARIANT& value, bool notify, bool redraw)
{
    if (!value.IsEmpty() && value.vt() != m_valueType && m_valueType != VT_USERDEFINED &&
        VariantChangeType(&value, &value, 0, m_valueType) != S_OK)
        return false;
    if (!value.IsEmpty()) {
        const TreeNode* node = FindNode(value);
        return node ? SelectNode(node, notify, redraw) : false;
    }
    const CWatch watch = Watch();
    const bool taken = CPropertyItemBase::SetValue(value, notify, false);
    if (!watch.Alive()) return taken;
    if (taken) {
        m_current = nullptr;
        if (redraw) Redraw();
    }
    return taken;
}

std::string CTreePropertyItem::GetValueText() const { return m_current ? m_current->text : std::string(); }

// Stops at the first failure and leaves the nodes before it converted; SetValueType puts them back
// from its saved values.
bool CTreePropertyItem::ConvertNodeValues(TreeNode* node, VARTYPE type)
{
    if (type == VT_EMPTY || type == VT_NULL) return false;
    if (type == VT_USERDEFINED) return true;
    if (!node->value.IsEmpty() && node->value.vt() != type &&
        VariantChangeType(&node->value, &node->value, 0, type) != S_OK)
        return false;
    for (auto& child : node->children)
        if (!ConvertNodeValues(child.get(), type)) return false;
    return true;
}

// Changes the row and its nodes together or not at all. With nodes "1" and "x" going to VT_I4, the
// first becomes 1, the second fails, and both get their text back. VT_USERDEFINED leaves the node
// values alone.
bool CTreePropertyItem::SetValueType(VARTYPE type)
{
    if (type == VT_EMPTY || type == VT_NULL) return false;
    if (type == m_valueType || type == VT_USERDEFINED) return CPropertyItemBase::SetValueType(type);
    // The old values are kept, so that a failure puts back every node exactly.
    std::vector<std::pair<TreeNode*, VARIANT>> before;
    std::function<void(TreeNode&)> keep = [&](TreeNode& n) {
        before.emplace_back(&n, n.value);
        for (auto& c : n.children) keep(*c);
    };
    for (auto& root : m_roots) keep(*root);
    bool ok = true;
    for (auto& root : m_roots)
        if (!ConvertNodeValues(root.get(), type)) {
            ok = false;
            break;
        }
    if (ok) ok = CPropertyItemBase::SetValueType(type);
    if (!ok)
        for (auto& [node, value] : before) node->value = value;
    Reindex();
    return ok;
}

void CTreePropertyItem::ForgetHandles()
{
    std::function<void(TreeNode&)> clear = [&](TreeNode& n) {
        n.handle = nullptr;
        for (auto& c : n.children) clear(*c);
    };
    for (auto& root : m_roots) clear(*root);
}

// Children attach to their parent's item, while a root stays outside the tree until its branch is
// complete. The item stores the node's address for SelectFromDropDown.
bool CTreePropertyItem::InsertNodeIntoTree(TreeNode* node, TreeNode* parent)
{
    CTreePropertyTree* tree = CTreeDropDown::Get().Tree();
    if (!tree || !node) return false;
    QTreeWidgetItem* item = parent && parent->handle ? new QTreeWidgetItem(parent->handle) : new QTreeWidgetItem;
    item->setText(0, RowQString(node->text));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<quintptr>(node))));
    node->handle = item;
    // A root goes into the tree with its branch made, in one insertion.
    bool filled = true;
    for (auto& child : node->children)
        if (!InsertNodeIntoTree(child.get(), node)) {
            filled = false;
            break;
        }
    if (!parent) {
        if (!filled) {
            // This deletes the child items too; the branch's handles dangle until FillDropDownTree
            // calls ForgetHandles.
            delete item;
            return false;
        }
        tree->addTopLevelItem(item);
    }
    return filled;
}

bool CTreePropertyItem::FillDropDownTree()
{
    CTreeDropDown& dd = CTreeDropDown::Get();
    if (!dd.Frame(false)) return false;
    CTreePropertyTree* tree = dd.Tree();
    tree->clear();
    ForgetHandles();
    for (auto& root : m_roots)
        if (!InsertNodeIntoTree(root.get(), nullptr)) {
            tree->clear();
            ForgetHandles();
            return false;
        }
    return true;
}

// Tree rows share the frame, so its being on show doesn't tell which row it is open for.
bool CTreePropertyItem::IsDroppedDown() const
{
    const CTreeDropDown& dd = CTreeDropDown::Get();
    return dd.Served() == this && dd.FrameShowing();
}

bool CTreePropertyItem::ShowDropDown(bool focusTree)
{
    CPropertyListCtrl* grid = GetOwner();
    if (!grid || m_row < 0) return false;
    const CWatch watch = Watch();
    CInPlaceEditSession::Begin(this);
    if (!watch.Alive()) return false;
    CTreeDropDown& dd = CTreeDropDown::Get();
    // HideDropDown acts only for the served row, so the earlier row must close before Serve
    // replaces it.
    if (dd.Served() && dd.Served() != this) dd.Served()->HideDropDown();
    dd.Serve(this);
    QWidget* view = grid->viewport();
    const QRect rowRect = grid->GetRowRect(m_row);
    const QRect nameCell = grid->GetNameCell(m_row);
    CDropDownFrame* frame = dd.Frame(true);
    if (!frame) return false;
    CTreePropertyTree* tree = dd.Tree();
    CTreeButton* button = dd.Button();
    if (!FillDropDownTree()) return false;

    if (tree->font() != grid->font()) tree->setFont(grid->font());
    if (button->font() != grid->font()) button->setFont(grid->font());
    const QFontMetrics metrics(grid->font());
    const int zero = metrics.horizontalAdvance(QStringLiteral("0"));
    const int indent = tree->indentation();
    // Text widths are kept in the nodes while the font stays the same.
    const std::string fontKey = grid->font().key().toStdString();
    const bool remeasure = fontKey != m_measuredFont;
    m_measuredFont = fontKey;
    // Each level adds one zero's width. With indent 20 and zero 7, a child text of 24 needs 24 +
    // 40 + 7 = 71, and its root with a text of 16 needs max(16 + 20, 71) + 7 = 78.
    std::function<int(TreeNode&, int)> widthOf = [&](TreeNode& node, int depth) {
        if (remeasure || node.textWidth < 0)
            node.textWidth = metrics.horizontalAdvance(RowQString(node.text.substr(0, 1024)));
        int w = node.textWidth + indent * depth;
        for (const auto& child : node.children) w = std::max(w, widthOf(*child, depth + 1));
        return w + zero;
    };
    int widest = 0;
    for (const auto& root : m_roots) widest = std::max(widest, widthOf(*root, 1));
    // The cap of 2^30 keeps the count within an int.
    const int nodes = static_cast<int>(std::min<std::size_t>(CountNodes(), 1u << 30));
    CDropDownRequest request;
    request.contentWidth = widest + 2;
    request.itemHeight = tree->topLevelItemCount() > 0 ? tree->sizeHintForRow(0) : metrics.height();
    if (request.itemHeight <= 0) request.itemHeight = metrics.height();
    request.band = m_hasTreeButton ? request.itemHeight + 2 : 0;
    request.row = QRect(view->mapToGlobal(rowRect.topLeft()), rowRect.size());
    request.nameRight = view->mapToGlobal(QPoint(nameCell.left() + nameCell.width(), 0)).x() - 1;
    request.desktop = DropDownDesktop(grid);
    request.count = nodes;
    request.maxVisibleRows = m_maxVisibleRows;
    request.scrollBarWidth = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const CDropDownLayout layout = LayOutDropDown(request);

    frame->setGeometry(layout.frame);
    const int w = layout.frame.width(), h = layout.frame.height();
    // For a frame 120 high and items of 16, the band is 18 and the tree gets 120 - 18 - 2 = 100.
    // The button starts at 99, one pixel over the tree, and is 19 high.
    tree->setGeometry(0, 0, std::max(w - 2, 0), std::max(h - request.band - 2, 0));
    const int treeBottom = tree->geometry().top() + tree->geometry().height();
    if (m_hasTreeButton) {
        button->SetCaption(RowQString(m_treeButtonText));
        button->setGeometry(0, treeBottom - 1, std::max(w - 2, 0), std::max(h - 2 - (treeBottom - 1), 0));
        button->show();
    }
    else {
        button->hide();
    }
    if (m_current && m_current->handle) {
        // The ancestors are opened so that the current item isn't hidden in a closed branch.
        for (QTreeWidgetItem* up = m_current->handle->parent(); up; up = up->parent()) up->setExpanded(true);
        tree->setCurrentItem(m_current->handle);
    }
    tree->setFocusPolicy(focusTree ? Qt::StrongFocus : Qt::NoFocus);
    if (focusTree) tree->setFocus(Qt::PopupFocusReason);
    frame->show();
    if (m_current && m_current->handle) tree->scrollToItem(m_current->handle);
    else tree->scrollToTop();
    if (focusTree) tree->setFocus(Qt::PopupFocusReason);
    grid->OnBeginEdit(this);
    return true;
}

void CTreePropertyItem::HideDropDown()
{
    CTreeDropDown& dd = CTreeDropDown::Get();
    if (dd.Served() != this) return;
    if (CDropDownFrame* frame = dd.Frame(false)) frame->HideQuietly();
    CInPlaceEditSession::End(this);
}

void CTreePropertyItem::OnDropDownClosed() { CInPlaceEditSession::End(this); }

// Refuses a branch and leaves the drop-down open. For a leaf it closes the drop-down even when the
// base row refuses the value; the old node then stays current.
bool CTreePropertyItem::SelectFromDropDown()
{
    CTreeDropDown& dd = CTreeDropDown::Get();
    CTreePropertyTree* tree = dd.Tree();
    if (!tree || dd.Served() != this) return false;
    QTreeWidgetItem* chosen = tree->currentItem();
    if (!chosen || chosen->childCount() > 0) return false;
    const auto* node =
        reinterpret_cast<const TreeNode*>(static_cast<quintptr>(chosen->data(0, Qt::UserRole).toULongLong()));
    if (!node || node->handle != chosen) return false;
    const CWatch watch = Watch();
    const TreeNode* before = m_current;
    SelectNode(node, true, true);
    if (!watch.Alive()) return true;
    HideDropDown();
    if (CPropertyListCtrl* grid = GetOwner()) grid->setFocus(Qt::OtherFocusReason);
    if (m_current != before) Redraw();
    return true;
}

void CTreePropertyItem::ShowButton(const QRect& buttonCell)
{
    CPropertyListCtrl* grid = GetOwner();
    if (!grid) return;
    CPropertyButton* arrow = CTreeDropDown::Get().Arrow(true);
    grid->AdoptRowButton(arrow);
    arrow->setGeometry(buttonCell);
    arrow->show();
}

void CTreePropertyItem::HideButton()
{
    CPropertyListCtrl* grid = GetOwner();
    CPropertyButton* arrow = CTreeDropDown::Get().Arrow(false);
    // The shared arrow may sit in another grid at the moment, and that one must be left alone.
    if (arrow && grid && arrow->parentWidget() == grid->viewport()) arrow->hide();
}

void CTreePropertyItem::OnButtonDown(int controlId)
{
    if (controlId != kArrowButtonId) return;
    if (CPropertyButton* arrow = CTreeDropDown::Get().Arrow(false)) {
        QEvent cancel(QEvent::UngrabMouse);
        QApplication::sendEvent(arrow, &cancel);
    }
    if (IsDroppedDown()) {
        HideDropDown();
        if (CPropertyListCtrl* grid = GetOwner()) grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    ShowDropDown(true);
}

// Space opens the drop-down, Enter steps to the next leaf, and another character seeks the next
// leaf whose text starts with it, ignoring case.
void CTreePropertyItem::OnChar(const QRect&, int character)
{
    if (character == 32) {
        ShowDropDown(true);
        return;
    }
    std::vector<const TreeNode*> leaves;
    Walk(m_roots, [&leaves](const TreeNode& n) {
        if (n.children.empty()) leaves.push_back(&n);
    });
    if (leaves.size() < 2) return;
    const auto at = std::find(leaves.begin(), leaves.end(), m_current);
    const std::size_t n = leaves.size();
    // After the current leaf, round to it last; from the first leaf otherwise.
    const std::size_t start = at == leaves.end() ? 0 : (static_cast<std::size_t>(at - leaves.begin()) + 1) % n;
    const char wanted = LowerChar(character);
    // With three leaves and the second one current, start is 2 and the order is 2, 0, 1.
    for (std::size_t i = 0; i < n; ++i) {
        const TreeNode* leaf = leaves[(start + i) % n];
        if (character == 13 || (!leaf->text.empty() && LowerChar(leaf->text[0]) == wanted)) {
            SelectNode(leaf, true, true);
            return;
        }
    }
}

// Asks for empty text or for zero in the row's type. SetValue still needs a node with that value;
// without one the row stays as it was.
void CTreePropertyItem::OnDelete(const QRect&)
{
    if (m_valueType == VT_USERDEFINED) return;
    VARIANT empty;
    if (m_valueType == VT_BSTR) empty = VARIANT::Bstr(std::string());
    else {
        const VARIANT zero = VARIANT::I4(0);
        if (VariantChangeType(&empty, &zero, 0, m_valueType) != S_OK) return;
    }
    SetValue(empty, true, true);
}

void CTreePropertyItem::MoveControls(const QRect& valueCell, const QRect& buttonCell)
{
    CPropertyListCtrl* grid = GetOwner();
    if (CPropertyButton* arrow = CTreeDropDown::Get().Arrow(false);
        arrow && grid && !arrow->isHidden() && arrow->parentWidget() == grid->viewport()) {
        arrow->setGeometry(buttonCell);
        arrow->repaint();
    }
    CPropertyItemBase::MoveControls(valueCell, buttonCell);
}

bool CTreePropertyItem::PreTranslateMessage(QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_mnemonic == 0) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::AltModifier)) return false;
    const int k = key->key();
    // Keys other than A to Z give 0, which can't match because a mnemonic of 0 has already
    // returned.
    const char typed = k >= Qt::Key_A && k <= Qt::Key_Z ? static_cast<char>('a' + (k - Qt::Key_A)) : 0;
    if (typed != m_mnemonic) return false;
    OnTreeButton();
    return true;
}

// Does nothing unless a derived row overrides it; PreTranslateMessage reports the key as handled
// either way.
void CTreePropertyItem::OnTreeButton() {}
