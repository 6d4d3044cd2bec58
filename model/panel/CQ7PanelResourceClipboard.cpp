// Images and sounds on the clipboard, both ways they travel:
// - The resource manager copies, cuts and pastes image and sound files as
//   such ("Q7Image", "Q7Sound"): copies of the files lie in the clipboard
//   folder and the block lists their paths.
// - Copies of pages, popup pages, buttons and states take the files their
//   states use along in the internal blocks ("Q7ImageInternal",
//   "Q7SoundInternal"); pasting those objects pastes the files first and
//   tells the caller which of them arrived under another name.
//
// Clipboard blocks may come from another program and may name any file of
// the user: a path is taken only when it lies directly in this program's own
// clipboard folder, an entry only when it is a plain file name, an image only
// when it decodes, and unterminated or oversized entries are skipped by the
// block reader. Nothing outside the clipboard folders is ever read.
#include "model/panel/CQ7Panel.h"

#include "model/clipboard/Clipboard.h"
#include "model/clipboard/IClipboard.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/resources/PastedResources.h"
#include "model/clipboard/ReferencedEntries.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/command/CommandTypes.h"
#include "model/command/QXMemento.h"
#include "model/command/Q8Command.h"
#include "model/core/TextCompare.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/PanelResourceClipboardCommands.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "platform/Trace.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/imaging/ClipboardPicture.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <new>
#include <sys/stat.h>

namespace {

constexpr HRESULT kNoClipboardData = MakeHResult(0xF000085Du);
constexpr HRESULT kInsufficientClipboardData = MakeHResult(0xF000085Eu);
// The clearing kinds of the clipboard folders' files.
constexpr std::int32_t kImageFiles = 8;
constexpr std::int32_t kSoundFiles = 9;
// Listed names are at least this long ("a.wav" would do; "x.p" would not).
constexpr std::size_t kMinListedName = 4;

// What differs between the image and the sound clipboard.
struct ResourceKind {
    bool image;
    std::int32_t listFormat;
    std::int32_t internalFormat;
    std::int32_t clearKind;
    PasteControl retain;
    PasteControl overwrite;
    std::int32_t commandType;
    const char* pasteText;
    const char* cutText;
};

const ResourceKind kImages {true,           MCF_Image,        MCF_ImageInternal, kImageFiles, RetainImageReferences,
                            OverwriteImageNames, CT_Image,    "Paste Image(s)",  "Cut Image(s)"};
const ResourceKind kSounds {false,     MCF_Sound,       MCF_SoundInternal, kSoundFiles, RetainSoundReferences,
                            OverwriteSounds, CT_Sound, "Paste Sound(s)",   "Cut Sound(s)"};

std::uint32_t FormatOf(std::int32_t kind) { return static_cast<std::uint32_t>(GetModelClipboardFormat(kind)); }

bool IsRegularFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int32_t FileSizeOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_size > INT_MAX ? INT_MAX : static_cast<std::int32_t>(st.st_size);
}

bool InProject(const CQ7Panel& panel, const ResourceKind& kind, const std::string& name)
{
    return (kind.image ? panel.IsImageInProject(name) : panel.IsSoundInProject(name)) == VARIANT_TRUE;
}

// An image is taken only when it decodes.
bool Decodes(const std::string& path)
{
    CImageBitmap bitmap;
    return SUCCEEDED(CImagingLibrary::LoadFile(path, bitmap));
}

std::string RealFolder(const std::string& folder)
{
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) return {};
    std::string out(real);
    std::free(real);
    return out;
}

