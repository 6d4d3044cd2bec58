/*
 * Keeps the project's image records in step with the files in the panel's image folder. Records
 * sit in m_records under the lower-cased file name; simple lookups, reference changes and flags
 * are passed on to general record functions. Commands enter through ExecuteImageCommand, which
 * offers them to the rename, import, delete and replace handlers. These handlers deal with the
 * file first and change the record afterwards, so that a failed file operation does not leave a
 * record describing something that never happened. ImportOne stores a file, FitFileInPlace brings
 * it down to kMaxImageSide, and RecordStoredImage notes the outcome.
 */
#include "model/resources/CQ7ColImageMap.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/resources/IQ7ResourceHost.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "model/resources/ResourceResultCodes.h"
#include "platform/Trace.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A stored file is made a normal file: readable and writable by its owner.
void MakeNormalFile(const std::string& path)
{
    ::chmod(path.c_str(), 0600);
}

// Image records hold a 32-bit file size: 3000000000 bytes become 2147483647 instead of wrapping to
// a negative number.
std::int32_t ClampToInt32(std::int64_t value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(value);
}

}  // namespace

CQ7ColImageMap::CQ7ColImageMap(IQ7ResourceHost* panel) : m_panel(panel) {}

CQ7ColImageMap::~CQ7ColImageMap()
{
    ClearAllMapEntries();
}

const CQ7Image* CQ7ColImageMap::FindImage(const std::string& name) const
{
    return FindRecord(name);
}

void CQ7ColImageMap::InsertImage(const CQ7Image& image)
{
    InsertRecord(image);
}

std::vector<CQ7Image> CQ7ColImageMap::GetImageList() const
{
    // The list holds copies, so changing them does not touch the map. Excluded records are left
    // out here but stay in m_records, where ReviveImage can bring them back.
    std::vector<CQ7Image> list;
    for (const auto& [key, image] : m_records)
        if (!image.IsExcluded())
            list.push_back(image);
    return list;
}

VARIANT_BOOL CQ7ColImageMap::IsImageInProject(const std::string& name) const
{
    return IsRecordInProject(name);
}

HRESULT CQ7ColImageMap::AddImageReference(const std::string& name, std::int32_t kind, std::int32_t pageId,
                                          std::int32_t buttonId, std::int32_t stateNumber,
                                          const std::string& pageName, const std::string& buttonName,
                                          std::int32_t count)
{
    return ChangeReferences(name, [&](CQ7Image& image) {
        return image.AddMapEntry(m_panel, kind, pageId, buttonId, stateNumber, pageName, buttonName, count);
    });
}

HRESULT CQ7ColImageMap::RemoveImageReference(const std::string& name, std::int32_t kind, std::int32_t pageId,
                                             std::int32_t buttonId, std::int32_t stateNumber)
{
    return ChangeReferences(name, [&](CQ7Image& image) {
        return image.RemoveMapEntry(kind, pageId, buttonId, stateNumber);
    });
}

HRESULT CQ7ColImageMap::MoveImageReference(const std::string& name, std::int32_t kind, std::int32_t pageId,
                                           std::int32_t buttonId, std::int32_t oldState, std::int32_t newState)
{
    return ChangeReferences(name, [&](CQ7Image& image) {
        return image.MoveMapEntry(kind, pageId, buttonId, oldState, newState, m_panel);
    });
}

HRESULT CQ7ColImageMap::ReviveImage(const std::string& name)
{
    return ReviveRecord(name);
}

HRESULT CQ7ColImageMap::SetImageChanged(const std::string& name, VARIANT_BOOL flag)
{
    return SetRecordChanged(name, flag);
}

