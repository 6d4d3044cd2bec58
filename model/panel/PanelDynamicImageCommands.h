// The panel's handlers of the dynamic-image commands (type 10): property
// sets, fetches and dropping the fetched copy go to the image; create,
// remove and the paste that restores removed images (from an undo record)
// change the panel's list and record their undo on the panel; copy, cut,
// paste and import go through the panel's dynamic-image clipboard.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7ColImageMap;
class CQ7PanelDynamicImages;
class CQ8Command;
class IQ7ResourceClipboardHost;

// What the dynamic-image command handlers ask of the panel: its dynamic
// images and image records, the states that name an image, the undo record
// of the running command, and the panel's dynamic-image clipboard.
class IQ7DynamicImageCommandsHost {
public:
    virtual CQ7PanelDynamicImages& DynamicImages() = 0;
    virtual CQ7ColImageMap* ImageCollection() = 0;
    virtual HRESULT RemoveImageReferences(const std::string& imageName, std::int32_t count) = 0;
    virtual HRESULT RecordPanelUndo(const VARIANT* oldValue) = 0;
    virtual HRESULT CopyDynamicImages(const VARIANT& ids, VARIANT_BOOL toClipboard) = 0;
    virtual HRESULT PasteDynamicImages(VARIANT_BOOL fromClipboard) = 0;
    virtual HRESULT ImportDynamicImages() = 0;

    // The panel as the clipboard steps of a cut see it.
    virtual const IQ7ResourceClipboardHost& ResourceClipboard() const = 0;

protected:
    ~IQ7DynamicImageCommandsHost() = default;
};

namespace PanelDynamicImageCommands {

HRESULT ForwardToImage(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);
HRESULT Create(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);
HRESULT Remove(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);
HRESULT Paste(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);
// Copy and cut of the images whose ids the value list holds; a cut is one
// undo record. Import of definition files.
HRESULT Copy(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);
HRESULT Cut(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);
HRESULT Import(IQ7DynamicImageCommandsHost& panel, CQ8Command* command);

}  // namespace PanelDynamicImageCommands
