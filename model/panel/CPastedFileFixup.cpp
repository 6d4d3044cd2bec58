/*
 * Builds and copies the notes of pasted files, filed under kFixupPastedFile.
 */
#include "model/panel/CPastedFileFixup.h"

#include <utility>

CPastedFileFixup::CPastedFileFixup(std::int32_t type, std::string name)
    : CQ7CmdFixup(kFixupPastedFile), m_type(type), m_name(std::move(name))
{
}

HRESULT CPastedFileFixup::MatchesKey(const CQ7CmdFixupKey* key) const { return key ? S_FALSE : E_POINTER; }

std::unique_ptr<CQ7CmdFixup> CPastedFileFixup::MakeCopy() const
{
    auto copy = std::make_unique<CPastedFileFixup>(m_type, m_name);
    // The constructor starts a note as not withdrawn, so the mark is copied separately.
    copy->m_withdrawn = m_withdrawn;
    return copy;
}
