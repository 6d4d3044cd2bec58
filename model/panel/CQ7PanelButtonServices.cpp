/*
 * Answers the calls that buttons and states make on their panel by passing them to one of three
 * places: the panel host, the button maps held in this object, or the document manager, which is
 * asked of the panel afresh at each use. Image and sound records sit one step further, in
 * collections that the host may not have. Result codes mostly pass through as they come, but
 * several lookups turn a missing manager or a failed search into S_FALSE. S_FALSE is a success
 * code to the SUCCEEDED macro, so a caller that needs the value has to compare with S_OK.
 */
#include "model/panel/CQ7PanelButtonServices.h"

#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/command/CommandTargets.h"
#include "model/hosts/ITextTransport.h"
#include "model/core/TextCompare.h"
#include "model/command/Q8Command.h"
#include "model/command/CCmdFixupCollection.h"
#include "model/command/CQ7CmdFixup.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PanelFonts.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7PPF.h"
#include "model/resources/CSystemFontInfo.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Binds the reference and calls nothing on it, so the host may still be under construction at this
// point. The host has to outlive this object, since later calls go through the same reference.
CQ7PanelButtonServices::CQ7PanelButtonServices(IQ7ButtonServicesHost& panel) : m_panel(panel) {}

// The pointer is not kept between calls, so a manager that the panel gains or loses later is seen
// by the next call. Null is an expected answer, and each method here that uses the manager tests
// for it.
IQ7PanelDocHost* CQ7PanelButtonServices::DocManager() const { return m_panel.DocManager(); }

// ---- Identity, properties and marks ----

std::int32_t CQ7PanelButtonServices::GetPanelID() const { return m_panel.GetPanelID(); }

HRESULT CQ7PanelButtonServices::GetPanelType(VARIANT* out) { return m_panel.GetPanelType(out); }

HRESULT CQ7PanelButtonServices::GetScreenWidth(VARIANT* out) { return m_panel.GetScreenWidth(out); }

HRESULT CQ7PanelButtonServices::GetScreenHeight(VARIANT* out) { return m_panel.GetScreenHeight(out); }

HRESULT CQ7PanelButtonServices::GetSetupPagesProject(VARIANT* out) { return m_panel.GetSetupPagesProject(out); }

// The host gives the port as a plain number, where the other setup values come as a ready VARIANT,
// so the wrapping into a 32-bit integer VARIANT happens here.
HRESULT CQ7PanelButtonServices::GetSetupPort(VARIANT* out)
{
    // A null pointer ends the call before the panel is asked. The answer is S_FALSE and not an
    // error code, unlike the null test in ScaleTextOffset.
    if (!out) return S_FALSE;
    *out = VARIANT::I4(m_panel.GetSetupPortNumber());
    return S_OK;
}

HRESULT CQ7PanelButtonServices::GetCheckReservedAddresses(VARIANT* out)
{
    return m_panel.GetCheckReservedAddresses(out);
}

HRESULT CQ7PanelButtonServices::GetCheckReservedChannels(VARIANT* out)
{
    return m_panel.GetCheckReservedChannels(out);
}

HRESULT CQ7PanelButtonServices::GetCheckReservedLevels(VARIANT* out) { return m_panel.GetCheckReservedLevels(out); }

VARIANT_BOOL CQ7PanelButtonServices::GetNoSoundFlag()
{
    // The panel keeps the flag in step with its panel type (and conversions).
    return m_panel.GetNoSoundFlag();
}

// This mark lives on the panel, unlike the page-deletion and upkeep marks, which are members of
// this class. The panel's own paste code and the buttons therefore read one and the same flag.
VARIANT_BOOL CQ7PanelButtonServices::GetPastingMark() { return m_panel.GetClipboardPasteFlag(); }

HRESULT CQ7PanelButtonServices::SetPastingMark(VARIANT_BOOL on)
{
    // The value goes on unchanged; it is not brought to VARIANT_TRUE or VARIANT_FALSE first, as
    // the two marks in the header are.
    m_panel.SetClipboardPasteFlag(on);
    return S_OK;
}

// Hands out a bare pointer to the panel's command and passes on no ownership; QueueCommand is the
// call that gives a command away.
CQ8Command* CQ7PanelButtonServices::GetCurrentCommand() { return m_panel.PanelCommand(); }

Q8DataModel::IQ8ActionPanel* CQ7PanelButtonServices::GetActionPanel() { return m_panel.GetActionPanel(); }

