// The document manager's per-panel queries: for a panel id that is not open
// every member answers 1 (or 0, or nothing) and leaves its out arguments as
// the clearing rules say, the checked members refuse a panel id of 0 or less
// first; for an open panel the panel's answer comes through, with the few
// rules the forwarding adds (the page-then-popup name search, the sub-page
// set properties, the image map entries by file name).
#include "tests/model/panel/StoredPagesFixture.h"
#include "model/actions/CQ8ActionList.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupGroup.h"
#include "model/panel/CQ7SubPageSet.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ8DynamicData.h"
#include "model/resources/CQ8DynamicDataList.h"
#include "model/resources/CQXCodeMap.h"
#include "model/resources/CQXImageMapEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace PanelTest;

namespace {

// Checks the document manager from two sides. The first test asks about a panel id that is not
// open and looks only at result codes and at what happens to the out arguments. The other three
// change the fixture's open panel directly through panel and then ask through manager with
// panelId, so the expected value comes from the panel itself and a difference points at the
// forwarding. The class adds nothing to its fixture. GoogleTest builds a fresh one for each test,
// so pages, sets and images added in one test are not there in the next.
class PanelQueriesTest : public StoredPagesFixture {};

// A positive number, so the checked members get past their refusal of ids of 0 or less and answer
// from the lookup. The fixture's panel must not have this id, or the S_FALSE rows would reach a
// real panel.
constexpr std::int32_t kNotOpen = 49;

}  // namespace

