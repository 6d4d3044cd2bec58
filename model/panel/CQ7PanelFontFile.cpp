// The font member of a project: the list of the fonts in use with their
// usage counts, the font files stored with the project beside it, and the
// reader that makes a record of each listed font (loading it for this
// process when the computer lacks it, replacing retired fonts).
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"
#include "model/hosts/FontNotifications.h"
#include "model/hosts/IPanelArchiveHost.h"
#include "model/resources/CSystemFontInfo.h"
#include "model/resources/ResourceResultCodes.h"

#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <new>

namespace {


// The panel's current command is set aside while fonts are read, so that
// the records' setters record nothing; it comes back however the read ends.
class CommandAside {
public:
    explicit CommandAside(CQ7Panel& panel) : m_panel(panel), m_saved(panel.GetCommand())
    {
        panel.SetCommand(nullptr);
    }
    ~CommandAside() { m_panel.SetCommand(m_saved); }
    CommandAside(const CommandAside&) = delete;
    CommandAside& operator=(const CommandAside&) = delete;

private:
    CQ7Panel& m_panel;
    CQ8Command* m_saved;
};

// Where the file of a font in use lies: beside the installed face the
// catalogue knows under the font's name, else in the project's private font
// folder (fonts read from the project).
std::string FontSourceFolder(const CQ7PanelFonts& fonts, const CQXFont& font)
{
    const CSystemFontInfo* installed = fonts.FindSystemFontByName(font.FullName());
    if (installed && !installed->path.empty()) {
        const std::size_t slash = installed->path.find_last_of('/');
        if (slash != std::string::npos) return installed->path.substr(0, slash + 1);
    }
    return font.FontsFolder();
}

}  // namespace

HRESULT CQ7Panel::WriteFontList(CQ7DataModelItem* root, std::int32_t itemRange, std::int32_t overallValue,
                                std::int32_t overallRange)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    if (root->SetPropertyID(kPropPanelPanel) != S_OK) return E_INVALIDARG;
    // The font files the project holds: the candidates for removal.
    std::map<std::string, ArchiveMemberEntry> candidates;
    ListArchiveMembers("*.ttf", &candidates, true);
    ListArchiveMembers("*.ttc", &candidates, false);
    const bool transferSave = m_writingForTransfer == VARIANT_TRUE;

    VARIANT none;
    auto list = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(kPropFontList, &none));
    if (!list || root->AddChild(list.get()) != S_OK) return E_OUTOFMEMORY;
    CQ7DataModelItem* fontList = list.release();

    HRESULT hr = S_OK;
    const auto& fonts = m_fonts.ByFullName();
    const float step = fonts.empty() ? 0.0f : 100.0f / static_cast<float>(fonts.size());
    float position = 0.0f;
    for (auto it = fonts.begin(); it != fonts.end() && hr == S_OK; ++it) {
        const CQXFont* font = it->second;
        if (!font || font->UsageCount() <= 0) continue;
        auto item = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(kPropFontFont, &none));
        if (!item || fontList->AddChild(item.get()) != S_OK) {
            hr = E_OUTOFMEMORY;
        } else {
            hr = font->WriteFontData(item.release(), 0);
        }
        if (hr == S_OK) {
            const HRESULT stored = AddFontFileToProject(font->FileName(), FontSourceFolder(m_fonts, *font));
            if (FAILED(stored)) {
                TraceText("ERROR: Unable to Add a font file to the transport.");
                hr = stored;
            }
        }
        candidates.erase(TextCompare::ToLower(font->FileName()));
        position += step;
        NotifyProgress(static_cast<std::int32_t>(position), itemRange, overallValue, overallRange, std::string());
    }
    if (hr != S_OK) return hr;
    // Only what no font in use names goes, one name at a time; a transfer
    // save never touches the user's project folder.
    IPanelArchiveHost* host = GetPanelArchiveHost();
    for (const auto& [lower, entry] : candidates) {
        if (transferSave)
            DeleteTransferFile(entry.name);
        else if (host && m_archiveHandle != -1)
            host->RemoveMember(m_archiveHandle, entry.name);
    }
    return S_OK;
}

HRESULT CQ7Panel::ReadFontList(CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                               std::int32_t overallValue, std::int32_t overallRange)
{
    if (!root) return E_INVALIDARG;
    CommandAside aside(*this);
    if (root->ChildCount() == 0) return S_OK;
    CQ7DataModelItem* list = root->ChildAt(0);
    VARIANT value;
    if (list->GetValue(&value) != S_OK) {
        TraceWhere(TracePlace{"Q7PanelSerialization", __LINE__});
        TraceMessage("ERROR: Error retrieving value from DataModelItem\n");
        return E_INVALIDARG;
    }
    if (list->PropertyId() != kPropFontList) return S_OK;

    HRESULT hr = S_OK;
    bool installed = false;
    bool replaced = false;
    try {
        const std::int32_t count = list->ChildCount();
        const float step = count > 0 ? 100.0f / static_cast<float>(count) : 0.0f;
        float position = static_cast<float>(itemValue);
        std::string text = "Reading Font Information...";
        for (std::int32_t n = 0; n < count && hr == S_OK; ++n) {
            CQ7DataModelItem* item = list->ChildAt(n);
            if (item->PropertyId() != kPropFontFont) continue;
            auto font = std::unique_ptr<CQXFont>(new (std::nothrow) CQXFont());
            if (!font) continue;
            font->SetPanel(&m_fonts);
            HRESULT read = font->ReadFontData(item, VARIANT_FALSE);
            CQXFont* registered = nullptr;
            if (read == RC_FontInstalled) {
                installed = true;
                read = S_OK;
            }
            if (read == S_OK) {
                registered = font.get();
                m_fonts.Register(std::move(font));
            } else if (read == RC_FontRetired) {
                const Q7FontReplacement* row = nullptr;
                if (FindFontReplacement(font->FileName(), &row) != S_OK || !row) {
                    read = S_FALSE;
                } else {
                    auto successor = std::unique_ptr<CQXFont>(
                        new (std::nothrow) CQXFont(row->replacementFullName, row->replacementFile));
                    if (!successor) {
                        read = E_OUTOFMEMORY;
                    } else {
                        successor->SetPanel(&m_fonts);
                        successor->SetUsageCount(VARIANT::I4(font->UsageCount()));
                        registered = successor.get();
                        m_fonts.Register(std::move(successor));
                        replaced = true;
                        SetModifiedFlag();
                        read = S_OK;
                    }
                }
            }
            hr = read;
            if (registered) {
                char loading[400];
                std::snprintf(loading, sizeof loading, "Loading Font %s...", registered->FullName().c_str());
                text = loading;
            }
            position += step;
            NotifyProgress(static_cast<std::int32_t>(position), itemRange, overallValue, overallRange, text);
        }
    } catch (const std::exception&) {
        // The result reached so far stands.
    }
    if (installed) NotifyFontSetChanged();
    if (replaced) NotifyFontsReplaced();
    return hr;
}
