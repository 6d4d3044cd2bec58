// Test doubles of the panel and of a holder as buttons and states see them:
// the panel's maps, counts and lookups held in plain containers.
#pragma once

#include "model/core/CQ7DMPreferences.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/command/Q8Command.h"
#include "model/button/CQ7Button.h"
#include "model/button/IQ7ButtonHolder.h"
#include "model/button/IQ7ButtonPanel.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7PPF.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Records what buttons and states report to their panel and answers their questions from public
// fields that a test fills beforehand. References and button maps are keyed by the IDs they
// concern, so a test can look up a single user of an image, a sound or a code, or compare a whole
// map with an earlier copy. Queued commands are stored without being run, and several other
// requests are just counted. The holder double keeps plain pointers to buttons under their IDs and
// makes itself their holder, so the test has to keep those buttons alive.
struct CodeMapEntry {
    std::int32_t port = 0;
    std::int32_t code = 0;
    std::string holderName;
    std::string buttonName;
    VARIANT_BOOL joystick = VARIANT_FALSE;
    // Kind, holder ID and button ID are not compared, because they form the key of codeMaps and
    // not part of the entry.
    bool operator==(const CodeMapEntry& o) const
    {
        return port == o.port && code == o.code && holderName == o.holderName && buttonName == o.buttonName &&
               joystick == o.joystick;
    }
};

// Inputs and records sit side by side as public fields. The panel owns the queued commands, the
// preferences and the registered trees, but merely borrows the current command and the text
// transport. A derived double can override a single answer, as the action tests do with
// GetActionPanel.
class FakeButtonPanel : public IQ7ButtonPanel {
public:
    using RefKey = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
    using SoundKey = std::tuple<std::string, std::int32_t, std::int32_t, std::int32_t>;
    using CodeKey = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // kind, holder, button
    using ButtonKey = std::pair<std::int32_t, std::int32_t>;                // holder, button

    std::int32_t panelId = 3;
    std::string panelType = "TestPanel";
    std::int16_t screenWidth = 800;
    std::int16_t screenHeight = 600;
    bool setupPagesProject = false;
    std::int32_t setupPort = 100;
    bool checkReserved[3] = {true, true, true};  // channel, address, level
    VARIANT_BOOL noSound = VARIANT_FALSE;
    VARIANT_BOOL pasting = VARIANT_FALSE;
    VARIANT_BOOL pageDeletion = VARIANT_FALSE;
    VARIANT_BOOL upkeepSuspended = VARIANT_FALSE;
    // Borrowed: whoever sets it must keep the command alive until it is replaced or set back to
    // null.
    CQ8Command* current = nullptr;
    std::int32_t clipboardCopyMark = 0;
    std::int32_t pageCopyMark = 0;
    // When false, ScaleBorderName refuses with S_FALSE but still records the call.
    bool scaleBorders = true;
    std::vector<std::string> scaleCalls;

    std::map<std::int32_t, std::int32_t> features;
    // Keyed by file, not by full font name. Entries stay at 0 after the last removal, unlike those
    // of features, imageRefs and soundRefs.
    std::map<std::string, std::int32_t> fontRefs;
    std::map<std::string, std::string> panelFonts;   // full name -> file
    std::map<std::string, std::string> systemFonts;  // full name -> file
    std::set<std::string> images;
    std::set<std::string> sounds;
    // One entry per user of an image, with its count: the same image in states 1 and 2 of a button
    // makes two entries.
    std::map<RefKey, std::int32_t> imageRefs;
    std::map<SoundKey, std::int32_t> soundRefs;
    std::vector<std::tuple<std::string, std::string, std::int32_t, std::int32_t>> renames;
    // Holds one code per kind and button. The port is part of the value, so adding the same kind
    // again on another port replaces the entry.
    std::map<CodeKey, CodeMapEntry> codeMaps;
    std::map<ButtonKey, std::string> dropTargets;                    // -> button name
    // The key has no group, so a button is in one group at most and a second add moves it.
    std::map<ButtonKey, std::pair<std::int32_t, std::string>> dropGroupMaps;  // -> group id, button name
    std::map<std::string, std::int32_t> dropGroups;
    std::map<ButtonKey, std::pair<std::string, std::string>> dynDataMaps;
    std::map<ButtonKey, std::int32_t> subPageMaps;
    std::vector<std::unique_ptr<CQ8Command>> queued;
    std::vector<CQ7PPF> panelTypes;
    std::vector<CQ7BorderStyle> borderStyles;
    std::unique_ptr<CQ7DMPreferences> preferences = std::make_unique<CQ7DMPreferences>();
    // Indexed by PasteControl, so the values must follow the order of that enumeration. If it
    // grows, places without an initializer start as zero, which is VARIANT_FALSE.
    VARIANT_BOOL pasteControls[PasteControlCount] = {
        VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE,
        VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, VARIANT_FALSE};
    std::int32_t clipboardCopies = 0;

