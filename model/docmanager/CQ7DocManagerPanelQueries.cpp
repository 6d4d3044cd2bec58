// The document manager's per-panel queries: the user interface holds panel
// ids, never panels, so each member looks the panel up by its id and hands
// the call on. An unknown panel gives the lookup's result (1); the argument
// checks are the only failures this layer adds, and nothing here changes the
// document manager.
#include "model/docmanager/CQ7DocManager.h"
#include "model/resources/CQ7ColImageMap.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonMaps.h"
#include "model/panel/CQ8DropTargetGroup.h"
#include "model/resources/CQ8DynamicDataList.h"
#include "model/resources/Q7ResourceCommands.h"
#include "platform/file/FilePaths.h"

#include <sys/stat.h>

namespace {

// Calls the operation on the open panel of the id: the lookup's failure, or
// the operation's result.
template <typename Operation>
HRESULT Forward(const CQ7DocManager& manager, std::int32_t panelId, Operation operation)
{
    // Starts null so that nothing indeterminate is held if the lookup leaves the pointer alone.
    // The reference handed to the operation is made without a null test, so the lookup must set a
    // panel whenever it returns S_OK.
    CQ7Panel* panel = nullptr;
    const HRESULT hr = manager.FindPanelObject(panelId, &panel);
    // Compares with S_OK instead of testing for failure, because S_FALSE is a success code and
    // would otherwise let the operation run without a panel. The operation runs before Forward
    // returns, so the lambdas may capture their caller's arguments by reference.
    return hr != S_OK ? hr : operation(*panel);
}

}  // namespace

// Forward is a free function template, so it takes the manager as an argument and reaches the
// lookup through this member. FindResourceUsers, WriteDynamicImageFile and
// CreateImageImportCommands call it directly because they need the panel or the result themselves.
HRESULT CQ7DocManager::FindPanelObject(std::int32_t panelId, CQ7Panel** out) const
{
    return LookupPanel(panelId, out);
}

// ---- Lists --------------------------------------------------------------------

HRESULT CQ7DocManager::GetAddressCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const
{
    // The list pointer goes to the panel unchecked; this layer tests an output pointer mainly
    // where it writes through it itself. With an unknown panel the list keeps its earlier
    // contents. The other code map lists work the same way.
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetAddressCodeMaps(list); });
}

HRESULT CQ7DocManager::GetChannelCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetChannelCodeMaps(list); });
}

HRESULT CQ7DocManager::GetLevelCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetLevelCodeMaps(list); });
}

HRESULT CQ7DocManager::GetCommandCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetCommandCodeMaps(list); });
}

HRESULT CQ7DocManager::GetStringCodeMaps(std::int32_t panelId, std::vector<CQXCodeMap>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetStringCodeMaps(list); });
}

// Returns nothing, so the lookup's result is lost. With an unknown panel neither port nor code is
// written, and a caller that must notice this has to set both to known values before the call.
void CQ7DocManager::FindCodeMap(std::int32_t panelId, std::int32_t kind, std::int32_t holderId,
                                std::int32_t buttonId, std::int32_t* port, std::int32_t* code) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.FindCodeMap(kind, holderId, buttonId, port, code); });
}

HRESULT CQ7DocManager::GetPageList(std::int32_t panelId, std::vector<CPageFileList>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPageFileEntries(list); });
}

// The two leave-out flags are passed on as they are; the choice of popup pages to drop is made in
// the panel.
HRESULT CQ7DocManager::GetPopupPageList(std::int32_t panelId, std::vector<CPageFileList>* list,
                                        VARIANT_BOOL leaveOutSubPages, VARIANT_BOOL leaveOutAppWindows) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        return panel.GetPopupPageFileEntries(list, leaveOutSubPages, leaveOutAppWindows);
    });
}

// With no result to return, an unknown panel shows only as a list left as it was. Pass in an empty
// list if leftovers from an earlier call would matter. The same holds for the three id lists
// below.
void CQ7DocManager::GetAppWindowFileEntries(std::int32_t panelId, std::vector<CPageFileList>* list) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetAppWindowFileEntries(list); });
}

