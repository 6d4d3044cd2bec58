// What target resolution gives for one command step: its action and type
// (a previous-button-state step comes back as a state step) and the objects
// it addresses. The same values are written back into the command.
#pragma once

#include <cstdint>

class CQ7Panel;
class CQ7Page;
class CQ7PopupPage;
class CQ7Button;
class CQ7State;
class CQ7Palette;
class CQ7DataModelItem;
class CQ7DynamicResource;
class CQ8DynDataMapping;

struct CommandTargets {
    std::int32_t action = 0;
    std::int32_t type = 0;
    CQ7Panel* panel = nullptr;
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    CQ7Button* button = nullptr;
    CQ7State* state = nullptr;
    CQ7Palette* palette = nullptr;
    CQ7DataModelItem* dataItem = nullptr;
    CQ7DynamicResource* dynamicResource = nullptr;
    CQ8DynDataMapping* dataMapping = nullptr;
};