// The file a "Q7Image" or "Q7Sound" entry names, when it lies directly in
// our clipboard folder: a full path there, or a plain name.
bool ClipboardListSource(const CQ7Panel& panel, const std::string& entry, std::string* source)
{
    IQ7PanelDocHost* host = panel.DocManager();
    if (!host || entry.empty()) return false;
    const std::size_t cut = entry.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? entry : entry.substr(cut + 1);
    if (!IsPlainName(name)) return false;
    std::string path;
    if (host->MakeClipboardFilePath(name, VARIANT_FALSE, &path) != S_OK) return false;
    if (cut != std::string::npos) {
        std::string folder = entry.substr(0, cut);
        for (char& c : folder)
            if (c == '\\') c = '/';
        const std::string ours = RealFolder(path.substr(0, path.find_last_of('/')));
        if (ours.empty() || RealFolder(folder) != ours) return false;
    }
    if (!IsRegularFile(path)) return false;
    *source = path;
    return true;
}

constexpr std::size_t kSoundTagLength = 12;

bool IsDigits(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size()) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// The file name of an entry of an internal block, with the copy id and the
// kind of its key: a plain file name (copy id 0: written before keys), or
// the keyed form (a folder, a backslash, the key; images may also carry the
// key alone). The folder is never used: the file is looked for in our own
// clipboard folder. A key must be whole and be followed by a name; anything
// else, and the 0x04 entries of dynamic images, is skipped.
bool InternalEntryName(const std::string& entry, bool image, std::string* name, std::int32_t* copyId,
                       std::int32_t* kind)
{
    *copyId = 0;
    *kind = 0;
    std::string rest = entry;
    const std::size_t cut = rest.find_last_of("/\\");
    const bool foldered = cut != std::string::npos;
    if (foldered) rest.erase(0, cut + 1);
    std::string named;
    if (!rest.empty() && rest[0] == '<' && (image || foldered)
        && ParseResourceKey(rest, image ? 3 : 2, copyId, image ? kind : nullptr, &named)) {
        rest = named;
    } else if (foldered && !image && rest.size() > kSoundTagLength && IsDigits(rest, 1, 4)) {
        // The older sound form: 12 characters, the 2nd to 5th the number.
        *copyId = std::atoi(rest.substr(1, 4).c_str());
        rest.erase(0, kSoundTagLength);
    } else if (foldered || (!rest.empty() && rest[0] == '<' && image)) {
        return false;
    }
    if (!IsPlainName(rest)) return false;
    *name = rest;
    return true;
}

// Enters a file just stored in the resource folder: an existing record is
// revived and told the new file, else a new record is made. True when the
// record is new.
bool RecordStoredFile(CQ7Panel& panel, const ResourceKind& kind, const std::string& name, const std::string& path)
{
    panel.RemoveRemovedResource(name);
    if (kind.image) {
        CQ7ColImageMap* images = panel.ImageCollection();
        CImageFileInfo info;
        CImagingLibrary::GetFileInfo(path, info);
        const std::int32_t size = FileSizeOf(path);
        if (images->FindImage(name)) {
            images->ReviveImage(name);
            images->UpdateImageInfo(name, info.width, info.height, size, info.bitsPerPixel, VARIANT_TRUE);
            return false;
        }
        CQ7Image image(name, info.width, info.height, size, info.bitsPerPixel, &panel);
        image.SetChanged(VARIANT_TRUE);
        images->InsertImage(image);
        return true;
    }
    CQ7ColSoundMap* sounds = panel.SoundCollection();
    if (sounds->FindSound(name)) {
        sounds->ReviveSound(name);
        sounds->UpdateSoundInfo(name, FileSizeOf(path), VARIANT_TRUE);
        return false;
    }
    CQ7Sound sound(name, FileSizeOf(path), &panel);
    sound.SetChanged(VARIANT_TRUE);
    sounds->InsertSound(sound);
    return true;
}

// Copies the clipboard file into the resource folder and records it.
bool StoreFile(CQ7Panel& panel, const ResourceKind& kind, const std::string& source, const std::string& target,
               bool* isNew)
{
    if (CopyResourceFile(source, target, false) != S_OK) return false;
    ::chmod(target.c_str(), 0600);
    const bool made = RecordStoredFile(panel, kind, ResourceFileNameOf(target), target);
    if (isNew) *isNew = made;
    return true;
}