HRESULT CQ7DocManager::GetPopupGroupList(std::int32_t panelId, std::vector<CQ7PopupGroup>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPopupGroups(list); });
}

void CQ7DocManager::GetPageIDs(std::int32_t panelId, std::vector<std::int32_t>* list) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPageIDs(list); });
}

void CQ7DocManager::GetPopupPageIDs(std::int32_t panelId, std::vector<std::int32_t>* list) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPopupPageIDs(list); });
}

void CQ7DocManager::GetPaletteIDs(std::int32_t panelId, std::vector<std::int32_t>* list) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPaletteIDs(list); });
}

HRESULT CQ7DocManager::GetPaletteEntries(std::int32_t panelId, std::int32_t number,
                                         std::vector<std::pair<std::string, std::uint32_t>>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPaletteEntries(number, list); });
}

HRESULT CQ7DocManager::GetImageList(std::int32_t panelId, std::vector<CQ7Image>* list,
                                    VARIANT_BOOL includeDynamic) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetImageList(list, includeDynamic); });
}

HRESULT CQ7DocManager::GetSoundList(std::int32_t panelId, std::vector<CQ7Sound>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetSoundList(list); });
}

HRESULT CQ7DocManager::GetMissingImages(std::int32_t panelId, std::vector<std::string>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetMissingImages(list); });
}

HRESULT CQ7DocManager::GetMissingSounds(std::int32_t panelId, std::vector<std::string>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetMissingSounds(list); });
}

HRESULT CQ7DocManager::GetDamagedMembers(std::int32_t panelId, std::vector<CMemberDamage>* list) const
{
    // The null test is needed here because the lambda assigns through the pointer itself instead
    // of handing it to the panel.
    if (!list) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        *list = panel.GetDamagedMembers();
        // S_FALSE reports that nothing is damaged. It has the same value, 1, as the lookup's
        // result for an unknown panel; the difference is that here the list has been replaced with
        // an empty one, while an unknown panel leaves it untouched.
        return list->empty() ? S_FALSE : S_OK;
    });
}

HRESULT CQ7DocManager::GetDynamicImageList(std::int32_t panelId, std::vector<CQ7DynamicImage>* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDynamicImageList(list); });
}

HRESULT CQ7DocManager::GetDynamicDataList(std::int32_t panelId, CQ8DynamicDataList* list) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDynamicDataList(list); });
}

HRESULT CQ7DocManager::GetUsedFeatures(std::int32_t panelId, std::vector<std::int32_t>* list) const
{
    // Zero and negative ids are refused before the lookup, so they give E_INVALIDARG, while a
    // positive id that is not found gives the lookup's result. Members without this test send such
    // ids to the lookup too.
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetUsedFeatures(list); });
}

// ---- Drop groups ----------------------------------------------------------------

HRESULT CQ7DocManager::GetDropTargetIndex(std::int32_t panelId, std::int32_t groupId, std::int32_t pageId,
                                          std::int32_t buttonId, std::int32_t* index) const
{
    // Only the panel id is tested; the group, page and button ids and the index pointer are left
    // to the panel.
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.GetDropTargetIndex(groupId, pageId, buttonId, index); });
}

HRESULT CQ7DocManager::GetDropGroupMaps(std::int32_t panelId, std::vector<CQ8ButtonDropGroupMap>* list) const
{
    if (panelId <= 0 || !list) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDropGroupMaps(list); });
}

HRESULT CQ7DocManager::GetDropTargetMaps(std::int32_t panelId, std::vector<CQ8ButtonDropTargetMap>* list) const
{
    if (panelId <= 0 || !list) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDropTargetMaps(list); });
}

HRESULT CQ7DocManager::GetDropGroup(std::int32_t panelId, std::int32_t groupId,
                                    Q8DataModel::CQ8DropTargetGroup** out) const
{
    // The output is not cleared here, so after a refused argument or an unknown panel it still
    // holds the caller's value. Read it only after S_OK.
    if (panelId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDropGroup(groupId, out); });
}

HRESULT CQ7DocManager::GetDropGroupCount(std::int32_t panelId, std::int32_t* out) const
{
    if (panelId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDropGroupCount(out); });
}