std::int32_t CQ7PanelButtonServices::GetClipboardCopyMark()
{
    // Either flag is enough, and any value but 0 counts as set. With the writing flag 0 and the
    // state-copy flag 1 this gives 1, while GetPageCopyMark gives 0; with the writing flag set
    // both give 1. That difference is how a button tells the copy of a single state from a wider
    // one.
    return m_panel.GetWritingFlag() != 0 || m_panel.GetStateCopyFlag() != 0 ? 1 : 0;
}

std::int32_t CQ7PanelButtonServices::GetPageCopyMark() { return m_panel.GetWritingFlag() != 0 ? 1 : 0; }

// ---- Rescaling pastes ----
// A paste from a panel of another size leaves a scaled-object fix-up per
// pasted holder on the running command (the page's, popup page's or
// button's readers make them); the panel's rescaling reads them.

HRESULT CQ7PanelButtonServices::ScaleBorderName(const std::string& name, CQ7DMBase* object, std::string* out)
{
    // The object goes along with the name because the scale depends on where the object was
    // pasted, which the name alone does not tell.
    return m_panel.ScaleBorderStyleName(name, object, out);
}

HRESULT CQ7PanelButtonServices::ScaleTextOffset(std::int32_t offset, CQ7DMBase* object, std::int32_t propertyId,
                                                std::int32_t* out)
{
    // Tested here, before the host is asked, so the host's scaling gets a usable pointer from this
    // path.
    if (!out) return E_INVALIDARG;
    return m_panel.ScaleCoordinate(offset, object, propertyId, out);
}

HRESULT CQ7PanelButtonServices::ScaleMaskImageForPaste(const std::string& name, CQ7State* state,
                                                       std::int32_t stretchImage, std::int32_t propertyId,
                                                       std::string* out)
{
    // The host takes the name by pointer, and the address of the caller's string is good for the
    // length of the call. The state is passed as its base CQ7DMBase, a conversion that needs the
    // full class, so the include of CQ7State.h has to stay.
    return m_panel.ScaleStateImage(&name, state, stretchImage, propertyId, out);
}

// First half of pasting states: the two lists filled here are what RelinkPastedStates takes
// afterwards, so this call has to come before it.
HRESULT CQ7PanelButtonServices::PasteStateResources(VARIANT_BOOL scale, CPastedResources* images,
                                                    CPastedResources* sounds)
{
    // The scale flag concerns the images alone; sounds have no size, and their call takes no such
    // flag.
    m_panel.PasteImages(scale, images);
    m_panel.PasteSounds(sounds);
    return S_OK;
}

HRESULT CQ7PanelButtonServices::RelinkPastedStates(const std::list<CQ7State*>& states, const CPastedResources& images,
                                                   const CPastedResources& sounds)
{
    // The host relinks buttons and states in one call. The empty braces are the list of buttons:
    // here the states were pasted by themselves, into buttons that were there already.
    return m_panel.RelinkPastedResources({}, states, images, sounds);
}

// ---- Feature counts ----

HRESULT CQ7PanelButtonServices::AddFeatureCount(std::int32_t kind, std::int32_t n)
{
    // The host's counter returns nothing, so S_OK here carries no news about the count.
    m_panel.AddFeatureUse(kind, n);
    return S_OK;
}

HRESULT CQ7PanelButtonServices::RemoveFeatureCount(std::int32_t kind, std::int32_t n)
{
    m_panel.RemoveFeatureUse(kind, n);
    return S_OK;
}

// ---- Fonts ----

// The uses are counted in the panel's font table.
HRESULT CQ7PanelButtonServices::AddFontReference(const std::string& fontFile, std::int32_t count)
{
    return m_panel.AddFontReference(fontFile, count);
}

HRESULT CQ7PanelButtonServices::RemoveFontReference(const std::string& fontFile, std::int32_t count)
{
    return m_panel.RemoveFontReference(fontFile, count);
}

// Looks in the panel's own font table and needs no document manager. S_OK promises a file name
// that is not empty; on any other result the caller's string keeps its old content.
HRESULT CQ7PanelButtonServices::FindPanelFontFile(const std::string& fullName, std::string* fileName)
{
    if (fileName == nullptr || fullName.empty()) return E_INVALIDARG;
    // The project's own font records (read from its font member) come
    // before the installed fonts.
    const CQXFont* font = m_panel.Fonts().FindByFullName(fullName);
    // A record that has no file name is treated like a missing one, so that a caller can go on to
    // FindSystemFontByName instead of working with an empty name.
    if (font == nullptr || font->FileName().empty()) return S_FALSE;
    *fileName = font->FileName();
    return S_OK;
}

