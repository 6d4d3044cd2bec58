// The paint command on a page or popup page: tags from the item, resources
// of another project brought in, one set-value command per property.
#include "model/tools/CPagePainter.h"

#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/command/CQ7DMBase.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/QXDMUtil.h"
#include "model/tools/PaintResourceFiles.h"

#include <map>

#include <algorithm>
#include <cctype>

// ---- The collector ----------------------------------------------------------

CPaintCollector::~CPaintCollector() { delete m_command; }

// Takes over an executed command and gathers all undo data in one place. The first command is kept
// in m_command. Each later one gives its memento to the kept command and is then queued for the
// host itself.
void CPaintCollector::Take(std::unique_ptr<CQ8Command> done, IQ7PanelDocHost& host)
{
    // A kept command without a memento takes over the new one whole. A merge needs a memento on
    // the kept side to merge into.
    if (m_command) {
        if (m_command->Memento())
            CQ7DMBase::MergeMementos(m_command, done.get());
        else
            m_command->SetMemento(done->TakeMemento());
        host.QueueCommand(std::move(done));
        return;
    }
    auto copy = std::make_unique<CQ8Command>();
    *copy = *done;
    // The queued copy carries no memento, because the undo data stays with the original, which is
    // kept to collect what follows.
    copy->SetMemento(nullptr);
    host.QueueCommand(std::move(copy));
    // Ownership leaves the unique_ptr here. From now on HandTo or the destructor deletes the
    // command.
    m_command = done.release();
}

// Moves the collected undo data into the paint command, by merging or by handing the memento over
// whole, and then deletes the kept command. The collector is empty afterwards, so a second call
// does nothing. The page painter asks for the composite undo to be rebuilt first, the external
// painter does not.
void CPaintCollector::HandTo(CQ8Command& paint, bool rebuild)
{
    if (!m_command) return;
    if (rebuild) m_command->RebuildCompositeUndo();
    if (m_command->Memento()) {
        if (paint.Memento())
            CQ7DMBase::MergeMementos(&paint, m_command);
        else
            paint.SetMemento(m_command->TakeMemento());
    }
    m_command->SetMemento(nullptr);
    delete m_command;
    m_command = nullptr;
}

// ---- Ranges -----------------------------------------------------------------

namespace PaintRanges {

namespace {
// The page properties end one past the last application-parameter id.
constexpr std::int32_t kLastPageProperty = kPropPageAppParameterValue + 1;

// Gives 0 when the id has no descriptor. ForButton and ForPage use the answer only if it falls in
// their own range, and otherwise return the id they were given.
std::int32_t Related(std::int32_t id)
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    return FindPropertyDescriptor(id, &d) == S_OK && d ? d->relatedId : 0;
}
}  // namespace

bool IsButtonProperty(std::int32_t id) { return id >= kPropButtonId && id <= kPropButtonDynamicDataMapping; }
bool IsPageProperty(std::int32_t id) { return id >= kPropPageId && id <= kLastPageProperty; }
// Relies on the six entry properties having consecutive ids, from kPropBitmapBitmap to
// kPropBitmapBitmap + 5.
bool IsBitmapEntryProperty(std::int32_t id) { return id >= kPropBitmapBitmap && id <= kPropBitmapBitmap + 5; }

// Translates an id so that a property grabbed from a page can be painted on a button: an id
// outside the button range is replaced by its related id if that one is a button property. The
// range passed through unchanged reaches one past kPropButtonDynamicDataMapping, an id that
// IsButtonProperty then rejects, so callers must still test the result.
std::int32_t ForButton(std::int32_t id)
{
    if (id >= kPropButtonButton && id <= kPropButtonDynamicDataMapping + 1) return id;
    const std::int32_t related = Related(id);
    return IsButtonProperty(related) ? related : id;
}

// The counterpart of ForButton for a page target. An id with no related page property comes back
// unchanged, and PaintHolder drops it through IsPageProperty.
std::int32_t ForPage(std::int32_t id)
{
    if (id >= kPropPagePage && id <= kLastPageProperty + 1) return id;
    const std::int32_t related = Related(id);
    return IsPageProperty(related) ? related : id;
}

}  // namespace PaintRanges