// Reads one property of a drop group into a VARIANT. The property id is part of the signature, but
// the name is the one property answered.
HRESULT CQ7DocManager::GetDropGroupName(std::int32_t panelId, std::int32_t groupId, std::int32_t propertyId,
                                        VARIANT* out) const
{
    if (panelId <= 0 || groupId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        Q8DataModel::CQ8DropTargetGroup* group = nullptr;
        const HRESULT found = panel.GetDropGroup(groupId, &group);
        // The group is looked up before the property id is judged, so a missing group gives the
        // panel's result even when the property id is unsupported as well.
        if (found != S_OK) return found;
        if (propertyId != kPropDropGroupName || !group) return E_INVALIDARG;
        std::string name;
        // The output is written whatever this call returns: after a failure it holds a string made
        // from whatever the name contains by then. The result, not the VARIANT, tells the caller
        // whether the name was obtained.
        const HRESULT hr = group->GetObjectName(&name);
        *out = VARIANT::Bstr(name);
        return hr;
    });
}

// Turns a position into an id, so that a caller can walk the groups from GetDropGroupCount and use
// the ids in the other drop group queries. The index is not range-checked here; the panel's result
// decides.
HRESULT CQ7DocManager::GetDropGroupIDByIndex(std::int32_t panelId, std::int32_t index, std::int32_t* out) const
{
    if (panelId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        Q8DataModel::CQ8DropTargetGroup* group = nullptr;
        const HRESULT hr = panel.GetDropGroupByIndex(index, &group);
        if (hr != S_OK) return hr;
        // Covers a lookup that succeeds without giving a group, since the id is read through the
        // pointer next. The output is written only after both tests pass.
        if (!group) return E_POINTER;
        *out = group->ID();
        return S_OK;
    });
}

// ---- Lookups ------------------------------------------------------------------

HRESULT CQ7DocManager::GetDynamicImage(std::int32_t panelId, std::int32_t id, CQ7DynamicImage** out) const
{
    // The test has to come first because the output is cleared straight after it. Clearing before
    // the lookup means an unknown panel leaves a null pointer and not a stale one. The other
    // dynamic image and dynamic data lookups keep the same order.
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDynamicImage(id, out); });
}

HRESULT CQ7DocManager::FindDynamicImageByName(std::int32_t panelId, const std::string& name,
                                              CQ7DynamicImage** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.FindDynamicImage(name, out); });
}

// The count is not set when the panel is unknown, so a caller should give it a starting value.
void CQ7DocManager::GetDynamicImageCount(std::int32_t panelId, std::int32_t* out) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetDynamicImageCount(out); });
}

HRESULT CQ7DocManager::GetDynamicData(std::int32_t panelId, std::int32_t id, CQ8DynamicData** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.FindDynamicData(id, out); });
}

HRESULT CQ7DocManager::FindDynamicDataByName(std::int32_t panelId, const std::string& name,
                                             CQ8DynamicData** out) const
{
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.FindDynamicDataByName(name, out); });
}

// Finds an id by name across two collections, pages first and popup pages second. If page 5 and
// popup page 501 both bear the name, the answer is 5, and the popup page is never looked up.
HRESULT CQ7DocManager::FindPageIdByName(std::int32_t panelId, const VARIANT& name, std::int32_t* out) const
{
    if (panelId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        CQ7Page* page = nullptr;
        HRESULT hr = panel.FindPageByName(name, &page);
        if (hr == S_OK && page) {
            *out = page->ID();
            return hr;
        }
        // Only S_FALSE, the page search's answer for no match, leads on to the popup pages. Any
        // other result ends the search here, so a real failure is not hidden by a later popup
        // match.
        if (hr != S_FALSE) return hr;
        CQ7PopupPage* popup = nullptr;
        hr = panel.FindPopupPageByName(name, &popup);
        // From here the popup search alone decides the result. Without a match the output keeps
        // the caller's value, as it is not cleared at the start.
        if (hr == S_OK && popup) *out = popup->ID();
        return hr;
    });
}

// All three outputs stay as they were when the panel is unknown, and no result says so. Setting
// isValid to 0 before the call makes that case recognisable.
void CQ7DocManager::GetPageFileInfo(std::int32_t panelId, std::int32_t pageId, std::string* name,
                                    std::int32_t* id, std::int16_t* isValid) const
{
    Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetPageFileInfo(pageId, name, id, isValid); });
}