HRESULT CQ7ColImageMap::UpdateImageInfo(const std::string& name, std::int32_t width, std::int32_t height,
                                        std::int32_t fileSize, std::int32_t colourDepth, VARIANT_BOOL changed)
{
    if (name.empty())
        return E_INVALIDARG;
    // Keys are lower-cased, so the name is found in any case. The lookup does not ask whether the
    // record is excluded; such a record is updated too.
    const auto it = m_records.find(LowerResourceKey(name));
    if (it == m_records.end())
        return 1;
    it->second.SetWidth(width);
    it->second.SetHeight(height);
    it->second.SetFileSize(fileSize);
    it->second.SetColourDepth(colourDepth);
    it->second.SetChanged(changed);
    return S_OK;
}

HRESULT CQ7ColImageMap::MarkAllImagesChanged()
{
    return MarkAllRecordsChanged();
}

HRESULT CQ7ColImageMap::SetImageExcluded(const std::string& name, VARIANT_BOOL flag, CQ8Command* current)
{
    return SetRecordExcluded(name, flag, current);
}

HRESULT CQ7ColImageMap::RenameImageReferences(const std::string& oldPageName, const std::string& newPageName,
                                              std::int32_t pageId)
{
    RenamePageInReferences(oldPageName, newPageName, pageId);
    // The answer is 1 whether or not a reference was renamed, so it says nothing about a change.
    return 1;
}

HRESULT CQ7ColImageMap::RenameButtonInImageReferences(const std::string& oldButtonName,
                                                      const std::string& newButtonName, std::int32_t pageId,
                                                      std::int32_t buttonId)
{
    RenameButtonInReferences(oldButtonName, newButtonName, pageId, buttonId);
    return 1;
}

HRESULT CQ7ColImageMap::MoveDynamicImageRecord(const std::string& oldName, const std::string& newName)
{
    const std::string oldKey = LowerResourceKey(kDynamicImageMark + oldName);
    const std::string prefixedNew = kDynamicImageMark + newName;
    const auto it = m_records.find(oldKey);
    if (it == m_records.end())
        return 1;
    // The record is copied because erasing ends the iterator's life. Erasing must also come before
    // the insertion: renaming "Logo" to "LOGO" gives the same lower-cased key, and erasing last
    // would remove the moved record. A record already under the new key is overwritten.
    CQ7Image copy = it->second;
    const HRESULT hr = copy.RetargetReferences(prefixedNew);
    copy.SetChanged(VARIANT_TRUE);
    m_records.erase(it);
    m_records[LowerResourceKey(prefixedNew)] = copy;
    return hr;
}

HRESULT CQ7ColImageMap::AddDynamicImageRecord(const std::string& dynamicImageName, VARIANT_BOOL changed)
{
    const std::string name = kDynamicImageMark + dynamicImageName;
    if (IsImageInProject(name))
        return 1;
    // The zeros stand for width, height, file size and colour depth.
    CQ7Image image(name, 0, 0, 0, 0, m_panel);
    image.SetChanged(changed);
    InsertImage(image);
    return S_OK;
}

HRESULT CQ7ColImageMap::ExecuteImageCommand(CQ8Command* command)
{
    // The handlers are told apart by position, so their order must stay rename, import, delete,
    // replace.
    return DispatchCommand(
        command, [this](CQ8Command* c) { return RenameImage(c); }, [this](CQ8Command* c) { return ImportImages(c); },
        [this](CQ8Command* c) { return DeleteImages(c); }, [this](CQ8Command* c) { return ReplaceImages(c); });
}