// Keeps the same contract as FindPanelFontFile, but over the fonts that the document manager
// knows, so the two can be tried one after the other with the same arguments.
HRESULT CQ7PanelButtonServices::FindSystemFontByName(const std::string& fullName, std::string* fileName)
{
    if (fileName == nullptr || fullName.empty()) return E_INVALIDARG;
    IQ7PanelDocHost* host = DocManager();
    // Without a manager the record is null and the next test answers S_FALSE, the same as for an
    // unknown font. The record belongs to the manager, so its file name is copied out and the
    // pointer is not kept.
    const CSystemFontInfo* record = host ? host->FindSystemFontByName(fullName) : nullptr;
    if (record == nullptr || record->fileName.empty()) return S_FALSE;
    *fileName = record->fileName;
    return S_OK;
}

// ---- Images and sounds ----

VARIANT_BOOL CQ7PanelButtonServices::IsImageInProject(const std::string& name) { return m_panel.IsImageInProject(name); }

VARIANT_BOOL CQ7PanelButtonServices::IsSoundInProject(const std::string& name) { return m_panel.IsSoundInProject(name); }

// The holder id, button id and state number say where the image is used, and the kind which use it
// is. The two names are filed beside the ids, which is why a button's rename has to reach these
// records as well.
HRESULT CQ7PanelButtonServices::AddImageReference(const std::string& name, std::int32_t kind, std::int32_t holderId,
                                                  std::int32_t buttonId, std::int32_t stateNumber,
                                                  const std::string& holderName, const std::string& buttonName,
                                                  std::int32_t count)
{
    CQ7ColImageMap* images = m_panel.ImageCollection();
    // A panel without an image collection has nothing to file into. S_FALSE lets the setter carry
    // on, since this is not an error of the caller.
    if (!images) return S_FALSE;
    return images->AddImageReference(name, kind, holderId, buttonId, stateNumber, holderName, buttonName, count);
}

// Takes the same name, kind, ids and state number that the reference was added with. A setter that
// changes an image therefore has to remove with the old name before that name is lost.
HRESULT CQ7PanelButtonServices::RemoveImageReference(const std::string& name, std::int32_t kind,
                                                     std::int32_t holderId, std::int32_t buttonId,
                                                     std::int32_t stateNumber)
{
    CQ7ColImageMap* images = m_panel.ImageCollection();
    if (!images) return S_FALSE;
    return images->RemoveImageReference(name, kind, holderId, buttonId, stateNumber);
}

// For a state that gets another number while its image stays: a state going from 3 to 2 passes 3
// as the old and 2 as the new number. The other arguments stay as they were filed.
HRESULT CQ7PanelButtonServices::MoveImageReference(const std::string& name, std::int32_t kind,
                                                   std::int32_t holderId, std::int32_t buttonId,
                                                   std::int32_t oldNumber, std::int32_t newNumber)
{
    CQ7ColImageMap* images = m_panel.ImageCollection();
    if (!images) return S_FALSE;
    return images->MoveImageReference(name, kind, holderId, buttonId, oldNumber, newNumber);
}

// Sound references have neither a kind nor a count, unlike image references; name, holder, button
// and state number describe the use.
HRESULT CQ7PanelButtonServices::AddSoundReference(const std::string& name, std::int32_t holderId,
                                                  std::int32_t buttonId, std::int32_t stateNumber,
                                                  const std::string& holderName, const std::string& buttonName)
{
    CQ7ColSoundMap* sounds = m_panel.SoundCollection();
    if (!sounds) return S_FALSE;
    return sounds->AddSoundReference(name, holderId, buttonId, stateNumber, holderName, buttonName);
}

HRESULT CQ7PanelButtonServices::RemoveSoundReference(const std::string& name, std::int32_t holderId,
                                                     std::int32_t buttonId, std::int32_t stateNumber)
{
    CQ7ColSoundMap* sounds = m_panel.SoundCollection();
    if (!sounds) return S_FALSE;
    return sounds->RemoveSoundReference(name, holderId, buttonId, stateNumber);
}

