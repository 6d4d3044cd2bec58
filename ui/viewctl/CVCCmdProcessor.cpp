/*
 * Collects hints while a command is processed and hands them out in order of first arrival. The
 * queue holds the order and the map holds the items; Add keeps the two in step. A consumer takes a
 * code with PopHint and then asks FindItems for its items, which stay in the map until Clear.
 */
#include "ui/viewctl/CVCCmdProcessor.h"

#include "model/core/ModelTrace.h"

#include <new>

bool CVCCmdProcessor::Add(std::int32_t hint, Item item, bool replace)
{
    auto found = m_items.find(hint);
    // The map, not the queue, decides whether a hint is new. A hint that was popped is therefore
    // not queued again until Clear; later items just join its vector.
    if (found == m_items.end()) {
        m_queue.push_back(hint);
        try {
            m_items.emplace(hint, ItemVector{std::move(item)});
        } catch (const std::bad_alloc&) {
            TraceWhere(TracePlace::Here());
            TraceMessage("*** CVCCmdProcessor: Failed to create vector for hint %d ***\n", hint);
            return false;
        }
        return true;
    }
    // Replacing drops the earlier items but keeps the hint's place in the queue.
    if (replace) found->second.clear();
    try {
        found->second.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool CVCCmdProcessor::AddTargetHint(std::int32_t hint, const CTargID& target, std::int32_t first,
                                    std::int32_t second, bool replace)
{
    Item item;
    item.kind = kTarget;
    item.target = target;
    item.first = first;
    item.second = second;
    return Add(hint, std::move(item), replace);
}

bool CVCCmdProcessor::AddTargetListHint(std::int32_t hint, const std::vector<CTargID>* targets,
                                        std::int32_t first, std::int32_t second, bool replace)
{
    if (!targets || targets->empty()) return false;
    bool replaceNext = replace;
    for (const CTargID& target : *targets) {
        Item item;
        item.kind = kTargetListMember;
        item.target = target;
        item.first = first;
        item.second = second;
        if (!Add(hint, std::move(item), replaceNext)) return false;
        // Only the first target may replace; otherwise each one would wipe its predecessor and a
        // list A, B, C would end as C alone.
        replaceNext = false;
    }
    return true;
}

bool CVCCmdProcessor::AddObjectHint(std::int32_t hint, const CQ8Command* command, std::int32_t filterIndex,
                                    std::int32_t first, std::int32_t second, bool replace)
{
    Item item;
    item.kind = kObject;
    // Only the pointer is kept, so the command has to outlive this item.
    item.command = command;
    item.filterIndex = filterIndex;
    item.first = first;
    item.second = second;
    return Add(hint, std::move(item), replace);
}

bool CVCCmdProcessor::SetOption(std::uint32_t bit, bool on)
{
    // Only single bits match: a combined value such as 3 is refused and changes nothing.
    switch (bit) {
    case 0:
        if (on) m_options = 0;
        return true;
    case kOptionReplaceSelection:
    case kOption2:
    case kOption4:
    case kOption8:
    case kOptionApplyToAll:
        if (on) m_options |= bit;
        else m_options &= ~bit;
        return true;
    default:
        return false;
    }
}

std::int32_t CVCCmdProcessor::PopHint()
{
    if (m_queue.empty()) return 0;
    const std::int32_t hint = m_queue.front();
    m_queue.pop_front();
    return hint;
}

const CVCCmdProcessor::ItemVector* CVCCmdProcessor::FindItems(std::int32_t hint) const
{
    auto found = m_items.find(hint);
    return found == m_items.end() ? nullptr : &found->second;
}

void CVCCmdProcessor::Clear()
{
    // The options survive a clear.
    m_items.clear();
    m_queue.clear();
}