void CQ7DocManager::GetPopupPageFileInfo(std::int32_t panelId, std::int32_t popupId, std::string* name,
                                         std::int32_t* id, std::int16_t* isValid) const
{
    Forward(*this, panelId,
            [&](CQ7Panel& panel) { return panel.GetPopupPageFileInfo(popupId, name, id, isValid); });
}

HRESULT CQ7DocManager::FindPopupPageFileEntry(std::int32_t panelId, const std::string& fileName,
                                              CPageFileList** out) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.FindPopupPageFileEntry(fileName, out); });
}

HRESULT CQ7DocManager::GetUserIRPort(std::int32_t panelId, VARIANT* out, std::int32_t number) const
{
    // The output is set to the integer 0 once it is known to be non-null and before the lookup, so
    // a caller that ignores the result still reads a typed zero for an unknown panel. The panel
    // takes the number first and the output second, the reverse of this signature.
    if (!out) return E_INVALIDARG;
    *out = VARIANT::I4(0);
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetUserIRPort(number, out); });
}

HRESULT CQ7DocManager::GetSubPageViewFlag(std::int32_t panelId, VARIANT_BOOL* out) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetSubPageViewFlag(out); });
}

// Collects the map entries of one image, found by file name. The entries are held by unique_ptr in
// the caller's list, so the list owns them and they do not depend on the local image records,
// which are gone on return.
HRESULT CQ7DocManager::GetImageMapEntries(std::int32_t panelId, const std::string& fileName,
                                          std::list<std::unique_ptr<CQXImageMapEntry>>* list,
                                          VARIANT_BOOL includeDynamic) const
{
    if (fileName.empty() || !list) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        std::vector<CQ7Image> images;
        // The flag decides which records can be matched at all: a dynamic image is found only if
        // the caller asks for dynamic images to be included.
        const HRESULT listed = panel.GetImageList(&images, includeDynamic);
        if (listed != S_OK) return listed;
        // A linear search that ignores case and stops at the first match, so "Logo.png" finds
        // "logo.png" and a second record with the same name is not consulted. S_FALSE means no
        // record matched, and the list is then untouched.
        for (const CQ7Image& image : images)
            if (TextCompare::EqualsNoCase(image.FileName(), fileName)) return image.GetMapEntries(list);
        return S_FALSE;
    });
}

HRESULT CQ7DocManager::FindResourceUsers(std::int32_t panelId, const std::string& name,
                                         std::list<std::unique_ptr<CQXImageMapEntry>>* list, std::int32_t flags) const
{
    (void)flags;
    // The empty test also guards the call to front() below, which is undefined on an empty string.
    if (name.empty() || list == nullptr) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    // Any lookup result other than S_OK becomes E_FAIL here, so an unknown panel is told apart
    // from the S_FALSE that GetImageMapEntries gives for an image without a match.
    if (FindPanelObject(panelId, &panel) != S_OK || panel == nullptr) return E_FAIL;
    // A dynamic image is named with its 0x04 mark, as its image record is.
    const bool dynamic = name.front() == CQ7ColImageMap::kDynamicImageMark;
    // The mark stays on the name, since the image records are compared with it included. A name
    // starting with 0x04 searches with VARIANT_TRUE, a plain "logo.png" with VARIANT_FALSE. The
    // panel is looked up again inside the call.
    return GetImageMapEntries(panelId, name, list, dynamic ? VARIANT_TRUE : VARIANT_FALSE);
}

namespace {

// Shared by the three reserved-number checks: the getter to use arrives as a pointer to member,
// and its VARIANT is narrowed to the 16-bit flag the callers expect.
HRESULT CopyCheckFlag(HRESULT (CQ7Panel::*getter)(VARIANT*) const, const CQ7Panel& panel, std::int16_t* out)
{
    VARIANT value;
    const HRESULT hr = (panel.*getter)(&value);
    // The type is tested before the value is read. A VARIANT of any other type leaves the output
    // alone, so callers must have set it beforehand; a boolean true arrives as -1, the value of
    // VARIANT_TRUE. The getter's result is returned either way.
    if (value.vt() == VT_BOOL) *out = value.boolVal();
    return hr;
}

}  // namespace