    // Looks up with find, so asking for an unknown kind gives 0 without adding an entry to the
    // map.
    std::int32_t Feature(std::int32_t kind) const
    {
        auto it = features.find(kind);
        return it == features.end() ? 0 : it->second;
    }
    // All five parts must match. After a move from state 3 to state 1 the old number reads 0 and
    // the new one 1.
    std::int32_t ImageRefs(const std::string& name, std::int32_t kind, std::int32_t holder, std::int32_t button,
                           std::int32_t state) const
    {
        auto it = imageRefs.find({name, kind, holder, button, state});
        return it == imageRefs.end() ? 0 : it->second;
    }
    std::int32_t SoundRefs(const std::string& name, std::int32_t holder, std::int32_t button, std::int32_t state) const
    {
        auto it = soundRefs.find({name, holder, button, state});
        return it == soundRefs.end() ? 0 : it->second;
    }
    // The pointer leads into codeMaps: a later add for the same key changes the entry it points
    // to, and a removal makes it invalid.
    const CodeMapEntry* Code(std::int32_t kind, std::int32_t holder, std::int32_t button) const
    {
        auto it = codeMaps.find({kind, holder, button});
        return it == codeMaps.end() ? nullptr : &it->second;
    }

    std::int32_t GetPanelID() const override { return panelId; }
    // There is no real panel behind the double, so code that asks for the panel object or the page
    // panel gets null.
    CQ7Panel* GetPanelObject() override { return nullptr; }
    IQ7PagePanel* GetPagePanel() override { return nullptr; }
    HRESULT GetPanelType(VARIANT* out) override { *out = VARIANT::Bstr(panelType); return S_OK; }
    HRESULT GetScreenWidth(VARIANT* out) override { *out = VARIANT::I2(screenWidth); return S_OK; }
    HRESULT GetScreenHeight(VARIANT* out) override { *out = VARIANT::I2(screenHeight); return S_OK; }
    HRESULT GetSetupPagesProject(VARIANT* out) override { *out = VARIANT::Bool(setupPagesProject); return S_OK; }
    HRESULT GetSetupPort(VARIANT* out) override { *out = VARIANT::I4(setupPort); return S_OK; }
    // Index 1, because checkReserved is ordered channel, address, level while these getters start
    // with the address.
    HRESULT GetCheckReservedAddresses(VARIANT* out) override { *out = VARIANT::Bool(checkReserved[1]); return S_OK; }
    HRESULT GetCheckReservedChannels(VARIANT* out) override { *out = VARIANT::Bool(checkReserved[0]); return S_OK; }
    HRESULT GetCheckReservedLevels(VARIANT* out) override { *out = VARIANT::Bool(checkReserved[2]); return S_OK; }
    VARIANT_BOOL GetNoSoundFlag() override { return noSound; }
    VARIANT_BOOL GetPastingMark() override { return pasting; }
    HRESULT SetPastingMark(VARIANT_BOOL on) override
    {
        pasting = on;
        // Counts calls rather than changes, so a paste that sets the mark and clears it again adds
        // 2.
        ++pastingMarks;
        return S_OK;
    }
    std::int32_t pastingMarks = 0;
    VARIANT_BOOL GetPageDeletionMark() override { return pageDeletion; }
    VARIANT_BOOL GetReferenceUpkeepSuspended() override { return upkeepSuspended; }
    CQ8Command* GetCurrentCommand() override { return current; }
    std::int32_t GetClipboardCopyMark() override { return clipboardCopyMark; }
    std::int32_t GetPageCopyMark() override { return pageCopyMark; }
    // Null by default; a test that needs action lists to reach a panel overrides this, as
    // ActionButtonPanel does.
    Q8DataModel::IQ8ActionPanel* GetActionPanel() override { return nullptr; }
    // Rescaling: a border "Family N" maps to "Family N*2"; offsets double;
    // mask images get the prefix "scaled-". Each call is recorded.
    HRESULT ScaleBorderName(const std::string& name, CQ7DMBase*, std::string* out) override
    {
        // Recorded before the refusal below, so that a test sees the request even with scaling
        // switched off.
        scaleCalls.push_back("border:" + name);
        // A refusal leaves the output untouched. Otherwise the suffix is appended: "Single"
        // becomes "Single-scaled".
        if (!scaleBorders) return S_FALSE;
        *out = name + "-scaled";
        return S_OK;
    }
    HRESULT ScaleTextOffset(std::int32_t offset, CQ7DMBase*, std::int32_t propertyId, std::int32_t* out) override
    {
        // The record has the property ID first, in decimal: offset 5 of property 0x41e is noted as
        // "offset:1054:5" and comes back as 10.
        scaleCalls.push_back("offset:" + std::to_string(propertyId) + ":" + std::to_string(offset));
        *out = offset * 2;
        return S_OK;
    }
    HRESULT ScaleMaskImageForPaste(const std::string& name, CQ7State*, std::int32_t stretch, std::int32_t,
                                   std::string*) override
    {
        // Name and stretch value are noted, then S_FALSE tells the caller that no new name was
        // written to the output string.
        scaleCalls.push_back("mask:" + name + ":" + std::to_string(stretch));
        return S_FALSE;
    }
    // Pasted states bring no resources here.
    HRESULT PasteStateResources(VARIANT_BOOL, CPastedResources* images, CPastedResources* sounds) override
    {
        // The parameters hide the members of the same names, so this empties the caller's lists
        // and not the project's images and sounds.
        images->Clear();
        sounds->Clear();
        ++resourcePastes;
        return S_FALSE;
    }
    // Succeeds without work, as PasteStateResources hands out empty lists and leaves nothing to
    // relink.
    HRESULT RelinkPastedStates(const std::list<CQ7State*>&, const CPastedResources&, const CPastedResources&) override
    {
        return S_OK;
    }
    int resourcePastes = 0;

