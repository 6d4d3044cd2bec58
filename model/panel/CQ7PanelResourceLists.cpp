// The panel information's resource lists: the dynamic images (type 0) and
// the dynamic data sources (type 2) as "resourceList" elements. The clipboard
// copies write the same elements. Each element is built completely before
// it joins its parent, and each resource is complete before it joins the
// panel, so a damaged tree leaves nothing half read.
#include "model/panel/CQ7Panel.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/DynamicResourceFiles.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/Q7ResourceGetters.h"

#include <new>

namespace {

// A value of any type other than VT_BSTR reads as an empty text, so a damaged item gives an empty
// field instead of stopping the read.
std::string TextOf(const VARIANT& value) { return value.vt() == VT_BSTR ? value.bstrVal() : std::string(); }

// Values that GetInteger cannot turn into a number count as 0. The flags read through this helper
// therefore come out false when their value is unreadable.
std::int32_t NumberOf(const VARIANT& value)
{
    std::int64_t number = 0;
    return value.GetInteger(number) ? static_cast<std::int32_t>(number) : 0;
}

// A dynamic image made from the values of one "resource" item; the id only
// when asked for.
std::unique_ptr<CQ7DynamicImage> MakeImage(const CQ7DataModelItem& resource, bool withId)
{
    std::string name, user, password, host, path, file;
    std::int32_t protocol = 0, refresh = 0, id = 0;
    bool preserve = false, newest = false;
    // The children may come in any order, since each is matched by its property id. A missing
    // child leaves the default set above, an unknown one is passed over, and of two children with
    // the same id the later one wins.
    for (std::int32_t i = 0; i < resource.ChildCount(); ++i) {
        const CQ7DataModelItem* child = resource.ChildAt(i);
        const VARIANT& v = child->Value();
        switch (child->PropertyId()) {
        // Unlike the other numbers, the id is taken only from an exact VT_I4 value; any other type
        // gives 0.
        case kPropDynamicResourceId: id = v.vt() == VT_I4 ? v.lVal() : 0; break;
        case kPropDynamicName: name = TextOf(v); break;
        case kPropDynamicProtocol: protocol = NumberOf(v); break;
        case kPropDynamicUser: user = TextOf(v); break;
        case kPropDynamicPassword: password = TextOf(v); break;
        case kPropDynamicHost: host = TextOf(v); break;
        case kPropDynamicPath: path = TextOf(v); break;
        case kPropDynamicFile: file = TextOf(v); break;
        case kPropDynamicRefreshRate: refresh = NumberOf(v); break;
        case kPropDynamicPreserve: preserve = NumberOf(v) != 0; break;
        case kPropDynamicFetchNewest: newest = NumberOf(v) != 0; break;
        default: break;
        }
    }
    // The nothrow form gives a null pointer when there is no memory for the object, so callers
    // have to test the result before they use it.
    std::unique_ptr<CQ7DynamicImage> image(new (std::nothrow) CQ7DynamicImage(
        name, protocol, user, password, host, path, file, refresh, preserve, newest, nullptr));
    if (image && withId) image->SetID(id);
    return image;
}

// The list type of the element: the 16-bit value of a first "type" child,
// else 0.
std::int16_t ListTypeOf(const CQ7DataModelItem& list)
{
    // Only the first child is looked at. A type element further down the list is not found, and
    // the list then counts as an image list.
    const CQ7DataModelItem* first = list.ChildCount() > 0 ? list.ChildAt(0) : nullptr;
    if (first && first->PropertyId() == kPropDynamicType && first->Value().vt() == VT_I2) return first->Value().iVal();
    return CQ7DynamicResource::kListImages;
}

}  // namespace

HRESULT CQ7Panel::ReadResourceList(CQ7DataModelItem* item)
{
    // An element without children is refused here, before ListTypeOf could take it for an empty
    // image list.
    if (!item || item->ChildCount() == 0) return E_INVALIDARG;
    switch (ListTypeOf(*item)) {
    case CQ7DynamicResource::kListImages: return ReadDynamicImages(item);
    case CQ7DynamicResource::kListDataSources: return ReadDynamicDataSources(item);
    // A list of an unknown type is skipped with S_FALSE, which is not a failure code, so a caller
    // that tests with FAILED carries on.
    default: return S_FALSE;
    }
}

