// The named command ids of the main menu and of the commands outside it, one
// name per id, from the menu list.
#pragma once

#include <cstdint>

#define RVL_MENU_ITEM(menu, submenu, name, id, text) inline constexpr std::uint32_t name = id;
#define RVL_MENU_COMMAND(name, id) inline constexpr std::uint32_t name = id;
#include "app/MainMenu.def"
#undef RVL_MENU_ITEM
