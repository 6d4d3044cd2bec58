/*
 * Turns a fetched body into a checked picture file in the image folder and answers the commands
 * aimed at one image. An open command starts the fetch; once the body has arrived,
 * StoreFetchedImage drops the old copy, writes and checks the new one and passes its name, size
 * and extent to SetFetchResult. The base class keeps the file name, and its DeleteCacheFile calls
 * back into ClearFetchResults, so the extent is reset together with the file.
 */
#include "model/resources/CQ7DynamicImage.h"

#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/core/PropertyIds.h"
#include "model/resources/IQ7DynamicFetchHost.h"
#include "model/resources/IQ7DynamicResourceHost.h"
#include "model/resources/Q7ResourceGetters.h"

#include "platform/imaging/CImagingLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

CQ7DynamicImage::~CQ7DynamicImage() = default;

HRESULT CQ7DynamicImage::GetImageWidth(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    ResourceGetI2(out, mode, m_imageWidth, 0);
    return S_OK;
}

HRESULT CQ7DynamicImage::GetImageHeight(VARIANT* out, std::int32_t mode) const
{
    if (!out) return E_INVALIDARG;
    ResourceGetI2(out, mode, m_imageHeight, 0);
    return S_OK;
}

HRESULT CQ7DynamicImage::SetIdValue(const VARIANT& value)
{
    if (value.vt() != VT_I4) return E_INVALIDARG;
    m_id = value.lVal();
    return S_OK;
}

void CQ7DynamicImage::SetFetchResult(const std::string& workingFile, std::int32_t size, std::int32_t width,
                                     std::int32_t height)
{
    SetWorkingFile(workingFile, size);
    m_imageWidth = width;
    m_imageHeight = height;
}

// SetName calls this before it stores the new name, so both names are still at hand for moving the
// record.
void CQ7DynamicImage::OnRename(const std::string& oldName, const std::string& newName)
{
    if (m_panel) m_panel->MoveDynamicImageRecord(oldName, newName);
}

// DeleteCacheFile calls this only when there was a working file to drop.
void CQ7DynamicImage::ClearFetchResults()
{
    m_imageWidth = 0;
    m_imageHeight = 0;
}

HRESULT CQ7DynamicImage::ExecuteCommand(CQ8Command* command)
{
    if (!command) return S_FALSE;
    if (command->Type() != CT_DynamicImage) {
        TraceInvalidCommand(command->Type());
        return S_FALSE;
    }
    CommandHelpers::CCommandScope scope(*this, command);
    switch (command->Action()) {
    case CA_SetValue: {
        std::int32_t propertyId = 0;
        const HRESULT hr = CommandHelpers::GetSetPropertyId(command, &propertyId);
        if (FAILED(hr)) return hr;
        // Only ids from the name to the fetch-newest flag pass; others end here with S_FALSE
        // before the resource is touched.
        if (propertyId < kPropDynamicName || propertyId > kPropDynamicFetchNewest) {
            TraceInvalidProperty(propertyId);
            return S_FALSE;
        }
        const HRESULT set = SetPropertyValue(propertyId, command->DataItem()->Value());
        command->SetResult(set);
        // A set that changes nothing leaves S_FALSE in the result and the command unnamed.
        if (set == S_OK) CommandHelpers::NamePropertySet(command, "Dynamic Image Set ", propertyId);
        return S_OK;
    }
    case CA_Open: {
        const HRESULT fetched = Fetch();
        // A fetch that is still running gives E_PENDING, which goes into the result without a data
        // item.
        if (fetched == S_OK) {
            VARIANT file = VARIANT::Bstr(m_workingFile);
            command->SetDataItem(std::make_unique<CQ7DataModelItem>(kPropDynamicWorkingFile, &file));
        }
        command->SetResult(fetched);
        return S_OK;
    }
    case CA_Close:
        // A fetch still running would bring the copy back: it stops too.
        if (IQ7DynamicFetchHost* host = m_panel ? m_panel->GetFetchHost() : nullptr) host->CancelResourceFetch(this);
        command->SetResult(DeleteCacheFile());
        return S_OK;
    default:
        TraceInvalidCommand(command->Action());
        return S_FALSE;
    }
}

HRESULT CQ7DynamicImage::StoreFetchedImage(const std::string& body)
{
    DeleteCacheFile();
    std::string folder;
    if (!m_panel || m_panel->GetImageFolder(&folder) != S_OK || folder.empty()) return E_UNEXPECTED;
    if (folder.back() != '/') folder += '/';
    std::string pattern = folder + "dynXXXXXX";
    // mkostemp overwrites the six X in place, so it needs a writable buffer with a closing null:
    // "/img/dynXXXXXX" may become "/img/dynAb12Cd".
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return E_FAIL;
    const std::string temporary(path.data());
    std::size_t written = 0;
    // write may take only part of the body, so the loop continues from what was written. An error
    // or a zero count ends it early, and the length test below turns that into E_FAIL.
    while (written < body.size()) {
        const ssize_t put = ::write(fd, body.data() + written, body.size() - written);
        if (put <= 0) break;
        written += static_cast<std::size_t>(put);
    }
    const bool complete = written == body.size() && ::fsync(fd) == 0;
    ::close(fd);
    HRESULT hr = complete ? S_OK : E_FAIL;
    CImageFileInfo info;
    // Each check runs only while hr is still S_OK, so the first failure decides the code.
    if (hr == S_OK && FAILED(CImagingLibrary::GetFileInfo(temporary, info))) hr = kNotAnImage;
    if (hr == S_OK && info.format != EImageFileFormat::Png && info.format != EImageFileFormat::Jpeg) hr = kNotAnImage;
    // A side of 2048 still passes, 2049 does not.
    if (hr == S_OK && (info.width > kMaxImageExtent || info.height > kMaxImageExtent)) hr = kImageTooLarge;
    const std::string baseName = temporary.substr(folder.size());
    const std::string workingFile = baseName + (info.format == EImageFileFormat::Png ? ".png" : ".jpg");
    // Both names lie in the same folder, so this only renames, and a file gets its extension only
    // after passing the checks.
    if (hr == S_OK && std::rename(temporary.c_str(), (folder + workingFile).c_str()) != 0) hr = E_FAIL;
    // A failed rename comes here too; the file still has its temporary name then, so one unlink
    // covers every case.
    if (hr != S_OK) {
        ::unlink(temporary.c_str());
        return hr;
    }
    SetFetchResult(workingFile, static_cast<std::int32_t>(info.fileSize), info.width, info.height);
    return S_OK;
}