// The name a file gets when it joins the project under a name it does not
// have yet: shortened to the panel type's file-name limit.
void ShortenToLimit(const CQ7Panel& panel, std::string* target)
{
    std::int32_t limit = 0;
    if (panel.GetFilenameLimit(&limit) != S_OK || limit <= 0) return;
    std::string base, extension;
    SplitResourceFileName(ResourceFileNameOf(*target), &base, &extension);
    const std::string folder = target->substr(0, target->find_last_of('/'));
    if (ShortenFileName(folder, extension, &base, limit) == S_OK) *target = folder + "/" + base + extension;
}

// The command that runs after the running one, within the same execution
// (the root's sub-commands run in order after it); run at once when the
// panel runs no command.
void RunAfterCurrent(CQ7Panel& panel, std::unique_ptr<CQ8Command> command)
{
    if (CQ8Command* running = panel.GetCommand()) {
        running->RootCommand()->AddSubCommand(std::move(command));
        return;
    }
    // Undoable, so that the clipboard's file is copied, not moved.
    panel.SetCommand(command.get());
    if (command->Type() == CT_Image)
        panel.ReplaceImages();
    else
        panel.ReplaceSounds();
    panel.SetCommand(nullptr);
}

// The internal paste of one kind: see CQ7Panel::PasteImages.
HRESULT PasteReferencedFiles(CQ7Panel& panel, const ResourceKind& kind, VARIANT_BOOL scale,
                             CPastedResources* pasted)
{
    IQ7PanelDocHost* host = panel.DocManager();
    const bool haveCollection = kind.image ? panel.ImageCollection() != nullptr : panel.SoundCollection() != nullptr;
    if (!host || !haveCollection || panel.ResourceFolder().empty()) return S_FALSE;
    if (host->GetPasteControl(kind.retain) != VARIANT_TRUE) return S_FALSE;
    // A panel type without sounds takes none.
    if (!kind.image && panel.GetNoSoundFlag() == VARIANT_TRUE) return S_FALSE;

    const bool opened = OpenClipboard() == S_OK;
    std::string head;
    std::vector<std::string> entries;
    const HRESULT hr = opened ? GetClipboardStringList(FormatOf(kind.internalFormat), &head, &entries) : E_FAIL;
    if (opened) CloseClipboard();
    if (hr != S_OK || entries.empty()) return S_FALSE;

    const bool sameProject = !head.empty() && TextCompare::EqualsNoCase(head, panel.UniqueIDText());
    const bool overwrite = host->GetPasteControl(kind.overwrite) == VARIANT_TRUE;
    CQ8Command* current = panel.GetCommand();
    std::map<std::string, std::string> done;  // lower-case entry -> final name
    for (const std::string& listed : entries) {
        std::string entry;
        std::int32_t copyId = 0;
        std::int32_t useKind = 0;
        if (!InternalEntryName(listed, kind.image, &entry, &copyId, &useKind)) continue;
        const std::string key = LowerResourceKey(entry);
        // A name met before in this paste has its final name already.
        if (const auto met = done.find(key); met != done.end()) {
            if (pasted) pasted->Add(copyId, useKind, entry, met->second);
            continue;
        }
        std::string source;
        std::string target;
        if (host->MakeClipboardFilePath(entry, VARIANT_TRUE, &source) != S_OK || !IsRegularFile(source)) continue;
        if (kind.image && !Decodes(source)) continue;
        if (MakeConfinedPath(panel.ResourceFolder(), entry, &target) != S_OK) continue;

        std::string finalName = entry;
        bool storesFile = true;
        if (InProject(panel, kind, entry)) {
            if (IsSameFile(source, target) == VARIANT_TRUE) {
                // The project has this very file: it is taken as it is.
                storesFile = false;
            } else if (overwrite || sameProject) {
                // The project's file gets the pasted content under its name.
                if (!kind.image) host->NotifySoundChange(source);
                std::unique_ptr<CQ8Command> replace(new (std::nothrow) CQ8Command());
                if (!replace) continue;
                replace->SetAction(CA_Replace);
                replace->SetType(kind.commandType);
                replace->SetPanelID(panel.GetPanelID());
                replace->SetValueList(VARIANT::Bstr(source));
                replace->SetSecondValueList(VARIANT::Bstr(entry));
                RunAfterCurrent(panel, std::move(replace));
                // The replacement runs after the paste: a scaled paste
                // scales the pasted picture, not the one it replaces.
                if (kind.image && scale == VARIANT_TRUE && current) {
                    std::unique_ptr<CQ7CmdFixup> fixup(new (std::nothrow)
                                                           COrigDynSetupImageFixup(&panel, entry, source));
                    if (fixup) current->Fixups().Add(std::move(fixup));
                }
                storesFile = false;
            }
        } else {
            ShortenToLimit(panel, &target);
        }
        // Another file of a taken name, or of a name a file already lies
        // under, comes in as a copy: nothing is overwritten.
        if (storesFile) {
            if (MakeUniqueFileName(target) != S_OK) continue;
            if (!StoreFile(panel, kind, source, target, nullptr)) continue;
            finalName = ResourceFileNameOf(target);
        }
        // The paste's undo takes a file it stored away again.
        if (storesFile) panel.NotePastedFile(kind.commandType, finalName);
        // A scaled paste may later find the original unused (every state
        // took a rescaled copy); only files this paste brought in are noted,
        // never one the project had.
        if (storesFile && kind.image && scale == VARIANT_TRUE && current) {
            std::unique_ptr<CQ7CmdFixup> fixup(new (std::nothrow) COrigDynSetupImageFixup(&panel, entry, target));
            if (fixup) current->Fixups().Add(std::move(fixup));
        }
        done[key] = finalName;
        if (pasted) pasted->Add(copyId, useKind, entry, finalName);
    }
    return S_OK;
}

