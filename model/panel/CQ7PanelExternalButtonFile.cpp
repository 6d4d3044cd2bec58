// The panel's external buttons in files: the project's external-button
// member (one page element per map: every button of the template, only the
// overriding ones of the page maps), the snapshot of one holder with its
// frame, the reader shared by the member and the panel type's template
// files, and the check of a template's frame image against the screen.
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"

#include "model/button/CQ7Button.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/hosts/IQ7PanelDocHost.h"
#include "platform/file/FilePaths.h"
#include "platform/imaging/CImageBitmap.h"
#include "platform/imaging/CImagingLibrary.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <list>
#include <memory>
#include <new>
#include <vector>

namespace {


// CheckExternalButtonFrame answers with the first of these results that applies, so each one also
// tells that the checks before it passed.
constexpr HRESULT kFrameUndefined = MakeHResult(0xF000082Au);
constexpr HRESULT kFrameNotFound = MakeHResult(0xF000082Bu);
constexpr HRESULT kFrameInvalid = MakeHResult(0xF000082Cu);
constexpr HRESULT kFrameDataInvalid = MakeHResult(0xF000082Du);
constexpr HRESULT kFramePageOutside = MakeHResult(0xF000082Eu);
constexpr HRESULT kFrameButtonOutside = MakeHResult(0xF000082Fu);

// The text goes through "%s", so a percent sign in it is not read as a format. Callers pass their
// own __LINE__, as one taken here would always name this function.
void TraceFile(const char* text, int line)
{
    TraceWhere(TracePlace{"Q7PanelSerialization", line});
    TraceMessage("%s", text);
}

// Gives null when memory runs out. Attach turns a null child into E_OUTOFMEMORY, so the two can be
// nested and need one check.
std::unique_ptr<CQ7DataModelItem> NewItem(std::int32_t id, VARIANT value = VARIANT())
{
    return std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem(id, &value));
}

// Hands the child to the parent; E_OUTOFMEMORY (child deleted) when the
// parent cannot take it.
HRESULT Attach(CQ7DataModelItem* parent, std::unique_ptr<CQ7DataModelItem> child)
{
    if (!child) return E_OUTOFMEMORY;
    if (parent->AddChild(child.get()) != S_OK) return E_OUTOFMEMORY;
    child.release();
    return S_OK;
}

// A numeric 0 is not empty; map id 0, the template, depends on that.
bool IsEmptyValue(const VARIANT& v) { return v.vt() == VT_EMPTY || (v.vt() == VT_BSTR && v.bstrVal().empty()); }

