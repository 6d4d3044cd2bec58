// The navigator's mirror of an open project is a small tree of workspace
// items: one panel item per project with folders, pages, popup pages,
// sub-pages, application windows, external controls and function maps below
// it. Each item owns its children; the trees show an item as one entry whose
// item data is the item itself, and the item keeps the handle of that entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CWIPanel;

class CWIBase {
public:
    // Item kinds.
    static constexpr std::int32_t kNone = 0;
    static constexpr std::int32_t kPanel = 1;
    static constexpr std::int32_t kPage = 2;
    static constexpr std::int32_t kPopupPage = 3;
    static constexpr std::int32_t kFirstFunctionMap = 7;  // 6 + map kind 1..5
    static constexpr std::int32_t kLastFunctionMap = 11;
    static constexpr std::int32_t kFolder = 12;
    static constexpr std::int32_t kExternalControls = 13;
    static constexpr std::int32_t kSubPage = 14;
    static constexpr std::int32_t kAppWindow = 16;

    // A tree entry of the window system (null: not shown in that tree).
    using TreeEntry = void*;
    using Children = std::vector<std::unique_ptr<CWIBase>>;

    explicit CWIBase(std::int32_t kind) : m_kind(kind) {}
    CWIBase(const CWIBase&) = delete;
    CWIBase& operator=(const CWIBase&) = delete;
    // Deletes every child.
    virtual ~CWIBase();

    // Appends the item, which becomes owned and gets this item as parent.
    virtual void AddChild(std::unique_ptr<CWIBase> item);
    // Deletes the child at the position and closes the gap.
    virtual void RemoveChildAt(std::size_t position);
    // Finds the child by pointer and deletes it; nothing when absent.
    virtual void RemoveChild(const CWIBase* item);
    virtual bool IsSame(const CWIBase* item) const { return item == this; }
    virtual CWIBase* GetParent() const { return m_parent; }
    virtual void SetParent(CWIBase* item) { m_parent = item; }
    // The item itself when it is a panel, else the nearest panel above it.
    virtual CWIPanel* GetPanel();
    virtual const Children& GetChildren() const { return m_children; }
    virtual std::size_t GetChildCount() const { return m_children.size(); }

    // Hands a child over to the caller (null when absent): for moving an
    // item from one folder to another.
    std::unique_ptr<CWIBase> TakeChild(const CWIBase* item);
    // The position of a child, or the child count when absent.
    std::size_t IndexOf(const CWIBase* item) const;

    std::int32_t Kind() const { return m_kind; }
    bool IsFunctionMap() const { return m_kind >= kFirstFunctionMap && m_kind <= kLastFunctionMap; }
    bool IsPageLike() const
    {
        return m_kind == kPage || m_kind == kPopupPage || m_kind == kSubPage || m_kind == kAppWindow;
    }

    TreeEntry ProjectTreeEntry() const { return m_projectEntry; }
    void SetProjectTreeEntry(TreeEntry entry) { m_projectEntry = entry; }
    TreeEntry MapTreeEntry() const { return m_mapEntry; }
    void SetMapTreeEntry(TreeEntry entry) { m_mapEntry = entry; }
    // Folders insert new children after this entry.
    TreeEntry InsertAfter() const { return m_insertAfter; }
    void SetInsertAfter(TreeEntry entry) { m_insertAfter = entry; }

protected:
    void SetKind(std::int32_t kind) { m_kind = kind; }

private:
    std::int32_t m_kind;
    TreeEntry m_projectEntry = nullptr;
    TreeEntry m_mapEntry = nullptr;
    TreeEntry m_insertAfter = nullptr;
    Children m_children;
    CWIBase* m_parent = nullptr;
};