// ---- The resource manager's copy, cut and paste ----

// copied (may be null): the names whose files reached the clipboard folder.
HRESULT CopyFiles(CQ7Panel& panel, const ResourceKind& kind, const VARIANT* names,
                  std::vector<std::string>* copied = nullptr)
{
    IQ7PanelDocHost* host = panel.DocManager();
    if (!GetClipboard() || !host) return E_FAIL;
    std::vector<std::string> list;
    const VARIANT* given = names;
    if (!given && panel.GetCommand()) given = panel.GetCommand()->ValueList();
    if (!given || !GetBstrArray(given, &list)) return E_FAIL;

    if (kind.image && OpenClipboard() == S_OK) {
        EmptyClipboard();
        CloseClipboard();
    }
    host->ClearClipboardFiles(kind.clearKind, VARIANT_FALSE);
    std::vector<std::string> copies;
    for (const std::string& name : list) {
        std::string source;
        std::string target;
        if (!IsPlainName(name) || name.size() < kMinListedName) continue;
        if (MakeConfinedPath(panel.ResourceFolder(), name, &source) != S_OK || !IsRegularFile(source)) continue;
        if (host->MakeClipboardFilePath(name, VARIANT_FALSE, &target) != S_OK) continue;
        if (CopyResourceFile(source, target, false) != S_OK) continue;
        copies.push_back(target);
        if (copied) copied->push_back(name);
    }
    if (copies.empty()) return E_FAIL;
    // The image block starts with the copying panel's id; the sound block
    // is the bare list.
    const std::string head = kind.image ? panel.UniqueIDText() : copies.front();
    if (!kind.image) copies.erase(copies.begin());
    // Other programs get the first copy that decodes as a picture.
    std::string picture;
    if (kind.image)
        for (const std::string& name : list) {
            std::string source;
            CImageBitmap bitmap;
            if (!IsPlainName(name) || MakeConfinedPath(panel.ResourceFolder(), name, &source) != S_OK) continue;
            if (SUCCEEDED(CImagingLibrary::LoadFile(source, bitmap))
                && ClipboardPicture::MakeBlock(bitmap, &picture) == S_OK)
                break;
            picture.clear();
        }
    if (OpenClipboard() != S_OK) return E_FAIL;
    if (!kind.image) EmptyClipboard();
    if (!picture.empty()) SetClipboardData(CF_DIB, picture);
    const HRESULT set = SetClipboardStringList(FormatOf(kind.listFormat), head, copies);
    CloseClipboard();
    return set == S_OK ? S_OK : E_FAIL;
}

