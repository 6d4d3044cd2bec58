// Rescaling a paste from a panel of another screen size. The page, popup
// page, button and state readers scale positions and sizes themselves and
// file the scale factors of each pasted holder on the running command; for
// border styles, Tintmask images and text offsets they ask the panel, which
// reads those fix-ups here. After the paste, pasted original images that
// nothing uses any more are deleted by sub-commands of the paste.
//
// Everything works on the current command: only the first run of a paste
// (its command undoable) scales; a replay from the undo history carries the
// scaled result already.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/command/CCmdFixupCollection.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/PasteScaleFixups.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "platform/imaging/CImagingLibrary.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// Border sizes of a family step by this much.
constexpr std::int32_t kBorderSizeStep = 10;

std::string Trimmed(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The size of a border-style name: base text, one blank, decimal number.
// False when there is no blank, no number text or the number is 0.
bool SplitSizedName(const std::string& name, std::string* base, std::int32_t* size)
{
    const auto blank = name.rfind(' ');
    if (blank == std::string::npos || blank + 1 >= name.size()) return false;
    const std::string digits = name.substr(blank + 1);
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (end == digits.c_str() || value <= 0 || value > 0x7FFF) return false;
    *base = name.substr(0, blank);
    *size = static_cast<std::int32_t>(value);
    return true;
}

// The size to look for: the scaled size with its change from the original
// rounded to a whole step of the family (half a step and more rounds away).
std::int32_t TargetBorderSize(std::int32_t original, std::int32_t scaled)
{
    const std::int32_t change = scaled - original;
    const std::int32_t magnitude = change < 0 ? -change : change;
    const std::int32_t steps = (magnitude + kBorderSizeStep / 2) / kBorderSizeStep;
    return change < 0 ? original - steps * kBorderSizeStep : original + steps * kBorderSizeStep;
}

const CQ7BorderStyle* FindStyleNamed(const std::vector<CQ7BorderStyle>& styles, const std::string& name)
{
    for (const CQ7BorderStyle& style : styles)
        if (TextCompare::EqualsNoCase(style.StyleName(), name)) return &style;
    return nullptr;
}

std::string SizedName(const std::string& base, std::int32_t size) { return base + " " + std::to_string(size); }

// Who shows a Tintmask image and at what size: the page, popup page or
// button that holds it, with the ids a state command needs.
struct ImageHolder {
    std::int32_t holderId = 0;
    std::int32_t buttonId = 0;
    std::int32_t stateNumber = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

void PageSize(const CQ7Panel& panel, const CQ7Page& page, ImageHolder* holder)
{
    holder->width = page.Width() > 0 ? page.Width() : panel.Width();
    holder->height = page.Height() > 0 ? page.Height() : panel.Height();
}

void HolderOfButton(const CQ7Button& button, ImageHolder* holder)
{
    holder->holderId = button.HolderID();
    holder->buttonId = button.ID();
    holder->width = button.Width();
    holder->height = button.Height();
}

bool FindImageHolder(const CQ7Panel& panel, const CQ7DMBase* object, ImageHolder* holder)
{
    if (const auto* state = dynamic_cast<const CQ7State*>(object)) {
        holder->stateNumber = state->GetNumber();
        if (const CQ7Button* button = state->Button()) {
            HolderOfButton(*button, holder);
            return true;
        }
        CQ7PopupPage* popup = nullptr;
        if (state->GetPopupPage(&popup) == S_OK && popup) {
            holder->holderId = popup->ID();
            PageSize(panel, *popup, holder);
            return true;
        }
        CQ7Page* page = nullptr;
        if (state->GetPage(&page) == S_OK && page) {
            holder->holderId = page->ID();
            PageSize(panel, *page, holder);
        }
        return true;
    }
    if (const auto* button = dynamic_cast<const CQ7Button*>(object)) {
        HolderOfButton(*button, holder);
        return true;
    }
    if (const auto* popup = dynamic_cast<const CQ7PopupPage*>(object)) {
        holder->holderId = popup->ID();
        PageSize(panel, *popup, holder);
        return true;
    }
    if (const auto* page = dynamic_cast<const CQ7Page*>(object)) {
        holder->holderId = page->ID();
        PageSize(panel, *page, holder);
        return true;
    }
    return false;
}

// The pasted original an image name of the pasted data stands for: the
// original-image fix-up of that name (the file may have come in under
// another name), or null.
const COrigDynSetupImageFixup* FindOriginal(const CQ8Command& command, const std::string& name)
{
    const CCmdFixupCollection& fixups = command.Fixups();
    for (std::int32_t i = 0; i < fixups.GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        if (fixups.GetAt(i, &fixup) != S_OK || fixup->Kind() != kFixupOrigImage) continue;
        const auto* original = dynamic_cast<const COrigDynSetupImageFixup*>(fixup);
        if (original && TextCompare::EqualsNoCase(original->ImageName(), name)) return original;
    }
    return nullptr;
}

bool HasScaledImage(const CQ8Command& command, const std::string& scaledName)
{
    const CDynSetupImageFixupKey key(scaledName);
    CCmdFixupCollection found;
    if (command.Fixups().CloneMatching(&key, &found) != S_OK) return false;
    for (std::int32_t i = 0; i < found.GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        if (found.GetAt(i, &fixup) == S_OK && fixup->Kind() == kFixupScaledImage) return true;
    }
    return false;
}

std::unique_ptr<CQ8Command> MakeImageCommand(std::int32_t action, std::int32_t panelId,
                                             const std::vector<std::string>& names)
{
    std::unique_ptr<CQ8Command> command(new (std::nothrow) CQ8Command());
    if (!command) return nullptr;
    command->SetAction(action);
    command->SetType(CT_Image);
    command->SetPanelID(panelId);
    command->SetValueList(MakeBstrArray(names));
    return command;
}

}  // namespace

HRESULT CQ7Panel::ScaleBorderStyleName(const std::string& name, CQ7DMBase* object, std::string* out)
{
    if (!out) return E_INVALIDARG;
    CQ8Command* current = GetCommand();
    if (!current || !current->IsUndoable()) return S_FALSE;
    try {
        const CScaledDynSetupObjectFixup* scale = FindObjectScaleFixup(*current, object);
        if (!scale) return S_FALSE;
        const float factor = scale->YFactor();
        const std::string original = Trimmed(name);
        *out = original;
        if (original.empty()) return S_FALSE;
        std::string base;
        std::int32_t size = 0;
        if (!SplitSizedName(original, &base, &size)) return S_FALSE;

        // The same style at the same factor was chosen before in this paste.
        const CDynSetupBorderStyleFixupKey key(factor, original);
        CCmdFixupCollection chosen;
        if (current->Fixups().CloneMatching(&key, &chosen) == S_OK) {
            CQ7CmdFixup* fixup = nullptr;
            if (chosen.GetAt(0, &fixup) == S_OK)
                if (const auto* border = dynamic_cast<const CScaledDynSetupBorderStyleFixup*>(fixup)) {
                    *out = border->ScaledStyle();
                    return S_OK;
                }
        }

        const std::int32_t scaled = RoundToInt(static_cast<float>(size) * factor);
        const std::int32_t target = TargetBorderSize(size, scaled);
        if (target <= 0 || !m_docManager) return S_FALSE;
        const CQ7BorderStyle* style = nullptr;
        if (m_docManager->FindBorderStyle(original, &style) != S_OK || !style) return S_FALSE;
        std::vector<CQ7BorderStyle> family;
        if (m_docManager->GetBorderFamilyStyles(style->FamilyName(), &family) != S_OK || family.empty())
            return S_FALSE;
        // Growing, the nearest smaller size of the family above the original
        // serves when the target itself is missing.
        const CQ7BorderStyle* found = FindStyleNamed(family, SizedName(base, target));
        for (std::int32_t n = target - kBorderSizeStep; !found && n > size; n -= kBorderSizeStep)
            found = FindStyleNamed(family, SizedName(base, n));
        if (!found) return S_FALSE;
        std::unique_ptr<CQ7CmdFixup> fixup(new (std::nothrow)
                                               CScaledDynSetupBorderStyleFixup(factor, original, found->StyleName()));
        if (!fixup) return E_OUTOFMEMORY;
        *out = found->StyleName();
        current->Fixups().Add(std::move(fixup));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT CQ7Panel::ScaleCoordinate(std::int32_t value, CQ7DMBase* object, std::int32_t propertyId, std::int32_t* out)
{
    CQ8Command* current = GetCommand();
    if (!current || !out || (propertyId != kPropStateTextXOffset && propertyId != kPropStateTextYOffset))
        return E_INVALIDARG;
    if (!current->IsUndoable()) return S_FALSE;
    try {
        const CScaledDynSetupObjectFixup* scale = FindObjectScaleFixup(*current, object);
        if (!scale) return S_FALSE;
        float factor = scale->UniformFactor();
        if (factor == 0) factor = propertyId == kPropStateTextXOffset ? scale->XFactor() : scale->YFactor();
        // Nearest integer; an exact half goes down, anything above it up
        // (negative offsets too).
        const double scaled = static_cast<double>(value) * static_cast<double>(factor);
        const double whole = std::floor(scaled);
        const double rounded = scaled - whole > 0.5 ? whole + 1 : whole;
        if (rounded < INT32_MIN || rounded > INT32_MAX) return S_FALSE;
        *out = static_cast<std::int32_t>(rounded);
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT CQ7Panel::ScaleStateImage(const std::string* name, CQ7DMBase* object, std::int32_t stretch,
                                  std::int32_t propertyId, std::string* out)
{
    CQ8Command* current = GetCommand();
    if (!current || !current->IsUndoable()) return S_FALSE;
    try {
        ImageHolder holder;
        FindImageHolder(*this, object, &holder);
        if (!name || !out || (holder.width <= 0 && holder.height <= 0) || propertyId != kPropStateTintmaskImage)
            return E_INVALIDARG;
        const std::string imageName = Trimmed(*name);
        if (imageName.empty() || holder.width <= 0 || holder.height <= 0) return E_INVALIDARG;

        // A pasted original may have come in under another name.
        const COrigDynSetupImageFixup* pasted = FindOriginal(*current, imageName);
        std::string source;
        if (pasted) {
            source = pasted->FilePath();
        } else {
            if (IsImageInProject(imageName) != VARIANT_TRUE) return S_FALSE;
            if (MakeConfinedPath(ResourceFolder(), imageName, &source) != S_OK) return S_FALSE;
        }
        const std::string projectName = ResourceFileNameOf(source);
        current->Fixups().AdjustOrigImageRefCount(imageName, true);

        CImageFileInfo info;
        if (FAILED(CImagingLibrary::GetFileInfo(source, info)) || info.width <= 0 || info.height <= 0) return E_FAIL;
        if (info.width == holder.width && info.height == holder.height) {
            *out = projectName;
            return S_FALSE;
        }
        float x = 1.0f;
        float y = 1.0f;
        const float fitX = static_cast<float>(holder.width) / static_cast<float>(info.width);
        const float fitY = static_cast<float>(holder.height) / static_cast<float>(info.height);
        switch (stretch) {
        case 0:  // none
        case 3:  // both
            x = fitX;
            y = fitY;
            break;
        case 1:  // horizontal
            x = fitX;
            break;
        case 2:  // vertical
            y = fitY;
            break;
        default:
            break;
        }
        const std::int32_t width = RoundToInt(static_cast<float>(info.width) * x);
        const std::int32_t height = RoundToInt(static_cast<float>(info.height) * y);
        std::string scaledPath = projectName;
        const HRESULT named = MakeResolutionCopyName(&scaledPath, width, height, VARIANT_FALSE);
        if (named != S_OK) return named;
        const std::string scaledName = ResourceFileNameOf(scaledPath);
        current->Fixups().AdjustOrigImageRefCount(imageName, false);

        if (IsImageInProject(scaledName) != VARIANT_TRUE && !HasScaledImage(*current, scaledName)
            && m_images && m_images->ScaleImageFile(source, scaledPath, x, y) == S_OK) {
            // The import of the copy runs after the paste, before the state
            // command below that points the state at it.
            std::unique_ptr<CQ8Command> import = MakeImageCommand(CA_Create, GetPanelID(), {scaledPath});
            if (import) {
                import->SetSecondValueList(MakeBstrArray({scaledName}));
                current->AddSubCommand(std::move(import));
            }
        }
        std::unique_ptr<CQ7CmdFixup> fixup(new (std::nothrow) CScaledDynSetupImageFixup(
            scaledName, scaledPath, holder.width, holder.height, holder.holderId, holder.buttonId,
            holder.stateNumber, kPropStateTintmaskImage));
        if (!fixup) return E_OUTOFMEMORY;
        current->Fixups().Add(std::move(fixup));

        // Popup pages are numbered from 502, so the holder id tells which.
        std::unique_ptr<CQ8Command> point(new (std::nothrow) CQ8Command(
            CA_SetValue, CT_State, VARIANT::I4(kPropStateTintmaskImage), VARIANT::Bstr(scaledName), GetPanelID(),
            holder.holderId, holder.buttonId, holder.stateNumber, 0, 0, 0, 0, 0, 0, 0, 0));
        if (!point) return E_OUTOFMEMORY;
        const HRESULT added = current->AddSubCommand(std::move(point));
        if (added == S_OK) *out = scaledName;
        return added;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT CQ7Panel::DiscardUnusedOriginalImages(CQ8Command* command, const std::list<CQ7State*>& pastedStates)
{
    if (!command) return E_POINTER;
    CCmdFixupCollection originals;
    const HRESULT cloned = command->Fixups().CloneByKind(kFixupOrigImage, &originals);
    if (cloned != S_OK) return cloned;
    // The states that took a scaled copy of their mask image.
    std::vector<const CScaledDynSetupImageFixup*> scaledStates;
    for (std::int32_t i = 0; i < command->Fixups().GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        if (command->Fixups().GetAt(i, &fixup) == S_OK)
            if (const auto* scaled = dynamic_cast<const CScaledDynSetupImageFixup*>(fixup))
                scaledStates.push_back(scaled);
    }
    auto tookScaledCopy = [&](std::int32_t holderId, std::int32_t buttonId, std::int32_t stateNumber) {
        for (const CScaledDynSetupImageFixup* scaled : scaledStates)
            if (scaled->PageId() == holderId && scaled->ButtonId() == buttonId && scaled->StateNumber() == stateNumber)
                return true;
        return false;
    };
    // What each pasted state shows, read once: a bitmap entry keeps an
    // original, and so does a mask unless its state took a scaled copy.
    struct PastedUse {
        std::vector<std::string> bitmaps;
        std::string mask;
        bool maskScaled = false;
    };
    std::vector<PastedUse> pastedUses;
    if (originals.GetCount() > 0)
        for (const CQ7State* state : pastedStates) {
            if (!state) continue;
            PastedUse use;
            for (std::int32_t n = 1; n <= state->BitmapEntryCount(); ++n) {
                std::string bitmap;
                state->GetBitmapEntryName(n, &bitmap);
                use.bitmaps.push_back(Trimmed(bitmap));
            }
            state->GetMaskImageName(&use.mask);
            use.mask = Trimmed(use.mask);
            ImageHolder holder;
            FindImageHolder(*this, state, &holder);
            use.maskScaled = tookScaledCopy(holder.holderId, holder.buttonId, holder.stateNumber);
            pastedUses.push_back(std::move(use));
        }
    for (std::int32_t i = 0; i < originals.GetCount(); ++i) {
        CQ7CmdFixup* fixup = nullptr;
        originals.GetAt(i, &fixup);
        const auto* original = dynamic_cast<const COrigDynSetupImageFixup*>(fixup);
        if (!original) return E_FAIL;
        if (original->RefCount() >= 1) continue;
        // The file came in under the name its path ends in; a file the
        // paste replaces (its new content still waits beside the project)
        // is the project's own and stays.
        const std::string name = ResourceFileNameOf(original->FilePath());
        std::string stored;
        if (MakeConfinedPath(ResourceFolder(), name, &stored) != S_OK || stored != original->FilePath()) continue;
        const CQ7Image* record = m_images ? m_images->FindImage(name) : nullptr;
        if (!record) continue;
        // Only an original whose users all are masks that took scaled copies
        // goes: anything else that shows it keeps it.
        bool used = false;
        bool replaced = false;
        for (const auto& entry : record->MapEntries()) {
            if (!entry) continue;
            if (entry->Kind() == CQXImageMapEntry::kMaskImage
                && tookScaledCopy(entry->PageID(), entry->ButtonID(), entry->StateNumber()))
                replaced = true;
            else
                used = true;
        }
        for (const PastedUse& use : pastedUses) {
            if (used) break;
            for (const std::string& bitmap : use.bitmaps)
                if (TextCompare::EqualsNoCase(bitmap, name)) used = true;
            if (used || !TextCompare::EqualsNoCase(use.mask, name)) continue;
            (use.maskScaled ? replaced : used) = true;
        }
        if (used || !replaced) continue;
        try {
            std::unique_ptr<CQ8Command> destroy = MakeImageCommand(CA_Destroy, GetPanelID(), {name});
            if (destroy) command->AddSubCommand(std::move(destroy));
        } catch (...) {
            TraceMessage("ERROR: Unable to discard the pasted image ->%s<-\n", name.c_str());
        }
    }
    return S_FALSE;
}