// Counterpart of MoveImageReference. A state that is renumbered needs both calls, because the
// images and the sounds keep separate records of the state number.
HRESULT CQ7PanelButtonServices::MoveSoundReference(const std::string& name, std::int32_t holderId,
                                                   std::int32_t buttonId, std::int32_t oldNumber,
                                                   std::int32_t newNumber)
{
    CQ7ColSoundMap* sounds = m_panel.SoundCollection();
    if (!sounds) return S_FALSE;
    return sounds->MoveSoundReference(name, holderId, buttonId, oldNumber, newNumber);
}

// The records hold a copy of the button's name, which does not follow a rename by itself. The
// sound records, the two drop maps and the drop groups hold copies too, and each has its own
// rename call below.
HRESULT CQ7PanelButtonServices::RenameButtonInImageReferences(const std::string& oldName,
                                                              const std::string& newName, std::int32_t holderId,
                                                              std::int32_t buttonId)
{
    CQ7ColImageMap* images = m_panel.ImageCollection();
    if (!images) return S_FALSE;
    return images->RenameButtonInImageReferences(oldName, newName, holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::RenameButtonInSoundReferences(const std::string& oldName,
                                                              const std::string& newName, std::int32_t holderId,
                                                              std::int32_t buttonId)
{
    CQ7ColSoundMap* sounds = m_panel.SoundCollection();
    if (!sounds) return S_FALSE;
    return sounds->RenameButtonInSoundReferences(oldName, newName, holderId, buttonId);
}

// ---- Code maps ----

HRESULT CQ7PanelButtonServices::AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                                  std::int32_t buttonId, const std::string& holderName,
                                                  const std::string& buttonName)
{
    return m_panel.AddAddressCodeMap(port, code, holderId, buttonId, holderName, buttonName);
}

HRESULT CQ7PanelButtonServices::AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                                  std::int32_t buttonId, const std::string& holderName,
                                                  const std::string& buttonName)
{
    return m_panel.AddChannelCodeMap(port, code, holderId, buttonId, holderName, buttonName);
}

HRESULT CQ7PanelButtonServices::AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t holderId,
                                                std::int32_t buttonId, const std::string& holderName,
                                                const std::string& buttonName, VARIANT_BOOL joystick)
{
    // The host's interface calls the last argument nextCode, while it is joystick here; the value
    // is handed over as it is.
    return m_panel.AddLevelCodeMap(port, code, holderId, buttonId, holderName, buttonName, joystick);
}

// The kind comes last here but first in RefileCodeMap. As all three arguments are 32-bit integers,
// the compiler does not notice a swapped pair.
HRESULT CQ7PanelButtonServices::RemoveCodeMap(std::int32_t holderId, std::int32_t buttonId, std::int32_t kind)
{
    return m_panel.RemoveCodeMap(holderId, buttonId, kind);
}

HRESULT CQ7PanelButtonServices::RefileCodeMap(std::int32_t kind, std::int32_t port, std::int32_t code,
                                              std::int32_t holderId, std::int32_t buttonId,
                                              const std::string& holderName, const std::string& buttonName,
                                              VARIANT_BOOL joystick)
{
    // Port and code follow the kind here, and the ids come after them. This is the order of the
    // Add calls with the kind put in front, not the order of RemoveCodeMap.
    return m_panel.RefileCodeMap(kind, port, code, holderId, buttonId, holderName, buttonName, joystick);
}

// ---- Drop maps ----

HRESULT CQ7PanelButtonServices::AddButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId,
                                                       const std::string& pageName, const std::string& buttonName)
{
    // From here on the drop maps are this object's own lists, so these calls work without asking
    // the host for anything.
    return m_maps.AddButtonDropTargetMap(pageId, buttonId, pageName, buttonName);
}

HRESULT CQ7PanelButtonServices::AddButtonDropGroupMap(std::int32_t groupId, const std::string& groupName,
                                                      std::int32_t pageId, const std::string& pageName,
                                                      std::int32_t buttonId, const std::string& buttonName)
{
    // The order differs from AddButtonDropTargetMap: each id is followed by its name, where the
    // drop-target call gives both ids first and then both names.
    return m_maps.AddButtonDropGroupMap(groupId, groupName, pageId, pageName, buttonId, buttonName);
}

// Adds and removals have to pair up. Two adds for page 5 and button 3 make two records, and one
// removal leaves the second in the list, where the button would still be found as a drop target.
HRESULT CQ7PanelButtonServices::RemoveButtonDropTargetMap(std::int32_t pageId, std::int32_t buttonId)
{
    return m_maps.RemoveButtonDropTargetMap(pageId, buttonId);
}