HRESULT CutFiles(CQ7Panel& panel, const ResourceKind& kind)
{
    CQ8Command* command = panel.GetCommand();
    if (!command) return E_FAIL;
    std::vector<std::string> copied;
    HRESULT hr = CopyFiles(panel, kind, command->ValueList(), &copied);
    if (hr != S_OK) return hr;
    // Only what reached the clipboard goes: a file that could not be copied
    // stays in the project.
    command->SetValueList(MakeBstrArray(copied));
    hr = kind.image ? panel.DeleteImages() : panel.DeleteSounds();
    if (hr == S_OK && command->IsUndoable() && command->Memento()) {
        if (CQ8Command* undo = command->Memento()->UndoCommand()) undo->SetName(kind.cutText);
        if (CQ8Command* redo = command->Memento()->RedoCommand()) redo->SetName(kind.cutText);
    }
    return hr;
}

// The undo record of a paste: undo deletes the pasted names, redo imports
// them back from where the undo put them.
void AttachPasteUndoRecord(CQ7Panel& panel, const ResourceKind& kind, CQ8Command* command,
                           const std::vector<std::string>& pasted)
{
    try {
        const bool noRedo = panel.GetNoRedoFlag() == VARIANT_TRUE;
        std::unique_ptr<CQ8Command> undo = CopyCommandForUndo(*command, kind.pasteText);
        undo->SetAction(CA_Destroy);
        undo->SetValueList(MakeBstrArray(pasted));
        undo->SetName(kind.pasteText);
        std::unique_ptr<CQ8Command> redo;
        if (!noRedo) {
            redo = CopyCommandForUndo(*command, kind.pasteText);
            redo->SetAction(CA_Create);
            redo->SetValueList(MakeBstrArray(pasted));
            redo->SetSecondValueList(MakeBstrArray(pasted));
            redo->SetName(kind.pasteText);
        }
        AttachUndoRecord(command, std::move(undo), std::move(redo), !noRedo);
    } catch (const std::bad_alloc&) {
    }
}

