// What the resource row asks of the dialog that picks a project resource,
// and the hook through which the program supplies that dialog. Until the
// resource manager registers its own, the row uses a plain list of the
// panel's resources of the kind (CResourceListDlg).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

class IResourceSelection {
public:
    // Kinds of resource.
    static constexpr int kImages = 0;
    static constexpr int kSounds = 1;
    static constexpr int kDataSources = 2;

    virtual ~IResourceSelection() = default;
    // Offer an empty entry first.
    virtual void SetAllowNone(bool allow) = 0;
    // For images, whether dynamic images are offered.
    virtual void SetResourceType(int kind, bool dynamicImages) = 0;
    virtual void AddSelectedName(const std::string& name, int number) = 0;
    // True after OK.
    virtual bool Run() = 0;
    // Empty when the index is out of range.
    virtual std::string GetSelectedName(int index) const = 0;
};

using ResourceSelectionFactory =
    std::function<std::unique_ptr<IResourceSelection>(std::int32_t panelId, QWidget* parent)>;

// The program's dialog for choosing resources; an empty factory brings
// back the plain list.
void SetResourceSelectionFactory(ResourceSelectionFactory factory);
std::unique_ptr<IResourceSelection> MakeResourceSelection(std::int32_t panelId, QWidget* parent);
