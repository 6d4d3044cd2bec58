/*
 * Builds, matches and copies the fix-up records. Each constructor stores its data and builds a
 * lookup key through MakeKey, and MatchesKey compares that key with the one searched for. Clone
 * calls the virtual MakeCopy, which runs the same constructor again, so a copy owns a key of its
 * own.
 */
#include "model/command/CQ7CmdFixup.h"

#include "model/core/TextCompare.h"

#include <filesystem>
#include <new>
#include <system_error>

HRESULT CQ7CmdFixup::Clone(std::unique_ptr<CQ7CmdFixup>* out) const
{
    // A pointer that already holds a fix-up is refused, so the assignment below can never destroy
    // a record the caller still keeps.
    if (!out || *out) return E_INVALIDARG;
    try {
        std::unique_ptr<CQ7CmdFixup> copy = MakeCopy();
        if (!copy) return E_OUTOFMEMORY;
        // MakeCopy goes through a constructor that leaves the mark at 0, so it is set here once
        // for all classes.
        copy->m_clone = 1;
        *out = std::move(copy);
        return S_OK;
    } catch (const std::bad_alloc&) {
        // Exceptions become result codes, and out is still empty then because it is assigned last.
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// ---- scaled object ----

CScaledDynSetupObjectFixup::CScaledDynSetupObjectFixup(std::int32_t objectKind, std::int32_t objectId, float x,
                                                       float y, float uniform)
    : CQ7CmdFixup(kFixupScaledObject), m_objectKind(objectKind), m_objectId(objectId), m_x(x), m_y(y),
      m_uniform(uniform)
{
    // MakeKey swallows a failed allocation and leaves the key null; such a fix-up still exists but
    // MatchesKey answers S_FALSE for it.
    MakeKey<CDynSetupObjectFixupKey>(objectKind, objectId);
}

HRESULT CScaledDynSetupObjectFixup::MatchesKey(const CQ7CmdFixupKey* key) const
{
    if (!key) return E_POINTER;
    auto k = dynamic_cast<const CDynSetupObjectFixupKey*>(key);
    if (!k) return E_INVALIDARG;
    auto own = dynamic_cast<const CDynSetupObjectFixupKey*>(Key());
    if (!own) return S_FALSE;
    // The factors take no part: own key (3, 12) matches (3, 12) but not (1, 12), because ids count
    // only within one kind.
    return own->ObjectKind() == k->ObjectKind() && own->ObjectId() == k->ObjectId() ? S_OK : S_FALSE;
}

std::unique_ptr<CQ7CmdFixup> CScaledDynSetupObjectFixup::MakeCopy() const
{
    return std::make_unique<CScaledDynSetupObjectFixup>(m_objectKind, m_objectId, m_x, m_y, m_uniform);
}

// ---- images ----

HRESULT MatchImageFixupKey(const CQ7CmdFixupKey* own, const CQ7CmdFixupKey* key)
{
    // Both image fix-ups share this key class, so a key alone cannot tell a scaled image from an
    // original one; Kind() does.
    if (!key) return E_POINTER;
    auto k = dynamic_cast<const CDynSetupImageFixupKey*>(key);
    if (!k) return E_INVALIDARG;
    auto o = dynamic_cast<const CDynSetupImageFixupKey*>(own);
    if (!o) return S_FALSE;
    return TextCompare::EqualsNoCase(o->ImageName(), k->ImageName()) ? S_OK : S_FALSE;
}

CScaledDynSetupImageFixup::CScaledDynSetupImageFixup(std::string scaledName, std::string scaledPath,
                                                     std::int32_t width, std::int32_t height, std::int32_t pageId,
                                                     std::int32_t buttonId, std::int32_t stateNumber,
                                                     std::int32_t propertyId)
    : CQ7CmdFixup(kFixupScaledImage), m_scaledName(std::move(scaledName)), m_scaledPath(std::move(scaledPath)),
      m_width(width), m_height(height), m_pageId(pageId), m_buttonId(buttonId), m_stateNumber(stateNumber),
      m_propertyId(propertyId)
{
    // The key is built from the member because the parameter has already been moved from. It holds
    // the scaled name, not the original one.
    MakeKey<CDynSetupImageFixupKey>(m_scaledName);
}

HRESULT CScaledDynSetupImageFixup::MatchesKey(const CQ7CmdFixupKey* key) const
{
    return MatchImageFixupKey(Key(), key);
}

void CScaledDynSetupImageFixup::Discard()
{
    if (m_scaledPath.empty()) return;
    // With the error code these calls report trouble without throwing. symlink_status does not
    // follow links, so a link stays where it is, and a file already gone is simply skipped.
    std::error_code ec;
    const std::filesystem::path path(m_scaledPath);
    // Only a plain file that the paste made is removed, never a folder.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
        std::filesystem::remove(path, ec);
}

std::unique_ptr<CQ7CmdFixup> CScaledDynSetupImageFixup::MakeCopy() const
{
    // The copy names the same file on disk as this fix-up, and takes the page and button ids last
    // given to SetTarget.
    return std::make_unique<CScaledDynSetupImageFixup>(m_scaledName, m_scaledPath, m_width, m_height, m_pageId,
                                                       m_buttonId, m_stateNumber, m_propertyId);
}

COrigDynSetupImageFixup::COrigDynSetupImageFixup(CQ7Panel* panel, std::string imageName, std::string filePath)
    : CQ7CmdFixup(kFixupOrigImage), m_panel(panel), m_imageName(std::move(imageName)),
      m_filePath(std::move(filePath))
{
    MakeKey<CDynSetupImageFixupKey>(m_imageName);
}

HRESULT COrigDynSetupImageFixup::MatchesKey(const CQ7CmdFixupKey* key) const
{
    return MatchImageFixupKey(Key(), key);
}

std::unique_ptr<CQ7CmdFixup> COrigDynSetupImageFixup::MakeCopy() const
{
    auto copy = std::make_unique<COrigDynSetupImageFixup>(m_panel, m_imageName, m_filePath);
    // The constructor starts at 0, so the count is carried over by hand: 3 users here give 3 in
    // the copy, and from then on the two count separately.
    copy->m_refCount = m_refCount;
    return copy;
}

// ---- border styles ----

CScaledDynSetupBorderStyleFixup::CScaledDynSetupBorderStyleFixup(float scale, std::string originalStyle,
                                                                 std::string scaledStyle)
    : CQ7CmdFixup(kFixupScaledBorderStyle), m_scale(scale), m_originalStyle(std::move(originalStyle)),
      m_scaledStyle(std::move(scaledStyle))
{
    MakeKey<CDynSetupBorderStyleFixupKey>(scale, m_originalStyle);
}

HRESULT CScaledDynSetupBorderStyleFixup::MatchesKey(const CQ7CmdFixupKey* key) const
{
    if (!key) return E_POINTER;
    auto k = dynamic_cast<const CDynSetupBorderStyleFixupKey*>(key);
    if (!k) return E_INVALIDARG;
    auto own = dynamic_cast<const CDynSetupBorderStyleFixupKey*>(Key());
    if (!own) return S_FALSE;
    // The same factor exactly: a style chosen for one factor is not reused
    // for a neighbouring one.
    return own->Scale() == k->Scale() && TextCompare::EqualsNoCase(own->StyleName(), k->StyleName()) ? S_OK
                                                                                                     : S_FALSE;
}

std::unique_ptr<CQ7CmdFixup> CScaledDynSetupBorderStyleFixup::MakeCopy() const
{
    // The key is rebuilt from the factor and the original style; the scaled style is only the
    // result.
    return std::make_unique<CScaledDynSetupBorderStyleFixup>(m_scale, m_originalStyle, m_scaledStyle);
}
