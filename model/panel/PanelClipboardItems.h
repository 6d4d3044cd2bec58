// Helpers of the clipboard trees the panel, its pages and the document
// manager's composite cuts build: the frame of a clipboard tree with the
// source panel's description, the "Multi-Button" tree of pasted buttons,
// the text of a button paste, the buttons a paste added to a page, and the
// redo copy of a paste command.
#pragma once

#include "model/core/CQ7DataModelItem.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>

class CQ7Button;
class CQ7DMBase;
class CQ7Page;
class IQ7PagePanel;
class CQ7State;
class CQ8Command;

namespace PanelClipboardItems {

// root 0x101 > page 0x201 > type 0x203 (typeText), then the source panel's
// type and screen size (empty values without a panel). Null when any item
// cannot be made; page receives the page item.
std::unique_ptr<CQ7DataModelItem> MakeClipboardTree(const char* typeText, IQ7PagePanel* panel, CQ7DataModelItem** page);

// A "Multi-Button" clipboard tree of the buttons, in the order given, each
// written with its id (a button that cannot be written is left out). Null
// when the frame cannot be made.
std::unique_ptr<CQ7DataModelItem> MakeMultiButtonTree(IQ7PagePanel* panel, const std::list<CQ7Button*>& buttons);

// A button paste within the command that runs: on first execution
// (undoable nonzero) the clipboard's button text ("Q7DynSetupButton" for
// format -1, else "Q7Button"), pasted with the panel's clipboard-paste flag
// up; on a replay the command's text. paste receives the text and whether
// it came from the clipboard. 1 when there is nothing to paste.
HRESULT PasteButtonText(IQ7PagePanel* panel, CQ8Command* command, VARIANT_BOOL undoable, VARIANT_BOOL format,
                        const std::function<HRESULT(const std::string&, VARIANT_BOOL)>& paste);

// The ids of the page's buttons.
std::set<std::int32_t> ButtonIds(const CQ7Page& page);

// The page's buttons (in id order) whose ids are not among before, with
// their states appended to states.
void NewButtons(const CQ7Page& page, const std::set<std::int32_t>& before, std::list<CQ7Button*>* buttons,
                std::list<CQ7State*>* states);

// The redo of a paste: a copy of the command with the object's command
// target ids, without an undo record, carrying the text. May throw
// std::bad_alloc.
std::unique_ptr<CQ8Command> MakeRedoCopy(const CQ7DMBase& object, const CQ8Command& command, const VARIANT& text);

}  // namespace PanelClipboardItems
