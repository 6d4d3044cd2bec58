// The panel's dynamic images on the clipboard ("Q7DynamicImage" list texts,
// and definition files beside the objects that use them), in definition
// files of their own, and imported from such files. A pasted or imported
// image whose name is taken gets a copy name; an imported or referenced image
// equal to the project's image of its name is not added twice.
#include "model/panel/CQ7Panel.h"

#include "model/clipboard/ReferencedEntries.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/ClipboardTrees.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/DynamicResourceClipboardSteps.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/Q7ResourceGetters.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"

#include <new>

using ClipboardTrees::FormatOf;

namespace {

constexpr const char* kImportName = "Import Dynamic Image(s)";
constexpr const char* kReferencedPasteName = "Paste Dynamic Image(s)";

using DynamicResourceClipboardSteps::TransportOf;

HRESULT WriteImagesWithIds(const std::vector<const CQ7DynamicResource*>& images, CQ7DataModelItem* root)
{
    return DynamicResourceClipboardSteps::WriteResourcesWithIds(CQ7DynamicResource::kListImages, images, root);
}

HRESULT DefinitionText(const CQ7Panel& panel, const CQ7DynamicImage& image, std::string* text)
{
    return DynamicResourceClipboardSteps::DefinitionText(panel, CQ7DynamicResource::kListImages, image, text);
}

// Adds the image with its image record (marked changed when asked); the
// added image, or null when the id could not be assigned.
CQ7DynamicImage* AddWithRecord(CQ7Panel& panel, std::unique_ptr<CQ7DynamicImage> image, std::int32_t requestedId,
                               VARIANT_BOOL changed)
{
    // Taken before the add, which receives the address of the owning pointer and may leave image
    // empty. The name then serves both the record and the lookup of the added image.
    const std::string name = image->ResourceName();
    if (panel.AddDynamicImage(&image, requestedId) != S_OK) return nullptr;
    // A panel without an image collection gets no record, but the image still counts as added.
    if (CQ7ColImageMap* records = panel.ImageCollection()) records->AddDynamicImageRecord(name, changed);
    CQ7DynamicImage* added = nullptr;
    panel.FindDynamicImage(name, &added);
    return added;
}

}  // namespace

// ---- Copy and paste --------------------------------------------------------

HRESULT CQ7Panel::CopyDynamicImages(const VARIANT& ids, VARIANT_BOOL toClipboard)
{
    if (ids.vt() != (VT_ARRAY | VT_I4) || !ids.parray()) return E_INVALIDARG;
    std::vector<const CQ7DynamicResource*> images;
    const SAFEARRAY& array = *ids.parray();
    for (std::size_t i = 0; i < array.ElementCount(); ++i) {
        CQ7DynamicImage* image = nullptr;
        // Ids that match no image are left out without an error, so the list may be shorter than
        // the array.
        if (GetDynamicImage(array.At(i).lVal(), &image) == S_OK && image) images.push_back(image);
    }
    return DynamicResourceClipboardSteps::PlaceResourceList(
        *this, [&](CQ7DataModelItem* root) { return WriteImagesWithIds(images, root); }, MCF_DynamicImage,
        toClipboard != VARIANT_FALSE);
}

HRESULT CQ7Panel::PasteDynamicImages(VARIANT_BOOL fromClipboard)
{
    // The shared paste steps call back into AddDynamicImagesFromData, which does the adding and
    // fills the command's undo data.
    return DynamicResourceClipboardSteps::PasteResourceList(
        *this, CT_DynamicImage, MCF_DynamicImage, fromClipboard,
        [this](CQ7DataModelItem* tree, VARIANT_BOOL userPaste) { return AddDynamicImagesFromData(tree, userPaste); });
}

