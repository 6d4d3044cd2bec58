#include "model/panel/PanelDynamicImageCommands.h"

#include "model/clipboard/ClipboardTrees.h"
#include "model/command/CommandHelpers.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/hosts/ITextTransport.h"
#include "model/panel/CQ7Panel.h"

#include <memory>
#include <new>

using CommandHelpers::Finish;
using CommandHelpers::NameIfUndoable;

namespace {

ITextTransport* TransportOf(const CQ7Panel& panel)
{
    if (ITextTransport* transport = panel.GetTransport()) return transport;
    return panel.DocManager() ? panel.DocManager()->GetTransport() : nullptr;
}

CQ7DynamicImage* CommandImage(const CQ7Panel& panel, const CQ8Command* command)
{
    std::int32_t id = 0;
    command->GetDynamicResourceID(&id);
    CQ7DynamicImage* image = nullptr;
    panel.DynamicImages().GetDynamicImage(id, &image);
    return image;
}

// Adds the image with its record in the image collection; the record is
// marked changed so that the next save writes it.
HRESULT AddImage(CQ7Panel& panel, std::unique_ptr<CQ7DynamicImage> image, std::int32_t requestedId,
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

HRESULT ForwardToImage(CQ7Panel& panel, CQ8Command* command)
{
    CQ7DynamicResource* resource = nullptr;
    command->GetDynamicResource(&resource);
    if (!resource) return Finish(command, S_FALSE);
    auto* image = dynamic_cast<CQ7DynamicImage*>(resource);
    if (!image || CommandImage(panel, command) != image) return Finish(command, E_FAIL);
    return image->ExecuteCommand(command);
}

HRESULT Create(CQ7Panel& panel, CQ8Command* command)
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
    panel.RecordUndo(nullptr);
    return Finish(command, S_OK);
}

HRESULT Remove(CQ7Panel& panel, CQ8Command* command)
{
    CQ7DynamicImage* image = CommandImage(panel, command);
    if (!image) return Finish(command, S_FALSE);
    if (command->IsUndoable()) {
        NameIfUndoable(command, "Dynamic Image Remove");
        panel.RecordUndo(nullptr);
    }
    command->SetDynamicResource(nullptr);
    // The buttons that show the image let it go in the same undo step.
    panel.RemoveImageReferences(std::string(1, CQ7ColImageMap::kDynamicImageMark) + image->ResourceName(), -1);
    std::int32_t flag = 0;
    return Finish(command, panel.DynamicImages().RemoveDynamicImage(image, &flag));
}

HRESULT Paste(CQ7Panel& panel, CQ8Command* command)
{
    NameIfUndoable(command, "Dynamic Image Paste");
    if (command->Text().empty()) return Finish(command, S_FALSE);
    std::unique_ptr<CQ7DataModelItem> tree;
    HRESULT hr = ClipboardTrees::ParseTree(TransportOf(panel), command->Text(), &tree);
    if (hr != S_OK) return Finish(command, hr == S_FALSE ? E_FAIL : hr);
    // Every resource of the first list becomes one image; a restored image
    // (an undo) takes its old id back.
    CQ7DataModelItem* list = tree->ChildCount() > 0 ? tree->ChildAt(0) : nullptr;
    if (!list || list->ChildCount() == 0 || list->ChildAt(0)->PropertyId() != kPropDynamicType)
        return Finish(command, E_FAIL);
    HRESULT result = S_FALSE;
    for (std::int32_t i = 1; i < list->ChildCount(); ++i) {
        CQ7DataModelItem* resource = list->ChildAt(i);
        if (resource->PropertyId() != kPropDynamicResource) continue;
        CQ7DataModelItem one(kPropPanelPanel);
        auto single = std::make_unique<CQ7DataModelItem>(kPropDynamicResourceList);
        single->AddChild(new CQ7DataModelItem(*list->ChildAt(0)));
        single->AddChild(new CQ7DataModelItem(*resource));
        one.AddChild(single.release());
        auto image = std::make_unique<CQ7DynamicImage>();
        image->ReadData(&one);
        if (image->ResourceName().empty()) continue;
        const std::int32_t oldId = image->ID();
        image->SetNameText(panel.DynamicImages().MakeUniqueName(image->ResourceName()));
        CQ7DynamicImage* added = nullptr;
        hr = AddImage(panel, std::move(image), command->IsUndoable() ? 0 : oldId, &added);
        if (hr != S_OK) return Finish(command, hr);
        command->SetDynamicResourceID(added->ID());
        command->SetDynamicResource(added);
        result = S_OK;
    }
    if (result == S_OK && command->IsUndoable()) panel.RecordUndo(nullptr);
    return Finish(command, result);
}

}  // namespace PanelDynamicImageCommands
