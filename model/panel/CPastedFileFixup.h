// A file that a paste of objects brought into the project on its first run
// (an image or sound stored under a name the project did not have): noted
// on the paste's root command, so that the paste's undo record can take the
// file away again and its redo record bring it back.
#pragma once

#include "model/command/CQ7CmdFixup.h"

#include <cstdint>
#include <string>

// Beside the rescaling kinds of the fix-up collection.
constexpr std::int32_t kFixupPastedFile = 6;

class CPastedFileFixup : public CQ7CmdFixup {
public:
    // type: CT_Image or CT_Sound; name: the name the file has in the project.
    CPastedFileFixup(std::int32_t type, std::string name);
    // Matches no key: the notes are only walked, never looked up.
    HRESULT MatchesKey(const CQ7CmdFixupKey* key) const override;
    std::int32_t Type() const { return m_type; }
    const std::string& Name() const { return m_name; }
    // A paste that failed took the file away again: the note no longer
    // gives the paste's undo anything to remove.
    void Withdraw() { m_withdrawn = true; }
    bool IsWithdrawn() const { return m_withdrawn; }

protected:
    std::unique_ptr<CQ7CmdFixup> MakeCopy() const override;

private:
    std::int32_t m_type;
    std::string m_name;
    bool m_withdrawn = false;
};