HRESULT CQ7ColImageMap::RenameImage(CQ8Command* command)
{
    RecordMap::iterator it;
    std::string newName;
    const HRESULT checked = CheckRename(command, &it, &newName);
    if (checked != S_OK)
        return checked;
    // The file is renamed through a copy of the record, so that a failure returns with the map
    // untouched. RenameFile gets the new name by pointer and may change it, which is why
    // CommitRename is given newName afterwards and not the name from the command.
    CQ7Image copy = it->second;
    const HRESULT renamed = copy.RenameFile(&newName, !command->IsUndoable());
    if (renamed != S_OK && renamed != 1)
        return renamed;
    // Taken before CommitRename, which receives the iterator and may end its record; the name is
    // still needed for the removed list.
    const std::string oldName = it->second.FileName();
    CommitRename(command, it, copy, newName, "Image Rename");
    // The member of the old name leaves the project on the next save,
    // unless a resource of that name is back by then (an undo, an import):
    // left there, it would keep its bytes against a later file of that
    // name whose time is not newer than its own.
    if (m_panel)
        m_panel->AddRemovedResource(oldName);
    return S_OK;
}

// Reduces a size so that neither side exceeds kMaxImageSide, taking the width first and then the
// height that results. If the limit were 1000, 2000 x 3000 would lose 1000 in width and 1500 in
// height, giving 1000 x 1500; the second step takes 500 off the height and 333.3 off the width,
// giving 666 x 1000. With guard, a side whose excess is more than the other side plus 4 is cut
// alone: 2000 x 500 becomes 1000 x 500, against 1000 x 250 without guard.
void CQ7ColImageMap::FitSize(std::int32_t width, std::int32_t height, bool guard, std::int32_t* newWidth,
                             std::int32_t* newHeight)
{
    std::int32_t w = width;
    std::int32_t h = height;
    // Both ratios divide by a side, so a size with a side of 0 or less is not scaled at all and
    // merely raised to at least 1 below.
    if (width > 0 && height > 0) {
        const float ratio = static_cast<float>(height) / static_cast<float>(width);
        const float inverse = static_cast<float>(width) / static_cast<float>(height);
        if (w > kMaxImageSide) {
            const std::int32_t excess = w - kMaxImageSide;
            w = kMaxImageSide;
            if (!(guard && excess > h + 4))
                h = static_cast<std::int32_t>(static_cast<float>(h) - static_cast<float>(excess) * ratio);
        }
        if (h > kMaxImageSide) {
            const std::int32_t excess = h - kMaxImageSide;
            h = kMaxImageSide;
            if (!(guard && excess > w + 4))
                w = static_cast<std::int32_t>(static_cast<float>(w) - static_cast<float>(excess) * inverse);
        }
    }
    // A very wide or tall picture must not lose a side altogether.
    *newWidth = w < 1 ? 1 : w;
    *newHeight = h < 1 ? 1 : h;
}

EImageFileFormat CQ7ColImageMap::FormatFromExtension(const std::string& extension)
{
    // The extension is expected with its dot. Names such as "x.tmp" end in Unknown, and
    // ReplaceImages then goes by the content of the old file.
    const std::string lower = LowerResourceKey(extension);
    if (lower == ".png")
        return EImageFileFormat::Png;
    if (lower == ".jpg" || lower == ".jpeg")
        return EImageFileFormat::Jpeg;
    if (lower == ".gif")
        return EImageFileFormat::Gif;
    if (lower == ".bmp")
        return EImageFileFormat::Bmp;
    return EImageFileFormat::Unknown;
}

HRESULT CQ7ColImageMap::SaveBitmap(const CImageBitmap& bitmap, const std::string& path, EImageFileFormat format)
{
    // The library's own failure codes are reduced to E_FAIL, so callers see either that or S_OK.
    const HRESULT hr = CImagingLibrary::SaveFile(bitmap, path, format, kQualityFactor);
    if (FAILED(hr)) {
        TraceMessage("ERROR: Unable to save image ->%s<-\n", path.c_str());
        return E_FAIL;
    }
    return S_OK;
}