// Leaves *out alone when it answers false, so the caller's default survives. "12" gives 12; "12a"
// fails because parsing stops at the "a", and "3000000000" fails because it does not fit 32 bits.
bool AsNumber(const VARIANT& v, std::int32_t* out)
{
    switch (v.vt()) {
    case VT_I2: *out = v.iVal(); return true;
    case VT_I4: *out = v.lVal(); return true;
    case VT_BSTR: {
        const std::string& text = v.bstrVal();
        // Without this test an empty text would pass as 0, since strtol stops at once on the
        // terminator.
        if (text.empty()) return false;
        char* end = nullptr;
        const long n = std::strtol(text.c_str(), &end, 10);
        if (*end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
        *out = static_cast<std::int32_t>(n);
        return true;
    }
    default: return false;
    }
}

// Right and bottom are the edges just past the rectangle: left 10 and width 20 give right 30.
struct FrameRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// What a template says of its frame: the image name, the page's place in
// it, the frame's size and the buttons' rectangles that are not empty.
struct FrameWalk {
    std::string image;
    // A field the template leaves out stays 0, so a template without a size cannot match an image
    // that has one.
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<FrameRect> buttons;
};

// Accepts VT_I2 only, with no conversion from text or wider numbers. WalkFrame treats a false
// answer as invalid frame data.
bool TakeI2(const CQ7DataModelItem& item, std::int32_t* out)
{
    VARIANT v;
    if (item.GetValue(&v) != S_OK || v.vt() != VT_I2) return false;
    *out = v.iVal();
    return true;
}

// Collects the frame from the sections directly below the root and stops with false at the first
// value of a wrong type. With several pages the last frame value wins while the buttons add up. A
// tree without a section gives true and an empty walk, which CheckExternalButtonFrame reports as
// kFrameUndefined.
bool WalkFrame(const CQ7DataModelItem& root, FrameWalk* walk)
{
    for (std::int32_t i = 0; i < root.ChildCount(); ++i) {
        const CQ7DataModelItem* section = root.ChildAt(i);
        if (!section || section->PropertyId() != kPropPanelExternalButtons) continue;
        for (std::int32_t p = 0; p < section->ChildCount(); ++p) {
            const CQ7DataModelItem* page = section->ChildAt(p);
            if (!page || page->PropertyId() != kPropPagePage) continue;
            for (std::int32_t c = 0; c < page->ChildCount(); ++c) {
                const CQ7DataModelItem* field = page->ChildAt(c);
                switch (field->PropertyId()) {
                case kPropPageFrameImage: {
                    VARIANT v;
                    if (field->GetValue(&v) != S_OK || v.vt() != VT_BSTR) return false;
                    walk->image = v.bstrVal();
                    break;
                }
                case kPropPageLeft:
                    if (!TakeI2(*field, &walk->left)) return false;
                    break;
                case kPropPageTop:
                    if (!TakeI2(*field, &walk->top)) return false;
                    break;
                case kPropPageWidth:
                    if (!TakeI2(*field, &walk->width)) return false;
                    break;
                case kPropPageHeight:
                    if (!TakeI2(*field, &walk->height)) return false;
                    break;
                case kPropButtonButton: {
                    // Declared per button, so a field missing in one button reads as 0 and does
                    // not take the previous button's value.
                    std::int32_t left = 0, top = 0, width = 0, height = 0;
                    for (std::int32_t b = 0; b < field->ChildCount(); ++b) {
                        const CQ7DataModelItem* value = field->ChildAt(b);
                        std::int32_t* target = value->PropertyId() == kPropButtonLeft     ? &left
                                               : value->PropertyId() == kPropButtonTop    ? &top
                                               : value->PropertyId() == kPropButtonWidth  ? &width
                                               : value->PropertyId() == kPropButtonHeight ? &height
                                                                                      : nullptr;
                        // Other button properties have a null target and are skipped, whatever
                        // type their value has.
                        if (target && !TakeI2(*value, target)) return false;
                    }
                    // Left 10, top 5, width 40 and height 20 become {10, 5, 50, 25}. The inputs
                    // are 16-bit values, so the sums cannot overflow 32 bits.
                    if (width > 0 && height > 0) walk->buttons.push_back({left, top, left + width, top + height});
                    break;
                }
                default: break;
                }
            }
        }
    }
    return true;
}

// The frame image file in the panel-type folder, once the name is plain
// and the file, links resolved, lies inside that folder. Empty when not.
std::string FrameImagePath(const std::string& folder, const std::string& name)
{
    if (!IsPlainName(name)) {
        TraceWhere(TracePlace{"Q7PanelSerialization", __LINE__});
        TraceMessage("ERROR: Refused external buttons frame image name ->%s<-\n", name.c_str());
        return std::string();
    }
    char base[PATH_MAX];
    char file[PATH_MAX];
    if (!::realpath(folder.c_str(), base)) return std::string();
    // The name is appended directly, so the folder must end in a separator. realpath also fails
    // when the file does not exist, so a missing image gives an empty path here.
    if (!::realpath((folder + name).c_str(), file)) return std::string();
    // realpath drops the trailing slash, so it is put back before the prefix comparison. Without
    // it a file in "/data/PPFsOld" would count as lying inside "/data/PPFs".
    const std::string root = std::string(base) + "/";
    if (std::string(file).compare(0, root.size(), root) != 0) {
        TraceWhere(TracePlace{"Q7PanelSerialization", __LINE__});
        TraceMessage("ERROR: External buttons frame image outside the panel type folder ->%s<-\n", name.c_str());
        return std::string();
    }
    return file;
}

}  // namespace

// ---- Writing ------------------------------------------------------------------

