/*
 * Keeps a panel's dynamic images in one owning vector and answers lookups by walking it from the
 * front, so the first match in insertion order wins. Adding runs the id assignment first and takes
 * the image over only when that gives S_OK; removal detaches the image, cancels its fetch and then
 * deletes its cached file. Questions about folders, panel size and image records go on to the
 * panel through a reference, so the panel must outlive this object. Pointers from the lookups stay
 * owned by the list and are good until the image is removed, detached or cleared.
 */
#include "model/panel/CQ7PanelDynamicImages.h"

#include "model/core/ModelTrace.h"
#include "model/core/TextCompare.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/resources/CQ7ColImageMap.h"
#include "platform/fetch/CResourceFetcher.h"

#include <algorithm>

CQ7PanelDynamicImages::CQ7PanelDynamicImages(IQ7DynamicImagesHost& panel) : m_panel(panel)
{
    // The document manager is asked each time the provider runs, not once at construction, so one
    // that is set later is still found; without one the provider yields null. The lambda captures
    // this, so the object must stay at its address.
    m_fetch.UseFetcherProvider([this]() -> std::shared_ptr<CResourceFetcher> {
        IQ7PanelDocHost* host = m_panel.DocManager();
        return host ? host->GetResourceFetcher() : nullptr;
    });
}

CQ7PanelDynamicImages::~CQ7PanelDynamicImages() = default;

HRESULT CQ7PanelDynamicImages::AssignDynamicImageID(CQ7DynamicImage* image, std::int32_t requestedId) const
{
    if (!image) return E_INVALIDARG;
    std::int32_t id = requestedId;
    if (id <= 0) {
        id = 1;
        bool taken = true;
        // Each round scans the whole list for the candidate: with ids 1, 2 and 4 in use, 1 and 2
        // are passed over and 3 is given.
        while (taken) {
            taken = std::any_of(m_images.begin(), m_images.end(), [id](const auto& it) { return it->ID() == id; });
            if (taken) ++id;
        }
    } else {
        for (const auto& it : m_images) {
            if (it->ID() != id) continue;
            // Only the trace depends on the comparison. S_FALSE comes back either way, and the
            // image keeps the id it had.
            if (!(*it == *image)) TraceMessage("ERROR: We are trying to force an ID that already exists ->%d<-\n", id);
            return S_FALSE;
        }
    }
    image->SetID(id);
    return S_OK;
}

HRESULT CQ7PanelDynamicImages::AddDynamicImage(std::unique_ptr<CQ7DynamicImage>* image, std::int32_t requestedId)
{
    if (!image || !*image) return E_INVALIDARG;
    const HRESULT hr = AssignDynamicImageID(image->get(), requestedId);
    if (hr != S_OK) {
        // S_FALSE, an id already in use, takes this path too, so a raw pointer to the image
        // dangles afterwards.
        image->reset();
        return hr;
    }
    (*image)->SetPanel(this);
    m_images.push_back(std::move(*image));
    return S_OK;
}

HRESULT CQ7PanelDynamicImages::GetDynamicImage(std::int32_t id, CQ7DynamicImage** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const auto& it : m_images)
        if (it->ID() == id) {
            *out = it.get();
            return S_OK;
        }
    return S_FALSE;
}

HRESULT CQ7PanelDynamicImages::FindDynamicImage(const std::string& name, CQ7DynamicImage** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const auto& it : m_images)
        if (TextCompare::EqualsNoCase(it->ResourceName(), name)) {
            *out = it.get();
            return S_OK;
        }
    return S_FALSE;
}

HRESULT CQ7PanelDynamicImages::FindDynamicImageByLocalFile(const std::string& localFile, CQ7DynamicImage** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (const auto& it : m_images)
        if (TextCompare::EqualsNoCase(it->WorkingFile(), localFile)) {
            *out = it.get();
            return S_OK;
        }
    return S_FALSE;
}

HRESULT CQ7PanelDynamicImages::RemoveDynamicImage(const CQ7DynamicImage* image, std::int32_t* flag)
{
    if (!image || !flag) return E_INVALIDARG;
    *flag = kRemoveFlagNotFound;
    // Only the given image's id counts, so a copy with the same id removes the listed one. When
    // image is itself the listed object, it is destroyed as this method returns.
    std::unique_ptr<CQ7DynamicImage> removed = DetachDynamicImage(image->ID());
    if (!removed) return S_FALSE;
    removed->DeleteCacheFile();
    *flag = 1;
    return S_OK;
}

std::unique_ptr<CQ7DynamicImage> CQ7PanelDynamicImages::DetachDynamicImage(std::int32_t id)
{
    auto it = std::find_if(m_images.begin(), m_images.end(), [id](const auto& image) { return image->ID() == id; });
    if (it == m_images.end()) return nullptr;
    // Ownership moves out first, since erasing the slot would otherwise delete the image.
    std::unique_ptr<CQ7DynamicImage> image = std::move(*it);
    m_images.erase(it);
    // An image that leaves the panel fetches nothing more.
    m_fetch.CancelResourceFetch(image.get());
    return image;
}

std::string CQ7PanelDynamicImages::MakeUniqueName(const std::string& baseName) const
{
    CQ7DynamicImage* found = nullptr;
    std::string base = baseName.substr(0, CQ7DynamicResource::kMaxNameLength);
    if (FindDynamicImage(base, &found) != S_OK) return base;
    for (std::int32_t n = 1;; ++n) {
        // The base gives up as many characters as the suffix needs: a base of 127 keeps 125 before
        // " 1" and 124 before " 10". A short one such as "Logo" stays whole and becomes "Logo 1".
        const std::string suffix = " " + std::to_string(n);
        const std::string name =
            base.substr(0, CQ7DynamicResource::kMaxNameLength - std::min(suffix.size(), base.size())) + suffix;
        if (FindDynamicImage(name, &found) != S_OK) return name;
    }
}

CQ7DynamicImage* CQ7PanelDynamicImages::At(std::int32_t index) const
{
    // The range check comes before the cast, which would turn a negative index into a huge one.
    return index >= 0 && index < Count() ? m_images[static_cast<std::size_t>(index)].get() : nullptr;
}

void CQ7PanelDynamicImages::Clear()
{
    // The fetches are cancelled while the images still exist, because each cancel is given the
    // image's pointer.
    for (const auto& image : m_images) m_fetch.CancelResourceFetch(image.get());
    m_images.clear();
}

HRESULT CQ7PanelDynamicImages::GetImageFolder(std::string* out) const { return m_panel.GetImageFolder(out); }

HRESULT CQ7PanelDynamicImages::GetThumbnailFolder(std::string* out) const { return m_panel.GetThumbnailFolder(out); }

void CQ7PanelDynamicImages::GetPanelSize(std::int32_t* width, std::int32_t* height) const
{
    if (width) *width = m_panel.PanelWidth();
    if (height) *height = m_panel.PanelHeight();
}

HRESULT CQ7PanelDynamicImages::MoveDynamicImageRecord(const std::string& oldName, const std::string& newName)
{
    CQ7ColImageMap* images = m_panel.ImageCollection();
    return images ? images->MoveDynamicImageRecord(oldName, newName) : S_FALSE;
}
