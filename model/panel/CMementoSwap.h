// The undo record of a paste that gathers its own: the paste's record is put
// on the command and the one the command held is set aside, to take the
// paste's record in the end (Merge) or to come back in its place when the
// paste fails and its record is dropped (Restore).
#pragma once

#include <memory>

class CQ8Command;
class CQXMemento;

class CMementoSwap {
public:
    explicit CMementoSwap(CQ8Command* command);
    ~CMementoSwap();
    CMementoSwap(const CMementoSwap&) = delete;
    CMementoSwap& operator=(const CMementoSwap&) = delete;

    // The paste failed: its record is dropped, the old one is back.
    void Restore();
    // The paste's record is folded into the old one (nothing when the
    // command held none: the paste's record stays).
    void Merge();

private:
    CQ8Command* m_command;
    std::unique_ptr<CQXMemento> m_saved;
};