// With info naming the file's header already read, the file is not read again
// for it; after a resize info is cleared, so that the new file is read.
HRESULT CQ7ColImageMap::FitFileInPlace(const std::string& path, bool guard, CImageFileInfo* known)
{
    CImageFileInfo read;
    // A width of 0 marks information that has not been read yet. The caller's structure is filled
    // here, which spares RecordStoredImage a second reading when the file already fits.
    if (!known || known->width <= 0) {
        if (FAILED(CImagingLibrary::GetFileInfo(path, read)))
            return E_FAIL;
        if (known)
            *known = read;
    }
    const CImageFileInfo& info = known ? *known : read;
    // A file within the limit is left byte for byte as it is; decoding and saving it again would
    // cost quality for a JPEG.
    if (info.width <= kMaxImageSide && info.height <= kMaxImageSide)
        return S_OK;
    CImageBitmap bitmap;
    if (FAILED(CImagingLibrary::LoadFile(path, bitmap)))
        return RC_ImageUnreadable;
    std::int32_t w = 0, h = 0;
    FitSize(bitmap.Width(), bitmap.Height(), guard, &w, &h);
    if (FAILED(CImagingLibrary::Resize(bitmap, w, h)))
        return E_FAIL;
    // PNG and JPEG are stored as they are; anything else becomes PNG data.
    const EImageFileFormat format = info.format == EImageFileFormat::Jpeg ? EImageFileFormat::Jpeg
                                                                          : EImageFileFormat::Png;
    const HRESULT saved = SaveBitmap(bitmap, path, format);
    if (known)
        known->Clear();
    return saved;
}

HRESULT CQ7ColImageMap::RecordStoredImage(const std::string& name, const std::string& path, const CImageFileInfo* known)
{
    CImageFileInfo info;
    // FitFileInPlace clears the structure after a resize, so a width of 0 leads to a fresh reading
    // and the record gets the size of the file as it is now.
    if (known && known->width > 0)
        info = *known;
    else
        CImagingLibrary::GetFileInfo(path, info);
    const auto it = m_records.find(LowerResourceKey(name));
    if (it != m_records.end()) {
        // A record that was excluded comes back with the references it still has. The iterator is
        // used again after this call, so ReviveImage must leave the entry in its place in the map.
        ReviveImage(name);
        // The file is new: its record tells its own size, not the old one's.
        it->second.SetWidth(info.width);
        it->second.SetHeight(info.height);
        it->second.SetFileSize(ClampToInt32(info.fileSize));
        it->second.SetColourDepth(info.bitsPerPixel);
        return S_OK;
    }
    CQ7Image image(name, info.width, info.height, ClampToInt32(info.fileSize), info.bitsPerPixel, m_panel);
    image.SetChanged(VARIANT_TRUE);
    m_records[LowerResourceKey(name)] = image;
    return S_OK;
}