HRESULT CQ7Panel::WriteExternalButtons(CQ7DataModelItem* root, std::int32_t itemRange, std::int32_t overallValue,
                                       std::int32_t overallRange)
{
    if (!root) {
        TraceText("ERROR: Invalid NULL parameter");
        return E_INVALIDARG;
    }
    if (root->SetPropertyID(kPropPanelPanel) != S_OK) return S_FALSE;
    HRESULT hr = S_OK;
    // The first failing button is what the save hears of, even when later
    // buttons succeed.
    auto keep = [&hr](HRESULT result) {
        if (hr == S_OK && result != S_OK) hr = result;
    };
    try {
        NotifyProgress(0, itemRange, overallValue, overallRange, "Writing External Button Data...");
        const std::vector<CQ7ExternalButtonMap*> maps = m_externalButtons.MapsInOrder();
        // A panel without maps gets no section element at all; this also keeps the division for
        // the step below from having a zero divisor.
        if (maps.empty()) return S_OK;
        auto section = NewItem(kPropPanelExternalButtons);
        if (!section) return E_OUTOFMEMORY;
        // Attach gives the section to the root before it is filled, so a plain pointer is kept for
        // adding the pages later.
        CQ7DataModelItem* sectionItem = section.get();
        const HRESULT attached = Attach(root, std::move(section));
        if (attached != S_OK) return attached;
        // Share of the progress for one map: four maps give steps of 25 and reports of 25, 50, 75
        // and 100.
        const float step = 100.0f / static_cast<float>(maps.size());
        float position = 0.0f;
        for (CQ7ExternalButtonMap* map : maps) {
            auto page = NewItem(kPropPagePage);
            // Id and name are attached ahead of the buttons because ReadExternalButtonPage goes
            // through the children in order and needs both when it meets the first button.
            auto id = NewItem(kPropPageId, VARIANT::I4(map->GetMapID()));
            auto name = NewItem(kPropPageName, VARIANT::Bstr(map->GetName()));
            // The test for a null page comes first, so Attach never gets a null parent. A map that
            // fails here is left out, and the remaining maps are still written.
            if (!page || Attach(page.get(), std::move(id)) != S_OK || Attach(page.get(), std::move(name)) != S_OK) {
                keep(E_OUTOFMEMORY);
                continue;
            }
            std::list<CQ7ExternalButtonObj> entries;
            map->GetButtonList(entries);
            for (const CQ7ExternalButtonObj& entry : entries) {
                CQ7Button* button = entry.Button();
                if (!button) continue;
                // Map 0 is the template and is written in full. Buttons of page maps that only
                // follow the template are left out, as ReadExternalButton starts a page map as a
                // copy of the template when there is one.
                if (map->GetMapID() != 0 && !CQ7PanelExternalButtons::Overrides(*button)) continue;
                auto item = NewItem(kPropButtonButton);
                if (!item) {
                    keep(E_OUTOFMEMORY);
                    continue;
                }
                const HRESULT written = button->WriteButtonData(item.get(), 0, 1, -1, 0, -1);
                // Only a button that was written completely joins the page; a failed element is
                // deleted with its unique_ptr while the loop goes on.
                keep(written == S_OK ? Attach(page.get(), std::move(item)) : written);
            }
            // The page is attached even when some of its buttons failed, so the tree can hold a
            // partial result while hr carries the first error.
            keep(Attach(sectionItem, std::move(page)));
            position += step;
            NotifyProgress(static_cast<std::int32_t>(position), itemRange, overallValue, overallRange,
                           "Writing External Button Information...");
        }
    } catch (const std::bad_alloc&) {
        // Goes through keep as well, so an error noted earlier is not overwritten. Pages attached
        // before the exception stay in the tree.
        keep(E_OUTOFMEMORY);
    } catch (const std::exception&) {
        keep(E_FAIL);
    }
    return hr;
}

// Turns the given item itself into the page element: five frame values first, then the holder's
// buttons, whether or not they override the template. No id or name is written. In contrast to
// WriteExternalButtons, the first failure ends the work.
HRESULT CQ7Panel::WriteExternalButtonHolder(CQ7DataModelItem* item, std::int32_t mapId)
{
    if (!item || mapId < 0 || !HasExternalButtons()) return E_INVALIDARG;
    if (item->SetPropertyID(kPropPagePage) != S_OK) return S_FALSE;
    // The getters' results are not looked at; a variable that a getter leaves alone is written as
    // an element with an empty value.
    VARIANT image, width, height, left, top;
    GetExtButtonFrameImage(&image);
    GetExtButtonFrameWidth(&width);
    GetExtButtonFrameHeight(&height);
    GetExtButtonFrameLeft(&left);
    GetExtButtonFrameTop(&top);
    const std::pair<std::int32_t, VARIANT> frame[] = {{kPropPageFrameImage, image},
                                                      {kPropPageWidth, width},
                                                      {kPropPageHeight, height},
                                                      {kPropPageLeft, left},
                                                      {kPropPageTop, top}};
    for (const auto& [id, value] : frame) {
        const HRESULT hr = Attach(item, NewItem(id, value));
        if (hr != S_OK) return hr;
    }
    CQ7ExternalButtonMap* map = nullptr;
    // A holder without a map is no error: the snapshot then consists of the frame alone.
    if (GetExternalButtonMap(CQ7PanelExternalButtons::FoldHolderId(mapId), &map) != S_OK || !map) return S_OK;
    std::list<CQ7ExternalButtonObj> entries;
    map->GetButtonList(entries);
    for (const CQ7ExternalButtonObj& entry : entries) {
        if (!entry.Button()) continue;
        auto button = NewItem(kPropButtonButton);
        if (!button) return E_OUTOFMEMORY;
        HRESULT hr = entry.Button()->WriteButtonData(button.get(), 0, 1, 0, -1, -1);
        if (hr == S_OK) hr = Attach(item, std::move(button));
        if (hr != S_OK) return hr;
    }
    return S_OK;
}