HRESULT CQ7DocManager::GetCheckReservedAddresses(std::int32_t panelId, std::int16_t* out) const
{
    // The flag is cleared after this test and before the lookup, so it reads 0 for an unknown
    // panel and whenever CopyCheckFlag finds no boolean. The two members below rely on the same
    // order.
    if (!out) return E_INVALIDARG;
    *out = 0;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return CopyCheckFlag(&CQ7Panel::GetCheckReservedAddresses, panel, out); });
}

HRESULT CQ7DocManager::GetCheckReservedChannels(std::int32_t panelId, std::int16_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = 0;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return CopyCheckFlag(&CQ7Panel::GetCheckReservedChannels, panel, out); });
}

HRESULT CQ7DocManager::GetCheckReservedLevels(std::int32_t panelId, std::int16_t* out) const
{
    if (!out) return E_INVALIDARG;
    *out = 0;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return CopyCheckFlag(&CQ7Panel::GetCheckReservedLevels, panel, out); });
}

// ---- Undo history -------------------------------------------------------------

void CQ7DocManager::GetUndoNames(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count)
{
    // The undo and redo names come from the manager's own description members, not through
    // Forward, so the rules for an unknown panel are those of the member called.
    GetUndoDescriptions(panelId, list, count);
}

void CQ7DocManager::GetRedoNames(std::int32_t panelId, std::vector<std::string>* list, std::int32_t count) const
{
    GetRedoDescriptions(panelId, list, count);
}

// The output comes before the panel id here and in the next three members, the opposite of most
// members in this class.
HRESULT CQ7DocManager::GetUndoText(std::string* out, std::int32_t panelId) const { return GetUndoName(out, panelId); }

HRESULT CQ7DocManager::GetRedoText(std::string* out, std::int32_t panelId) const { return GetRedoName(out, panelId); }

// Each panel has its own undo history, so the answer concerns the given panel alone. Asking for
// the type does not undo anything.
HRESULT CQ7DocManager::GetUndoCommandType(std::int32_t* out, std::int32_t panelId) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.UndoHistory().GetUndoCommandType(out); });
}

HRESULT CQ7DocManager::GetRedoCommandType(std::int32_t* out, std::int32_t panelId) const
{
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.UndoHistory().GetRedoCommandType(out); });
}

// ---- Events and actions -------------------------------------------------------

HRESULT CQ7DocManager::GetEventActionProperty(std::int32_t panelId, VARIANT* out, std::int32_t actionNumber,
                                              std::int32_t eventIndex, std::int32_t propertyId,
                                              std::int32_t holderId, std::int32_t buttonId) const
{
    // Of all the arguments only the panel id is tested here. The output pointer, action number,
    // event index and the holder and button ids are judged by the panel.
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        return panel.GetEventActionProperty(out, actionNumber, eventIndex, propertyId, holderId, buttonId);
    });
}

// The item is handed over in a unique_ptr, so the caller owns what it receives. After a refused id
// or an unknown panel the pointer is as the caller passed it.
HRESULT CQ7DocManager::WriteEventData(std::int32_t panelId, std::unique_ptr<CQ7DataModelItem>* out,
                                      std::int32_t eventIndex, std::int32_t holderId, std::int32_t buttonId,
                                      std::int32_t option) const
{
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.WriteEventData(out, eventIndex, holderId, buttonId, option); });
}

// The output is not cleared first, so the caller should set it to null or look at it only after
// S_OK.
HRESULT CQ7DocManager::GetEventActionList(std::int32_t panelId, Q8DataModel::CQ8ActionList** out,
                                          std::int32_t eventIndex, std::int32_t holderId,
                                          std::int32_t buttonId) const
{
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.GetEventActionList(out, eventIndex, holderId, buttonId); });
}

HRESULT CQ7DocManager::WriteActionContainerData(std::int32_t panelId, std::unique_ptr<CQ7DataModelItem>* out,
                                                std::int32_t holderId, std::int32_t buttonId) const
{
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.WriteActionContainerData(out, holderId, buttonId); });
}