HRESULT PasteFiles(CQ7Panel& panel, const ResourceKind& kind)
{
    CQ8Command* command = panel.GetCommand();
    IQ7PanelDocHost* host = panel.DocManager();
    if (!GetClipboard() || !host || !command || panel.ResourceFolder().empty()) return E_FAIL;
    if (OpenClipboard() != S_OK) return E_FAIL;
    std::string head;
    std::vector<std::string> entries;
    const bool present = IsClipboardFormatAvailable(FormatOf(kind.listFormat));
    const HRESULT read = present ? GetClipboardStringList(FormatOf(kind.listFormat), &head, &entries) : S_FALSE;
    std::string picture;
    if (kind.image && GetClipboardData(CF_DIB, &picture) != S_OK) picture.clear();
    CloseClipboard();
    if (!present && picture.empty()) return kNoClipboardData;
    if (present && read != S_OK && picture.empty()) return E_FAIL;
    // The sound block has no head: its first text is a path too.
    if (!kind.image && !head.empty()) entries.insert(entries.begin(), head);

    HRESULT result = E_FAIL;
    std::vector<std::string> names;
    std::vector<std::string> pasted;
    for (const std::string& entry : entries) {
        std::string source;
        if (!ClipboardListSource(panel, entry, &source)) continue;
        if (kind.image && !Decodes(source)) continue;
        const std::string name = ResourceFileNameOf(source);
        CQ7DynamicImage* dynamic = nullptr;
        if (kind.image && panel.FindDynamicImage(name, &dynamic) == S_OK && dynamic)
            result = kInsufficientClipboardData;
        std::string target;
        if (MakeConfinedPath(panel.ResourceFolder(), name, &target) != S_OK) continue;
        if (!InProject(panel, kind, name)) ShortenToLimit(panel, &target);
        // A taken name, or a file already lying under the name, gives a copy.
        if (MakeUniqueFileName(target) != S_OK) continue;
        bool isNew = false;
        if (!StoreFile(panel, kind, source, target, &isNew)) continue;
        if (result != kInsufficientClipboardData) result = S_OK;
        const std::string finalName = ResourceFileNameOf(target);
        if (isNew || command->IsUndoable()) pasted.push_back(finalName);
        names.push_back(finalName);
    }
    // Without files, a picture from another program becomes a new JPEG image.
    if (FAILED(result) && result != kInsufficientClipboardData && !picture.empty()) {
        CImageBitmap bitmap;
        std::string target;
        if (ClipboardPicture::ReadBlock(picture, &bitmap) == S_OK
            && MakeConfinedPath(panel.ResourceFolder(), "NewImage.jpg", &target) == S_OK
            && MakeUniqueFileName(target) == S_OK) {
            if (SUCCEEDED(CImagingLibrary::SaveFile(bitmap, target, EImageFileFormat::Jpeg,
                                                     CQ7ColImageMap::kQualityFactor))) {
                ::chmod(target.c_str(), 0600);
                const std::string finalName = ResourceFileNameOf(target);
                if (RecordStoredFile(panel, kind, finalName, target) || command->IsUndoable())
                    pasted.push_back(finalName);
                names.push_back(finalName);
                result = S_OK;
            } else {
                TraceMessage("ERROR: Unable to save image ->%s<-\n", target.c_str());
            }
        }
    }
    command->SetValueList(MakeBstrArray(names));
    if (command->IsUndoable() && !pasted.empty()) AttachPasteUndoRecord(panel, kind, command, pasted);
    if (names.empty() && entries.empty() && picture.empty()) return kNoClipboardData;
    return result;
}

}  // namespace

HRESULT CQ7Panel::PasteImages(VARIANT_BOOL scale, CPastedResources* pasted)
{
    if (pasted) pasted->Clear();
    // Dynamic images come first, as definition files beside the copy.
    PasteReferencedDynamicImages(pasted);
    return PasteReferencedFiles(*this, kImages, scale, pasted);
}

HRESULT CQ7Panel::PasteSounds(CPastedResources* pasted)
{
    if (pasted) pasted->Clear();
    return PasteReferencedFiles(*this, kSounds, VARIANT_FALSE, pasted);
}

HRESULT CQ7Panel::CopyImages(const VARIANT* names) { return CopyFiles(*this, kImages, names); }
HRESULT CQ7Panel::CutImages() { return CutFiles(*this, kImages); }
HRESULT CQ7Panel::PasteImages() { return PasteFiles(*this, kImages); }
HRESULT CQ7Panel::CopySounds(const VARIANT* names) { return CopyFiles(*this, kSounds, names); }
HRESULT CQ7Panel::CutSounds() { return CutFiles(*this, kSounds); }
HRESULT CQ7Panel::PasteSounds() { return PasteFiles(*this, kSounds); }

namespace PanelResourceClipboardCommands {

HRESULT Copy(CQ7Panel& panel, CQ8Command* command)
{
    const HRESULT hr = command->Type() == CT_Image ? panel.CopyImages(nullptr) : panel.CopySounds(nullptr);
    command->SetResult(hr);
    return hr;
}

HRESULT Cut(CQ7Panel& panel, CQ8Command* command)
{
    const HRESULT hr = command->Type() == CT_Image ? panel.CutImages() : panel.CutSounds();
    command->SetResult(hr);
    return hr;
}

HRESULT Paste(CQ7Panel& panel, CQ8Command* command)
{
    const HRESULT hr = command->Type() == CT_Image ? panel.PasteImages() : panel.PasteSounds();
    command->SetResult(hr);
    return hr;
}

}  // namespace PanelResourceClipboardCommands