HRESULT CQ7PanelButtonServices::RemoveButtonDropGroupMap(std::int32_t pageId, std::int32_t buttonId)
{
    return m_maps.RemoveButtonDropGroupMap(pageId, buttonId);
}

HRESULT CQ7PanelButtonServices::RenameButtonInDropGroupMaps(const std::string& oldName, const std::string& newName,
                                                            std::int32_t holderId, std::int32_t buttonId)
{
    // The holder id stands in the place of the map's page id, and the old name is needed besides
    // the ids because the map compares it with the name on record. Call this with the name as it
    // was before the rename.
    return m_maps.RenameButtonInDropGroupMap(oldName, newName, holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::RenameButtonInDropTargetMaps(const std::string& oldName,
                                                             const std::string& newName, std::int32_t holderId,
                                                             std::int32_t buttonId)
{
    return m_maps.RenameButtonInDropTargetMap(oldName, newName, holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::RenameButtonInDropTargetGroups(const std::string& oldName, const std::string& newName,
                                                               std::int32_t holderId, std::int32_t buttonId)
{
    // Goes to the panel and not to the maps: the drop groups keep button names of their own, apart
    // from the drop-target list that RenameButtonInDropTargetMaps changes. A rename that skips one
    // of the two leaves them with different names.
    return m_panel.RenameButtonInGroups(oldName, newName, holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::FindDropTargetGroupID(const std::string& groupName, std::int32_t* id)
{
    // Gives the id for a group name, which a draggable button needs before it can file itself with
    // AddButtonDropGroupMap.
    return m_panel.GetDropGroupIDByName(groupName, id);
}

// ---- Dynamic-data and sub-page-view button maps ----

HRESULT CQ7PanelButtonServices::AddDynDataButtonMap(std::int32_t kind, const std::string& source,
                                                    const std::string& mapping, std::int32_t holderId,
                                                    std::int32_t buttonId)
{
    // What is called kind here is stored as the record's mapping type, and the holder id as its
    // page id.
    return m_maps.AddDynDataButtonMap(kind, source, mapping, holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::RemoveDynDataButtonMap(std::int32_t holderId, std::int32_t buttonId)
{
    return m_maps.RemoveDynDataButtonMap(holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::AddSubPageViewButtonMap(std::int32_t setId, std::int32_t holderId,
                                                        std::int32_t buttonId)
{
    // The set id comes first and is not part of the removal's arguments, so a button that changes
    // to another set is taken out by page and button and then added again.
    return m_maps.AddSubPageViewButtonMap(setId, holderId, buttonId);
}

HRESULT CQ7PanelButtonServices::RemoveSubPageViewButtonMap(std::int32_t holderId, std::int32_t buttonId)
{
    return m_maps.RemoveSubPageViewButtonMap(holderId, buttonId);
}

// ---- Clipboard ----

HRESULT CQ7PanelButtonServices::CopyStateToClipboard(CQ7State* state, VARIANT_BOOL undoable, CQ8Command* command,
                                                     VARIANT_BOOL setupPages)
{
    // A user's copy goes onto the clipboard; a replay (not undoable) keeps
    // the text in its command.
    return m_panel.CopyState(state, undoable == VARIANT_TRUE ? VARIANT_TRUE : VARIANT_FALSE, command, setupPages);
}

// ---- Document manager services ----

HRESULT CQ7PanelButtonServices::ResolveCommandTargets(CQ8Command* command)
{
    IQ7PanelDocHost* manager = DocManager();
    // Both the manager and the command are required, and either one missing gives the same
    // E_INVALIDARG, so the caller cannot tell from the result which it was.
    if (!manager || !command) return E_INVALIDARG;
    // The manager's call needs a place for the targets, but this one ends with the method. The
    // caller gets the result code and whatever the manager sets on the command itself.
    CommandTargets targets;
    return manager->ResolveCommandTargets(command, &targets);
}

HRESULT CQ7PanelButtonServices::ExecuteExternalButtonCommand(CQ8Command* command)
{
    // Runs through the panel and not through the document manager, so it does not depend on a
    // manager being there. The command is lent for the call by bare pointer.
    return m_panel.ExecuteExternalButtonCommand(command);
}

ITextTransport* CQ7PanelButtonServices::GetTextTransport()
{
    // The manager's transport comes first. Both a missing manager and a manager without a
    // transport lead on to the panel's own.
    if (IQ7PanelDocHost* manager = DocManager())
        if (ITextTransport* transport = manager->GetTransport()) return transport;
    // This one is returned untested, so the result of the method can still be null; ParseText
    // checks for that.
    return m_panel.PanelTransport();
}

HRESULT CQ7PanelButtonServices::ParseText(const std::string& text, std::unique_ptr<CQ7DataModelItem>* tree)
{
    // A missing tree pointer is the caller's mistake and gives E_INVALIDARG. The lack of a
    // transport is a matter of the panel's surroundings and gives E_UNEXPECTED, so the two can be
    // told apart.
    if (!tree) return E_INVALIDARG;
    ITextTransport* transport = GetTextTransport();
    if (!transport) return E_UNEXPECTED;
    // The transport takes the text as a VARIANT by address, so the value is a local that lives
    // until the parse has returned.
    const VARIANT value = VARIANT::Bstr(text);
    return transport->ParseText(&value, tree, 0);
}

// The command is moved on to the panel, so the caller's pointer is empty afterwards even when the
// result is a failure. Anything still needed from the command has to be read before this call.
HRESULT CQ7PanelButtonServices::QueueCommand(std::unique_ptr<CQ8Command> command) { return m_panel.QueueCommand(std::move(command)); }

HRESULT CQ7PanelButtonServices::FindPanelType(const std::string& name, CQ7PPF* out)
{
    IQ7PanelDocHost* manager = DocManager();
    if (!manager || !out) return S_FALSE;
    // The manager gets a pointer to a string that it could write to, so it is given a copy and the
    // caller's name stays as it was.
    std::string typeName = name;
    // Any result but S_OK becomes S_FALSE, errors included. The caller's object goes straight to
    // the manager, so its content should be used on S_OK and not otherwise.
    return manager->FindPanelType(&typeName, out, VARIANT_FALSE) == S_OK ? S_OK : S_FALSE;
}

HRESULT CQ7PanelButtonServices::FindBorderStyle(const std::string& name, CQ7BorderStyle* out)
{
    IQ7PanelDocHost* manager = DocManager();
    if (!manager || !out) return S_FALSE;
    const CQ7BorderStyle* style = nullptr;
    // Both tests are needed before the pointer is followed: the result has to be S_OK and the
    // style has to be there. Until then the caller's object has not been touched.
    if (manager->FindBorderStyle(name, &style) != S_OK || !style) return S_FALSE;
    *out = *style;
    // The manager lends its own style, and the caller receives a copy that stays good when the
    // manager's styles change.
    return S_OK;
}

HRESULT CQ7PanelButtonServices::GetBorderStyleDefs(const std::string& styleName, std::vector<std::string>* names)
{
    IQ7PanelDocHost* manager = DocManager();
    if (!manager || !names) return S_FALSE;
    std::vector<CQ7BorderDef> defs;
    HRESULT hr = manager->GetBorderStyleDefs(styleName, &defs);
    // Here the manager's own code is passed on, errors included, where FindBorderStyle folds them
    // into S_FALSE. The caller's list still has its old content at this point.
    if (hr != S_OK) return hr;
    // The list is emptied after the lookup has succeeded, so the names replace the old ones and
    // are not added to them. A style with two definitions gives two names in the manager's order;
    // one with none gives S_OK and an empty list.
    names->clear();
    for (const CQ7BorderDef& def : defs) names->push_back(def.DefinitionName());
    return S_OK;
}

const CQ7DMPreferences* CQ7PanelButtonServices::GetPreferences()
{
    IQ7PanelDocHost* manager = DocManager();
    // The address is that of the manager's own preferences, so use it at once and do not keep it
    // beyond the manager's life.
    return manager ? &manager->GetPreferences() : nullptr;
}

VARIANT_BOOL CQ7PanelButtonServices::GetPasteControl(PasteControl control)
{
    IQ7PanelDocHost* manager = DocManager();
    // Without a manager each paste control reads as off.
    return manager ? manager->GetPasteControl(control) : VARIANT_FALSE;
}

IQ7StateOwner* CQ7PanelButtonServices::GetStateOwner(CQ7Page* page, CQ7PopupPage* popupPage)
{
    // The page wins when both pointers are given, and two nulls give null. The returns are
    // separate because each class converts to IQ7StateOwner on its own, which also is why the full
    // headers of both page classes are included.
    if (page) return page;
    return popupPage;
}
