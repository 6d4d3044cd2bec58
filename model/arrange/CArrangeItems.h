// What every arrange operation of a holder page shares: the resolution of
// the packed item ids of a request (high 16 bits a popup page, low 16 bits a
// button), the typed value lists, the holder's current command for the
// length of a call, and the undo step made of two copies of the request.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7Button;
class CQ7DMBase;
class CQ7Page;
class CQ7Panel;
class CQ7PopupPage;
class CQ8Command;

// One resolved item of a request.
struct CArrangeItem {
    std::int32_t packed = 0;
    CQ7DMBase* object = nullptr;  // null: the id names nothing
    CQ7Button* button = nullptr;  // the object when it is a button
    CQ7PopupPage* popupPage = nullptr;  // the object when it is a popup page
    // The bounds of the item: its popup page's size for a button of a popup
    // page, else the holder's.
    std::int32_t boundWidth = 0;
    std::int32_t boundHeight = 0;
};

class CArrangeItems {
public:
    // The holder takes the command as its current command; the destructor
    // gives the earlier one back.
    CArrangeItems(CQ7Page& holder, CQ8Command* command);
    ~CArrangeItems();
    CArrangeItems(const CArrangeItems&) = delete;
    CArrangeItems& operator=(const CArrangeItems&) = delete;

    CQ7Page& Holder() const { return m_holder; }
    CQ8Command* Command() const { return m_command; }
    // True when the holder has a button table to work on.
    bool HasButtonTable() const;

    // A button of the holder (popup 0 or below), a popup page of the panel
    // (button 0 or below) or a button of that popup page; null when none.
    CQ7DMBase* Find(std::int32_t popupId, std::int32_t buttonId) const;
    CArrangeItem Resolve(std::int32_t packed) const;

    static std::int32_t Pack(std::int32_t popupId, std::int32_t buttonId)
    {
        return static_cast<std::int32_t>((static_cast<std::uint32_t>(popupId & 0xFFFF) << 16) |
                                         static_cast<std::uint32_t>(buttonId & 0xFFFF));
    }

    // The mode of the data item: false when there is none or it is not VT_I4.
    bool ReadMode(std::int32_t* mode) const;

private:
    CQ7Page& m_holder;
    CQ8Command* m_command;
    CQ8Command* m_previous;
};

namespace ArrangeLists {

// The command's second value list when it holds one (an emptied list is
// none); null otherwise.
const VARIANT* Second(const CQ8Command& command);

// The elements of a one-dimensional list of that element type (VT_I2 or
// VT_I4) in storage order; false for another type or no list.
bool Read(const VARIANT* list, VARTYPE elementType, std::vector<std::int32_t>* out);
// A two-dimensional 2 x n list of that type: row 0 and row 1; false for any
// other shape.
bool ReadRows(const VARIANT* list, VARTYPE elementType, std::vector<std::int32_t>* row0,
              std::vector<std::int32_t>* row1);
// A one-dimensional list with lower bound 0.
VARIANT Make(VARTYPE elementType, const std::vector<std::int32_t>& values);
// A 2 x n list: element (r, i) of row r, item i; lower bounds 0.
VARIANT MakeRows(VARTYPE elementType, const std::vector<std::int32_t>& row0, const std::vector<std::int32_t>& row1);

}  // namespace ArrangeLists

namespace ArrangeUndo {

// A copy of the executed request for the undo step: the data value becomes
// mode (when 0 or above), the name is set unless it has one, the holder's
// targets are taken and resolved object pointers forgotten. The second list
// (when given) replaces the copy's; so does the value list.
std::unique_ptr<CQ8Command> Copy(const CArrangeItems& frame, const CQ8Command& request, std::int32_t mode,
                                 const std::string& name, const VARIANT* valueList, const VARIANT* secondList);
// Stores the memento of the two copies on the executed request. A copy that
// is missing abandons the step.
void Record(CQ8Command* request, std::unique_ptr<CQ8Command> redo, std::unique_ptr<CQ8Command> undo);

}  // namespace ArrangeUndo
