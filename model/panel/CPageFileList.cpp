/*
 * Keeps an entry's own texts, flags and id apart from the page it derives from, and guards what
 * may be written to them. The text setters share one check and the text getters one copy helper; a
 * refused value gives S_FALSE and leaves the entry unchanged. Only the group and popup type
 * setters reach the panel, and they work without one too. Copies and assignments carry the entry's
 * data but not the other entry's panel.
 */
#include "model/panel/CPageFileList.h"

#include "model/panel/IQ7PagePanel.h"

namespace {

HRESULT CopyOut(const std::string& field, std::string* out)
{
    if (!out) return S_FALSE;
    *out = field;
    return S_OK;
}

HRESULT TakeText(std::string& field, const VARIANT& value)
{
    // A text of 259 characters is taken and one of 260 refused; an empty BSTR passes and clears
    // the field.
    if (value.vt() != VT_BSTR || value.bstrVal().size() > CPageFileList::kMaxTextLength) return S_FALSE;
    field = value.bstrVal();
    return S_OK;
}

}  // namespace

// m_takesEvents belongs to a base class, so it is set in the body rather than in an initializer
// list.
CPageFileList::CPageFileList() { m_takesEvents = 0; }

CPageFileList::CPageFileList(std::int16_t inArchive) : m_inArchive(inArchive) { m_takesEvents = 0; }

// The base is built afresh instead of copied, so of the page's own state only the popup type is
// carried over by hand.
CPageFileList::CPageFileList(const CPageFileList& other)
    : CQ7Page(),
      m_entryName(other.m_entryName),
      m_entryFile(other.m_entryFile),
      m_entryGroup(other.m_entryGroup),
      m_isValid(other.m_isValid),
      m_inArchive(other.m_inArchive),
      m_entryPageID(other.m_entryPageID),
      m_storedFile(other.m_storedFile),
      m_damage(other.m_damage),
      m_damageResult(other.m_damageResult)
{
    m_popupType = other.m_popupType;
    m_takesEvents = 0;
}

CPageFileList& CPageFileList::operator=(const CPageFileList& other)
{
    if (this == &other) return *this;
    IQ7PagePanel* panel = m_panel;  // an entry stays with the list that holds it
    CQ7Page::operator=(other);
    // Put back after the base assignment, which could have replaced it with the other entry's
    // panel.
    m_panel = panel;
    m_takesEvents = 0;
    m_entryName = other.m_entryName;
    m_entryFile = other.m_entryFile;
    m_entryGroup = other.m_entryGroup;
    m_isValid = other.m_isValid;
    m_inArchive = other.m_inArchive;
    m_entryPageID = other.m_entryPageID;
    m_storedFile = other.m_storedFile;
    m_damage = other.m_damage;
    m_damageResult = other.m_damageResult;
    return *this;
}

CPageFileList::~CPageFileList() = default;

HRESULT CPageFileList::GetName(std::string* out) const { return CopyOut(m_entryName, out); }
HRESULT CPageFileList::GetFile(std::string* out) const { return CopyOut(m_entryFile, out); }
HRESULT CPageFileList::GetGroup(std::string* out) const { return CopyOut(m_entryGroup, out); }

HRESULT CPageFileList::GetIsValid(std::int16_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_isValid;
    return S_OK;
}

HRESULT CPageFileList::GetInArchive(std::int16_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_inArchive;
    return S_OK;
}

HRESULT CPageFileList::GetPageID(std::int32_t* out) const
{
    if (!out) return S_FALSE;
    *out = m_entryPageID;
    return S_OK;
}

HRESULT CPageFileList::SetName(const VARIANT& value) { return TakeText(m_entryName, value); }
HRESULT CPageFileList::SetFile(const VARIANT& value) { return TakeText(m_entryFile, value); }
// The entry's popup group. The panel makes the group when it has none of
// that name: a group exists for every name an entry carries. The entry does
// not join the group; its popup page does when it takes the name.
HRESULT CPageFileList::SetGroup(const VARIANT& value)
{
    const HRESULT stored = TakeText(m_entryGroup, value);
    // A refused text ends here, before the panel is asked for a group.
    if (stored != S_OK) return stored;
    // An empty name asks for no group, and a name in use is the group wanted.
    if (m_panel && !m_entryGroup.empty()) m_panel->CreatePopupGroup(value);
    return S_OK;
}

HRESULT CPageFileList::SetIsValid(std::int16_t value)
{
    m_isValid = value;
    return S_OK;
}

HRESULT CPageFileList::SetInArchive(std::int16_t value)
{
    m_inArchive = value;
    return S_OK;
}

HRESULT CPageFileList::SetPageID(std::int32_t id)
{
    if (id < 0) return S_FALSE;
    m_entryPageID = id;
    return S_OK;
}

HRESULT CPageFileList::SetPopupType(const VARIANT& value)
{
    if (value.vt() != VT_I2 || value.iVal() < 0 || value.iVal() > kPopupTypeAppWindow) return S_FALSE;
    // The application window type is final: once set, even setting it again gives S_FALSE.
    if (m_popupType == kPopupTypeAppWindow) return S_FALSE;
    const std::int32_t type = value.iVal();
    if (m_panel) {
        // Only a step into or out of the sub-page type counts: sub-page to sub-page changes
        // nothing, sub-page to another type takes one off. Both tests need the old type, so
        // m_popupType is written after them.
        if (m_popupType == kPopupTypeSubPage && type != kPopupTypeSubPage) m_panel->AdjustSubPageCount(-1);
        if (m_popupType != kPopupTypeSubPage && type == kPopupTypeSubPage) m_panel->AdjustSubPageCount(1);
    }
    m_popupType = type;
    return S_OK;
}