// The answer is in the flag and the HRESULT only tells whether the question could be put. The flag
// is not preset here, unlike in IsPageInSubPageSet.
HRESULT CQ7DocManager::SupportsEvent(std::int32_t panelId, std::int16_t* flag, std::int32_t eventIndex,
                                     std::int32_t holderId, std::int32_t buttonId) const
{
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.SupportsEvent(flag, eventIndex, holderId, buttonId); });
}

// There is no output value; the panel's result is the whole answer, mixed with E_INVALIDARG for a
// bad panel id and the lookup's result for an unknown panel.
HRESULT CQ7DocManager::CheckActionContainer(std::int32_t panelId, std::int32_t holderId, std::int32_t buttonId) const
{
    if (panelId <= 0) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.CheckActionContainer(holderId, buttonId); });
}

// ---- Sub-page sets ------------------------------------------------------------

HRESULT CQ7DocManager::GetSubPageSetCount(std::int32_t panelId, std::int32_t* out) const
{
    if (panelId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) { return panel.GetSubPageSetCount(out); });
}

HRESULT CQ7DocManager::GetSubPageSetProperty(std::int32_t panelId, std::int32_t setId, std::int32_t propertyId,
                                             VARIANT* out) const
{
    // Set ids must be positive, like panel ids, so a zero set id is refused without asking the
    // panel.
    if (panelId <= 0 || setId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        CQ7SubPageSet* set = nullptr;
        const HRESULT hr = panel.GetSubPageSet(setId, &set);
        if (hr != S_OK) return hr;
        if (!set) return E_POINTER;
        // Three properties are answered. An unknown property id leaves the output untouched, but
        // is reported only after the set has been found, so a missing set takes precedence.
        switch (propertyId) {
        // The lambda has no written return type, so all its returns must deduce the same one; the
        // casts to HRESULT keep that true beside the calls that return HRESULT.
        case kPropSubPageSetName: *out = VARIANT::Bstr(set->Name()); return HRESULT(S_OK);
        case kPropSubPageSetWidth: return set->GetWidth(out, 0);
        case kPropSubPageSetHeight: return set->GetHeight(out, 0);
        default: return HRESULT(E_INVALIDARG);
        }
    });
}

// Turns a position into a set id, for use with the queries that take one. The index goes to the
// collection unchecked, and the output is written only when a set was really returned.
HRESULT CQ7DocManager::GetSubPageSetIdByIndex(std::int32_t panelId, std::int32_t index, std::int32_t* out) const
{
    if (panelId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        CQ7SubPageSet* set = nullptr;
        const HRESULT hr = panel.SubPageSets().GetSubPageSetByIndex(index, &set);
        if (hr != S_OK) return hr;
        if (!set) return HRESULT(E_POINTER);
        *out = set->ID();
        return hr;
    });
}

HRESULT CQ7DocManager::GetSubPageSetItemPageID(std::int32_t panelId, std::int32_t setId, std::int32_t index,
                                               VARIANT* out) const
{
    if (panelId <= 0 || setId <= 0 || !out) return E_INVALIDARG;
    // Asks the panel's set collection directly, so a bad set id or index gives the collection's
    // own result.
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.SubPageSets().GetSubPageSetItemPageID(setId, index, out); });
}

HRESULT CQ7DocManager::GetSubPageSetItemCount(std::int32_t panelId, std::int32_t setId, VARIANT* out) const
{
    if (panelId <= 0 || setId <= 0 || !out) return E_INVALIDARG;
    return Forward(*this, panelId,
                   [&](CQ7Panel& panel) { return panel.SubPageSets().GetSubPageSetItemCount(setId, out); });
}

HRESULT CQ7DocManager::IsPageInSubPageSet(std::int32_t panelId, std::int32_t pageId, std::int16_t* out) const
{
    // The answer is preset to 0 after this test, so an unknown panel or a failed search reads as
    // not contained.
    if (panelId <= 0 || pageId <= 0 || !out) return E_INVALIDARG;
    *out = 0;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        std::vector<std::int32_t> sets;
        const HRESULT hr = panel.SubPageSets().SubPageSetsContaining(pageId, &sets);
        // Being in one set is enough: a page found in sets 2 and 5 gives -1, the same as a page
        // found in set 2 alone. An empty list leaves 0, and the search's result is returned in
        // both cases.
        if (hr == S_OK && !sets.empty()) *out = -1;
        return hr;
    });
}