// Stores one source file in the image folder, either with its bytes unchanged or decoded and saved
// as PNG or JPEG. finalName is set once the target name is settled, so an empty name tells
// ImportImages that the import ended before that point. The index picks the given target name;
// sources beyond the end of targets are treated as files from the disk.
HRESULT CQ7ColImageMap::ImportOne(CQ8Command* command, const std::string& source, const std::vector<std::string>& targets,
                                  std::int32_t index, bool convertToPng, std::string* finalName)
{
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    const bool undoable = command->IsUndoable();
    // A file without a given name is one from the disk: its name becomes the
    // resource name; a given name is one the project already had.
    const bool named = static_cast<std::size_t>(index) < targets.size();
    std::string base, extension;
    SplitResourceFileName(named ? ResourceFileNameOf(source) : ResourceNameOfImportedFile(source), &base, &extension);
    const std::string lowerExtension = LowerResourceKey(extension);
    // The test is on the extension, not the content. A ".jpeg" file is not among these, so
    // "a.jpeg" is decoded and saved as "a.png" or "a.jpg". A ".tmp" source is kept as it is only
    // for a command that is not undoable.
    const bool storeAsIs =
        lowerExtension == ".jpg" || lowerExtension == ".png" || (lowerExtension == ".tmp" && !undoable);

    if (storeAsIs) {
        std::string targetName = base + extension;
        if (named)
            targetName = targets[static_cast<std::size_t>(index)];
        std::string targetBase, targetExtension;
        SplitResourceFileName(targetName, &targetBase, &targetExtension);
        std::int32_t limit = 0;
        // Shortening comes before the search for a unique name, because two long names can become
        // equal once they are cut. The name is then read back from the path, as MakeUniqueFileName
        // may have changed it.
        if (m_panel->GetFilenameLimit(&limit) == S_OK && limit > 0) {
            ShortenFileName(folder, targetExtension, &targetBase, limit);
            targetName = targetBase + targetExtension;
        }
        std::string targetPath;
        if (MakeConfinedPath(folder, targetName, &targetPath) != S_OK)
            return RC_ImageCopyFailed;
        if (MakeUniqueFileName(targetPath) != S_OK)
            return RC_ImageCopyFailed;
        targetName = ResourceFileNameOf(targetPath);
        *finalName = targetName;
        // The copy has the source's bytes, so its header is read once.
        CImageFileInfo info;
        // A command that is not undoable moves its source, which is gone afterwards; an undoable
        // one leaves the source in place and copies it. The copy branch reads the header first, so
        // an unreadable file is refused before anything is written to the folder. After a move,
        // info is still empty and FitFileInPlace fills it.
        if (!undoable) {
            const HRESULT moved = m_panel->MoveFileORV(source, targetPath);
            if (moved != S_OK)
                return moved;
        } else {
            if (FAILED(CImagingLibrary::GetFileInfo(source, info)))
                return E_FAIL;
            if (CopyResourceFileToFreeName(source, targetPath) != S_OK)
                return RC_ImageCopyFailed;
        }
        MakeNormalFile(targetPath);
        const HRESULT fitted = FitFileInPlace(targetPath, false, &info);
        // The name is in use again, so it must leave the list of removed resources before the next
        // save. The record is written even when fitting failed, since the file is in the folder by
        // then; passing null makes its real header be read.
        m_panel->RemoveRemovedResource(targetName);
        RecordStoredImage(targetName, targetPath, fitted == S_OK ? &info : nullptr);
        return fitted;
    }

    CImageBitmap bitmap;
    if (FAILED(CImagingLibrary::LoadFile(source, bitmap)))
        return RC_ImageUnreadable;
    std::int32_t w = 0, h = 0;
    // The converting branch fits with guard, the branch above without it, so a very long and
    // narrow picture can come out in different sizes.
    FitSize(bitmap.Width(), bitmap.Height(), true, &w, &h);
    if ((w != bitmap.Width() || h != bitmap.Height()) && FAILED(CImagingLibrary::Resize(bitmap, w, h)))
        return E_FAIL;
    std::string targetName = base + (convertToPng ? ".png" : ".jpg");
    std::string targetPath;
    if (MakeConfinedPath(folder, targetName, &targetPath) != S_OK)
        return RC_ImageCopyFailed;
    // A name held by a project image leads to a new unique name. A file that lies in the folder
    // without a project image is not overwritten; the import fails and finalName stays empty.
    if (IsImageInProject(targetName)) {
        if (MakeUniqueFileName(targetPath) != S_OK)
            return RC_ImageCopyFailed;
        targetName = ResourceFileNameOf(targetPath);
    } else if (ResourcePathExists(targetPath)) {
        m_panel->RemoveRemovedResource(targetName);
        return RC_ImageCopyFailed;
    }
    *finalName = targetName;
    const HRESULT saved = SaveBitmap(bitmap, targetPath, convertToPng ? EImageFileFormat::Png : EImageFileFormat::Jpeg);
    m_panel->RemoveRemovedResource(targetName);
    if (saved != S_OK)
        return saved;
    MakeNormalFile(targetPath);
    RecordStoredImage(targetName, targetPath);
    return S_OK;
}

