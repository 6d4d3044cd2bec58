/*
 * Holds the record of a project font, converts it to and from data-model items, and makes the font
 * usable while it is being read. ReadFontData collects the stored values, checks the retired-font
 * table, then looks in the panel's catalogue, and only when that fails extracts the file and
 * registers it privately. SetPanel has to come before it for any catalogue or archive work, since
 * without a panel those steps are skipped. File names pass through LowerResourceKey before they
 * are stored.
 */
#include "model/resources/CQXFont.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/CUserPrompt.h"
#include "model/resources/IQ7FontHost.h"
#include "model/resources/IQ7PrivateFontLoader.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"
#include "model/core/PropertyIds.h"

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Lookups compare the first column only; the other two describe the replacement handed back with
// the row.
const Q7FontReplacement kReplacements[] = {
    {"orvin___.ttf", "ORVICON3.ttf", "ORV Icon 3"},
    {"orvbold.ttf", "Orvbold_.ttf", "ORV Bold"},
};

}  // namespace

HRESULT FindFontReplacement(const std::string& fileName, const Q7FontReplacement** row)
{
    if (fileName.empty() || !row)
        return E_INVALIDARG;
    // When nothing matches, *row is left untouched, so callers should test the result and not the
    // pointer.
    for (const Q7FontReplacement& entry : kReplacements) {
        if (ResourceNamesEqual(fileName, entry.retiredFile)) {
            *row = &entry;
            return S_OK;
        }
    }
    return 1;
}

HRESULT IsRetiredFont(const std::string& fileName, VARIANT_BOOL* retired)
{
    if (fileName.empty() || !retired)
        return E_INVALIDARG;
    const Q7FontReplacement* row = nullptr;
    const bool found = FindFontReplacement(fileName, &row) == S_OK;
    *retired = found ? VARIANT_TRUE : VARIANT_FALSE;
    return found ? S_OK : 1;
}

CQXFont::CQXFont() = default;

CQXFont::CQXFont(const std::string& fullName, const std::string& fileName)
    : m_fullName(fullName), m_fileName(LowerResourceKey(fileName))
{
}

HRESULT CQXFont::SetPanel(IQ7FontHost* panel)
{
    m_panel = panel;
    // The folder is copied here once. A later null panel clears the pointer but keeps the last
    // folder.
    if (panel)
        m_fontsFolder = panel->GetPrivateFontFolder();
    return S_OK;
}

std::int32_t CQXFont::AddUsage(std::int32_t count)
{
    m_usageCount += count;
    if (m_usageCount < 0)
        m_usageCount = 0;
    return m_usageCount;
}

// The count stops at zero and the excess is forgotten: with 2 uses, removing 5 gives 0, and adding
// 1 afterwards gives 1.
std::int32_t CQXFont::RemoveUsage(std::int32_t count)
{
    m_usageCount -= count;
    if (m_usageCount < 0)
        m_usageCount = 0;
    return m_usageCount;
}

HRESULT CQXFont::TextValue(const VARIANT& value, std::string* out)
{
    // The longest text accepted is 259 bytes. A refused value leaves *out as it was, so a failed
    // setter keeps the old text.
    if (value.vt() != VT_BSTR || value.bstrVal().size() >= kMaxTextLength)
        return 1;
    *out = value.bstrVal();
    return S_OK;
}

HRESULT CQXFont::SetFullName(const VARIANT& value)
{
    return TextValue(value, &m_fullName);
}

HRESULT CQXFont::SetFileName(const VARIANT& value)
{
    std::string text;
    if (TextValue(value, &text) != S_OK)
        return 1;
    m_fileName = LowerResourceKey(text);
    return S_OK;
}

HRESULT CQXFont::SetInstalledFileName(const VARIANT& value)
{
    std::string text;
    if (TextValue(value, &text) != S_OK)
        return 1;
    m_installedFileName = LowerResourceKey(text);
    return S_OK;
}

HRESULT CQXFont::SetUsageCount(const VARIANT& value)
{
    if (value.vt() != VT_I4 || value.lVal() < 0)
        return 1;
    m_usageCount = value.lVal();
    return S_OK;
}

namespace {

// Mode 1 yields an empty string whatever the text, mode 2 leaves the variant empty when the text
// is empty, and other modes yield the text itself. WriteFontData relies on that empty variant to
// leave a child out.
HRESULT TextGetter(const std::string& text, VARIANT* out, std::int32_t mode)
{
    if (!out)
        return 1;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::Bstr(std::string());
    else if (mode != 2 || !text.empty())
        *out = VARIANT::Bstr(text);
    return S_OK;
}

}  // namespace

HRESULT CQXFont::GetName(VARIANT* out, std::int32_t mode) const
{
    return TextGetter(m_fullName, out, mode);
}

HRESULT CQXFont::GetFileName(VARIANT* out, std::int32_t mode) const
{
    return TextGetter(m_fileName, out, mode);
}

HRESULT CQXFont::GetUsageCount(VARIANT* out, std::int32_t mode) const
{
    if (!out)
        return 1;
    out->Clear();
    if (mode == 1)
        *out = VARIANT::I4(0);
    else if (mode != 2 || m_usageCount != 0)
        *out = VARIANT::I4(m_usageCount);
    return S_OK;
}