// Accepts a single integer or an array of integers: the value 7 gives {7}. Array elements of
// another type are passed over. An empty result has a meaning of its own, since ApplyPaintTags
// then paints the page or popup page itself instead of buttons.
std::vector<std::int32_t> PaintTargetButtonIds(const CQ8Command& command)
{
    std::vector<std::int32_t> ids;
    const VARIANT* list = command.SecondValueList();
    if (!list) return ids;
    if (list->vt() == VT_I4) {
        ids.push_back(list->lVal());
    } else if (list->vt() == (VT_ARRAY | VT_I4) && list->parray()) {
        const SAFEARRAY& array = *list->parray();
        for (std::size_t i = 0; i < array.ElementCount(); ++i)
            if (array.At(i).vt() == VT_I4) ids.push_back(array.At(i).lVal());
    }
    return ids;
}

namespace {

// Of these ids only kPropStateSound stands for a sound. BringInResources treats the others as
// images.
bool NamesResource(std::int32_t id)
{
    return id == kPropButtonTouchMap || id == kPropStateTintmaskImage || id == kPropBitmapBitmap ||
           id == kPropStateSound;
}

// An item that holds no value is painted as an empty text, so a tag made from it never carries an
// empty variant.
VARIANT ValueOrEmptyText(const CQ7DataModelItem& item)
{
    return item.Value().IsEmpty() ? VARIANT::Bstr("") : item.Value();
}

// One tag per item of a state: "Number" first, then its properties, the
// entries of "Bitmaps" with their 1-based entry index.
void ReadState(const CQ7DataModelItem& state, CQ7PropertyReadTagList* tags)
{
    // Each "Bitmaps" child raises the index by one. A state with a number and two entries of two
    // properties each gives tags with the indexes 0, 1, 1, 2, 2, where 0 marks a tag outside the
    // entries.
    std::int32_t entry = 0;
    for (std::int32_t i = 0; i < state.ChildCount(); ++i) {
        const CQ7DataModelItem* child = state.ChildAt(i);
        if (!child || child->PropertyId() == 0) continue;
        if (child->PropertyId() == kPropStateBitmaps) {
            ++entry;
            for (std::int32_t c = 0; c < child->ChildCount(); ++c)
                if (const CQ7DataModelItem* part = child->ChildAt(c))
                    tags->emplace_back(part->PropertyId(), ValueOrEmptyText(*part), entry);
            continue;
        }
        // Tags keep the order of the children. The painters switch to a state at its
        // kPropStateNumber tag and count every tag up to the next number as part of that state.
        tags->emplace_back(child->PropertyId(), ValueOrEmptyText(*child), 0);
    }
}

}  // namespace

// ---- The page painter -------------------------------------------------------

CPagePainter::CPagePainter(CQ7Page& page, CQ7Panel* panel, bool pageTarget)
    : m_page(page), m_panel(panel), m_pageTarget(pageTarget)
{
}

