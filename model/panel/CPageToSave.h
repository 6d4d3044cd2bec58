// One page or popup page as the project save takes it from the panel: the
// object when it is in memory, else the member it lies in, which the save
// keeps as it stands.
#pragma once

#include <cstdint>
#include <string>

class CQ7Page;
class CQ7PopupPage;

struct CPageToSave {
    bool popup = false;
    std::string name;
    std::int32_t id = 0;
    // The member the page is saved as (its entry's file).
    std::string member;
    // The member it lies in now: differs from member while a file name
    // taken twice and renamed on reading has not been saved yet.
    std::string storedMember;
    // The object in memory; both null for a page not loaded.
    CQ7Page* page = nullptr;
    CQ7PopupPage* popupPage = nullptr;
    // Why its member could not be read; empty when it could.
    std::string damage;
};
