// One entry of the thumbnail list: its caption and tip texts, user data,
// its own colours (TLC_NOCOLOR: the group's or the list's), the state the
// list sets (selected, focus, hot, expanded), the rectangles of its last
// paint and, for a group, the children it owns. Derived thumbnails draw the
// image area and may take over the label, the group button and the
// selection, activation, right-click and drop events; a hook that answers
// "handled" keeps the list's own hook from running.
#pragma once

#include "ui/navigator/ThumbListTypes.h"

#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMimeData;
class QPainter;

class CThumbnailBase {
public:
    explicit CThumbnailBase(void* userData = nullptr);
    CThumbnailBase(std::string caption, void* userData);
    virtual ~CThumbnailBase();

    CThumbnailBase(const CThumbnailBase&) = delete;
    CThumbnailBase& operator=(const CThumbnailBase&) = delete;

    // Texts (Windows-1252) and owner data.
    virtual std::string GetCaption() const { return m_caption; }
    virtual std::string GetTipText() const { return m_tipText; }
    virtual void* GetUserData() const { return m_userData; }
    virtual void* GetItemData() const { return m_itemData; }
    virtual void SetCaption(const std::string& caption) { m_caption = caption; }
    virtual void SetTipText(const std::string& text) { m_tipText = text; }
    virtual void SetUserData(void* data) { m_userData = data; }
    virtual void SetItemData(void* data) { m_itemData = data; }
    virtual void SetUseGroupColors(bool use) { m_useGroupColors = use; }

    // Drawing. Draw paints the image area; the base draws a group's mosaic
    // of up to four children and nothing for a thumbnail without children.
    // The painter's background colour is the frame colour of the cell.
    virtual void Draw(QPainter& painter, const QRect& image);
    virtual void DrawForDragImage(QPainter& painter, const QRect& image) { Draw(painter, image); }
    virtual bool DrawGroupButton(QPainter&, const QRect&, int /*kind*/) { return false; }
    virtual bool DrawLabel(QPainter&, const QRect&) { return false; }

    // Events; true keeps the list's hook from running.
    virtual bool OnSelect(bool /*selected*/) { return false; }
    virtual bool OnFocus(bool /*focused*/) { return false; }
    virtual bool OnActivate() { return false; }
    virtual bool OnRightClick(std::uint32_t /*keyFlags*/, int /*x*/, int /*y*/) { return false; }
    // Drops: -1 leaves the decision to the list.
    virtual int OnDragOver(const QMimeData*, std::uint32_t /*keyState*/) { return -1; }
    virtual int OnDropEx(const QMimeData*, int /*defaultEffect*/, int /*allowedEffects*/) { return -1; }
    virtual bool OnDrop(const QMimeData*, int /*effect*/, bool* /*result*/) { return false; }

    // Children of a group.
    CThumbnailBase* GetChild(int i) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    bool HasChildren() const { return !m_children.empty(); }
    CThumbnailBase* GetGroup() const { return m_group; }
    // Makes the thumbnail the group's last child (before the group goes
    // into a list): sets its group link and its position.
    void AppendChild(std::unique_ptr<CThumbnailBase> child);

    // State the list keeps.
    int GetIndex() const { return m_index; }
    bool IsSelected() const { return m_selected; }
    bool IsFocused() const { return m_focus; }
    bool IsHot() const { return m_hot; }
    bool IsExpanded() const { return m_expanded; }
    bool UsesGroupColors() const { return m_useGroupColors; }
    int GetPositionInGroup() const { return m_positionInGroup; }
    int GetButtonKind() const { return m_buttonKind; }
    int GetColumn() const { return m_column; }
    int GetRow() const { return m_row; }
    const QRect& GetImageRect() const { return m_imageRect; }
    const QRect& GetCellRect() const { return m_cellRect; }
    const QRect& GetLabelRect() const { return m_labelRect; }
    const QRect& GetGroupButtonRect() const { return m_groupButtonRect; }
    const QRect& GetImageTipRect() const { return m_imageTipRect; }
    const QRect& GetLabelTipRect() const { return m_labelTipRect; }
    const std::string& GetWrappedTipText() const { return m_wrappedTipText; }

    // Colours; TLC_NOCOLOR falls back to the group's, then the list's.
    COLORREF m_frameColor = TLC_NOCOLOR;
    COLORREF m_frameColorSelFocused = TLC_NOCOLOR;
    COLORREF m_frameColorSelUnfocused = TLC_NOCOLOR;
    COLORREF m_labelBackColor = TLC_NOCOLOR;
    COLORREF m_labelTextColor = TLC_NOCOLOR;
    COLORREF m_labelBackColorSelFocused = TLC_NOCOLOR;
    COLORREF m_labelTextColorSelFocused = TLC_NOCOLOR;
    COLORREF m_labelBackColorSelUnfocused = TLC_NOCOLOR;
    COLORREF m_labelTextColorSelUnfocused = TLC_NOCOLOR;
    COLORREF m_hotBackColor = TLC_NOCOLOR;
    COLORREF m_hotTextColor = TLC_NOCOLOR;

private:
    friend class CThumbListCtrl;

    std::string m_caption;
    std::string m_tipText;
    std::string m_wrappedTipText;
    void* m_userData = nullptr;
    void* m_itemData = nullptr;
    bool m_useGroupColors = true;
    bool m_selected = false;
    bool m_focus = false;
    bool m_hot = false;
    bool m_expanded = false;
    QRect m_cellRect;
    QRect m_imageRect;
    QRect m_imageTipRect;
    QRect m_labelRect;
    QRect m_groupButtonRect;
    QRect m_labelTipRect;
    int m_column = 0;
    int m_row = 0;
    int m_buttonKind = TLC_BUTTON_NONE;
    int m_index = -1;
    int m_positionInGroup = -1;
    void* m_owner = nullptr;  // the list that holds the thumbnail
    CThumbnailBase* m_group = nullptr;
    std::vector<CThumbnailBase*> m_children;  // owned
};