    HRESULT AddFeatureCount(std::int32_t kind, std::int32_t n) override
    {
        features[kind] += n;
        return S_OK;
    }
    HRESULT RemoveFeatureCount(std::int32_t kind, std::int32_t n) override
    {
        // The entry goes as soon as the count is 0 or less, so surplus removals leave no debt: 2
        // minus 3 erases the kind, and a later add of 1 counts from 0 again.
        if ((features[kind] -= n) <= 0) features.erase(kind);
        return S_OK;
    }
    HRESULT AddFontReference(const std::string& file, std::int32_t count) override
    {
        fontRefs[file] += count;
        return S_OK;
    }
    HRESULT RemoveFontReference(const std::string& file, std::int32_t count) override
    {
        auto it = fontRefs.find(file);
        if (it == fontRefs.end()) return S_FALSE;
        // Clamped at 0 with the entry kept: removing 3 from a count of 1 leaves 0, and the file
        // still shows as once referenced.
        it->second = std::max(0, it->second - count);
        return S_OK;
    }
    // Panel and system fonts have separate tables, so a test can offer a font in one and not the
    // other. A miss leaves the file string as it was.
    HRESULT FindPanelFontFile(const std::string& name, std::string* file) override
    {
        auto it = panelFonts.find(name);
        if (it == panelFonts.end()) return S_FALSE;
        *file = it->second;
        return S_OK;
    }
    HRESULT FindSystemFontByName(const std::string& name, std::string* file) override
    {
        auto it = systemFonts.find(name);
        if (it == systemFonts.end()) return S_FALSE;
        *file = it->second;
        return S_OK;
    }
    VARIANT_BOOL IsImageInProject(const std::string& name) override
    {
        // The match is exact, including upper and lower case.
        return images.count(name) ? VARIANT_TRUE : VARIANT_FALSE;
    }
    VARIANT_BOOL IsSoundInProject(const std::string& name) override
    {
        return sounds.count(name) ? VARIANT_TRUE : VARIANT_FALSE;
    }
    // The name need not be in images, and the two unnamed strings are dropped. The count is added
    // to what the key already holds.
    HRESULT AddImageReference(const std::string& name, std::int32_t kind, std::int32_t holder, std::int32_t button,
                              std::int32_t state, const std::string&, const std::string&, std::int32_t count) override
    {
        imageRefs[{name, kind, holder, button, state}] += count;
        return S_OK;
    }
    HRESULT RemoveImageReference(const std::string& name, std::int32_t kind, std::int32_t holder,
                                 std::int32_t button, std::int32_t state) override
    {
        auto it = imageRefs.find({name, kind, holder, button, state});
        if (it == imageRefs.end()) return S_FALSE;
        // Takes off one reference and erases the entry at 0. Without the erasure, maps compared
        // after an undo would differ by entries that count nothing.
        if (--it->second <= 0) imageRefs.erase(it);
        return S_OK;
    }
    HRESULT MoveImageReference(const std::string& name, std::int32_t kind, std::int32_t holder, std::int32_t button,
                               std::int32_t from, std::int32_t to) override
    {
        // Removal comes first, so a move from a state without the reference creates none at the
        // target. One reference moves per call: a count of 2 leaves 1 behind.
        if (RemoveImageReference(name, kind, holder, button, from) != S_OK) return S_FALSE;
        imageRefs[{name, kind, holder, button, to}] += 1;
        return S_OK;
    }
    HRESULT AddSoundReference(const std::string& name, std::int32_t holder, std::int32_t button, std::int32_t state,
                              const std::string&, const std::string&) override
    {
        // Unlike images, sounds have no kind in the key and are added one at a time.
        soundRefs[{name, holder, button, state}] += 1;
        return S_OK;
    }
    HRESULT RemoveSoundReference(const std::string& name, std::int32_t holder, std::int32_t button,
                                 std::int32_t state) override
    {
        auto it = soundRefs.find({name, holder, button, state});
        if (it == soundRefs.end()) return S_FALSE;
        if (--it->second <= 0) soundRefs.erase(it);
        return S_OK;
    }
    HRESULT MoveSoundReference(const std::string& name, std::int32_t holder, std::int32_t button, std::int32_t from,
                               std::int32_t to) override
    {
        // Same order as for images: the target gains a reference after the source has given one
        // up.
        if (RemoveSoundReference(name, holder, button, from) != S_OK) return S_FALSE;
        soundRefs[{name, holder, button, to}] += 1;
        return S_OK;
    }
    HRESULT RenameButtonInImageReferences(const std::string& o, const std::string& n, std::int32_t h,
                                          std::int32_t b) override
    {
        // Just noted for the test; imageRefs is keyed by IDs and holds no button name to change.
        renames.emplace_back(o, n, h, b);
        return S_OK;
    }
    HRESULT RenameButtonInSoundReferences(const std::string&, const std::string&, std::int32_t,
                                          std::int32_t) override
    {
        return S_OK;
    }
    // Common path of the three code map adders, which differ in the kind and in where the joystick
    // flag comes from.
    HRESULT AddCode(std::int32_t kind, std::int32_t port, std::int32_t code, std::int32_t h, std::int32_t b,
                    const std::string& hn, const std::string& bn, VARIANT_BOOL joystick)
    {
        // Zero and negative codes are refused and leave an earlier entry standing: after code 5,
        // adding code 0 still reads 5 until RemoveCodeMap is called.
        if (code <= 0) return S_FALSE;
        codeMaps[{kind, h, b}] = CodeMapEntry{port, code, hn, bn, joystick};
        return S_OK;
    }
    HRESULT AddAddressCodeMap(std::int32_t port, std::int32_t code, std::int32_t h, std::int32_t b,
                              const std::string& hn, const std::string& bn) override
    {
        return AddCode(kCodeMapAddress, port, code, h, b, hn, bn, VARIANT_FALSE);
    }
    HRESULT AddChannelCodeMap(std::int32_t port, std::int32_t code, std::int32_t h, std::int32_t b,
                              const std::string& hn, const std::string& bn) override
    {
        return AddCode(kCodeMapChannel, port, code, h, b, hn, bn, VARIANT_FALSE);
    }
    HRESULT AddLevelCodeMap(std::int32_t port, std::int32_t code, std::int32_t h, std::int32_t b,
                            const std::string& hn, const std::string& bn, VARIANT_BOOL joystick) override
    {
        // The level map passes on the caller's joystick flag; the other two store VARIANT_FALSE.
        return AddCode(kCodeMapLevel, port, code, h, b, hn, bn, joystick);
    }
    HRESULT RemoveCodeMap(std::int32_t h, std::int32_t b, std::int32_t kind) override
    {
        // The kind comes last in the arguments but first in the key. erase returns the number of
        // entries removed, so a missing entry gives S_FALSE.
        return codeMaps.erase({kind, h, b}) ? S_OK : S_FALSE;
    }
    HRESULT AddButtonDropTargetMap(std::int32_t p, std::int32_t b, const std::string&, const std::string& bn) override
    {
        dropTargets[{p, b}] = bn;
        return S_OK;
    }
    HRESULT AddButtonDropGroupMap(std::int32_t g, const std::string&, std::int32_t p, const std::string&,
                                  std::int32_t b, const std::string& bn) override
    {
        dropGroupMaps[{p, b}] = {g, bn};
        return S_OK;
    }
    HRESULT RemoveButtonDropTargetMap(std::int32_t p, std::int32_t b) override
    {
        // Removing a target that was not there still succeeds, in contrast to RemoveCodeMap.
        dropTargets.erase({p, b});
        return S_OK;
    }
    HRESULT RemoveButtonDropGroupMap(std::int32_t p, std::int32_t b) override
    {
        dropGroupMaps.erase({p, b});
        return S_OK;
    }
    HRESULT RenameButtonInDropGroupMaps(const std::string&, const std::string& n, std::int32_t h,
                                        std::int32_t b) override
    {
        // Changes the stored name and keeps the group ID. A button without an entry is no error
        // and gets none; operator[] would have added one with group 0.
        auto it = dropGroupMaps.find({h, b});
        if (it != dropGroupMaps.end()) it->second.second = n;
        return S_OK;
    }
    HRESULT RenameButtonInDropTargetMaps(const std::string&, const std::string& n, std::int32_t h,
                                         std::int32_t b) override
    {
        auto it = dropTargets.find({h, b});
        if (it != dropTargets.end()) it->second = n;
        return S_OK;
    }
    HRESULT RenameButtonInDropTargetGroups(const std::string&, const std::string&, std::int32_t,
                                           std::int32_t) override
    {
        return S_OK;
    }
    HRESULT FindDropTargetGroupID(const std::string& name, std::int32_t* id) override
    {
        // Three outcomes: with no groups at all E_FAIL and the ID untouched, with other groups
        // S_OK and ID 0, with a match S_OK and its ID. A test of an unknown name has to register
        // some other group first.
        if (dropGroups.empty()) return E_FAIL;
        auto it = dropGroups.find(name);
        *id = it == dropGroups.end() ? 0 : it->second;
        return S_OK;
    }
    HRESULT AddDynDataButtonMap(std::int32_t, const std::string& s, const std::string& m, std::int32_t h,
                                std::int32_t b) override
    {
        // The leading number is ignored; a second add for the same button replaces both strings.
        dynDataMaps[{h, b}] = {s, m};
        return S_OK;
    }
    HRESULT RemoveDynDataButtonMap(std::int32_t h, std::int32_t b) override
    {
        dynDataMaps.erase({h, b});
        return S_OK;
    }
    HRESULT AddSubPageViewButtonMap(std::int32_t set, std::int32_t h, std::int32_t b) override
    {
        subPageMaps[{h, b}] = set;
        return S_OK;
    }
    HRESULT RemoveSubPageViewButtonMap(std::int32_t h, std::int32_t b) override
    {
        subPageMaps.erase({h, b});
        return S_OK;
    }
    HRESULT CopyStateToClipboard(CQ7State*, VARIANT_BOOL, CQ8Command*, VARIANT_BOOL) override
    {
        ++clipboardCopies;
        return S_OK;
    }
    // Null unless a test installs one (undo snapshots then stay off).
    ITextTransport* transport = nullptr;
    // The transport is borrowed, so it must outlive the calls that use it.
    ITextTransport* GetTextTransport() override { return transport; }
    // Texts the test has registered stand for copies of their trees.
    std::map<std::string, std::unique_ptr<CQ7DataModelItem>> parsedTexts;
    HRESULT ParseText(const std::string& text, std::unique_ptr<CQ7DataModelItem>* tree) override
    {
        // The whole text is the key, so text no test registered fails like text that cannot be
        // parsed. The registered tree stays here and the caller gets its own copy, which lets a
        // redo parse the same text again.
        const auto it = parsedTexts.find(text);
        if (it == parsedTexts.end()) return E_FAIL;
        *tree = std::make_unique<CQ7DataModelItem>(*it->second);
        return S_OK;
    }
    HRESULT ResolveCommandTargets(CQ8Command*) override
    {
        ++resolutions;
        return S_OK;
    }
    HRESULT ExecuteExternalButtonCommand(CQ8Command* command) override
    {
        // Starts as null because the result of GetButton is not looked at: a command that yields
        // no button ends in S_FALSE, though the run is still counted.
        CQ7Button* button = nullptr;
        command->GetButton(&button);
        ++externalRuns;
        return button ? button->ExecuteCommand(command) : S_FALSE;
    }
    std::int32_t resolutions = 0;
    std::int32_t externalRuns = 0;
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override
    {
        // Takes ownership and does not execute, so a test can inspect the number, order and
        // actions of the commands afterwards.
        queued.push_back(std::move(command));
        return S_OK;
    }
    HRESULT FindPanelType(const std::string& name, CQ7PPF* out) override
    {
        // The first record with the name wins if there are duplicates. The caller gets a copy, and
        // a miss leaves its record unchanged.
        for (const auto& r : panelTypes)
            if (r.PanelTypeName() == name) {
                *out = r;
                return S_OK;
            }
        return S_FALSE;
    }
    HRESULT FindBorderStyle(const std::string& name, CQ7BorderStyle* out) override
    {
        for (const auto& s : borderStyles)
            if (s.StyleName() == name) {
                *out = s;
                return S_OK;
            }
        return S_FALSE;
    }
    HRESULT GetBorderStyleDefs(const std::string& name, std::vector<std::string>* names) override
    {
        CQ7BorderStyle s;
        // The lookup fills a local style, so an unknown name leaves the caller's vector as it was.
        // On success the old contents are replaced by four names in the order off, on, drag, drop.
        if (FindBorderStyle(name, &s) != S_OK) return S_FALSE;
        *names = {s.OffStyle(), s.OnStyle(), s.DragStyle(), s.DropStyle()};
        return S_OK;
    }
    // The pointer belongs to the double and ends with it, or when a test replaces preferences.
    const CQ7DMPreferences* GetPreferences() override { return preferences.get(); }
    VARIANT_BOOL GetPasteControl(PasteControl c) override { return pasteControls[c]; }
    IQ7StateOwner* GetStateOwner(CQ7Page* page, CQ7PopupPage* popupPage) override
    {
        // The page takes precedence if both are given; with neither, the result is null.
        if (page) return page;
        return popupPage;
    }
};

