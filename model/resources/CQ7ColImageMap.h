// The panel's image collection: one image record per image file of the
// project, keyed by the lower-cased file name, with the lookups that buttons
// and states use while they take and drop images, the reference upkeep when
// pages, buttons and states change, and the handlers of the image commands
// (command type 8): rename, import, replace and delete. The panel owns one
// and forwards its image operations and commands to it.
//
// All image files lie directly in the panel's resource folder (inside the
// program's private working folder); every name that comes from a command,
// a project file or the clipboard must be a plain file name and stays
// inside that folder. Deleted images keep their record, marked excluded,
// and their file is moved into a temporary file of the folder, so that undo
// can bring both back.
#pragma once

#include "model/resources/CQ7ColResourceMap.h"
#include "model/resources/CQ7Image.h"
#include "platform/imaging/CImageFileInfo.h"
#include "platform/imaging/CImageFormatCode.h"
#include "platform/Variant.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CImageBitmap;
class CQ8Command;
class IQ7ResourceHost;

class CQ7ColImageMap : private CQ7ColResourceMap<CQ7Image> {
public:
    using ImageMap = RecordMap;

    // The largest side of a stored image.
    static constexpr std::int32_t kMaxImageSide = 2048;
    // The imaging library's quality factor for every JPEG written here.
    static constexpr std::int32_t kQualityFactor = 9;
    // The first byte of a dynamic image's record name.
    static constexpr char kDynamicImageMark = '\x04';

    explicit CQ7ColImageMap(IQ7ResourceHost* panel);
    CQ7ColImageMap(const CQ7ColImageMap&) = delete;
    CQ7ColImageMap& operator=(const CQ7ColImageMap&) = delete;
    // Releases the records and their references.
    ~CQ7ColImageMap();

    const ImageMap& Images() const { return m_records; }
    // The record of the name (case ignored); null when absent.
    const CQ7Image* FindImage(const std::string& name) const;
    // Enters a record under its lower-cased name (replacing one there).
    void InsertImage(const CQ7Image& image);
    // Copies of the records that are not excluded.
    std::vector<CQ7Image> GetImageList() const;

    // ---- Lookups and flags ----
    VARIANT_BOOL IsImageInProject(const std::string& name) const;
    HRESULT AddImageReference(const std::string& name, std::int32_t kind, std::int32_t pageId, std::int32_t buttonId,
                              std::int32_t stateNumber, const std::string& pageName, const std::string& buttonName,
                              std::int32_t count);
    HRESULT RemoveImageReference(const std::string& name, std::int32_t kind, std::int32_t pageId,
                                 std::int32_t buttonId, std::int32_t stateNumber);
    HRESULT MoveImageReference(const std::string& name, std::int32_t kind, std::int32_t pageId,
                               std::int32_t buttonId, std::int32_t oldState, std::int32_t newState);
    HRESULT ReviveImage(const std::string& name);
    HRESULT SetImageChanged(const std::string& name, VARIANT_BOOL flag);
    HRESULT UpdateImageInfo(const std::string& name, std::int32_t width, std::int32_t height, std::int32_t fileSize,
                            std::int32_t colourDepth, VARIANT_BOOL changed);
    HRESULT MarkAllImagesChanged();
    // Excludes the image (flag -1) and detaches it from its users under the
    // given command (the panel's current command). Always 1.
    HRESULT SetImageExcluded(const std::string& name, VARIANT_BOOL flag, CQ8Command* current);
    HRESULT RenameImageReferences(const std::string& oldPageName, const std::string& newPageName,
                                  std::int32_t pageId);
    HRESULT RenameButtonInImageReferences(const std::string& oldButtonName, const std::string& newButtonName,
                                          std::int32_t pageId, std::int32_t buttonId);
    // A dynamic image got a new name: its record (0x04 + name) follows it.
    HRESULT MoveDynamicImageRecord(const std::string& oldName, const std::string& newName);
    // Makes the record (0x04 + name, sizes 0) of a dynamic image when the
    // project has none; changed marks the record for the next save. 0, or 1
    // when it was there.
    HRESULT AddDynamicImageRecord(const std::string& dynamicImageName, VARIANT_BOOL changed);
    // Deletes every reference of every record (the panel closes).
    using CQ7ColResourceMap::ClearAllMapEntries;

    // ---- Commands of type 8 ----
    // Runs the handler of the command's action and stores its result as the
    // command's result (the import stores its own). Unknown actions: 1.
    HRESULT ExecuteImageCommand(CQ8Command* command);
    HRESULT RenameImage(CQ8Command* command);
    HRESULT ImportImages(CQ8Command* command);
    HRESULT ReplaceImages(CQ8Command* command);
    HRESULT DeleteImages(CQ8Command* command);

    // Rescales a file by factors into the target (the source when empty).
    HRESULT ScaleImageFile(const std::string& source, const std::string& target, float horizontal, float vertical);

    // The size an image of width x height is stored at: each side at most
    // 2048, the aspect ratio kept. With guard set a side is left alone when
    // the other side's excess is more than this side plus 4. Each side is at
    // least 1.
    static void FitSize(std::int32_t width, std::int32_t height, bool guard, std::int32_t* newWidth,
                        std::int32_t* newHeight);
    // The format the file's extension names (".png" PNG, ".jpg"/".jpeg" JPEG).
    static EImageFileFormat FormatFromExtension(const std::string& extension);

private:
    HRESULT ImportOne(CQ8Command* command, const std::string& source, const std::vector<std::string>& targets, std::int32_t index,
                      bool convertToPng, std::string* finalName);
    HRESULT FitFileInPlace(const std::string& path, bool guard, CImageFileInfo* info = nullptr);
    HRESULT SaveBitmap(const CImageBitmap& bitmap, const std::string& path, EImageFileFormat format);
    HRESULT RecordStoredImage(const std::string& name, const std::string& path, const CImageFileInfo* known = nullptr);
    void DeleteThumbnail(const std::string& name);

    IQ7ResourceHost* m_panel;  // not owned
};
