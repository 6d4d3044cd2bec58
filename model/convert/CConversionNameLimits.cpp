/*
 * Shortens over-long page, popup, image and sound names by sending rename commands through the
 * document manager. EnforceNameLimits walks four steps in a fixed order; RenameHolders serves
 * pages and popups, RenameResources images and sounds. Both ask a MakeShort method for a free "~n"
 * name, wrap it in a CA_SetValue command and pass that to Run, which executes it and hands it on
 * to the conversion if there is one. The steps share one renamed flag. A failure ends the walk,
 * and renames made before it stay in place.
 */
#include "model/convert/CConversionNameLimits.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/panel/CPageFileList.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/QXDMUtil.h"

#include <sys/stat.h>

#include <memory>
#include <new>

namespace {

// The suffix counts against the limit, so the kept part shrinks as n gains digits: with limit 8,
// "MainPage1" gives "MainPa~1" for n 1 and "MainP~10" for n 10.
std::string Suffixed(const std::string& name, std::int32_t limit, std::int32_t n)
{
    const std::string suffix = "~" + std::to_string(n);
    // The test is made on signed numbers before subtracting: with a limit shorter than the suffix
    // the size_t difference would wrap, and substr would keep the whole name.
    const std::size_t keep = limit > static_cast<std::int32_t>(suffix.size())
                                 ? static_cast<std::size_t>(limit) - suffix.size()
                                 : 0;
    return name.substr(0, keep) + suffix;
}

bool Exists(const std::string& path)
{
    // lstat looks at a link itself, so a link whose target is gone still counts as taking its
    // name.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

void SplitExtension(const std::string& fileName, std::string* stem, std::string* extension)
{
    // The last dot decides and stays with the extension, so stem plus extension gives the name
    // back: "a.b.png" splits into "a.b" and ".png". Without a dot the extension is empty.
    const std::size_t dot = fileName.rfind('.');
    *stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    *extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string Record(std::int32_t id, const std::string& name, const char* what)
{
    // The callers pass the name as it was before the rename, and id 0 for images and sounds.
    return std::to_string(id) + ",0,0," + name + ",0,0,0, Truncated " + what + " name due to enforced limits.";
}

std::string ErrorRecord(std::int32_t id, const std::string& name, const char* what)
{
    return std::to_string(id) + ",0,0," + name + ",0,0,0, Error when attemping to modify " + what + " name.";
}

}  // namespace

std::string CConversionNameLimits::MakeShortPageName(const std::string& name, std::int32_t limit) const
{
    std::string fileName;
    m_panel.GetFileName(&fileName);
    // Pages and popup pages share one set of names here, so a page candidate is also refused when
    // a popup has it. With "mainpa~1" present, "MainPage1" at limit 8 becomes "MainPa~2".
    auto taken = [&](const std::string& candidate) {
        for (const auto* names : {&m_panel.PageNameList(), &m_panel.PopupNameList()})
            for (const std::string& other : *names)
                if (TextCompare::EqualsNoCase(other, candidate)) return true;
        return TextCompare::EqualsNoCase(fileName, candidate);
    };
    for (std::int32_t n = 1; n <= 499; ++n) {
        const std::string candidate = Suffixed(name, limit, n);
        if (!taken(candidate)) return candidate;
    }
    // RenameHolders takes the empty string as a failure and stops there.
    return std::string();
}

std::string CConversionNameLimits::MakeShortResourceFileName(const std::string& fileName, std::int32_t limit) const
{
    std::string stem;
    std::string extension;
    SplitExtension(fileName, &stem, &extension);
    for (std::int32_t n = 1; n <= 99; ++n) {
        // The extension is added after the cut and does not count against the limit: at limit 8
        // "background.png" becomes "backgr~1.png".
        const std::string candidate = Suffixed(stem, limit, n) + extension;
        std::string path;
        // A candidate that cannot be joined to the resource folder ends the search at once; higher
        // numbers are not tried.
        if (MakeConfinedPath(m_panel.ResourceFolder(), candidate, &path) != S_OK) return std::string();
        if (!Exists(path)) return candidate;
    }
    return std::string();
}

HRESULT CConversionNameLimits::Run(std::unique_ptr<CQ8Command> command)
{
    // The panel's current command is replaced for the length of the call and put back before the
    // result is looked at, so a failed rename restores it too.
    CQ8Command* previous = m_panel.GetCommand();
    m_panel.SetCommand(command.get());
    HRESULT hr = m_manager.Execute(command.get());
    m_panel.SetCommand(previous);
    if (SUCCEEDED(hr)) {
        // Execute can succeed while the command itself holds a negative result; that result then
        // becomes the return code, so callers need to test only one value.
        std::int32_t result = 0;
        if (command->GetResult(&result) == S_OK && result < 0) hr = result;
    }
    // A failed command joins the conversion as well. The mark has to be set before the move, which
    // leaves the pointer empty. Without a conversion the command is destroyed on return.
    if (m_conversion) {
        command->SetQueuedMark(VARIANT_TRUE);
        m_conversion->AddSubCommand(std::move(command));
    }
    return hr;
}

HRESULT CConversionNameLimits::RenameHolders(bool popups, std::int32_t limit, bool* renamed)
{
    const char* what = popups ? "popup" : "page";
    HRESULT last = S_FALSE;
    std::vector<CPageFileList> entries;
    if (popups)
        m_panel.GetPopupPageFileEntries(&entries, VARIANT_FALSE, VARIANT_FALSE);
    else
        m_panel.GetPageFileEntries(&entries);
    for (const CPageFileList& entry : entries) {
        std::string name;
        entry.GetName(&name);
        // A name of exactly limit characters stays as it is.
        if (static_cast<std::int32_t>(name.size()) <= limit) continue;
        const std::int32_t id = entry.EntryPageID();
        const std::string shortName = MakeShortPageName(name, limit);
        std::unique_ptr<CQ8Command> command;
        // No free name and a failed allocation both leave command null, which becomes E_FAIL below
        // and takes the same error path as a failed rename.
        if (!shortName.empty())
            command.reset(new (std::nothrow) CQ8Command(
                CA_SetValue, popups ? CT_PopupPage : CT_Page,
                VARIANT::I4(popups ? kPropPagePopupName : kPropPageName), VARIANT::Bstr(shortName),
                m_panel.GetPanelID(), id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        const HRESULT hr = command ? Run(std::move(command)) : E_FAIL;
        if (FAILED(hr)) {
            m_panel.ResultLists().AddError(ErrorRecord(id, name, what));
            return hr;
        }
        m_panel.ResultLists().AddWarning(Record(id, name, what));
        *renamed = true;
        last = hr;
    }
    return last;
}

HRESULT CConversionNameLimits::RenameResources(bool sounds, std::int32_t limit, bool* renamed)
{
    const char* what = sounds ? "sound" : "image";
    std::vector<std::string> names;
    if (sounds) {
        std::vector<CQ7Sound> list;
        if (m_panel.GetSoundList(&list) == S_OK)
            for (const CQ7Sound& s : list) names.push_back(s.FileName());
    } else {
        std::vector<CQ7Image> list;
        if (m_panel.GetImageList(&list, VARIANT_FALSE) == S_OK)
            for (const CQ7Image& i : list) names.push_back(i.FileName());
    }
    // Every short name is found before any rename runs: a name that has
    // none stops the step with nothing renamed.
    std::vector<std::pair<std::string, std::string>> renames;
    for (const std::string& name : names) {
        std::string stem;
        std::string extension;
        SplitExtension(name, &stem, &extension);
        // The stem alone is measured, matching the way MakeShortResourceFileName cuts.
        if (static_cast<std::int32_t>(stem.size()) <= limit) continue;
        const std::string shortName = MakeShortResourceFileName(name, limit);
        if (shortName.empty()) {
            m_panel.ResultLists().AddError(ErrorRecord(0, name, what));
            return E_FAIL;
        }
        renames.emplace_back(name, shortName);
    }
    HRESULT last = S_FALSE;
    for (const auto& [oldName, newName] : renames) {
        std::unique_ptr<CQ8Command> command(new (std::nothrow) CQ8Command(
            CA_SetValue, sounds ? CT_Sound : CT_Image, VARIANT::I4(sounds ? kPropMapSoundName : kPropMapImageName80B),
            VARIANT::Bstr(newName), m_panel.GetPanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
        if (!command) return E_OUTOFMEMORY;
        // The command carries no item id for an image or sound, so the old name travels with it in
        // the value list beside the new one.
        command->SetValueList(VARIANT::Bstr(oldName));
        last = Run(std::move(command));
        if (FAILED(last)) {
            m_panel.ResultLists().AddError(ErrorRecord(0, oldName, what));
            return last;
        }
        m_panel.ResultLists().AddWarning(Record(0, oldName, what));
        *renamed = true;
    }
    return last;
}

HRESULT CConversionNameLimits::EnforceNameLimits(std::int32_t limit)
{
    if (limit < 1) return S_FALSE;
    bool renamed = false;
    HRESULT last = S_FALSE;
    for (const auto& step : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                             std::pair{true, true}}) {
        // first: popups / sounds; second: resources
        const HRESULT hr = step.second ? RenameResources(step.first, limit, &renamed)
                                       : RenameHolders(step.first, limit, &renamed);
        if (FAILED(hr)) return hr;
        // A step that shortened nothing must not hide an earlier result: if popups return S_OK and
        // images S_FALSE, last stays S_OK.
        if (hr != S_FALSE) last = hr;
    }
    return renamed ? last : S_FALSE;
}