HRESULT CQ7Panel::AddDynamicImagesFromData(CQ7DataModelItem* tree, VARIANT_BOOL userPaste)
{
    CQ7DataModelItem* list = DynamicResourceFiles::ResourceList(tree);
    // A list of another resource type is refused before anything is added.
    if (!list || DynamicResourceFiles::ListType(list) != CQ7DynamicResource::kListImages) return E_FAIL;
    std::vector<std::unique_ptr<CQ7DataModelItem>> pieces = DynamicResourceFiles::SplitResources(list);
    CQ8Command* command = GetCommand();
    const std::int32_t count = static_cast<std::int32_t>(pieces.size());
    // An empty list fails. Otherwise the paste starts as S_OK, and one failed piece turns the
    // result to E_FAIL while the remaining pieces are still tried.
    HRESULT result = count > 0 ? S_OK : E_FAIL;
    try {
        for (std::int32_t i = 0; i < count; ++i) {
            // Read before the image has a panel: the names it passes through
            // move no image record.
            auto image = std::make_unique<CQ7DynamicImage>();
            image->ReadData(pieces[static_cast<std::size_t>(i)].get());
            // An unnamed image fails the paste; its replay (the redo) skips
            // it again quietly and adds what the paste added.
            if (image->ResourceName().empty()) {
                if (userPaste == VARIANT_TRUE) result = E_FAIL;
                continue;
            }
            CQ7DynamicImage* same = nullptr;
            std::int32_t requested = 0;
            // An image keeps its id only when its name is new to the panel and the id is at least
            // 1 and free. An image with id 7 asks for 7 if nothing holds it; if 7 is held, or the
            // name is taken, requested stays 0.
            if (FindDynamicImage(image->ResourceName(), &same) != S_OK) {
                CQ7DynamicImage* holder = nullptr;
                if (image->ID() >= 1 && GetDynamicImage(image->ID(), &holder) != S_OK) requested = image->ID();
            } else {
                // Renamed while the image is still outside the panel, so the record made by
                // AddWithRecord is filed under the copy name from the start.
                std::string name = image->ResourceName();
                MakeCopyNameDynamicImage(&name);
                image->SetNameText(name);
            }
            CQ7DynamicImage* added = AddWithRecord(*this, std::move(image), requested, VARIANT_TRUE);
            if (!added) {
                result = E_FAIL;
                continue;
            }
            // At the image's place in the tree.
            DynamicResourceClipboardSteps::StoreResourceId(command, i, count, added->ID());
            // The id is stored for a replay too, but only a user's paste with a running command
            // gets a remove step for each added image.
            if (userPaste != VARIANT_TRUE || !command) continue;
            DynamicResourceClipboardSteps::AddRemoveStep(*this, CT_DynamicImage, command, added->ID());
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return result;
}

HRESULT CQ7Panel::MoveDynamicImageRecord(const std::string& oldName, const std::string& newName)
{
    return m_dynamicImages.MoveDynamicImageRecord(oldName, newName);
}

// ---- Definition files ------------------------------------------------------

HRESULT CQ7Panel::WriteDynamicImageFile(const std::string& markedName, const std::string& folder)
{
    // The first character is the mark and is cut off before the lookup, so a usable name has at
    // least two characters. The mark itself is not compared here; CopyReferencedDynamicImages does
    // that before it calls.
    if (markedName.size() < 2) return S_FALSE;
    CQ7DynamicImage* image = nullptr;
    if (FindDynamicImage(markedName.substr(1), &image) != S_OK || !image) return S_FALSE;
    std::string fileName;
    std::string path;
    // The image's name becomes a file name: only a plain one, inside the
    // folder, is ever written.
    if (!DynamicResourceFiles::DefinitionFileName(image->ResourceName(), &fileName) ||
        MakeConfinedPath(folder, fileName, &path) != S_OK)
        return E_ACCESSDENIED;
    std::unique_ptr<CQ7DataModelItem> root(new (std::nothrow) CQ7DataModelItem(0));
    if (!root) return E_OUTOFMEMORY;
    const HRESULT hr = image->WriteData(root.get(), kGetterModeChanged);
    if (FAILED(hr)) return hr;
    return DynamicResourceFiles::WriteDefinitionFile(TransportOf(*this), path, root.get());
}

namespace {

// A new image of the panel read from a definition file; E_FAIL for a file
// that holds no named image of a list of images.
HRESULT ReadImageFile(const CQ7Panel& panel, const std::string& path, std::unique_ptr<CQ7DynamicImage>* out)
{
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = DynamicResourceFiles::ReadDefinitionFile(TransportOf(panel), path, &tree);
    if (hr != S_OK) return hr;
    CQ7DataModelItem* list = DynamicResourceFiles::ResourceList(tree.get());
    if (DynamicResourceFiles::ListType(list) != CQ7DynamicResource::kListImages) return E_FAIL;
    std::vector<std::unique_ptr<CQ7DataModelItem>> pieces = DynamicResourceFiles::SplitResources(list);
    if (pieces.empty()) return E_FAIL;
    // Only the first image of the file is read; further pieces are ignored.
    auto image = std::make_unique<CQ7DynamicImage>();
    image->ReadData(pieces.front().get());
    if (image->ResourceName().empty()) return E_FAIL;
    // The id in the file may already be used in this panel, so it is dropped. Both callers then
    // add the image with a requested id of 0.
    image->SetID(0);
    *out = std::move(image);
    return S_OK;
}

// The marked name (0x04 and the name) of a dynamic-image entry of an
// internal block: the entry itself, or what follows a whole three-field key
// (see ParseResourceKey), with its copy id and kind (0 and 0 without a key).
// False for file entries and for keys that are cut short or not made of
// digits.
bool MarkedEntryName(const std::string& entry, std::string* marked, std::int32_t* copyId, std::int32_t* kind)
{
    *copyId = 0;
    *kind = 0;
    std::string rest = entry;
    if (!entry.empty() && entry[0] == '<' && !ParseResourceKey(entry, 3, copyId, kind, &rest)) return false;
    // What remains must be the mark and at least one character of a name; anything else is no
    // dynamic-image entry, and marked is left as it was.
    if (rest.size() < 2 || rest[0] != CQ7ColImageMap::kDynamicImageMark) return false;
    *marked = rest;
    return true;
}

}  // namespace

HRESULT CQ7Panel::PasteReferencedDynamicImage(const std::string& name, std::string* finalName,
                                              std::vector<std::int32_t>* ids, std::vector<std::string>* texts)
{
    if (!finalName) return E_INVALIDARG;
    // Cleared first, so a failed paste leaves no old name behind for the caller.
    finalName->clear();
    std::string fileName;
    std::string path;
    // The order matters: the document manager is tested before it is used, and the name must pass
    // as a definition file name before a path is made from it. A failure of any of the three gives
    // E_ACCESSDENIED.
    if (!m_docManager || !DynamicResourceFiles::DefinitionFileName(name, &fileName) ||
        m_docManager->MakeClipboardFilePath(fileName, VARIANT_TRUE, &path) != S_OK)
        return E_ACCESSDENIED;
    std::unique_ptr<CQ7DynamicImage> image;
    HRESULT hr = ReadImageFile(*this, path, &image);
    if (hr != S_OK) return hr;
    CQ7DynamicImage* existing = nullptr;
    const bool taken = FindDynamicImage(image->ResourceName(), &existing) == S_OK && existing;
    // The existing image is reused only if it equals the one in the file and IsImageInProject
    // confirms its marked name. It adds nothing to ids or texts, because an image that was not
    // added must not be taken away by an undo.
    if (taken && *existing == *image && IsImageInProject(std::string(1, CQ7ColImageMap::kDynamicImageMark) +
                                                         existing->ResourceName()) == VARIANT_TRUE) {
        *finalName = existing->ResourceName();
        return S_OK;
    }
    std::string newName = image->ResourceName();
    // Runs whether or not the name is taken, unlike in the import, where only a taken name is
    // passed through it.
    MakeCopyNameDynamicImage(&newName);
    image->SetNameText(newName);
    CQ7DynamicImage* added = AddWithRecord(*this, std::move(image), 0, VARIANT_TRUE);
    if (!added) return E_FAIL;
    *finalName = added->ResourceName();
    if (ids) ids->push_back(added->ID());
    if (texts) {
        std::string text;
        if (DefinitionText(*this, *added, &text) == S_OK) texts->push_back(std::move(text));
    }
    return S_OK;
}

HRESULT CQ7Panel::CopyReferencedDynamicImages(const std::vector<std::string>& markedNames,
                                              std::vector<std::string>* entries)
{
    if (!entries || !m_docManager) return E_FAIL;
    for (const std::string& marked : markedNames) {
        if (marked.size() < 2 || marked[0] != CQ7ColImageMap::kDynamicImageMark) continue;
        std::string fileName;
        std::string path;
        if (!DynamicResourceFiles::DefinitionFileName(marked.substr(1), &fileName) ||
            m_docManager->MakeClipboardFilePath(fileName, VARIANT_TRUE, &path) != S_OK)
            continue;
        // WriteDynamicImageFile builds the file name again from the image's own name, so it is
        // given only the folder: everything before the last slash of the path.
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) continue;
        // An entry is listed only once its definition file has been written, so the list names no
        // image whose file failed. The method returns S_OK even if nothing was listed.
        if (WriteDynamicImageFile(marked, path.substr(0, slash)) == S_OK) entries->push_back(marked);
    }
    return S_OK;
}

HRESULT CQ7Panel::PasteReferencedDynamicImages(CPastedResources* pasted)
{
    if (!m_docManager) return S_FALSE;
    // The list is read even when this open does not succeed, and the close below runs only for an
    // open made here. The entries are copied out, so the clipboard is already closed while images
    // are added.
    const bool opened = OpenClipboard() == S_OK;
    std::string head;
    std::vector<std::string> entries;
    const HRESULT listed = GetClipboardStringList(FormatOf(MCF_ImageInternal), &head, &entries);
    if (opened) CloseClipboard();
    if (listed != S_OK) return S_FALSE;
    // Maps the lower-case form of each entry to the marked name it received. If three buttons use
    // one image, the first entry adds or finds it and the other two take the name from here, yet
    // each entry is reported to pasted with its own copy id and kind.
    std::map<std::string, std::string> handled;
    std::vector<std::int32_t> ids;
    std::vector<std::string> texts;
    HRESULT result = S_FALSE;
    for (const std::string& listed : entries) {
        std::string entry;
        std::int32_t copyId = 0;
        std::int32_t kind = 0;
        if (!MarkedEntryName(listed, &entry, &copyId, &kind)) continue;
        const std::string key = LowerResourceKey(entry);
        if (const auto met = handled.find(key); met != handled.end()) {
            if (pasted) pasted->Add(copyId, kind, entry, met->second);
            continue;
        }
        std::string finalName;
        const HRESULT hr = PasteReferencedDynamicImage(entry.substr(1), &finalName, &ids, &texts);
        // A failed entry is not put into handled, so the same name is tried again if it is listed
        // again.
        if (hr != S_OK) {
            result = hr;
            continue;
        }
        // Only S_FALSE is raised to S_OK, so a failure outlasts later successes: S_OK, E_FAIL,
        // S_OK ends as E_FAIL. S_FALSE remains when no entry names a dynamic image.
        if (result == S_FALSE) result = S_OK;
        handled[key] = CQ7ColImageMap::kDynamicImageMark + finalName;
        if (pasted) pasted->Add(copyId, kind, entry, handled[key]);
    }
    CQ8Command* command = GetCommand();
    // One record covers all images added by this paste. Reused images are not in ids, so a paste
    // that only reused some leaves no record.
    if (!ids.empty() && command && command->IsUndoable()) {
        try {
            DynamicResourceClipboardSteps::AttachRecord(
                command, DynamicResourceClipboardSteps::MakeAddRecord(*this, CT_DynamicImage, ids, texts,
                                                                      kReferencedPasteName, kReferencedPasteName));
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }
    return result;
}

// ---- Import ----------------------------------------------------------------

HRESULT CQ7Panel::ImportDynamicImages()
{
    CQ8Command* command = GetCommand();
    const VARIANT* held = command ? command->ValueList() : nullptr;
    // The file paths come from the running command's value list; without a command, or with
    // anything but an array of strings, there is nothing to import.
    if (!held || held->vt() != (VT_ARRAY | VT_BSTR) || !held->parray()) return S_FALSE;
    // Elements are overwritten during the loop and the list goes back to the command at the end.
    // With two paths of which the second cannot be read, the first becomes a marked image name,
    // the second stays a path, and the result is the second file's error.
    VARIANT names = *held;
    SAFEARRAY& array = *names.parray();
    const bool undoable = command->IsUndoable();
    HRESULT result = S_OK;
    std::vector<std::int32_t> ids;
    std::vector<std::string> texts;
    try {
        for (std::size_t i = 0; i < array.ElementCount(); ++i) {
            VARIANT& element = array.At(i);
            if (element.vt() != VT_BSTR) continue;
            std::unique_ptr<CQ7DynamicImage> image;
            const HRESULT hr = ReadImageFile(*this, element.bstrVal(), &image);
            if (hr != S_OK) {
                result = hr;
                continue;
            }
            CQ7DynamicImage* existing = nullptr;
            if (FindDynamicImage(image->ResourceName(), &existing) == S_OK && existing) {
                // An equal image is not added again: the element simply names the existing one,
                // and no id is noted for undo. Unlike the pasted reference, this does not ask
                // IsImageInProject.
                if (*existing == *image) {
                    element = VARIANT::Bstr(CQ7ColImageMap::kDynamicImageMark + existing->ResourceName());
                    continue;
                }
                std::string name = image->ResourceName();
                MakeCopyNameDynamicImage(&name);
                image->SetNameText(name);
            }
            // VARIANT_FALSE leaves the image record unmarked as changed, while both pastes mark
            // theirs.
            CQ7DynamicImage* added = AddWithRecord(*this, std::move(image), 0, VARIANT_FALSE);
            if (!added) {
                result = E_FAIL;
                continue;
            }
            // Takes the name from the added image, not from the file, since a taken name has been
            // replaced by a copy name.
            element = VARIANT::Bstr(CQ7ColImageMap::kDynamicImageMark + added->ResourceName());
            // The definition text serves only the undo record, so it is not produced for a command
            // that cannot be undone.
            if (!undoable) continue;
            std::string text;
            // Id and text are stored together or not at all, which keeps both lists the same
            // length and in the same order for MakeAddRecord.
            if (DefinitionText(*this, *added, &text) == S_OK) {
                ids.push_back(added->ID());
                texts.push_back(std::move(text));
            }
        }
        // The names are handed back even when some files failed, so the command shows what each
        // path became.
        command->SetValueList(names);
        if (undoable && !ids.empty()) command->SetMemento(DynamicResourceClipboardSteps::MakeAddRecord(*this, CT_DynamicImage, ids, texts, kImportName, kImportName));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return result;
}