// ---- Reading ------------------------------------------------------------------

HRESULT CQ7Panel::ReadExternalButtonPage(const CQ7DataModelItem& page)
{
    // Stays null until the id finds an existing map or ReadExternalButton makes one for the first
    // button. A page without button elements therefore creates no map.
    CQ7ExternalButtonMap* map = nullptr;
    std::int32_t mapId = 0;
    std::string name;
    HRESULT hr = S_OK;
    // The order of the children matters: a button uses the id, name and frame size read before it.
    // The first button that fails ends the page.
    for (std::int32_t c = 0; c < page.ChildCount() && hr == S_OK; ++c) {
        const CQ7DataModelItem* child = page.ChildAt(c);
        VARIANT value;
        child->GetValue(&value);
        switch (child->PropertyId()) {
        case kPropPageId:
            // An empty or non-numeric id leaves mapId as it was, which is 0, the template, unless
            // an earlier id element set it.
            if (IsEmptyValue(value) || !AsNumber(value, &mapId)) break;
            if (!map) GetExternalButtonMap(mapId, &map);
            break;
        case kPropPageName:
            if (!IsEmptyValue(value) && value.vt() == VT_BSTR) name = value.bstrVal();
            break;
        // The setters refuse values of other types; those are passed over.
        case kPropPageFrameImage: SetExtButtonFrameImage(value); break;
        case kPropPageLeft: SetExtButtonFrameLeft(value); break;
        case kPropPageTop: SetExtButtonFrameTop(value); break;
        case kPropPageWidth: SetExtButtonFrameWidth(value); break;
        case kPropPageHeight: SetExtButtonFrameHeight(value); break;
        case kPropButtonButton: hr = ReadExternalButton(*child, mapId, name, &map); break;
        default: break;
        }
    }
    return hr;
}

HRESULT CQ7Panel::ReadExternalButton(const CQ7DataModelItem& item, std::int32_t mapId, const std::string& name,
                                     CQ7ExternalButtonMap** map)
{
    if (mapId < 0) {
        // A negative map id would address another holder (ids below 1002).
        TraceFile("ERROR: Invalid external button page id\n", __LINE__);
        // S_OK lets the reader pass over this button and go on with the rest of the file.
        return S_OK;
    }
    // The caller's pointer is filled once and reused, so later buttons of the page need no new
    // lookup.
    if (!*map) GetExternalButtonMap(mapId, map);
    if (!*map) {
        // A page map starts as a copy of the template; without a template
        // (or for the template itself) the map starts empty.
        if (mapId != 0 && HasExternalButtonMap(0)) {
            // The copy already holds the template's buttons, so a file element for one of them
            // normally takes the path for an existing button further down.
            CopyExternalButtonTemplate(mapId, name);
        } else {
            std::unique_ptr<CQ7ExternalButtonMap> made(new (std::nothrow)
                                                           CQ7ExternalButtonMap(ButtonServices(), mapId, name));
            if (made) AddExternalButtonMap(std::move(made));
        }
        // Neither way of making the map has its result checked; this lookup decides whether it
        // worked, and a map still absent is reported as E_OUTOFMEMORY.
        GetExternalButtonMap(mapId, map);
        if (!*map) return E_OUTOFMEMORY;
    }
    VARIANT width, height;
    GetExtButtonFrameWidth(&width);
    GetExtButtonFrameHeight(&height);
    // A frame size that is not set as VT_I2 is passed as 0.
    std::unique_ptr<CQ7Button> button(new (std::nothrow) CQ7Button(
        ButtonServices(), width.vt() == VT_I2 ? width.iVal() : 0, height.vt() == VT_I2 ? height.iVal() : 0));
    if (!button) return E_OUTOFMEMORY;
    button->SetHolder(*map);
    // The element is read into a new button first, because the button's id, needed to search the
    // map, is known only after reading.
    button->ReadButtonData(&item, 0, 0, 0, 0, nullptr);
    CQ7Button* existing = nullptr;
    if ((*map)->GetButton(button->ID(), &existing) == S_OK && existing) {
        // The map holds the button already: it takes the element's values.
        existing->ReleaseSubObjects();
        // The element is read a second time, into the existing button, which therefore keeps its
        // place in the map. The temporary one is deleted on return.
        return existing->ReadButtonData(&item, 0, 0, 0, 0, nullptr) == S_OK ? S_OK : E_OUTOFMEMORY;
    }
    if ((*map)->AddButton(button.get()) != S_OK) return E_OUTOFMEMORY;
    // The map owns the button from here on; had AddButton failed, the unique_ptr would have
    // deleted it.
    button.release();
    return S_OK;
}

