// The panel's dynamic images: an owning list in insertion order with ids
// unique within the panel (1 and up, a removed image's id free again), the
// lookups by id, name and fetched copy, and removal. It is also the panel
// side that the images ask for their folders, the panel size and their image
// records.
#pragma once

#include "model/panel/CQ7PanelDynamicFetch.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/IQ7DynamicResourceHost.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7ColImageMap;
class IQ7PanelDocHost;

// What the dynamic images ask of the panel that holds them: its document
// manager (the fetcher and the open-file hooks), its image and thumbnail
// folders, its size and its image records.
class IQ7DynamicImagesHost {
public:
    virtual IQ7PanelDocHost* DocManager() const = 0;
    virtual HRESULT GetImageFolder(std::string* out) const = 0;
    virtual HRESULT GetThumbnailFolder(std::string* out) const = 0;
    virtual std::int32_t PanelWidth() const = 0;
    virtual std::int32_t PanelHeight() const = 0;
    virtual CQ7ColImageMap* ImageCollection() = 0;

protected:
    ~IQ7DynamicImagesHost() = default;
};

class CQ7PanelDynamicImages : public IQ7DynamicResourceHost {
public:
    // What the remove flag holds before the image is found.
    static constexpr std::int32_t kRemoveFlagNotFound = -402;

    // The fetches fall back on the document manager's fetcher.
    explicit CQ7PanelDynamicImages(IQ7DynamicImagesHost& panel);
    CQ7PanelDynamicImages(const CQ7PanelDynamicImages&) = delete;
    CQ7PanelDynamicImages& operator=(const CQ7PanelDynamicImages&) = delete;
    ~CQ7PanelDynamicImages() override;

    // Gives the image an id (requested id 0 or less: the smallest free one)
    // and takes it to the end of the list. On failure the image is deleted,
    // the pointer left null and the id assignment's result returned.
    HRESULT AddDynamicImage(std::unique_ptr<CQ7DynamicImage>* image, std::int32_t requestedId);
    // 0 and the id stored; 1 when the requested id is carried already.
    HRESULT AssignDynamicImageID(CQ7DynamicImage* image, std::int32_t requestedId) const;
    HRESULT GetDynamicImage(std::int32_t id, CQ7DynamicImage** out) const;
    HRESULT FindDynamicImage(const std::string& name, CQ7DynamicImage** out) const;
    HRESULT FindDynamicImageByLocalFile(const std::string& localFile, CQ7DynamicImage** out) const;
    // Removes the image with the given one's id: its fetched copy is deleted,
    // the flag set to 1; 1 (flag -402) when none has the id.
    HRESULT RemoveDynamicImage(const CQ7DynamicImage* image, std::int32_t* flag);
    // Takes the image with the id out of the list without deleting it; null
    // when none has the id.
    std::unique_ptr<CQ7DynamicImage> DetachDynamicImage(std::int32_t id);
    // A name no image carries (letter case ignored): the base name, else the
    // base name with " 1", " 2" ... appended, cut to fit 127 characters.
    std::string MakeUniqueName(const std::string& baseName) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(m_images.size()); }
    CQ7DynamicImage* At(std::int32_t index) const;
    void Clear();

    // IQ7DynamicResourceHost
    HRESULT GetImageFolder(std::string* out) const override;
    HRESULT GetThumbnailFolder(std::string* out) const override;
    void GetPanelSize(std::int32_t* width, std::int32_t* height) const override;
    HRESULT MoveDynamicImageRecord(const std::string& oldName, const std::string& newName) override;
    IQ7DynamicFetchHost* GetFetchHost() override { return &m_fetch; }
    // The panel's fetches (of its images and its data sources).
    CQ7PanelDynamicFetch& FetchHost() { return m_fetch; }

private:
    IQ7DynamicImagesHost& m_panel;
    // Made before the images and ended after them: no completion outlives it.
    CQ7PanelDynamicFetch m_fetch;
    std::vector<std::unique_ptr<CQ7DynamicImage>> m_images;
};
