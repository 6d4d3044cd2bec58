#include "model/panel/PanelDynamicImageCommands.h"

#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/clipboard/ModelClipboardFormats.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelDynamicImages.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/panel/DynamicResourceClipboardSteps.h"

#include <memory>
#include <new>

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

namespace {

bool IsIdList(const VARIANT* ids) { return ids && ids->vt() == (VT_ARRAY | VT_I4) && ids->parray(); }

CQ7DynamicImage* CommandImage(IQ7DynamicImageCommandsHost& panel, const CQ8Command* command)
{
    std::int32_t id = 0;
    command->GetDynamicResourceID(&id);
    CQ7DynamicImage* image = nullptr;
    panel.DynamicImages().GetDynamicImage(id, &image);
    return image;
}

// Adds the image with its record in the image collection; the record is
// marked changed so that the next save writes it.
HRESULT AddImage(IQ7DynamicImageCommandsHost& panel, std::unique_ptr<CQ7DynamicImage> image, std::int32_t requestedId,
                 CQ7DynamicImage** added)
{
    const std::string name = image->ResourceName();
    const HRESULT hr = panel.DynamicImages().AddDynamicImage(&image, requestedId);
    if (hr != S_OK) return hr;
    if (CQ7ColImageMap* images = panel.ImageCollection()) images->AddDynamicImageRecord(name, VARIANT_TRUE);
    panel.DynamicImages().FindDynamicImage(name, added);
    return S_OK;
}

}  // namespace

namespace PanelDynamicImageCommands {

HRESULT ForwardToImage(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    CQ7DynamicResource* resource = nullptr;
    command->GetDynamicResource(&resource);
    if (!resource) return Finish(command, S_FALSE);
    auto* image = dynamic_cast<CQ7DynamicImage*>(resource);
    if (!image || CommandImage(panel, command) != image) return Finish(command, E_FAIL);
    return image->ExecuteCommand(command);
}

HRESULT Create(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Image Create");
    const CQ7DataModelItem* item = command->DataItem();
    // A create names its image; without the name item nothing is made (a
    // resource that is not in the list must not be left in the command).
    if (!item || item->PropertyId() != kPropDynamicName || item->Value().vt() != VT_BSTR)
        return Finish(command, E_INVALIDARG);
    std::unique_ptr<CQ7DynamicImage> image;
    try {
        image = std::make_unique<CQ7DynamicImage>();
    } catch (const std::bad_alloc&) {
        return Finish(command, S_FALSE);
    }
    HRESULT hr = image->SetNameText(item->Value().bstrVal());
    if (FAILED(hr)) return Finish(command, hr);
    CQ7DynamicImage* probe = nullptr;
    if (panel.DynamicImages().FindDynamicImage(image->ResourceName(), &probe) == S_OK)
        return Finish(command, E_INVALIDARG);
    std::int32_t id = 0;
    command->GetDynamicResourceID(&id);
    CQ7DynamicImage* added = nullptr;
    hr = AddImage(panel, std::move(image), !command->IsUndoable() && id >= 1 ? id : 0, &added);
    if (hr != S_OK) return Finish(command, hr);
    command->SetDynamicResourceID(added->ID());
    command->SetDynamicResource(added);
    panel.RecordPanelUndo(nullptr);
    return Finish(command, S_OK);
}

HRESULT Remove(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    CQ7DynamicImage* image = CommandImage(panel, command);
    if (!image) return Finish(command, S_FALSE);
    if (command->IsUndoable()) {
        NameIfUndoable(command, "Dynamic Image Remove");
        panel.RecordPanelUndo(nullptr);
    }
    command->SetDynamicResource(nullptr);
    // The buttons that show the image let it go in the same undo step.
    panel.RemoveImageReferences(std::string(1, CQ7ColImageMap::kDynamicImageMark) + image->ResourceName(), -1);
    std::int32_t flag = 0;
    return Finish(command, panel.DynamicImages().RemoveDynamicImage(image, &flag));
}

HRESULT Paste(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Image Paste");
    // A user's paste reads the clipboard and records its own undo; a replay
    // (an undo of a removal or cut, a redo) reads the command's text.
    return Finish(command, panel.PasteDynamicImages(command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE));
}

HRESULT Copy(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Image Copy");
    const VARIANT* ids = command->ValueList();
    if (!IsIdList(ids)) return Finish(command, S_FALSE);
    const VARIANT list = *ids;
    return Finish(command, panel.CopyDynamicImages(list, command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE));
}

HRESULT Cut(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Image Cut");
    const VARIANT* ids = command->ValueList();
    if (!IsIdList(ids)) return Finish(command, S_FALSE);
    const VARIANT list = *ids;
    const bool undoable = command->IsUndoable();
    HRESULT hr = panel.CopyDynamicImages(list, undoable ? VARIANT_TRUE : VARIANT_FALSE);
    if (hr != S_OK) return Finish(command, hr);
    // One record for the whole cut: its undo pastes every cut image back
    // (with its id) from the text the copy made, its redo cuts them again.
    if (undoable && !command->Memento()) {
        hr = DynamicResourceClipboardSteps::RecordCut(panel.ResourceClipboard(), command, CT_DynamicImage, MCF_DynamicImage);
        if (hr != S_OK) return Finish(command, hr);
    }
    command->SetDynamicResource(nullptr);
    const SAFEARRAY& array = *list.parray();
    for (std::size_t i = 0; i < array.ElementCount(); ++i) {
        CQ7DynamicImage* image = nullptr;
        if (panel.DynamicImages().GetDynamicImage(array.At(i).lVal(), &image) != S_OK || !image) continue;
        panel.RemoveImageReferences(std::string(1, CQ7ColImageMap::kDynamicImageMark) + image->ResourceName(), -1);
        std::int32_t flag = 0;
        hr = panel.DynamicImages().RemoveDynamicImage(image, &flag);
    }
    return Finish(command, hr);
}

HRESULT Import(IQ7DynamicImageCommandsHost& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Import Dynamic Image(s)");
    return Finish(command, panel.ImportDynamicImages());
}

}  // namespace PanelDynamicImageCommands
