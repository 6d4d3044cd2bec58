// The item trees a page frame loads into its page view, written through the
// document manager: the page with its own state 1, and each button with its
// own data and its states 1 and 2 (those it has). Kept apart from the Qt
// code: the panel's header does not mix with Qt's keyword macros.
#pragma once

#include "model/core/CQ7DataModelItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DocManager;

struct PageFrameTrees {
    std::int32_t width = 0, height = 0;  // the panel's screen size
    std::string projectFolder;
    std::unique_ptr<CQ7DataModelItem> page;  // its first child is the page item
    struct Button {
        std::int32_t id = 0;
        std::unique_ptr<CQ7DataModelItem> item;
    };
    std::vector<Button> buttons;  // in z-order
};

// False when the panel or page is not open or the page cannot be written;
// buttons whose own data cannot be written are left out.
bool WritePageFrameTrees(const CQ7DocManager& docManager, std::int32_t panelId, std::int32_t pageId,
                         PageFrameTrees* out);
