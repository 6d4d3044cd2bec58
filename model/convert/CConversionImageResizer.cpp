#include "model/convert/CConversionImageResizer.h"

#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Panel.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/QXDMUtil.h"
#include "platform/imaging/CImagingLibrary.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

// The resample of one axis: never below one pixel.
std::int32_t Scaled(std::int32_t size, float factor)
{
    return std::max<std::int32_t>(1, RoundToInt(static_cast<float>(size) * factor));
}

// The save takes a resource file into the project only when it is newer
// than the member it holds; a file resampled within the same second as its
// last import must still count as newer.
void StampNewerThan(const std::string& path, std::int64_t beforeSeconds)
{
    struct stat after {};
    if (::stat(path.c_str(), &after) != 0 || after.st_mtime > beforeSeconds) return;
    struct timespec times[2];
    times[0].tv_sec = after.st_atime;
    times[0].tv_nsec = 0;
    times[1].tv_sec = static_cast<time_t>(beforeSeconds + 1);
    times[1].tv_nsec = 0;
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Shrinking to more than half the size goes through twice the target first,
// so that the smooth filter sees every source pixel.
bool ShrinksByLessThanHalf(std::int32_t size, std::int32_t target) { return target < size && size < 2 * target; }

}  // namespace

std::string CConversionImageResizer::FailureRecord(const std::string& fileName)
{
    return "0,0,0," + fileName + ",0,0,0, Error when attemping to resize image.";
}

std::int32_t CConversionImageResizer::ResizeImages(float scaleX, float scaleY, std::int32_t holdersDone,
                                                    std::int32_t holdersTotal)
{
    CQ7ColImageMap* images = m_panel.ImageCollection();
    if (!images || (scaleX == 1.0f && scaleY == 1.0f)) return 0;
    const std::vector<CQ7Image> records = images->GetImageList();
    if (records.empty()) return 0;
    const auto count = static_cast<std::int32_t>(records.size());
    std::int32_t resized = 0;
    std::int32_t n = 0;
    for (const CQ7Image& record : records) {
        ++n;
        const std::string& name = record.FileName();
        if (IQ7PanelDocHost* host = m_panel.DocManager())
            host->NotifyProgress(n, count, holdersDone + n, holdersTotal, "Resizing image ->" + name);
        // A dynamic image has no file of its own in the resource folder.
        if (!name.empty() && name[0] == CQ7ColImageMap::kDynamicImageMark) continue;
        if (ResizeOne(name, scaleX, scaleY) == S_OK)
            ++resized;
        else
            m_panel.ResultLists().AddError(FailureRecord(name));
    }
    return resized;
}

HRESULT CConversionImageResizer::ResizeOne(const std::string& fileName, float scaleX, float scaleY)
{
    std::string path;
    if (MakeConfinedPath(m_panel.ResourceFolder(), fileName, &path) != S_OK) return E_INVALIDARG;
    CImageFileInfo info;
    if (FAILED(CImagingLibrary::GetFileInfo(path, info))) return E_FAIL;
    CImageBitmap bitmap;
    if (FAILED(CImagingLibrary::LoadFile(path, bitmap))) return E_FAIL;
    const std::int32_t width = Scaled(info.width, scaleX);
    const std::int32_t height = Scaled(info.height, scaleY);
    if (ShrinksByLessThanHalf(info.width, width) || ShrinksByLessThanHalf(info.height, height)) {
        if (FAILED(CImagingLibrary::Resize(bitmap, 2 * width, 2 * height))) return E_FAIL;
    }
    if (FAILED(CImagingLibrary::Resize(bitmap, width, height))) return E_FAIL;
    // Written beside the file and renamed over it only once complete.
    if (FAILED(CImagingLibrary::SaveFile(bitmap, path, info.format, 9))) return E_FAIL;
    StampNewerThan(path, info.modifiedTime);
    CImageFileInfo after;
    if (FAILED(CImagingLibrary::GetFileInfo(path, after))) return E_FAIL;
    return m_panel.ImageCollection()->UpdateImageInfo(fileName, after.width, after.height,
                                                      static_cast<std::int32_t>(after.fileSize), after.bitsPerPixel,
                                                      VARIANT_TRUE) == S_OK
               ? S_OK
               : E_FAIL;
}