// Flattens the item tree into one list of tags in child order, the form that both resource import
// and painting work on. Children without a property id are left out. Tags read before a failure
// stay in the list.
HRESULT CPagePainter::ReadPaintProperties(const CQ7DataModelItem* item, CQ7PropertyReadTagList* tags) const
{
    if (!item || !tags) return E_INVALIDARG;
    try {
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            const CQ7DataModelItem* child = item->ChildAt(i);
            if (!child || child->PropertyId() == 0) continue;
            const std::int32_t id = child->PropertyId();
            // A button item is only a wrapper here: its children are read by the same method and
            // land in the list as if they stood at the top level.
            if (id == kPropButtonButton) {
                const HRESULT hr = ReadPaintProperties(child, tags);
                if (hr != S_OK) return hr;
            } else if (id == kPropStateState) {
                ReadState(*child, tags);
            } else if (id == kPropPageAppParameters) {
                // The parameters become a marker tag with an empty text, then each parameter tag
                // followed directly by its parts. Two parameters with a type and a value each give
                // 1 + 2 * 3 = 7 tags. PaintAppParameters depends on this order to tell which parts
                // belong to which parameter.
                tags->emplace_back(id, VARIANT::Bstr(""), 0);
                for (std::int32_t p = 0; p < child->ChildCount(); ++p) {
                    const CQ7DataModelItem* parameter = child->ChildAt(p);
                    if (!parameter || parameter->PropertyId() != kPropPageAppParameter) continue;
                    tags->emplace_back(kPropPageAppParameter, ValueOrEmptyText(*parameter), 0);
                    for (std::int32_t q = 0; q < parameter->ChildCount(); ++q)
                        if (const CQ7DataModelItem* part = parameter->ChildAt(q))
                            tags->emplace_back(part->PropertyId(), ValueOrEmptyText(*part), 0);
                }
            } else {
                tags->emplace_back(id, ValueOrEmptyText(*child), 0);
            }
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

std::string CPagePainter::PaintFolder() const
{
    // The host is set in PaintProperties, so the folder can be read only while a paint command is
    // being carried out. Without a host, or with a preference that is not a text, the result is an
    // empty string.
    VARIANT folder;
    if (!m_host || m_host->GetPreferences().GetPaintFolder(&folder) != S_OK || folder.vt() != VT_BSTR) return {};
    return folder.bstrVal();
}

HRESULT CPagePainter::PaintProperties()
{
    // m_command, m_name and m_host are set here and used by nearly all the other methods, which
    // makes this the entry point that has to run before them.
    m_command = m_page.GetCommand();
    if (!m_command) return E_INVALIDARG;
    m_page.SetPaintFlag(VARIANT_TRUE);
    // Clears the flag on every way out of the method, the early error returns included.
    struct ClearFlag {
        CQ7Page& page;
        ~ClearFlag() { page.SetPaintFlag(VARIANT_FALSE); }
    } clear{m_page};
    m_name = m_command->Name();
    m_host = m_page.DocManager();
    CQ7DataModelItem* item = m_command->DataItem();
    if (!item || !m_host || !m_panel) return E_INVALIDARG;

    CQ7PropertyReadTagList tags;
    HRESULT hr = ReadPaintProperties(item, &tags);
    if (hr != S_OK) return hr;
    // Has to come before painting: it rewrites the names in the tags, and the set commands made
    // later copy their values from those tags.
    hr = BringInResources(tags);
    if (hr != S_OK) return hr;

    const std::vector<std::int32_t> buttonIds = PaintTargetButtonIds(*m_command);
    hr = ApplyPaintTags(buttonIds, tags);
    // Without a kept command there is no undo data to hand over. A paint that found nothing to
    // change, and so ended with S_FALSE, is reported as S_OK.
    if (!m_collector.Get()) return S_OK;
    m_collector.HandTo(*m_command, true);
    return hr;
}

// Works in two passes over the tags: the first collects and imports the named files, the second
// replaces the names by those used in this project. A single import that fails is not reported, so
// the rest of the paint still goes ahead.
HRESULT CPagePainter::BringInResources(CQ7PropertyReadTagList& tags)
{
    // The value list carries the id of the panel the properties were grabbed from. If it is this
    // panel, or no integer is given, the names are taken to be valid already and nothing is
    // imported.
    const VARIANT* source = m_command->ValueList();
    if (!source || source->vt() != VT_I4 || source->lVal() == m_panel->GetPanelID()) return S_OK;
    // Each name is brought in once per paint command, the images and the
    // sounds each in one import; the name it goes by in this project is
    // what is painted. A name that cannot be brought in is painted as
    // grabbed.
    std::map<std::string, std::string> brought;
    std::set<std::string> seen;
    PaintImports images, sounds;
    for (const CQ7PropertyReadTag& tag : tags) {
        if (!NamesResource(tag.m_propertyId) || tag.m_value.vt() != VT_BSTR || tag.m_value.bstrVal().empty()) continue;
        std::string name = tag.m_value.bstrVal();
        const std::string key = LowerResourceKey(name);
        // The key is marked as seen before the import is tried, so a name that fails once is not
        // tried again for a later tag.
        if (!seen.insert(key).second) continue;
        // Dynamic images are imported one by one at once, while ordinary images and sounds are
        // only put on their lists. S_FALSE counts as a success here, so an image that was already
        // present is recorded too.
        if (name[0] == CQ7ColImageMap::kDynamicImageMark) {
            if (SUCCEEDED(ImportPaintDynamicImage(&name))) brought.emplace(key, name);
            continue;
        }
        const bool sound = tag.m_propertyId == kPropStateSound;
        const HRESULT hr = ChoosePaintResource(sound ? CT_Sound : CT_Image, name, sound ? &sounds : &images);
        if (hr == S_FALSE) brought.emplace(key, name);  // the same file is there under that name
    }
    // The results are not needed, because brought holds just the names that were stored. An empty
    // list returns before a command is made.
    ImportPaintResources(CT_Image, images, &brought);
    ImportPaintResources(CT_Sound, sounds, &brought);
    for (CQ7PropertyReadTag& tag : tags) {
        if (!NamesResource(tag.m_propertyId) || tag.m_value.vt() != VT_BSTR || tag.m_value.bstrVal().empty()) continue;
        const auto known = brought.find(LowerResourceKey(tag.m_value.bstrVal()));
        if (known == brought.end()) continue;
        // Both values of the tag get the new name. If "logo.bmp" was stored as "logo.png", nothing
        // later in the paint sees "logo.bmp" from this tag.
        tag.m_secondValue = VARIANT::Bstr(known->second);
        tag.m_value = VARIANT::Bstr(known->second);
    }
    return S_OK;
}

// Decides about one name without copying anything. S_OK means the file was added to the imports,
// S_FALSE that the project's existing file serves, and an error that the name cannot be brought
// in.
HRESULT CPagePainter::ChoosePaintResource(std::int32_t kind, const std::string& name, PaintImports* imports) const
{
    if (!imports || !m_panel) return E_INVALIDARG;
    std::string folder;
    if (m_panel->GetImageFolder(&folder) != S_OK) return E_FAIL;
    const bool inProject = (kind == CT_Sound ? m_panel->IsSoundInProject(name) : m_panel->IsImageInProject(name)) ==
                           VARIANT_TRUE;
    const PaintResourceChoice choice = ChoosePaintResourceImport(PaintFolder(), folder, name, inProject);
    if (choice.action == PaintResourceChoice::kRefused) return E_ACCESSDENIED;
    if (choice.action == PaintResourceChoice::kUseExisting) return S_FALSE;
    // Keys and paths grow together, so that index i means the same resource in both.
    // ImportPaintResources relies on this to match its results to the names.
    imports->keys.push_back(LowerResourceKey(name));
    imports->paths.push_back(choice.sourcePath);
    return S_OK;
}

// Imports all files of one kind with a single create command and enters the stored names in
// brought under the keys of the names they were grabbed by.
HRESULT CPagePainter::ImportPaintResources(std::int32_t kind, const PaintImports& imports,
                                           std::map<std::string, std::string>* brought)
{
    if (imports.paths.empty()) return S_OK;
    if (!brought || !m_panel) return E_INVALIDARG;
    auto command = std::make_unique<CQ8Command>(CA_Create, kind, VARIANT::I4(0), VARIANT(), m_panel->GetPanelID(), 0,
                                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    command->SetName(m_name);
    command->SetUndoable(m_command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    command->SetValueList(MakeBstrArray(imports.paths));
    const HRESULT hr = m_panel->ExecuteCommand(command.get());
    // Each file stored is named in the list in its source's place; the
    // others keep their source paths.
    std::vector<std::string> names;
    bool stored = false;
    // The results are matched by position, so a list of another length is ignored. With the paths
    // {"/p/a.png", "/p/b.png"} and the answer {"a.png", "/p/b.png"}, only the first file gets an
    // entry in brought.
    if (GetBstrArray(command->ValueList(), &names) && names.size() == imports.paths.size())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].empty() && names[i] != imports.paths[i]) {
                (*brought)[imports.keys[i]] = names[i];
                // One stored file is enough to keep the command for undo, even if the import as a
                // whole returned a failure.
                stored = true;
            }
    // The undo removes what the import stored.
    if (stored || SUCCEEDED(hr)) m_collector.Take(std::move(command), *m_host);
    return hr;
}

// Imports the ".xmi" file of one dynamic image from the paint folder. The name comes in with its
// leading mark and at least one more character, and is overwritten with the name the image got in
// this project. On an error it is left as it was.
HRESULT CPagePainter::ImportPaintDynamicImage(std::string* name)
{
    if (!name || name->size() < 2 || !m_panel) return E_INVALIDARG;
    const std::string plain = name->substr(1);
    std::string path;
    if (MakeConfinedPath(PaintFolder(), plain + ".xmi", &path) != S_OK) return E_ACCESSDENIED;
    auto command = std::make_unique<CQ8Command>(CA_Import, CT_DynamicImage, VARIANT::I4(0), VARIANT(),
                                                m_panel->GetPanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    command->SetName(m_name);
    command->SetUndoable(m_command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    command->SetValueList(MakeBstrArray({path}));
    CQ7DynamicImage* before = nullptr;
    // Must be asked before the command runs, since afterwards a newly imported image would be
    // found as well. When the existing image is used, the command is dropped without entering the
    // undo data.
    const bool existed = m_panel->FindDynamicImage(plain, &before) == S_OK && before;
    const HRESULT hr = m_panel->ExecuteCommand(command.get());
    if (hr != S_OK) return hr;
    std::vector<std::string> names;
    // The command has to answer with exactly one name that starts with the dynamic-image mark;
    // anything else counts as a failed import.
    if (!GetBstrArray(command->ValueList(), &names) || names.size() != 1 || names[0].empty() ||
        names[0][0] != CQ7ColImageMap::kDynamicImageMark)
        return E_FAIL;
    *name = names[0];
    // An equal image of that name was used as it is.
    if (existed && ResourceNamesEqual(names[0].substr(1), plain)) return S_FALSE;
    m_collector.Take(std::move(command), *m_host);
    return S_OK;
}

HRESULT CPagePainter::ApplyPaintTags(const std::vector<std::int32_t>& buttonIds, CQ7PropertyReadTagList& tags)
{
    return buttonIds.empty() ? PaintHolder(tags) : PaintButtons(buttonIds, tags);
}

// Runs through all the tags once for each button. Tags before the first state number go to the
// button, later ones to the state last named. A failure does not stop the loop, and the result is
// that of the last property painted, or S_FALSE if there was none.
HRESULT CPagePainter::PaintButtons(const std::vector<std::int32_t>& buttonIds, const CQ7PropertyReadTagList& tags)
{
    HRESULT result = S_FALSE;
    const std::int32_t holderId = m_page.ID();
    for (const std::int32_t id : buttonIds) {
        CQ7Button* button = nullptr;
        if (m_page.GetButton(id, &button) != S_OK || !button) continue;
        bool stateMode = false;
        CQ7State* state = nullptr;
        bool bitmapsCleared = false;
        for (const CQ7PropertyReadTag& tag : tags) {
            if (tag.m_propertyId == kPropStateNumber) {
                stateMode = true;
                state = nullptr;
                bitmapsCleared = false;
                const std::int32_t number = tag.m_value.vt() == VT_I4 ? tag.m_value.lVal() : 0;
                // A state the button does not have leaves state null, and the tags that follow are
                // skipped until the next number tag.
                if (button->GetState(number, &state) != S_OK) state = nullptr;
                continue;
            }
            if (stateMode) {
                if (!state) continue;
                if (PaintRanges::IsBitmapEntryProperty(tag.m_propertyId)) {
                    // The old entries are cleared once per state, just before its first bitmap
                    // tag. Clearing again at the second tag would remove what the first had
                    // painted, and a state without bitmap tags keeps its entries.
                    if (!bitmapsCleared) {
                        bitmapsCleared = true;
                        result = button->PaintBitmapEntryProperty(holderId, kPropStateBitmaps, VARIANT(),
                                                                  m_collector.Slot(), m_name, state, 0);
                    }
                    result = button->PaintBitmapEntryProperty(holderId, tag.m_propertyId, tag.m_value,
                                                              m_collector.Slot(), m_name, state, tag.m_entryIndex);
                } else {
                    result = button->PaintStateProperty(holderId, tag.m_propertyId, tag.m_value, m_collector.Slot(),
                                                        m_name, state);
                }
                continue;
            }
            const std::int32_t id = PaintRanges::ForButton(tag.m_propertyId);
            if (PaintRanges::IsButtonProperty(id))
                result = button->PaintButtonProperty(holderId, id, tag.m_value, m_collector.Slot(), m_name);
        }
    }
    return result;
}

// Paints the page or popup page itself. It follows the same order as PaintButtons, but moves the
// iterator by hand because PaintAppParameters can use up several tags in one step.
HRESULT CPagePainter::PaintHolder(const CQ7PropertyReadTagList& tags)
{
    HRESULT result = S_FALSE;
    bool stateMode = false;
    bool bitmapsCleared = false;
    for (auto at = tags.begin(); at != tags.end();) {
        const CQ7PropertyReadTag& tag = *at;
        if (tag.m_propertyId == kPropStateNumber) {
            // The page has one state: the tags of further states are left.
            if (stateMode) break;
            stateMode = true;
            ++at;
            continue;
        }
        if (stateMode) {
            if (PaintRanges::IsBitmapEntryProperty(tag.m_propertyId)) {
                if (!bitmapsCleared) {
                    bitmapsCleared = true;
                    result = PaintStateBitmapEntry(kPropStateBitmaps, VARIANT(), 0);
                }
                result = PaintStateBitmapEntry(tag.m_propertyId, tag.m_value, tag.m_entryIndex);
            } else {
                result = PaintStateProperty(tag.m_propertyId, tag.m_value);
            }
            ++at;
            continue;
        }
        const std::int32_t id = PaintRanges::ForPage(tag.m_propertyId);
        if (!PaintRanges::IsPageProperty(id)) {
            ++at;
            continue;
        }
        if (id == kPropPageAppParameters) {
            // PaintAppParameters works on a copy of the position, starting behind the marker tag.
            // Only if it took the tags does the walk jump to where it stopped, so no parameter tag
            // is painted twice.
            auto next = std::next(at);
            bool took = false;
            const HRESULT hr = PaintAppParameters(&next, tags.end(), &took);
            if (took) {
                result = hr;
                at = next;
            } else {
                ++at;  // the parameter tags are walked like any other
            }
            continue;
        }
        result = PaintPageProperty(id, tag.m_value);
        ++at;
    }
    return result;
}

// Builds a command aimed at the page or the popup page, with the id of the other kind left at 0.
// It needs the panel and the paint command, both checked in PaintProperties, and takes its name
// and undoability from the latter.
std::unique_ptr<CQ8Command> CPagePainter::MakeHolderCommand(std::int32_t action, std::int32_t type, std::int32_t id,
                                                            const VARIANT& value) const
{
    const std::int32_t panelId = m_panel->GetPanelID();
    // The cast is valid only if m_page really is a popup page whenever m_pageTarget is false,
    // which whoever creates the painter has to ensure.
    CQ7PopupPage* popup = m_pageTarget ? nullptr : static_cast<CQ7PopupPage*>(&m_page);
    auto command = std::make_unique<CQ8Command>(action, type, VARIANT::I4(id), value, m_panel,
                                                m_pageTarget ? &m_page : nullptr, popup, nullptr, panelId,
                                                m_pageTarget ? m_page.ID() : 0, m_pageTarget ? 0 : m_page.ID(), 0);
    command->SetName(m_name);
    command->SetUndoable(m_command->IsUndoable() ? VARIANT_TRUE : VARIANT_FALSE);
    return command;
}

HRESULT CPagePainter::RunOnHolder(CQ8Command* command)
{
    // The page's own sets go the way every set of a page goes, so that a
    // rename keeps the panel's name and file lists in step; the page's
    // handler clears the paint flag, which stays set for the whole paint.
    const HRESULT hr = m_panel->ExecuteCommand(command);
    m_page.SetPaintFlag(VARIANT_TRUE);
    return hr;
}

// Settles what becomes of a command after it ran. If it was not handled with S_OK it is dropped;
// with a nonzero result it is queued but adds nothing to the undo data; with the result 0 it goes
// to the collector.
HRESULT CPagePainter::Finish(std::unique_ptr<CQ8Command> command, HRESULT handled)
{
    if (handled != S_OK) return handled;
    std::int32_t result = 0;
    command->GetResult(&result);
    if (result != 0) {
        m_host->QueueCommand(std::move(command));
        return S_OK;
    }
    m_collector.Take(std::move(command), *m_host);
    return S_OK;
}

HRESULT CPagePainter::PaintPageProperty(std::int32_t id, const VARIANT& value)
{
    auto command = MakeHolderCommand(CA_SetValue, m_pageTarget ? CT_Page : CT_PopupPage, id, value);
    const HRESULT hr = RunOnHolder(command.get());
    return Finish(std::move(command), hr);
}

HRESULT CPagePainter::PaintStateProperty(std::int32_t id, const VARIANT& value)
{
    auto command = MakeHolderCommand(CA_SetValue, CT_State, id, value);
    CQ7State* state = m_page.GetOwnState();
    command->SetState(state);
    command->SetStateID(state->GetNumber());
    const HRESULT hr = RunOnHolder(command.get());
    return Finish(std::move(command), hr);
}

HRESULT CPagePainter::PaintStateBitmapEntry(std::int32_t id, const VARIANT& value, std::int32_t entry)
{
    // The id chooses the action: kPropStateBitmaps removes the entries, kPropBitmapBitmap creates
    // one, and any other id sets a value. An entry's bitmap tag therefore creates it, and its
    // other tags, with the same index, fill it in.
    const std::int32_t action =
        id == kPropStateBitmaps ? CA_Destroy : (id == kPropBitmapBitmap ? CA_Create : CA_SetValue);
    auto command = MakeHolderCommand(action, CT_BitmapEntry, id, value);
    CQ7State* state = m_page.GetOwnState();
    command->SetState(state);
    command->SetStateID(state->GetNumber());
    command->SetItemIndex(entry);
    // This command goes straight to the state instead of through the panel as in RunOnHolder, so
    // its targets are resolved here first.
    if (IQ7ButtonPanel* services = m_page.ButtonPanel()) services->ResolveCommandTargets(command.get());
    const HRESULT hr = state->ExecuteCommand(command.get());
    return Finish(std::move(command), hr);
}

HRESULT CPagePainter::PaintAppParameters(CQ7PropertyReadTagList::const_iterator* at,
                                         CQ7PropertyReadTagList::const_iterator end, bool* took)
{
    *took = false;
    // Only an application window takes parameters.
    if (m_pageTarget || *at == end || (*at)->m_propertyId != kPropPageAppParameter) return S_OK;
    *took = true;
    // The old parameters are removed by this one command, which also becomes the holder of the
    // undo data for the steps that build the new ones.
    auto composite = MakeHolderCommand(CA_Destroy, CT_AppWindow, kPropPageAppParameters, VARIANT());
    std::vector<std::unique_ptr<CQ8Command>> steps;
    // All the steps are prepared before anything runs. The iterator is thus past every parameter
    // tag even if the removal fails, and the caller does not walk them again.
    while (*at != end && (*at)->m_propertyId == kPropPageAppParameter) {
        const VARIANT parameter = (*at)->m_value;
        steps.push_back(MakeHolderCommand(CA_Create, CT_AppWindow, kPropPageAppParameter, parameter));
        ++*at;
        while (*at != end && ((*at)->m_propertyId == kPropPageAppParameterType ||
                              (*at)->m_propertyId == kPropPageAppParameterValue)) {
            auto set = MakeHolderCommand(CA_SetValue, CT_AppWindow, (*at)->m_propertyId, (*at)->m_value);
            // The value alone would not tell which parameter it belongs to, so the command's data
            // item gets a child with the parameter's own value.
            auto* child = new CQ7DataModelItem(kPropPageAppParameter);
            child->TakeValue(VARIANT(parameter));
            set->DataItem()->AddChild(child);
            steps.push_back(std::move(set));
            ++*at;
        }
    }
    auto& popup = static_cast<CQ7PopupPage&>(m_page);
    const HRESULT hr = popup.ExecuteCommand(composite.get());
    if (hr != S_OK) return hr;
    std::int32_t result = 0;
    composite->GetResult(&result);
    if (result != 0) {
        // With a nonzero result the removal is only queued, and the prepared steps are discarded
        // without being run.
        m_host->QueueCommand(std::move(composite));
        return S_OK;
    }
    m_collector.Take(std::move(composite), *m_host);
    HRESULT last = S_OK;
    for (auto& step : steps) {
        last = popup.ExecuteCommand(step.get());
        // The steps are not queued themselves; only their mementos are added to the collected
        // command. A step that fails adds nothing and does not stop the next one, and the method
        // returns the result of the last step.
        if (last == S_OK && step->Memento() && m_collector.Get()) {
            if (m_collector.Get()->Memento())
                CQ7DMBase::MergeMementos(m_collector.Get(), step.get());
            else
                m_collector.Get()->SetMemento(step->TakeMemento());
        }
    }
    return last;
}

// ---- External buttons -------------------------------------------------------

HRESULT CExternalButtonPainter::ReadExternalPaintProperties(const CQ7DataModelItem* item,
                                                            CQ7PropertyReadTagList* tags) const
{
    if (!item || !tags) return E_INVALIDARG;
    try {
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            const CQ7DataModelItem* child = item->ChildAt(i);
            if (!child || child->PropertyId() == 0) continue;
            // Unlike the page painter, this reads the button's children one level deep and leaves
            // its states out, because external buttons are painted with button properties only.
            if (child->PropertyId() == kPropButtonButton) {
                for (std::int32_t c = 0; c < child->ChildCount(); ++c) {
                    const CQ7DataModelItem* part = child->ChildAt(c);
                    if (!part || part->PropertyId() == kPropStateState) continue;
                    tags->emplace_back(part->PropertyId(), ValueOrEmptyText(*part), 0);
                }
                continue;
            }
            tags->emplace_back(child->PropertyId(), ValueOrEmptyText(*child), 0);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Buttons are looked up through the panel by holder and id, and one that is not found is passed
// over. Tags that do not translate to a button property are ignored. The result is that of the
// last property painted.
HRESULT CExternalButtonPainter::ApplyExternalPaintTags(const std::vector<std::int32_t>& buttonIds,
                                                       const CQ7PropertyReadTagList& tags, CPaintCollector& collector,
                                                       std::int32_t holderId, const std::string& name)
{
    HRESULT result = S_FALSE;
    for (const std::int32_t id : buttonIds) {
        CQ7Button* button = nullptr;
        if (m_panel.GetExternalButton(holderId, id, &button) != S_OK || !button) continue;
        for (const CQ7PropertyReadTag& tag : tags) {
            const std::int32_t property = PaintRanges::ForButton(tag.m_propertyId);
            if (PaintRanges::IsButtonProperty(property))
                result = button->PaintButtonProperty(holderId, property, tag.m_value, collector.Slot(), name);
        }
    }
    return result;
}

// The shorter way for external buttons: it reads the tags, paints them and hands over the undo
// data, with no import of resources in between. The page id of the command names the holder of the
// buttons.
HRESULT CExternalButtonPainter::PaintExternalButtons()
{
    CQ8Command* command = m_panel.GetCommand();
    if (!command || !command->DataItem() || !m_panel.DocManager()) return E_INVALIDARG;
    const std::string name = command->Name();
    CQ7PropertyReadTagList tags;
    HRESULT hr = ReadExternalPaintProperties(command->DataItem(), &tags);
    if (hr != S_OK) return hr;
    CPaintCollector collector;
    hr = ApplyExternalPaintTags(PaintTargetButtonIds(*command), tags, collector, command->PageID(), name);
    if (!collector.Get()) return S_OK;
    collector.HandTo(*command, false);
    return hr;
}