// Kind, ID and name are fixed at construction and play no part in the other answers: even a holder
// of a page kind returns null page objects.
class FakeHolder : public IQ7ButtonHolder {
public:
    FakeHolder(Q7HolderKind kind, std::int32_t id, std::string name) : m_kind(kind), m_id(id), m_name(std::move(name))
    {
    }
    Q7HolderKind GetHolderKind() const override { return m_kind; }
    std::int32_t GetHolderID() const override { return m_id; }
    std::string GetHolderName() const override { return m_name; }
    CQ7Page* GetPageObject() override { return nullptr; }
    CQ7PopupPage* GetPopupPageObject() override { return nullptr; }
    // Layer -1 answers (1 << 30) + 7 = 1073741831 and other layers answer 7, so the number shows
    // which question was asked. Neither depends on the buttons held.
    HRESULT GetTopZOrder(VARIANT* out, std::int32_t layer) override
    {
        *out = VARIANT::I4(layer == -1 ? (1 << 30) + 7 : 7);
        return S_OK;
    }
    HRESULT FixDuplicateZOrders() override
    {
        // Leaves the z-orders alone; a test reads from the counter that the repair was requested.
        ++fixes;
        return S_OK;
    }
    VARIANT_BOOL GetMultiEditFlag() override { return VARIANT_FALSE; }
    HRESULT GetButton(std::int32_t id, CQ7Button** out) override
    {
        auto it = buttons.find(id);
        // A miss leaves the output pointer unchanged, so callers must check for S_OK before using
        // it.
        if (it == buttons.end()) return S_FALSE;
        *out = it->second;
        return S_OK;
    }
    void Add(CQ7Button* b)
    {
        // Filed under the ID the button has now, so the ID must be set first; a later change of ID
        // does not move the entry. A second button with the same ID takes the place of the first,
        // which still has this holder set.
        buttons[b->ID()] = b;
        b->SetHolder(this);
    }

    // Not owned: take a button out before it is destroyed, or GetButton hands out a dangling
    // pointer.
    std::map<std::int32_t, CQ7Button*> buttons;
    std::int32_t fixes = 0;

private:
    Q7HolderKind m_kind;
    std::int32_t m_id;
    std::string m_name;
};
