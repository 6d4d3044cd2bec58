// The grid row whose value is chosen from a tree: nodes with a text and a
// value, grouped under other nodes. The row shows the current node's text;
// the drop-down tree under the row offers every node, and only nodes
// without children can be chosen there (a click on a branch opens or
// closes it). No two nodes share a value. One drop-down and arrow button
// serve every tree row of the process (CTreeDropDown).
#pragma once

#include "ui/properties/grid/CPropertyItemBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QTreeWidgetItem;

class CTreePropertyItem : public CPropertyItemBase {
public:
    static constexpr int kArrowButtonId = 1001;
    static constexpr int kTreeId = 2000;
    static constexpr int kTreeButtonId = 1008;

    struct TreeNode {
        ~TreeNode();
        std::string text;
        VARIANT value;
        QTreeWidgetItem* handle = nullptr;
        // The text's width in the font the drop-down measured it in (-1: not yet).
        int textWidth = -1;
        TreeNode* parent = nullptr;
        std::vector<std::unique_ptr<TreeNode>> children;
    };

    CTreePropertyItem(const std::string& name, VARTYPE type, std::uint32_t propertyId);
    ~CTreePropertyItem() override;

    void SetTreeButtonText(const std::string& caption);
    bool HasTreeButton() const { return m_hasTreeButton; }
    const std::string& GetTreeButtonText() const { return m_treeButtonText; }
    char GetMnemonic() const { return m_mnemonic; }
    void SetMaxVisibleRows(int rows) { m_maxVisibleRows = rows; }
    int GetMaxVisibleRows() const { return m_maxVisibleRows; }
    const TreeNode* GetCurrentNode() const { return m_current; }
    const std::vector<std::unique_ptr<TreeNode>>& GetRoots() const { return m_roots; }
    // Every node, in depth-first order.
    std::size_t CountNodes() const;

    bool ShowDropDown(bool focusTree);
    void HideDropDown();
    bool SelectFromDropDown();
    bool IsDroppedDown() const;
    // The drop-down closed without the row asking (a click outside it).
    void OnDropDownClosed();

    // Replaced operations of the row.
    std::string GetValueText() const override;
    bool SetValueType(VARTYPE type) override;
    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;
    void ShowButton(const QRect& buttonCell) override;
    void HideButton() override;
    void OnButtonDown(int controlId) override;
    void OnChar(const QRect& valueCell, int character) override;
    void OnDelete(const QRect& valueCell) override;
    void MoveControls(const QRect& valueCell, const QRect& buttonCell) override;
    bool PreTranslateMessage(QEvent* event) override;

    // Added operations.
    virtual bool ConvertNodeValues(TreeNode* node, VARTYPE type);
    virtual bool SelectNode(const TreeNode* node, bool notify, bool redraw);
    virtual TreeNode* AddNode(const std::string& text, const VARIANT& value, TreeNode* parent);
    virtual TreeNode* AddNodeValue(const VARIANT& value, TreeNode* parent);
    virtual const TreeNode* FindNodeIn(const TreeNode* node, const VARIANT& value) const;
    virtual const TreeNode* FindNode(const VARIANT& value) const;
    virtual void RemoveAllNodes();
    virtual bool InsertNodeIntoTree(TreeNode* node, TreeNode* parent);
    virtual bool FillDropDownTree();
    virtual void OnTreeButton();

private:
    void Reindex();
    void ForgetHandles();

    bool m_hasTreeButton = false;
    std::string m_treeButtonText;
    char m_mnemonic = 0;
    const TreeNode* m_current = nullptr;
    int m_maxVisibleRows = 5;
    std::vector<std::unique_ptr<TreeNode>> m_roots;
    // The node of each value, by an exact key (no two nodes share a value).
    std::unordered_map<std::string, const TreeNode*> m_index;
    // The font the nodes' text widths were measured in.
    std::string m_measuredFont;
};