// Imports the files of the value list one after another and reports on each by position. If the
// second of three files fails, the result value has three entries, while the stored names carry
// the positions 0 and 2. The return value is the last file's result, so an earlier failure shows
// in the result value alone.
HRESULT CQ7ColImageMap::ImportImages(CQ8Command* command)
{
    std::vector<std::string> sources;
    if (!GetBstrArray(command->ValueList(), &sources)) {
        command->SetResult(E_FAIL);
        return E_FAIL;
    }
    // PNG is the default; a VT_I4 of 0 in the command's data item selects JPEG for files that have
    // to be converted.
    bool convertToPng = true;
    if (CQ7DataModelItem* item = command->DataItem()) {
        VARIANT value;
        if (item->GetValue(&value) == S_OK && value.vt() == VT_I4)
            convertToPng = value.lVal() != 0;
    }
    if (command->IsUndoable()) {
        // The redo imports to the names the files are stored under.
        std::vector<std::string> predicted;
        const std::size_t given = TargetNamesOf(*command).size();
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::string& source = sources[i];
            std::string base, extension;
            SplitResourceFileName(i < given ? ResourceFileNameOf(source) : ResourceNameOfImportedFile(source), &base,
                                  &extension);
            const std::string lower = LowerResourceKey(extension);
            const bool asIs = lower == ".jpg" || lower == ".png";
            // Follows the naming in ImportOne and has to change with it: "a.JPG" keeps its name,
            // while "b.gif" becomes "b.png", or "b.jpg" when JPEG was chosen.
            predicted.push_back(base + (asIs ? extension : (convertToPng ? ".png" : ".jpg")));
        }
        AttachImportUndoRecord(command, m_panel, "Import Image(s)", predicted);
    }
    // The receiver can be the command itself, which is why the second writing of the list below is
    // conditional.
    CQ8Command* undo = TemporaryPathReceiver(command);

    const std::vector<std::string> targets = TargetNamesOf(*command);
    std::vector<std::pair<std::int32_t, std::string>> stored;
    std::vector<HRESULT> results;
    HRESULT last = S_OK;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        std::string finalName;
        HRESULT hr = E_FAIL;
        // An exception counts as the failure of this one file, and the remaining files are still
        // imported.
        try {
            hr = ImportOne(command, sources[i], targets, static_cast<std::int32_t>(i), convertToPng, &finalName);
        } catch (const std::exception&) {
            hr = E_UNEXPECTED;
        }
        // A stored file is named in the lists even when fitting it failed, so
        // that its undo finds it.
        if (!finalName.empty() && FindImage(finalName) && IsImageInProject(finalName))
            stored.emplace_back(static_cast<std::int32_t>(i), finalName);
        results.push_back(hr);
        last = hr;
    }
    PutValueListElements(command, false, stored);
    if (undo != command)
        PutValueListElements(undo, false, stored);
    command->SetResultValue(MakeI4Array(results));
    return last;
}

void CQ7ColImageMap::DeleteThumbnail(const std::string& name)
{
    std::string folder;
    if (!m_panel || m_panel->GetThumbnailFolder(&folder) != S_OK || folder.empty())
        return;
    std::string path;
    // A missing thumbnail is an ordinary case and ends here quietly; a failed deletion is traced
    // and does not stop the caller.
    if (MakeConfinedPath(folder, name, &path) != S_OK || !ResourcePathExists(path))
        return;
    if (::unlink(path.c_str()) != 0)
        TraceMessage("Unable to delete file. Get Last Error reports <%d> on <%s>\n", errno, path.c_str());
}

