// The codes of the navigator's notifications to its trees. Where a
// view-controller hint means the same the navigator reuses its number
// (VC_HINT_OPEN_PANEL and so on); these are its own.
#pragma once

#include "ui/viewctl/ViewHints.h"

#include <cstdint>

enum NavigatorHint : std::int32_t {
    NAV_HINT_SELECT_PANEL = 159,
    NAV_HINT_ACTIVE_PAGE = 160,
    NAV_HINT_ADD_FUNCTIONMAP = 169,
    NAV_HINT_REMOVE_FUNCTIONMAP = 170,
    NAV_HINT_UPDATE_FUNCTIONMAP = 171,
    NAV_HINT_CLEAR_FUNCTIONMAPS = 172,
    NAV_HINT_POPUP_GROUP_CHANGE = 175,
    NAV_HINT_RENAME_FUNCTIONMAP = 182,
    NAV_HINT_PANEL_TYPE_CHANGE = 183,
    NAV_HINT_BEGIN_UPDATE = 202,
    NAV_HINT_END_UPDATE = 203,
    NAV_HINT_COLLAPSE_PORTS = 221,
    NAV_HINT_EXPAND_PORTS = 222,
    NAV_HINT_REMOVE_ACTION_FUNCTIONMAPS = 223,
};
