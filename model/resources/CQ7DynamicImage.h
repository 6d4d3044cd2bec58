// A dynamic image: a dynamic resource drawn like a project image once it
// has been fetched. It adds the fetched image's size in pixels, keeps its
// image collection record (named 0x04 + the image's name) in step with its
// name, and runs the commands aimed at one dynamic image.
#pragma once

#include "model/resources/CQ7DynamicResource.h"

#include <cstdint>

class CQ7DynamicImage : public CQ7DynamicResource {
public:
    using CQ7DynamicResource::CQ7DynamicResource;
    CQ7DynamicImage(const CQ7DynamicImage& other) = default;
    CQ7DynamicImage& operator=(const CQ7DynamicImage& other) = default;
    ~CQ7DynamicImage() override;

    // VT_I2; mode 2 yields nothing while the size is 0. E_INVALIDARG for a
    // null out.
    HRESULT GetImageWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetImageHeight(VARIANT* out, std::int32_t mode) const;
    std::int32_t ImageWidth() const { return m_imageWidth; }
    std::int32_t ImageHeight() const { return m_imageHeight; }
    // Takes a VT_I4 id (E_INVALIDARG otherwise); records nothing.
    HRESULT SetIdValue(const VARIANT& value);
    // Not an accepted image (PNG or JPEG), or larger than 2048 pixels.
    static constexpr HRESULT kNotAnImage = MakeHResult(0xF0000838u);
    static constexpr HRESULT kImageTooLarge = MakeHResult(0xF0000849u);
    static constexpr std::int32_t kMaxImageExtent = 2048;

    // Keeps a fetched body as the image's working file, on the thread that
    // owns the model: the previous copy goes first; the body is written to a
    // new file made exclusively in the image folder, checked as a PNG or
    // JPEG of at most 2048 x 2048 pixels and given its extension. On any
    // failure nothing is left in the folder and the image stays unfetched.
    HRESULT StoreFetchedImage(const std::string& body);
    // The fetch's outcome, set on the UI thread once the copy is in place.
    void SetFetchResult(const std::string& workingFile, std::int32_t size, std::int32_t width, std::int32_t height);
    // Drops the fetched copy and starts the fetch through the panel's fetch
    // host: E_PENDING when it runs (the outcome, with StoreFetchedImage's
    // codes, goes to the host's observers on the user-interface thread),
    // else the error at once.
    HRESULT Fetch() override;

    // Commands of type 10: a property set, a fetch (open) and dropping the
    // fetched copy (close). 1 for a null command or another type or action;
    // else 0 with the outcome in the command's result.
    HRESULT ExecuteCommand(CQ8Command* command);

protected:
    std::int16_t DefaultListType() const override { return kListImages; }
    void OnRename(const std::string& oldName, const std::string& newName) override;
    void ClearFetchResults() override;

private:
    std::int32_t m_imageWidth = 0;
    std::int32_t m_imageHeight = 0;
};
