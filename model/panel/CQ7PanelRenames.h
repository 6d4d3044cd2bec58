// The panel's rename service: the renames of pages and popup pages and the
// group moves of popup pages, with everything in the panel that follows
// them. A page or popup page only takes its new name (TakeName) or group
// (TakeGroup); the checks against the panel, the panel's name and file
// lists, and the followers (code-map holder names, image and sound
// references, external-button maps, page flips and launches, drop groups
// and drop maps, popup groups, the power-up popups and the power-up and
// idle pages) are done here, in one place and in the order the renames
// have always had.
//
// The service holds no state of its own; the panel makes one for each
// rename.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7Panel;
class CQ7Page;
class CQ7PopupPage;
class CQ8Command;

class CQ7PanelRenames {
public:
    explicit CQ7PanelRenames(CQ7Panel& panel) : m_panel(panel) {}

    // The page name setter of a page of the panel (CQ7Page::SetName): the
    // page's name rules, free among the pages, popup pages and the panel's
    // own name (0xF000080B), the name and member file taken by the page,
    // then the followers; the result of the last generated power-up or idle
    // page set that ran, else 0.
    HRESULT RenamePageObject(CQ7Page& page, const VARIANT& value);
    // The name setter of a popup page of the panel (CQ7PopupPage::Rename):
    // the name rules, free among the pages and popup pages (0xF000080C) and
    // not the panel's name (0xF000080D), then the followers.
    HRESULT RenamePopupPageObject(CQ7PopupPage& popup, const VARIANT& value);
    // The group setter of a popup page of the panel (CQ7PopupPage::SetGroup):
    // the popup page leaves its old group (which goes once it is empty, its
    // hide-group actions naming the new group) and joins the new one, which
    // is made when the panel has none; the popup page's list entry follows.
    HRESULT MovePopupPageGroup(CQ7PopupPage& popup, const VARIANT& value);

    // A set command of the name (pages; 0x205 and 0x21F for popup pages) or
    // the group (0x20E, popup pages) of the page or popup page it holds, run
    // as the object's own property set would run it, followed by the
    // bookkeeping of the panel's name and file lists and of the object's
    // list entry.
    static bool IsRenameCommand(std::int32_t propertyId, bool popup);
    HRESULT ExecuteRenameCommand(CQ8Command* command, CQ7Page& object, bool popup, std::int32_t propertyId);

private:
    HRESULT RenameByCommand(CQ8Command* command, CQ7Page& object, bool popup, std::int32_t propertyId);
    // The panel's power-up and idle pages that named the old name follow it
    // in generated commands folded into the page's undoable command.
    HRESULT RenameStartPages(CQ7Page& page, const std::string& oldName, const std::string& newName);

    CQ7Panel& m_panel;
};
