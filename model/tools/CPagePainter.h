// The property painter's work inside the model: a paint command (action
// CA_PaintProperties) carries a "Page" item with the properties to paint,
// the id of the panel they were grabbed in (value list) and the ids of the
// target buttons (second value list; none: the holder itself). The painter
// reads the item into tags, brings resources and dynamic images of another
// project into this one, and sets each property with a set-value command of
// its own. All of them become one undo record on the paint command; the
// ones the model refused are queued for the caller's report.
#pragma once

#include "model/button/CQ7PropertyReadTag.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CQ7Button;
class CQ7DataModelItem;
class CQ7Page;
class CQ7Panel;
class CQ7PopupPage;
class CQ7State;
class CQ8Command;
class IQ7PanelDocHost;

// The first generated command that succeeded keeps the undo record; the
// records of the later ones are folded into it. Owned by the painter.
class CPaintCollector {
public:
    CPaintCollector() = default;
    CPaintCollector(const CPaintCollector&) = delete;
    CPaintCollector& operator=(const CPaintCollector&) = delete;
    ~CPaintCollector();

    // The pointer the button's paint calls fill in; the collector owns it.
    CQ8Command** Slot() { return &m_command; }
    CQ8Command* Get() const { return m_command; }
    // Folds the undo record of a command that ran with result 0 into the
    // collector's and queues it (or, as the first, queues a copy without
    // record and keeps the command).
    void Take(std::unique_ptr<CQ8Command> done, IQ7PanelDocHost& host);
    // Moves the collected undo record into the paint command (folding it
    // into one it already has); rebuild makes the record one composite first.
    void HandTo(CQ8Command& paint, bool rebuild);

private:
    CQ8Command* m_command = nullptr;
};

// The ranges of property ids the painter routes by.
namespace PaintRanges {
bool IsButtonProperty(std::int32_t id);
bool IsPageProperty(std::int32_t id);
bool IsBitmapEntryProperty(std::int32_t id);
// A tag's id as a button (page) target takes it: an id outside the range
// becomes its related id when that lies inside.
std::int32_t ForButton(std::int32_t id);
std::int32_t ForPage(std::int32_t id);
}  // namespace PaintRanges

class CPagePainter {
public:
    // pageTarget: a page (true) or a popup page (false).
    CPagePainter(CQ7Page& page, CQ7Panel* panel, bool pageTarget);

    // Runs the page's current command; 0, E_INVALIDARG, a reader's code or
    // the result of the last property painted.
    HRESULT PaintProperties();

    // The command's item as tags: the page's or button's own properties,
    // application parameters (550, then 551 with its 552 and 553), and per
    // state "Number" followed by the state's properties.
    HRESULT ReadPaintProperties(const CQ7DataModelItem* item, CQ7PropertyReadTagList* tags) const;
    // 1 when no property was painted, else the last one's result.
    HRESULT ApplyPaintTags(const std::vector<std::int32_t>& buttonIds, CQ7PropertyReadTagList& tags);
    // The files of the paint folder one import brings in: the lower-cased
    // names and their paths.
    struct PaintImports {
        std::vector<std::string> keys;
        std::vector<std::string> paths;
    };
    // Whether the named file of the paint folder comes into the project
    // (kind 8 images, 9 sounds): 0 when it is added to the imports, 1 when
    // the same file is there under that name, an error when refused.
    HRESULT ChoosePaintResource(std::int32_t kind, const std::string& name, PaintImports* imports) const;
    // Imports the files in one command; each one stored enters the map
    // under its key with the name it goes by in the project.
    HRESULT ImportPaintResources(std::int32_t kind, const PaintImports& imports,
                                 std::map<std::string, std::string>* brought);
    // Brings the dynamic image of the marked name in; 0 with its marked name
    // in the project, 1 when an equal image is there already.
    HRESULT ImportPaintDynamicImage(std::string* name);

private:
    HRESULT BringInResources(CQ7PropertyReadTagList& tags);
    HRESULT PaintButtons(const std::vector<std::int32_t>& buttonIds, const CQ7PropertyReadTagList& tags);
    HRESULT PaintHolder(const CQ7PropertyReadTagList& tags);
    HRESULT PaintPageProperty(std::int32_t id, const VARIANT& value);
    HRESULT PaintStateProperty(std::int32_t id, const VARIANT& value);
    HRESULT PaintStateBitmapEntry(std::int32_t id, const VARIANT& value, std::int32_t entry);
    // Walks the 551/552/553 tags after "App Parameters"; it moves the
    // iterator past the tags it took.
    HRESULT PaintAppParameters(CQ7PropertyReadTagList::const_iterator* at, CQ7PropertyReadTagList::const_iterator end,
                               bool* took);
    // The generated-command pattern: handler result, refused value, or folded.
    HRESULT Finish(std::unique_ptr<CQ8Command> command, HRESULT handled);
    std::unique_ptr<CQ8Command> MakeHolderCommand(std::int32_t action, std::int32_t type, std::int32_t id,
                                                  const VARIANT& value) const;
    HRESULT RunOnHolder(CQ8Command* command);
    std::string PaintFolder() const;

    CQ7Page& m_page;
    CQ7Panel* m_panel;
    bool m_pageTarget;
    CQ8Command* m_command = nullptr;
    IQ7PanelDocHost* m_host = nullptr;
    std::string m_name;
    CPaintCollector m_collector;
};

// Paints button properties onto the external buttons of a holder
// (ids 1002 and above); states, pages and resources are left out.
class CExternalButtonPainter {
public:
    explicit CExternalButtonPainter(CQ7Panel& panel) : m_panel(panel) {}
    HRESULT PaintExternalButtons();
    HRESULT ReadExternalPaintProperties(const CQ7DataModelItem* item, CQ7PropertyReadTagList* tags) const;
    HRESULT ApplyExternalPaintTags(const std::vector<std::int32_t>& buttonIds, const CQ7PropertyReadTagList& tags,
                                   CPaintCollector& collector, std::int32_t holderId, const std::string& name);

private:
    CQ7Panel& m_panel;
};

// The button ids of a paint command's second value list: one VT_I4 or a
// VT_ARRAY | VT_I4; none for the holder itself.
std::vector<std::int32_t> PaintTargetButtonIds(const CQ8Command& command);