HRESULT CQXFont::WriteFontData(CQ7DataModelItem* item, std::int32_t mode) const
{
    if (!item) {
        TraceMessage("ERROR: Invalid NULL parameter\n");
        return 1;
    }
    struct Child {
        std::int32_t id;
        HRESULT (CQXFont::*getter)(VARIANT*, std::int32_t) const;
    };
    // Children are added in this order. The installed file name is not among them; ReadFontData
    // works it out anew on each computer.
    static const Child kChildren[] = {
        {kPropFontFileName, &CQXFont::GetFileName},
        {kPropFontFullName, &CQXFont::GetName},
        {kPropFontUsageCount, &CQXFont::GetUsageCount},
    };
    for (const Child& child : kChildren) {
        VARIANT value;
        (this->*child.getter)(&value, mode);
        if (value.IsEmpty())
            continue;
        // The item takes the node over only when AddChild answers S_OK; otherwise the unique_ptr
        // still owns it and deletes it.
        auto node = std::make_unique<CQ7DataModelItem>(child.id, &value);
        if (item->AddChild(node.get()) == S_OK)
            node.release();
    }
    return S_OK;
}

HRESULT CQXFont::ReadFontData(CQ7DataModelItem* item, VARIANT_BOOL skipUsageCount)
{
    if (!item)
        return 1;
    std::string fullName;
    std::string fileName;
    // -1 means no usable count was read, either because the child is absent, skipped or not an
    // integer; m_usageCount then keeps its value.
    std::int32_t usage = -1;
    item->ResetChildIterator();
    // Children with other ids are ignored, and if an id occurs twice the last one wins.
    for (CQ7DataModelItem* child = item->GetNextChild(); child; child = item->GetNextChild()) {
        std::int32_t id = 0;
        child->GetPropertyID(&id);
        VARIANT value;
        child->GetValue(&value);
        if (id == kPropFontFileName)
            fileName = value.vt() == VT_BSTR ? value.bstrVal() : std::string();
        else if (id == kPropFontFullName)
            fullName = value.vt() == VT_BSTR ? value.bstrVal() : std::string();
        else if (id == kPropFontUsageCount && !skipUsageCount) {
            std::int64_t number = 0;
            usage = value.GetInteger(number) ? static_cast<std::int32_t>(number) : -1;
        }
    }

    HRESULT result = S_OK;
    VARIANT_BOOL retired = VARIANT_FALSE;
    if (!fileName.empty() && IsRetiredFont(fileName, &retired) == S_OK)
        result = RC_FontRetired;
    std::string installedFileName;
    // A retired font is looked up too, but only to take over the catalogue's spelling of the full
    // name; its installed file name stays empty and it is never extracted. If the font is unknown
    // and the panel cannot supply an archive and a working folder, the result stays S_OK, also
    // with an empty installed name.
    const CSystemFontInfo* known = m_panel ? m_panel->FindSystemFontByName(fullName) : nullptr;
    if (known) {
        fullName = known->fullName;
        if (!retired)
            installedFileName = known->fileName;
    } else if (!retired && m_panel && m_panel->GetFontPanelID() != -1 && m_panel->HasTransport()
               && !m_panel->GetTemporaryFolder().empty()) {
        // The font is not on this computer: it is taken out of the archive and
        // loaded for this program only, from the project's working folder.
        std::string folder = m_panel->GetTemporaryFolder();
        if (folder.back() != '/')
            folder += '/';
        std::string extracted;
        // Done before the extraction, so a file name it rejects never reaches ExtractFile. This
        // return and the next leave all members unchanged.
        if (MakeConfinedPath(folder, fileName, &extracted) != S_OK)
            return E_FAIL;
        const HRESULT taken = m_panel->ExtractFile(m_panel->GetFontPanelID(), fileName, folder);
        if (taken != S_OK)
            return taken;
        CSystemFontInfoList faces;
        // On success the names come from the face matching the full name; if no face matches, the
        // result is still RC_FontInstalled but the installed name stays empty. The extracted file
        // is deleted on either outcome.
        if (RegisterFont(fullName, extracted, &faces, m_panel->GetPrivateFontFolder(),
                         m_panel->GetPrivateFontLoader())) {
            if (const CSystemFontInfo* face = FindSystemFont(faces, fullName)) {
                fullName = face->fullName;
                installedFileName = face->fileName;
            }
            m_panel->AddSystemFonts(faces);
            result = RC_FontInstalled;
        } else {
            char text[1024];
            std::snprintf(text, sizeof text,
                          "Unable to install font %s (%s).\nOccurrences of this font will be replaced with the "
                          "default font.",
                          fullName.c_str(), fileName.c_str());
            ShowUserMessage(text, MB_OK | MB_ICONWARNING);
            m_panel->SetFontsSubstituted();
            result = E_FAIL;
        }
        ::unlink(extracted.c_str());
    }
    // After E_FAIL the record keeps its earlier names and count. Otherwise names are cut to 259
    // bytes, the same limit the setters enforce by refusing.
    if (result == S_OK || result == RC_FontInstalled || result == RC_FontRetired) {
        m_fullName = fullName.substr(0, kMaxTextLength - 1);
        m_fileName = LowerResourceKey(fileName.substr(0, kMaxTextLength - 1));
        m_installedFileName = LowerResourceKey(installedFileName);
        if (usage >= 0)
            m_usageCount = usage;
    }
    return result;
}