// Puts new content under the name of an existing image, so that its references stay valid. The old
// file is moved aside first, which frees the target path and keeps the old content both for going
// back after a failure and for the undo.
HRESULT CQ7ColImageMap::ReplaceImages(CQ8Command* command)
{
    ResourceReplaceTarget replace;
    const HRESULT begun = BeginResourceReplace(command, m_panel, "Replace Image(s)", &replace);
    if (begun != S_OK)
        return begun;
    const bool undoable = command->IsUndoable();

    std::string temporary;
    const HRESULT movedAway = MoveResourceAside(m_panel, replace.folder, replace.target, &temporary);
    if (movedAway != S_OK)
        return movedAway;
    DeleteThumbnail(replace.name);

    // The new content is written in the target's own format (its name says
    // what it holds) and fitted like every stored image.
    std::string targetExtension;
    SplitResourceFileName(replace.name, nullptr, &targetExtension);
    EImageFileFormat targetFormat = FormatFromExtension(targetExtension);
    // When the name does not say PNG or JPEG, the old content decides: an old JPEG is replaced by
    // JPEG data, anything else by PNG data.
    if (targetFormat != EImageFileFormat::Png && targetFormat != EImageFileFormat::Jpeg) {
        CImageFileInfo old;
        CImagingLibrary::GetFileInfo(temporary, old);
        targetFormat = old.format == EImageFileFormat::Jpeg ? EImageFileFormat::Jpeg : EImageFileFormat::Png;
    }
    CImageFileInfo sourceInfo;
    const bool known = SUCCEEDED(CImagingLibrary::GetFileInfo(replace.source, sourceInfo));
    HRESULT hr = S_OK;
    // The source is taken over unchanged if its header could be read, its format matches and both
    // sides are within the limit. Otherwise it is decoded, fitted and saved in the target format.
    if (known && sourceInfo.format == targetFormat && sourceInfo.width <= kMaxImageSide
        && sourceInfo.height <= kMaxImageSide) {
        hr = undoable ? CopyResourceFile(replace.source, replace.target, false)
                      : m_panel->MoveFileORV(replace.source, replace.target);
        if (hr != S_OK)
            hr = E_FAIL;
    } else {
        CImageBitmap bitmap;
        if (FAILED(CImagingLibrary::LoadFile(replace.source, bitmap))) {
            hr = RC_ImageUnreadable;
        } else {
            std::int32_t w = 0, h = 0;
            FitSize(bitmap.Width(), bitmap.Height(), true, &w, &h);
            if ((w != bitmap.Width() || h != bitmap.Height()) && FAILED(CImagingLibrary::Resize(bitmap, w, h)))
                hr = E_FAIL;
            else
                hr = SaveBitmap(bitmap, replace.target, targetFormat);
        }
        // Matches the move in the other branch: after a successful replace that is not undoable,
        // the source file is gone either way.
        if (hr == S_OK && !undoable)
            ::unlink(replace.source.c_str());
    }
    if (hr != S_OK) {
        // The old content goes back: a failed replace leaves the image as it was.
        m_panel->MoveFileORV(temporary, replace.target);
        return hr;
    }
    MakeNormalFile(replace.target);
    // Null times set access and modification time to now. A copied or moved file may carry an
    // older time, and a save that compares times could then keep the previous content.
    if (::utimensat(AT_FDCWD, replace.target.c_str(), nullptr, 0) != 0)
        TraceMessage("ERROR: Unable to reset file-modified time ->%s<-\n", replace.target.c_str());
    // The path of the old content goes to the receiver, if there is one, so that an undo can put
    // it back.
    if (replace.receiver)
        replace.receiver->SetValueList(VARIANT::Bstr(temporary));
    CImageFileInfo info;
    CImagingLibrary::GetFileInfo(replace.target, info);
    return UpdateImageInfo(replace.name, info.width, info.height, ClampToInt32(info.fileSize), info.bitsPerPixel,
                           VARIANT_TRUE);
}