TEST_F(PanelQueriesTest, AnUnknownPanelAnswersOneAndTheCheckedMembersRefuseIdZero)
{
    // The outs from here down are shared: the rows capture them by reference, so they must be
    // declared before the table and live as long as it. Real variables are passed, not null, so
    // that a refusal in the table cannot come from a missing out argument.
    std::vector<CQXCodeMap> codes;
    std::vector<CPageFileList> entries;
    std::vector<CQ7PopupGroup> groups;
    std::vector<std::pair<std::string, std::uint32_t>> colours;
    std::vector<CQ7Image> images;
    std::vector<CQ7Sound> sounds;
    std::vector<std::string> names;
    std::vector<CQ7DynamicImage> dynamic;
    CQ8DynamicDataList sources;
    std::vector<std::int32_t> ids;
    std::list<std::unique_ptr<CQXImageMapEntry>> mapEntries;
    CPageFileList* entry = nullptr;
    CQXFont* font = nullptr;
    std::string text;
    std::int32_t number = 0;
    VARIANT_BOOL flag = 0;
    std::int16_t shortFlag = 0;
    VARIANT value;
    std::unique_ptr<CQ7DataModelItem> tree;
    Q8DataModel::CQ8ActionList* actions = nullptr;
    std::unique_ptr<CQ8Command> command;
    std::vector<std::unique_ptr<CQ8Command>> commands;

    // The members differ in their parameters, so each one is wrapped in a function that leaves
    // only the panel id open. That lets one loop try the same three ids on all of them.
    struct Row {
        const char* name;
        std::function<HRESULT(std::int32_t)> call;
        bool checks;  // E_INVALIDARG for a panel id of 0 or less
    };
    // Calling through a const reference compiles only for const members, so the table also holds
    // these queries to being const.
    const CQ7DocManager& m = manager;
    // For each row the other arguments are the same whatever the panel id. Since kNotOpen must
    // give S_FALSE, those arguments are known to pass, and an E_INVALIDARG for 0 or -4 can only be
    // due to the panel id.
    const std::vector<Row> rows = {
        {"GetAddressCodeMaps", [&](std::int32_t p) { return m.GetAddressCodeMaps(p, &codes); }, false},
        {"GetChannelCodeMaps", [&](std::int32_t p) { return m.GetChannelCodeMaps(p, &codes); }, false},
        {"GetLevelCodeMaps", [&](std::int32_t p) { return m.GetLevelCodeMaps(p, &codes); }, false},
        {"GetCommandCodeMaps", [&](std::int32_t p) { return m.GetCommandCodeMaps(p, &codes); }, false},
        {"GetStringCodeMaps", [&](std::int32_t p) { return m.GetStringCodeMaps(p, &codes); }, false},
        {"GetPageList", [&](std::int32_t p) { return m.GetPageList(p, &entries); }, false},
        {"GetPopupPageList",
         [&](std::int32_t p) { return m.GetPopupPageList(p, &entries, VARIANT_FALSE, VARIANT_FALSE); }, false},
        {"GetPopupGroupList", [&](std::int32_t p) { return m.GetPopupGroupList(p, &groups); }, false},
        {"GetPaletteEntries", [&](std::int32_t p) { return m.GetPaletteEntries(p, 0, &colours); }, false},
        {"GetImageList", [&](std::int32_t p) { return m.GetImageList(p, &images, VARIANT_TRUE); }, false},
        {"GetSoundList", [&](std::int32_t p) { return m.GetSoundList(p, &sounds); }, false},
        {"GetFontList (panel fonts)", [&](std::int32_t p) { return m.FindPanelFont(p, "Sans", &font); }, false},
        {"GetMissingImages", [&](std::int32_t p) { return m.GetMissingImages(p, &names); }, false},
        {"GetMissingSounds", [&](std::int32_t p) { return m.GetMissingSounds(p, &names); }, false},
        {"GetDynamicImageList", [&](std::int32_t p) { return m.GetDynamicImageList(p, &dynamic); }, false},
        {"GetDynamicDataList", [&](std::int32_t p) { return m.GetDynamicDataList(p, &sources); }, false},
        {"GetUsedFeatures", [&](std::int32_t p) { return m.GetUsedFeatures(p, &ids); }, true},
        {"FindPageIdByName", [&](std::int32_t p) { return m.FindPageIdByName(p, VARIANT::Bstr("Main"), &number); },
         true},
        {"FindPopupPageFileEntry", [&](std::int32_t p) { return m.FindPopupPageFileEntry(p, "Menu", &entry); },
         false},
        {"GetSubPageViewFlag", [&](std::int32_t p) { return m.GetSubPageViewFlag(p, &flag); }, false},
        {"GetImageMapEntries",
         [&](std::int32_t p) { return m.GetImageMapEntries(p, "bg.png", &mapEntries, VARIANT_FALSE); }, false},
        {"GetUndoText", [&](std::int32_t p) { return m.GetUndoText(&text, p); }, false},
        {"GetRedoText", [&](std::int32_t p) { return m.GetRedoText(&text, p); }, false},
        {"GetUndoCommandType", [&](std::int32_t p) { return m.GetUndoCommandType(&number, p); }, false},
        {"GetRedoCommandType", [&](std::int32_t p) { return m.GetRedoCommandType(&number, p); }, false},
        {"GetEventActionProperty",
         [&](std::int32_t p) { return m.GetEventActionProperty(p, &value, 0, 0, 0x748, 1, 0); }, true},
        {"WriteEventData", [&](std::int32_t p) { return m.WriteEventData(p, &tree, 0, 1, 0, 0); }, true},
        {"GetEventActionList", [&](std::int32_t p) { return m.GetEventActionList(p, &actions, 0, 1, 0); }, true},
        {"WriteActionContainerData", [&](std::int32_t p) { return m.WriteActionContainerData(p, &tree, 1, 0); },
         true},
        {"SupportsEvent", [&](std::int32_t p) { return m.SupportsEvent(p, &shortFlag, 0, 1, 0); }, true},
        {"CheckActionContainer", [&](std::int32_t p) { return m.CheckActionContainer(p, 1, 0); }, true},
        {"GetSubPageSetCount", [&](std::int32_t p) { return m.GetSubPageSetCount(p, &number); }, true},
        {"GetSubPageSetProperty", [&](std::int32_t p) { return m.GetSubPageSetProperty(p, 1, 0x3103, &value); },
         true},
        {"GetSubPageSetIdByIndex", [&](std::int32_t p) { return m.GetSubPageSetIdByIndex(p, 0, &number); }, true},
        {"GetSubPageSetItemPageID", [&](std::int32_t p) { return m.GetSubPageSetItemPageID(p, 1, 0, &value); },
         true},
        {"GetSubPageSetItemCount", [&](std::int32_t p) { return m.GetSubPageSetItemCount(p, 1, &value); }, true},
        {"IsPageInSubPageSet", [&](std::int32_t p) { return m.IsPageInSubPageSet(p, 502, &shortFlag); }, true},
        {"CreateImportCommand",
         [&](std::int32_t p) { return m.CreateImportCommand({"/tmp/a.png"}, 8, VARIANT_FALSE, &command, p); }, false},
        {"CreateImportFilesCommand",
         [&](std::int32_t p) { return m.CreateImportFilesCommand({"/tmp/a.png"}, 8, VARIANT_FALSE, &commands, p); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.call(kNotOpen), S_FALSE);
        // 0 is the edge of the refused range and -4 lies inside it. GetUsedFeatures answers
        // E_INVALIDARG for both, while GetPageList looks the id up, finds no such panel and
        // answers S_FALSE just as it does for 49.
        EXPECT_EQ(row.call(0), row.checks ? E_INVALIDARG : S_FALSE);
        EXPECT_EQ(row.call(-4), row.checks ? E_INVALIDARG : S_FALSE);
    }
    // Both import members were called with three ids by now. Neither may have made a command for a
    // panel that is not open.
    EXPECT_TRUE(command == nullptr && commands.empty());

    // The clearing members null their out before the lookup.
    CQ7DynamicImage* image = reinterpret_cast<CQ7DynamicImage*>(&number);
    // The pointer starts at the address of number only to be something other than null. Starting
    // from null, the check after the call would pass even if the member left its out alone. It is
    // compared and not dereferenced, as no image lies there.
    EXPECT_EQ(m.GetDynamicImage(kNotOpen, 1, &image), S_FALSE);
    EXPECT_EQ(image, nullptr);
    // The call above nulled the pointer, so the marker has to be set again before the next member
    // is tried.
    image = reinterpret_cast<CQ7DynamicImage*>(&number);
    EXPECT_EQ(m.FindDynamicImageByName(kNotOpen, "Cam", &image), S_FALSE);
    EXPECT_EQ(image, nullptr);
    // The panel is not open here either, yet the answer is E_INVALIDARG and not S_FALSE: the out
    // argument is checked before the panel is looked up.
    EXPECT_EQ(m.GetDynamicImage(kNotOpen, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(m.FindDynamicImageByName(kNotOpen, "Cam", nullptr), E_INVALIDARG);
    CQ8DynamicData* source = reinterpret_cast<CQ8DynamicData*>(&number);
    EXPECT_EQ(m.GetDynamicData(kNotOpen, 1, &source), S_FALSE);
    EXPECT_EQ(source, nullptr);
    source = reinterpret_cast<CQ8DynamicData*>(&number);
    EXPECT_EQ(m.FindDynamicDataByName(kNotOpen, "Feed", &source), S_FALSE);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(m.GetDynamicData(kNotOpen, 1, nullptr), E_INVALIDARG);
    EXPECT_EQ(m.FindDynamicDataByName(kNotOpen, "Feed", nullptr), E_INVALIDARG);
    // The definition-file writer refuses an unknown panel outright.
    for (const std::int32_t p : {kNotOpen, 0, -4})
        EXPECT_EQ(m.WriteDynamicImageFile(p, std::string("\x04") + "Cam", tmp.Path()), E_INVALIDARG);
    // The IR port becomes VT_I4 0 first; the reserved-code flags 0.
    value = VARIANT::Bstr("x");
    // The value goes in holding a string, so a VT_I4 of 0 afterwards can only have been written by
    // the call, even though the result is S_FALSE.
    EXPECT_EQ(m.GetUserIRPort(kNotOpen, &value, 1), S_FALSE);
    EXPECT_EQ(value.vt(), VT_I4);
    EXPECT_EQ(value.lVal(), 0);
    EXPECT_EQ(m.GetUserIRPort(kNotOpen, nullptr, 1), E_INVALIDARG);
    // The loop variable's type is deduced from the whole list, so the three getters must keep the
    // same signature. If one of them changes, this stops compiling and that getter needs its own
    // checks.
    for (auto getter : {&CQ7DocManager::GetCheckReservedAddresses, &CQ7DocManager::GetCheckReservedChannels,
                        &CQ7DocManager::GetCheckReservedLevels}) {
        // Set again in every round, because the getter before left 0 and the next check would then
        // pass without a write.
        shortFlag = -1;
        EXPECT_EQ((m.*getter)(kNotOpen, &shortFlag), S_FALSE);
        EXPECT_EQ(shortFlag, 0);
        EXPECT_EQ((m.*getter)(kNotOpen, nullptr), E_INVALIDARG);
    }
    // IsPageInSubPageSet clears its flag too (once the arguments pass).
    shortFlag = -1;
    EXPECT_EQ(m.IsPageInSubPageSet(kNotOpen, 502, &shortFlag), S_FALSE);
    EXPECT_EQ(shortFlag, 0);

    // The members without result leave their outs alone.
    ids = {7};
    // The 7 has to survive all three calls. A member that emptied the list before looking for the
    // panel would fail here, although the same members replace the list's contents when the panel
    // is open.
    m.GetPageIDs(kNotOpen, &ids);
    m.GetPopupPageIDs(kNotOpen, &ids);
    m.GetPaletteIDs(kNotOpen, &ids);
    EXPECT_EQ(ids, std::vector<std::int32_t>{7});
    entries.resize(1);
    m.GetAppWindowFileEntries(kNotOpen, &entries);
    EXPECT_EQ(entries.size(), 1u);
    std::int32_t port = 5, code = 6;
    m.FindCodeMap(kNotOpen, 0, 1, 1, &port, &code);
    // Folds both outs into one number: the untouched 5 and 6 give 5 * 10 + 6 = 56.
    EXPECT_EQ(port * 10 + code, 56);
    number = 3;
    m.GetDynamicImageCount(kNotOpen, &number);
    EXPECT_EQ(number, 3);
    text = "kept";
    std::int32_t id = 9;
    std::int16_t valid = 9;
    m.GetPageFileInfo(kNotOpen, 1, &text, &id, &valid);
    m.GetPopupPageFileInfo(kNotOpen, 502, &text, &id, &valid);
    // The page and the popup page member get the same three outs, so one comparison covers both:
    // "kept", then 9 and 9. to_string prints the 16-bit flag as a number.
    EXPECT_EQ(text + std::to_string(id) + std::to_string(valid), "kept99");
    names = {"kept"};
    manager.GetUndoNames(kNotOpen, &names, 5);
    m.GetRedoNames(kNotOpen, &names, 5);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
    EXPECT_TRUE(m.IsUndoEmpty(kNotOpen));
}

TEST_F(PanelQueriesTest, AnOpenPanelAnswersThroughItsOwnOperations)
{
    // The id returned for the file entry is the one the page is then added under, so entry and
    // loaded page agree on name and id.
    const std::int32_t popup = AddPopupEntry(*panel, "Menu", 1);
    auto made = std::make_unique<CQ7PopupPage>(panel);
    made->SetName(VARIANT::Bstr("Menu"), VARIANT_FALSE);
    ASSERT_EQ(S_OK, panel->AddPopupPage(&made, popup));
    CQ7Button* button = AddButton(pageId, 3);
    // The 2 and the 4 come back further down: the event queries pass 2 again, and property 0x748
    // of this action reads 4.
    AddAction(button->GetActionContainer(), 2, 5, 4, "Menu");

    // Pages first, ignoring case; then popup pages, exactly.
    struct NameRow {
        const char* name;
        HRESULT result;
        std::int32_t id;
    };
    const std::vector<NameRow> nameRows = {
        {"Main", S_OK, pageId}, {"MAIN", S_OK, pageId}, {"Menu", S_OK, popup}, {"menu", S_FALSE, -1},
        {"Nothing", S_FALSE, -1},
    };
    for (const NameRow& row : nameRows) {
        SCOPED_TRACE(row.name);
        // Starts at -1, which is also what the rows without a match expect, so a miss may not
        // leave some other id behind.
        std::int32_t id = -1;
        EXPECT_EQ(manager.FindPageIdByName(panelId, VARIANT::Bstr(row.name), &id), row.result);
        EXPECT_EQ(id, row.id);
    }
    EXPECT_EQ(manager.FindPageIdByName(panelId, VARIANT::Bstr("Main"), nullptr), E_INVALIDARG);

    std::vector<std::int32_t> ids;
    manager.GetPageIDs(panelId, &ids);
    EXPECT_EQ(ids, std::vector<std::int32_t>{pageId});
    // The list still holds the page id from the call above and is not cleared here. Only the popup
    // id may remain, which shows that the member replaces the contents and does not append.
    manager.GetPopupPageIDs(panelId, &ids);
    EXPECT_EQ(ids, std::vector<std::int32_t>{popup});
    std::vector<CPageFileList> entries;
    // Both calls fill the same list, in an order the language does not fix. One entry remaining
    // means that the later call replaced what the earlier one left.
    ASSERT_EQ(manager.GetPageList(panelId, &entries), panel->GetPageFileEntries(&entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].EntryName(), "Main");

    // The event queries reach the button's container.
    std::int16_t flag = 0;
    EXPECT_EQ(manager.SupportsEvent(panelId, &flag, 2, pageId, 3), S_OK);
    // True in a 16-bit flag is VARIANT_TRUE, which is -1 and not 1.
    EXPECT_EQ(flag, -1);
    // Only button 3 was added to the page. With arguments that are in range, a missing button is
    // S_FALSE and not E_INVALIDARG.
    EXPECT_EQ(manager.CheckActionContainer(panelId, pageId, 8), S_FALSE);
    VARIANT code;
    ASSERT_EQ(manager.GetEventActionProperty(panelId, &code, 0, 2, 0x748, pageId, 3), S_OK);
    EXPECT_EQ(code.iVal(), 4);
    std::unique_ptr<CQ7DataModelItem> tree;
    ASSERT_EQ(manager.WriteActionContainerData(panelId, &tree, pageId, 3), S_OK);
    EXPECT_EQ(tree->PropertyId(), 0x301);
    Q8DataModel::CQ8ActionList* actions = nullptr;
    ASSERT_EQ(manager.GetEventActionList(panelId, &actions, 2, pageId, 3), S_OK);
    EXPECT_EQ(actions->ItemIds().size(), 1u);

    // The image map entries of the first image with the file name.
    panel->ImageCollection()->InsertImage(CQ7Image("bg.png", 10, 10, 11, 24, panel));
    // The page id and the button id 3 given here are what the single map entry must carry below.
    ASSERT_EQ(panel->ImageCollection()->AddImageReference("bg.png", 0, pageId, 3, 1, "Main", "B", 1), S_OK);
    std::list<std::unique_ptr<CQXImageMapEntry>> mapEntries;
    // The image was inserted as "bg.png", so the file name is matched without regard to case.
    ASSERT_EQ(manager.GetImageMapEntries(panelId, "BG.PNG", &mapEntries, VARIANT_FALSE), S_OK);
    ASSERT_EQ(mapEntries.size(), 1u);
    EXPECT_EQ(mapEntries.front()->PageID(), pageId);
    EXPECT_EQ(mapEntries.front()->ButtonID(), 3);
    EXPECT_EQ(manager.GetImageMapEntries(panelId, "other.png", &mapEntries, VARIANT_FALSE), S_FALSE);
    EXPECT_EQ(manager.GetImageMapEntries(panelId, "", &mapEntries, VARIANT_FALSE), E_INVALIDARG);
    EXPECT_EQ(manager.GetImageMapEntries(panelId, "bg.png", nullptr, VARIANT_FALSE), E_INVALIDARG);

    // The reserved-code flags as the panel holds them.
    VARIANT held;
    std::int16_t reserved = 5;
    // The panel is asked first and its own answer is the expectation, so this test does not depend
    // on how the setting stands in the fixture's project.
    const HRESULT channels = panel->GetCheckReservedChannels(&held);
    EXPECT_EQ(manager.GetCheckReservedChannels(panelId, &reserved), channels);
    // If the panel holds something other than a VT_BOOL, the forwarded flag must be 0. The 5 it
    // started with would show up if nothing had been written.
    EXPECT_EQ(reserved, held.vt() == VT_BOOL ? held.boolVal() : 0);
}

TEST_F(PanelQueriesTest, SubPageSetQueries)
{
    // Only Alpha is put into the set. Beta stays outside to give the membership query a popup page
    // that exists but does not belong.
    const std::int32_t a = AddPopupEntry(*panel, "Alpha", 2);
    const std::int32_t b = AddPopupEntry(*panel, "Beta", 2);
    ASSERT_EQ(panel->SubPageSets().CreateSubPageSet("Strip", 0), S_OK);
    CQ7SubPageSet* set = panel->SubPageSets().At(0);
    ASSERT_NE(set, nullptr);
    // Kept in its own variable because set is used as an out argument again later in the test.
    const std::int32_t setId = set->ID();
    set->SetWidth(VARIANT::I2(320));
    set->SetHeight(VARIANT::I2(64));
    ASSERT_EQ(panel->SubPageSets().AddPageToSubPageSet(setId, VARIANT::I4(a), nullptr), S_OK);

    std::int32_t count = -1;
    ASSERT_EQ(manager.GetSubPageSetCount(panelId, &count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(manager.GetSubPageSetCount(panelId, nullptr), E_INVALIDARG);

    struct PropertyRow {
        std::int32_t setId;
        std::int32_t propertyId;
        HRESULT result;
        VARIANT expected;
    };
    const std::vector<PropertyRow> rows = {
        {setId, kPropSubPageSetName, S_OK, VARIANT::Bstr("Strip")},
        {setId, kPropSubPageSetWidth, S_OK, VARIANT::I2(320)},
        {setId, kPropSubPageSetHeight, S_OK, VARIANT::I2(64)},
        {setId, 0x3106, E_INVALIDARG, VARIANT()},
        {0, kPropSubPageSetName, E_INVALIDARG, VARIANT()},
        {setId + 5, kPropSubPageSetName, E_INVALIDARG, VARIANT()},  // the panel's answer for no such set
    };
    for (const PropertyRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.setId) + " " + std::to_string(row.propertyId));
        VARIANT value;
        // A fresh value is used for each row, so the refused rows also check that a refusal leaves
        // it empty: VARIANT() is what it started as.
        EXPECT_EQ(manager.GetSubPageSetProperty(panelId, row.setId, row.propertyId, &value), row.result);
        EXPECT_TRUE(value == row.expected);
    }
    EXPECT_EQ(manager.GetSubPageSetProperty(panelId, setId, kPropSubPageSetName, nullptr), E_INVALIDARG);

    std::int32_t id = 0;
    ASSERT_EQ(manager.GetSubPageSetIdByIndex(panelId, 0, &id), S_OK);
    EXPECT_EQ(id, setId);
    // With one set in the panel, index 1 is the first one past the end. The expectation is
    // whatever the panel answers, and asking it hands set over as an out argument, so set is not
    // to be relied on afterwards.
    EXPECT_EQ(manager.GetSubPageSetIdByIndex(panelId, 1, &id), panel->SubPageSets().GetSubPageSetByIndex(1, &set));
    EXPECT_EQ(manager.GetSubPageSetIdByIndex(panelId, 0, nullptr), E_INVALIDARG);

    VARIANT value;
    ASSERT_EQ(manager.GetSubPageSetItemPageID(panelId, setId, 0, &value), S_OK);
    EXPECT_EQ(value.lVal(), a);
    ASSERT_EQ(manager.GetSubPageSetItemCount(panelId, setId, &value), S_OK);
    // The count is read as a 16-bit value, while the page id above is a 32-bit one. Reading the
    // wrong member of the VARIANT would be a mistake in a caller as well.
    EXPECT_EQ(value.iVal(), 1);
    EXPECT_EQ(manager.GetSubPageSetItemCount(panelId, 0, &value), E_INVALIDARG);

    // 5 is neither of the two answers, -1 and 0, so a flag that was not written is noticed.
    std::int16_t in = 5;
    ASSERT_EQ(manager.IsPageInSubPageSet(panelId, a, &in), S_OK);
    EXPECT_EQ(in, -1);
    in = 5;
    EXPECT_EQ(manager.IsPageInSubPageSet(panelId, b, &in), S_FALSE);  // the panel's answer
    EXPECT_EQ(in, 0);
    EXPECT_EQ(manager.IsPageInSubPageSet(panelId, 0, &in), E_INVALIDARG);
}

TEST_F(PanelQueriesTest, DynamicDataAndImageFilesOfAnOpenPanel)
{
    CQ8DynamicDataList sources;
    EXPECT_EQ(manager.GetDynamicDataList(panelId, &sources), S_FALSE);  // none yet
    // Unlike many of the other queries, this one does not answer a null list with E_INVALIDARG
    // while the panel has no sources.
    EXPECT_EQ(manager.GetDynamicDataList(panelId, nullptr), S_FALSE);
    for (const char* name : {"Feed", "Weather"}) {
        auto source = std::make_unique<CQ8DynamicData>(name, 0, "", "", "data.local", "", std::string(name) + ".csv",
                                                       0, false, false, 0, nullptr);
        ASSERT_EQ(panel->AddDynamicData(&source, 0), S_OK);
    }
    // The caller's list is emptied and filled with copies in order.
    ASSERT_EQ(sources.AddCopy(CQ8DynamicData()), S_OK);
    // The list goes in with one leftover element. Appending would give 1 + 2 = 3, so the count of
    // 2 shows that it was emptied first.
    ASSERT_EQ(manager.GetDynamicDataList(panelId, &sources), S_OK);
    ASSERT_EQ(sources.Count(), 2u);
    EXPECT_EQ(sources.At(0)->ResourceName(), "Feed");
    EXPECT_EQ(sources.At(1)->ResourceName(), "Weather");
    // The addresses differ because the caller gets elements of its own. The single lookups below
    // behave differently and hand out the panel's own object, which the caller must not delete.
    EXPECT_NE(sources.At(0), panel->DynamicData().At(0));

    CQ8DynamicData* found = nullptr;
    const std::int32_t weatherId = panel->DynamicData().At(1)->ID();
    ASSERT_EQ(manager.GetDynamicData(panelId, weatherId, &found), S_OK);
    EXPECT_EQ(found, panel->DynamicData().At(1));
    // found still points at the source from the hit above, so the null check that follows shows
    // the clearing without a marker pointer.
    EXPECT_EQ(manager.GetDynamicData(panelId, weatherId + 7, &found), S_FALSE);
    EXPECT_EQ(found, nullptr);
    // The source is called "Feed", so names of dynamic data are found regardless of case.
    ASSERT_EQ(manager.FindDynamicDataByName(panelId, "FEED", &found), S_OK);
    EXPECT_EQ(found, panel->DynamicData().At(0));
    EXPECT_EQ(manager.FindDynamicDataByName(panelId, "Rain", &found), S_FALSE);
    EXPECT_EQ(found, nullptr);

    // The definition file of a dynamic image, named after it.
    auto image = std::make_unique<CQ7DynamicImage>("Cam", 0, "", "", "cam.local", "", "cam.png", 0, false, false,
                                                   nullptr);
    ASSERT_EQ(panel->AddDynamicImage(&image, 0), S_OK);
    const std::string folder = tmp.Path() + "/export";
    std::filesystem::create_directories(folder);
    // Kept apart from the name on purpose. A hex escape takes in every hex digit that follows, so
    // in "\x04Cam" the C and the a would become part of the number. The written file is Cam.xmi,
    // without this character.
    const std::string mark = "\x04";
    ASSERT_EQ(manager.WriteDynamicImageFile(panelId, mark + "Cam", folder), S_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Cam.xmi"));
    // An open panel without such an image gives S_FALSE and leaves no file behind, whereas a panel
    // that is not open gives E_INVALIDARG.
    EXPECT_EQ(manager.WriteDynamicImageFile(panelId, mark + "Nothing", folder), S_FALSE);
    EXPECT_FALSE(std::filesystem::exists(folder + "/Nothing.xmi"));
}
