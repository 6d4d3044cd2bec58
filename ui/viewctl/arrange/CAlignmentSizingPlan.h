// The work of the "Alignment & Sizing" dialog without its window: the
// settings it remembers, and the new rectangles of the second and further
// selected items against the first, turned into one composite of set-value
// commands named "Alignment and Sizing".
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DocManager;
class CQ8Command;
class CSettingsStore;

struct CAlignmentSizingSettings {
    // Horizontal: 0 none, 1 left edges, 2 centers, 3 right edges, 4 left
    // edges to right, 5 right edges to left, 6 left to right spacing, 7 right
    // to left spacing; vertical likewise with top and bottom. Types: 0
    // absolute, 1 incremental.
    std::int32_t hAlign = 0, hOffset = 0, hOffsetType = 0;
    std::int32_t vAlign = 0, vOffset = 0, vOffsetType = 0;
    std::int32_t wSizing = 0, wChange = 0, wChangeType = 0;
    std::int32_t hSizing = 0, hChange = 0, hChangeType = 0;

    static constexpr const char* kSection = "Alignment & Sizing";
    // Missing values read as 0.
    void Load(CSettingsStore& store, const std::string& key);
    void Save(CSettingsStore& store, const std::string& key) const;
};

class CAlignmentSizingPlan {
public:
    static constexpr const char* kTooSmall =
        "The specified sizing would cause items to become smaller than their minimum allowed sizes.\n"
        "The action cannot be performed.";
    static constexpr const char* kOffPage =
        "The specified alignment and sizing would cause items to be positioned off-page.\n"
        "The action cannot be performed.";
    static constexpr const char* kInternalError = "An intenal error occurred creaing the commands for the action.";
    static constexpr const char* kName = "Alignment and Sizing";

    struct Rect {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    // A selected item: holder 0 for the page's own, else the popup page it
    // is shown in; button 0 for the popup page itself.
    struct Item {
        std::int32_t holderId = 0, buttonId = 0;
        Rect rect;
        // The rectangle it must stay in: the page, or its popup page.
        Rect bounds;
    };

    // Reads the rectangle and bounds of every item through the document
    // manager: a button of a popup page stays inside that popup page.
    static std::vector<Item> ReadItems(const CQ7DocManager& docManager, std::int32_t panelId, std::int32_t pageId,
                                       const std::vector<std::pair<std::int32_t, std::int32_t>>& selected);

    // The composite of the changes (null when nothing changes); the empty
    // text on success, else the message that stops the action.
    static std::string Build(const CAlignmentSizingSettings& settings, const std::vector<Item>& items,
                             std::int32_t panelId, std::int32_t pageId, std::unique_ptr<CQ8Command>* command);
};