HRESULT CQ7ColImageMap::DeleteImages(CQ8Command* command)
{
    std::vector<std::string> names;
    if (!GetBstrArray(command->ValueList(), &names))
        return E_FAIL;
    if (!m_panel)
        return E_FAIL;
    std::string folder;
    if (m_panel->GetImageFolder(&folder) != S_OK || folder.empty())
        return E_FAIL;
    if (command->IsUndoable())
        AttachDeleteUndoRecord(command, m_panel, names, "Cut Image(s)", "Delete Image(s)");
    // Asked for after the undo record has been attached, as in ImportImages, because the receiver
    // need not be this command.
    CQ8Command* receiver = TemporaryPathReceiver(command);
    HRESULT last = S_OK;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string path;
        // A name that gives no path in the image folder is skipped and the others are still
        // deleted. Since last is overwritten by each name, the return value tells about the final
        // one.
        if (ResourceFolderPath(m_panel, name, &path) != S_OK) {
            last = E_ACCESSDENIED;
            continue;
        }
        std::string temporary;
        // The file goes first: if it cannot be moved, the image stays in the project with its
        // record unchanged.
        last = MoveResourceAside(m_panel, folder, path, &temporary);
        if (last != S_OK)
            continue;
        // The record is excluded, not erased, so that an undo can revive it.
        SetImageExcluded(name, VARIANT_TRUE, command);
        m_panel->AddRemovedResource(name);
        DeleteThumbnail(name);
        // The path is stored at the position of its name, so a skipped name does not shift the
        // paths of those after it.
        PutValueListElement(receiver, false, static_cast<std::int32_t>(i), temporary);
    }
    return last;
}

// Scales a file by separate factors for width and height and writes it to target, or over the
// source when target is empty. A factor of exactly 0 is refused.
HRESULT CQ7ColImageMap::ScaleImageFile(const std::string& source, const std::string& target, float horizontal,
                                       float vertical)
{
    if (source.empty() || horizontal == 0.0f || vertical == 0.0f)
        return E_INVALIDARG;
    try {
        CImageFileInfo info;
        CImageBitmap bitmap;
        if (FAILED(CImagingLibrary::GetFileInfo(source, info)) || FAILED(CImagingLibrary::LoadFile(source, bitmap)))
            return E_FAIL;
        // With a factor of 0.75, a 100 x 100 picture has the goal 75 x 75; 100 lies between 75 and
        // 150, so it is first enlarged to 150 x 150 and then reduced.
        std::int32_t w = RoundToInt(static_cast<float>(info.width) * horizontal);
        std::int32_t h = RoundToInt(static_cast<float>(info.height) * vertical);
        // A small factor can round to nothing: 100 times 0.001 gives 0, which is raised to 1. The
        // upper end is held at the largest side a bitmap may have.
        w = w < 1 ? 1 : (w > CImageBitmap::kMaxSide ? CImageBitmap::kMaxSide : w);
        h = h < 1 ? 1 : (h > CImageBitmap::kMaxSide ? CImageBitmap::kMaxSide : h);
        // A reduction of less than a half goes through twice the size first.
        if ((info.width > w || info.height > h) && (info.width < 2 * w || info.height < 2 * h)
            && 2 * w <= CImageBitmap::kMaxSide && 2 * h <= CImageBitmap::kMaxSide)
            CImagingLibrary::Resize(bitmap, 2 * w, 2 * h);
        if (FAILED(CImagingLibrary::Resize(bitmap, w, h)))
            return E_FAIL;
        // The format follows the content of the source, not the extension of the target: JPEG and
        // BMP are kept, and a GIF, for example, is written as PNG data.
        const EImageFileFormat format =
            info.format == EImageFileFormat::Jpeg ? EImageFileFormat::Jpeg
            : info.format == EImageFileFormat::Bmp ? EImageFileFormat::Bmp : EImageFileFormat::Png;
        if (FAILED(CImagingLibrary::SaveFile(bitmap, target.empty() ? source : target, format, kQualityFactor)))
            return E_FAIL;
    } catch (const std::exception&) {
        return E_UNEXPECTED;
    }
    return S_OK;
}