// Checks a whole batch of files before any command is built. The first file that fails refuses the
// batch with E_ACCESSDENIED, and the output is then untouched; an empty batch passes the loop and
// goes on to the builder.
HRESULT CQ7DocManager::CreateImageImportCommands(const std::vector<std::string>& files, std::int32_t kind,
                                                 std::int32_t overwrite, std::vector<std::unique_ptr<CQ8Command>>* out,
                                                 std::int32_t panelId) const
{
    if (!out) return E_INVALIDARG;
    CQ7Panel* panel = nullptr;
    // The panel itself is not used below. Looking it up here makes an unknown panel give the
    // lookup's result before any file is examined.
    const HRESULT found = FindPanelObject(panelId, &panel);
    if (found != S_OK) return found;
    for (const std::string& file : files) {
        const std::size_t slash = file.find_last_of('/');
        struct stat info {};
        // The order matters: the empty test protects front(), and st_mode is read only after stat
        // has filled the structure. For "/tmp/a.png" the last slash is at 4, so the name tested is
        // "a.png"; the path must be absolute and lead to a regular file.
        if (file.empty() || file.front() != '/' || slash == std::string::npos ||
            !IsPlainName(file.substr(slash + 1)) || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return E_ACCESSDENIED;
    }
    // Only -1, the value of VARIANT_TRUE, asks for overwriting. Any other number, 1 included,
    // becomes VARIANT_FALSE.
    return CreateImportFilesCommand(files, kind, overwrite == -1 ? VARIANT_TRUE : VARIANT_FALSE, out, panelId);
}

// ---- Dynamic image files ----

HRESULT CQ7DocManager::WriteDynamicImageFile(std::int32_t panelId, const std::string& markedName,
                                             const std::string& folder) const
{
    CQ7Panel* panel = nullptr;
    // An unknown panel is reported as E_INVALIDARG here and not with the lookup's own result, so
    // that it does not look like a success code to a caller testing only for failure.
    if (FindPanelObject(panelId, &panel) != S_OK || !panel) return E_INVALIDARG;
    return panel->WriteDynamicImageFile(markedName, folder);
}

// ---- Import commands ----------------------------------------------------------

HRESULT CQ7DocManager::CreateImportCommand(const std::vector<std::string>& files, std::int32_t kind,
                                           VARIANT_BOOL overwrite, std::unique_ptr<CQ8Command>* out,
                                           std::int32_t panelId) const
{
    if (!out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        const CQ7ColImageMap* images = panel.ImageCollection();
        const CQ7ColSoundMap* sounds = panel.SoundCollection();
        // Both collections are required whatever the kind, because the builder takes references to
        // both and a null pointer cannot be turned into one.
        if (!images || !sounds) return HRESULT(E_UNEXPECTED);
        return BuildResourceImportCommand(*images, *sounds, panelId, files, kind, overwrite, out);
    });
}

// Like CreateImportCommand, but the result is a list of commands. CreateImageImportCommands ends
// here once its file checks have passed, which is why the panel is looked up a second time.
HRESULT CQ7DocManager::CreateImportFilesCommand(const std::vector<std::string>& files, std::int32_t kind,
                                                VARIANT_BOOL overwrite, std::vector<std::unique_ptr<CQ8Command>>* out,
                                                std::int32_t panelId) const
{
    if (!out) return E_INVALIDARG;
    return Forward(*this, panelId, [&](CQ7Panel& panel) {
        // The collections are taken as pointers to const, so the builder receives them for reading
        // while it prepares the commands.
        const CQ7ColImageMap* images = panel.ImageCollection();
        const CQ7ColSoundMap* sounds = panel.SoundCollection();
        if (!images || !sounds) return HRESULT(E_UNEXPECTED);
        return BuildResourceImportCommandList(*images, *sounds, panelId, files, kind, overwrite, out);
    });
}
