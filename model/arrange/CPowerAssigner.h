// Power assign on the panel: every listed button of a holder gets the next
// port and code of one kind (channel, address or level) from a start point,
// or its codes cleared; the command's lists are rewritten to the processed
// buttons and their new ports and codes, and an undo memento replays the
// old and the new values without allocating again.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CQ7Page;
class CQ7Panel;
class CQ8Command;

class CPowerAssigner {
public:
    // The ranges of the codes and ports.
    static constexpr std::int32_t kMaxCode = 4000;
    static constexpr std::int32_t kMaxLevel = 600;
    static constexpr std::int32_t kMaxPort = 100;
    // The holder ids of the external buttons: the panel-wide ones, then
    // 1002 + page id for a page's copy.
    static constexpr std::int32_t kExternalHolder = 1002;

    // The allocation options of one walk.
    struct Options {
        bool wrap = false, split = false, contiguous = false, reuse = false;
        std::int32_t startPort = 1;
    };
    // The running state of one walk.
    struct Cursor {
        std::int32_t port = 1, code = 0, previous = -1;
        std::vector<std::int32_t> ports, codes;  // handed out so far
        // The pairs of the two lists in ascending order, for the clash test;
        // a walk hands them out mostly ascending, so each one files at the end.
        std::vector<std::uint64_t> handed;
        // The codes spanFirst..spanLast of spanPort, free in the code map
        // when the last search ran (the map does not change during a walk):
        // a step into them needs no search. spanPort 0: none known.
        std::int32_t spanPort = 0, spanFirst = 0, spanLast = -1;
        // A port none of whose free codes above the walk's restarts hold a
        // run for all the buttons (SkipShortRuns found none): 0 for none.
        std::int32_t portWithoutRun = 0;
        static std::uint64_t Pair(std::int32_t port, std::int32_t code)
        {
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(port)) << 32 | static_cast<std::uint32_t>(code);
        }
    };

    explicit CPowerAssigner(CQ7Panel& panel) : m_panel(panel) {}

    // The command on a page or popup page (holder), or with no holder on
    // the external buttons of the holder id: 0; 1 when nothing could be
    // done; E_FAIL when the allocation failed (nothing changed).
    HRESULT Execute(CQ7Page* holder, std::int32_t holderId, CQ8Command* command);

    // One allocation step for kind 0 channel, 1 address, 2 level: the pair
    // handed out is appended to the cursor's lists. 0; 1 for a failure or a
    // clash.
    HRESULT NextCode(std::int32_t kind, Cursor* cursor, const Options& options, std::int32_t* outPort,
                     std::int32_t* outCode);

    // NextCode's step when it stays within the free codes the last search
    // found and hands out a pair above every one handed out before (the
    // usual step of a walk): the same result and cursor. False, with
    // nothing changed, for every other step.
    static bool NextCodeInSpan(std::int32_t kind, Cursor* cursor, const Options& options, std::int32_t* outPort,
                               std::int32_t* outCode)
    {
        const std::int32_t max = kind == 2 ? kMaxLevel : kMaxCode;
        if (options.reuse || cursor->spanPort <= 0 || cursor->code >= max) return false;
        const std::int32_t port = cursor->port, code = cursor->code + 1;
        if (port != cursor->spanPort || code < cursor->spanFirst || code > cursor->spanLast) return false;
        if (options.contiguous) {
            if (port != options.startPort && !options.split) return false;
            if (cursor->previous >= 0 && code != cursor->previous + 1) return false;
        }
        const std::uint64_t pair = Cursor::Pair(port, code);
        std::vector<std::uint64_t>& pairs = cursor->handed;
        if (pairs.size() != cursor->ports.size() || pairs.size() != cursor->codes.size() ||
            (!pairs.empty() && !(pairs.back() < pair)))
            return false;
        pairs.push_back(pair);
        if (options.contiguous) cursor->previous = code;
        cursor->ports.push_back(port);
        cursor->codes.push_back(code);
        cursor->code = code;
        *outPort = port;
        *outCode = code;
        return true;
    }

    // At a restart of a contiguous walk of channel or address codes (kind 0
    // or 1) for that many buttons whose free codes from the cursor on run
    // out before the buttons do, on a port whose codes in use end them:
    // moves the cursor (and the free codes it knows) on to the first free
    // codes of its port that hold all the buttons, where the restarts of
    // the walk, one for each run of free codes, would bring it. False, with
    // nothing changed, when the restarts could leave the port or meet the
    // highest code first; a port found without such a run is not looked
    // through again (the cursor keeps it).
    bool SkipShortRuns(std::int32_t kind, Cursor* cursor, const Options& options, std::size_t buttons) const;

private:
    CQ7Panel& m_panel;
};