HRESULT CQ7Panel::ReadExternalButtons(const CQ7DataModelItem* root, std::int32_t itemValue, std::int32_t itemRange,
                                      std::int32_t overallValue, std::int32_t overallRange)
{
    // Maps the panel already has are not cleared first: the elements are merged into them, and
    // buttons the tree does not mention stay.
    if (!root) return E_INVALIDARG;
    HRESULT hr = S_OK;
    try {
        for (std::int32_t i = 0; i < root->ChildCount() && hr == S_OK; ++i) {
            const CQ7DataModelItem* section = root->ChildAt(i);
            if (section->PropertyId() == kPropPanelExternalButtons) {
                for (std::int32_t p = 0; p < section->ChildCount() && hr == S_OK; ++p) {
                    const CQ7DataModelItem* page = section->ChildAt(p);
                    if (page->PropertyId() == kPropPagePage) hr = ReadExternalButtonPage(*page);
                }
            }
            // Progress is reported only when the caller passes at least one positive value; a call
            // with zeros reads silently.
            if (itemValue > 0 || itemRange > 0 || overallValue > 0 || overallRange > 0)
                NotifyProgress(0, itemRange, overallValue, overallRange, "Reading External Button Information...");
        }
    } catch (const std::exception&) {
        // Whatever was read before the exception stays in the panel.
        return E_FAIL;
    }
    return hr;
}

HRESULT CQ7Panel::CheckExternalButtonFrame(const CQ7DataModelItem* tree, std::int32_t pageWidth,
                                           std::int32_t pageHeight)
{
    // The checks run from cheap to costly: the tree's values, the image name, the file's place,
    // loading the image, and last the sizes and positions that need the loaded image.
    if (!tree) return kFrameDataInvalid;
    FrameWalk walk;
    try {
        if (!WalkFrame(*tree, &walk)) return kFrameDataInvalid;
    } catch (const std::exception&) {
        return kFrameDataInvalid;
    }
    if (walk.image.empty()) return kFrameUndefined;
    std::string folder;
    if (!m_docManager || m_docManager->GetSupportFilesPath(&folder) != S_OK || folder.empty()) return kFrameDataInvalid;
    // Either kind of separator is accepted at the end, so "/data" and "/data/" both lead to
    // "/data/PPFs/".
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    folder += "PPFs/";
    const std::string path = FrameImagePath(folder, walk.image);
    // An empty path covers a refused name, a missing file and a file outside the folder alike;
    // FrameImagePath traces the first and the last.
    if (path.empty()) return kFrameNotFound;
    CImageBitmap image;
    if (CImagingLibrary::LoadFile(path, image) != S_OK) return kFrameInvalid;
    const std::int32_t width = image.Width();
    const std::int32_t height = image.Height();
    // The size the template states must equal the image's exactly; a larger image is refused too.
    if (width != walk.width || height != walk.height) return kFrameInvalid;
    // The page, placed at its offset, must fit into the image. With an image 800 wide and left
    // 100, a page of 640 ends at 740 and fits, while one of 720 ends at 820 and does not.
    if (width < walk.left + pageWidth || height < walk.top + pageHeight) return kFramePageOutside;
    // A button may touch the edge: right 800 in an image 800 wide passes, 801 does not. One button
    // outside is enough to refuse the template.
    for (const FrameRect& r : walk.buttons)
        if (r.left < 0 || r.top < 0 || r.right > width || r.bottom > height) return kFrameButtonOutside;
    return S_OK;
}

HRESULT CQ7Panel::ReadExternalButtonTemplate(const std::string& fileName, std::int32_t pageWidth,
                                             std::int32_t pageHeight)
{
    return ReadProjectPart(fileName, pageWidth, pageHeight);
}