HRESULT CQ7Panel::ReadDynamicImages(CQ7DataModelItem* item)
{
    if (!item) return E_INVALIDARG;
    // The type is checked again because the method can also be called without going through
    // ReadResourceList. A list of another type is left alone and still gives S_OK.
    if (ListTypeOf(*item) != CQ7DynamicResource::kListImages) return S_OK;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* resource = item->ChildAt(i);
        // The type element is a child of the same list, so whatever is not a resource is stepped
        // over.
        if (resource->PropertyId() != kPropDynamicResource) continue;
        std::unique_ptr<CQ7DynamicImage> image = MakeImage(*resource, false);
        if (!image) continue;
        // The name is copied out first because AddDynamicImage gets the address of the owning
        // pointer, and the image may no longer be reachable through it afterwards.
        const std::string name = image->ResourceName();
        // An image the panel refuses is deleted by the panel.
        if (AddDynamicImage(&image, 0) != S_OK) continue;
        // A dynamic image also needs a record in the image collection. The lookup uses the name
        // with the mark character in front, while the record is added under the plain name. The
        // lookup keeps a second record from being added for a name that already has one.
        CQ7ColImageMap* images = ImageCollection();
        if (images && !images->FindImage(std::string(1, CQ7ColImageMap::kDynamicImageMark) + name))
            images->AddDynamicImageRecord(name, VARIANT_FALSE);
    }
    return S_OK;
}

// Reads the list into the caller's vector instead of into the panel. The images keep their stored
// ids, no collection record is made, and what the vector already holds stays in front of the new
// entries.
HRESULT CQ7Panel::ReadDynamicImageList(CQ7DataModelItem* item, std::vector<std::unique_ptr<CQ7DynamicImage>>* out)
{
    if (!item || !out) return E_INVALIDARG;
    if (ListTypeOf(*item) != CQ7DynamicResource::kListImages) return S_OK;
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        const CQ7DataModelItem* resource = item->ChildAt(i);
        if (resource->PropertyId() != kPropDynamicResource) continue;
        std::unique_ptr<CQ7DynamicImage> image = MakeImage(*resource, true);
        if (!image) return E_OUTOFMEMORY;
        // MakeImage passes a null pointer as the last constructor argument, so the link to the
        // panel's dynamic images is set here, before the caller gets the image.
        image->SetPanel(&m_dynamicImages);
        out->push_back(std::move(image));
    }
    return S_OK;
}

HRESULT CQ7Panel::WriteDynamicImageList(const std::vector<const CQ7DynamicImage*>& list,
                                        CQ7DataModelItem* parent) const
{
    if (!parent) return E_INVALIDARG;
    if (list.empty()) return S_OK;
    // Copying the list into a vector of base class pointers can run out of memory. The exception
    // is turned into a result code here so that it does not leave the method.
    try {
        const std::vector<const CQ7DynamicResource*> images(list.begin(), list.end());
        return DynamicResourceFiles::WriteResourceList(CQ7DynamicResource::kListImages, images, parent);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CQ7Panel::WriteDynamicDataList(const CQ8DynamicDataList& list, CQ7DataModelItem* parent) const
{
    return CQ7PanelDynamicData::WriteDynamicDataList(list, parent);
}

void CQ7Panel::MakeCopyNameDynamicImage(std::string* name) const
{
    // The shared naming routine gets a test that tells whether a candidate is taken. A name counts
    // as taken when FindDynamicImage returns S_OK for it.
    CQ7PanelDynamicData::MakeCopyName(name, [this](const std::string& candidate) {
        CQ7DynamicImage* found = nullptr;
        return FindDynamicImage(candidate, &found) == S_OK;
    });
}

HRESULT CQ7Panel::RemoveImageReferences(const std::string& imageName, std::int32_t count)
{
    (void)count;  // -1: every reference
    if (imageName.empty()) return E_INVALIDARG;
    CQ7ColImageMap* images = ImageCollection();
    if (!images) return S_FALSE;
    // The references go by marking the image as excluded in the collection, under the panel's
    // current command.
    return images->SetImageExcluded(imageName, VARIANT_TRUE, GetCommand());
}
