// The panel's dynamic-image methods, kept by its dynamic-image facet.
#include "model/panel/CQ7Panel.h"

// The facet's result comes back unchanged. The caller's pointer is null after S_OK as well as
// after a failed id assignment, so a raw pointer needed later has to be taken before the call and
// may be used only when S_OK came back.
HRESULT CQ7Panel::AddDynamicImage(std::unique_ptr<CQ7DynamicImage>* image, std::int32_t requestedId)
{
    return m_dynamicImages.AddDynamicImage(image, requestedId);
}

HRESULT CQ7Panel::AssignDynamicImageID(CQ7DynamicImage* image, std::int32_t requestedId) const
{
    return m_dynamicImages.AssignDynamicImageID(image, requestedId);
}

HRESULT CQ7Panel::GetDynamicImage(std::int32_t id, CQ7DynamicImage** out) const
{
    return m_dynamicImages.GetDynamicImage(id, out);
}

HRESULT CQ7Panel::FindDynamicImage(const std::string& name, CQ7DynamicImage** out) const
{
    return m_dynamicImages.FindDynamicImage(name, out);
}

HRESULT CQ7Panel::FindDynamicImageByLocalFile(const std::string& localFile, CQ7DynamicImage** out) const
{
    return m_dynamicImages.FindDynamicImageByLocalFile(localFile, out);
}

HRESULT CQ7Panel::RemoveDynamicImage(const CQ7DynamicImage* image, std::int32_t* flag)
{
    return m_dynamicImages.RemoveDynamicImage(image, flag);
}
