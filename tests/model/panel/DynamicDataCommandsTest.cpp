#include "StoredPagesFixture.h"
#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelButtonMaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace PanelTest;

namespace {


CQ7DataModelItem* Add(CQ7DataModelItem* parent, std::int32_t id, VARIANT v = VARIANT())
{
    auto* item = new CQ7DataModelItem(id, &v);
    parent->AddChild(item);
    return item;
}

class DynamicDataCommandsTest : public StoredPagesFixture {
protected:
    std::unique_ptr<CQ8Command> Command(std::int32_t type, std::int32_t action, std::int32_t id = 0,
                                        std::int32_t propertyId = 0, const VARIANT& value = VARIANT())
    {
        auto c = MakeCommand(type, action, panelId, 0, 0, 0, propertyId, value);
        c->SetDynamicResourceID(id);
        return c;
    }
    std::int32_t Create(const std::string& name)
    {
        auto c = Command(CT_DynamicData, CA_Create, 0, kPropDynamicName, VARIANT::Bstr(name));
        EXPECT_EQ(manager.Execute(c.get()), S_OK);
        EXPECT_EQ(Result(*c), S_OK);
        std::int32_t id = 0;
        c->GetDynamicResourceID(&id);
        return id;
    }
    CQ8DynamicData* Source(const std::string& name)
    {
        CQ8DynamicData* source = nullptr;
        panel->FindDynamicDataByName(name, &source);
        return source;
    }
    std::unique_ptr<CQ8Command> CreateMapping(std::int32_t sourceId, const std::string& name)
    {
        auto c = Command(CT_DataMapping, CA_Create, sourceId, kPropDynamicDynDataMappingName, VARIANT::Bstr(name));
        Add(c->DataItem(), kPropDynamicDynDataMappingType, VARIANT::I2(1));
        return c;
    }
    // The source and mapping names a button shows (its page read on demand).
    std::string Shown(std::int32_t pageId, std::int32_t buttonId)
    {
        CQ8Command load;
        load.SetType(CT_Page);
        load.SetPageID(pageId);
        if (panel->ResolveReference(&load) != S_OK) return "unreadable";
        CQ7Button* b = nullptr;
        if (PageOf(pageId)->GetButton(buttonId, &b) != S_OK) return "no button";
        VARIANT source, mapping;
        b->GetProperty(kPropButtonDynamicDataSource, &source, 0);
        b->GetProperty(kPropButtonDynamicDataMapping, &mapping, 0);
        return source.bstrVal() + "/" + mapping.bstrVal();
    }
    std::string Records()
    {
        std::vector<CQ8DynDataButtonMap> records;
        panel->GetDynDataButtonMaps(&records);
        std::string s;
        for (const auto& r : records) s += std::to_string(r.buttonId) + ":" + r.sourceName + "/" + r.mappingName + " ";
        return s;
    }
    // Two list-view buttons showing the source on a page then stored only.
    std::int32_t UnreadPageShowing(const std::string& page, const std::string& source)
    {
        const std::int32_t id = LoadedPage(page);
        for (std::int32_t b : {1, 2}) {
            CQ7Button* button = AddButton(id, b);
            button->SetProperty(kPropButtonType, VARIANT::I2(9));
            button->SetProperty(kPropButtonDynamicDataSource, VARIANT::Bstr(source));
            button->SetProperty(kPropButtonDynamicDataMapping, VARIANT::Bstr("listview #1"));
        }
        Store(id);
        return id;
    }
};

}  // namespace

TEST_F(DynamicDataCommandsTest, SourceCommandsAreUndoneAndRedone)
{
    const std::int32_t id = Create("Weather");
    ASSERT_GE(id, 1);
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicData, CA_SetValue, id, kPropDynamicHost, VARIANT::Bstr("srv/"))));
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicData, CA_SetValue, id, kPropDynamicDdsFormat, VARIANT::I2(3))));
    ASSERT_EQ(S_OK, Execute(CreateMapping(id, "listview #1")));
    EXPECT_EQ(Source("Weather")->Host(), "srv");
    ASSERT_EQ(Source("Weather")->Mappings().Count(), 1);
    const std::int32_t mappingId = Source("Weather")->Mappings().At(0)->ID();
    auto rename = Command(CT_DataMapping, CA_SetValue, id, kPropDynamicDynDataMappingName, VARIANT::Bstr("Rows"));
    rename->SetDataMappingID(mappingId);
    ASSERT_EQ(S_OK, Execute(std::move(rename)));
    CQ8DynDataMapping* found = nullptr;
    EXPECT_EQ(Source("Weather")->Mappings().FindByName("rows", &found), S_OK);
    ASSERT_EQ(S_OK, Execute(Command(CT_DataMapping, CA_Destroy, id, kPropDynamicDynDataMappingName,
                                    VARIANT::Bstr("Rows"))));
    EXPECT_EQ(Source("Weather")->Mappings().Count(), 0);
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicData, CA_Destroy, id)));
    EXPECT_EQ(panel->GetDynamicDataCount(), 0);

    // Back step by step: the source with its id and values, the mapping,
    // its old name, no mapping, the old format and host, nothing.
    ASSERT_EQ(S_OK, Undo());
    ASSERT_NE(Source("Weather"), nullptr);
    EXPECT_EQ(Source("Weather")->ID(), id);
    EXPECT_EQ(Source("Weather")->Format(), 3);
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(Source("Weather")->Mappings().Count(), 1);
    EXPECT_EQ(Source("Weather")->Mappings().FindByName("rows", &found), S_OK);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(Source("Weather")->Mappings().FindByName("listview #1", &found), S_OK);
    EXPECT_EQ(Source("Weather")->Mappings().FindByName("rows", &found), S_FALSE);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(Source("Weather")->Mappings().Count(), 0);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(Source("Weather")->Format(), 0);
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(Source("Weather")->Host(), "");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_EQ(panel->GetDynamicDataCount(), 0);

    for (int step = 0; step < 5; ++step) ASSERT_EQ(S_OK, Redo()) << step;
    ASSERT_NE(Source("Weather"), nullptr);
    EXPECT_EQ(Source("Weather")->ID(), id);
    EXPECT_EQ(Source("Weather")->Host(), "srv");
    EXPECT_EQ(Source("Weather")->Mappings().FindByName("rows", &found), S_OK);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(Source("Weather")->Mappings().Count(), 0);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(panel->GetDynamicDataCount(), 0);
}

TEST_F(DynamicDataCommandsTest, RefusedCommandsChangeAndRecordNothing)
{
    const std::int32_t id = Create("Weather");
    Create("Traffic");
    struct Row {
        const char* what;
        std::unique_ptr<CQ8Command> command;
    };
    Row rows[] = {
        {"create without the name item", Command(CT_DynamicData, CA_Create, 0, kPropDynamicHost, VARIANT::Bstr("h"))},
        {"create with a taken name", Command(CT_DynamicData, CA_Create, 0, kPropDynamicName, VARIANT::Bstr("WEATHER"))},
        {"create with an over-long name",
         Command(CT_DynamicData, CA_Create, 0, kPropDynamicName, VARIANT::Bstr(std::string(128, 'x')))},
        {"rename to another source's name",
         Command(CT_DynamicData, CA_SetValue, id, kPropDynamicName, VARIANT::Bstr("traffic"))},
        {"set on an unknown id", Command(CT_DynamicData, CA_SetValue, id + 5, kPropDynamicHost, VARIANT::Bstr("h"))},
        {"remove of an unknown id", Command(CT_DynamicData, CA_Destroy, id + 5)},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        manager.Execute(row.command.get());
        EXPECT_NE(Result(*row.command), S_OK);
        EXPECT_EQ(row.command->Memento(), nullptr);
        EXPECT_EQ(panel->GetDynamicDataCount(), 2);
        EXPECT_NE(Source("Weather"), nullptr);
    }
}

TEST_F(DynamicDataCommandsTest, RemovalClearsButtonsOnUnreadPagesInOneUndoStep)
{
    const std::int32_t id = Create("Weather");
    const std::int32_t far = UnreadPageShowing("Far", "Weather");
    ASSERT_EQ(Records(), "1:Weather/listview #1 2:Weather/listview #1 ");
    const int reads = storage.pageReads;
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicData, CA_Destroy, id)));
    EXPECT_EQ(storage.pageReads, reads + 1);
    EXPECT_EQ(Shown(far, 1), "/");
    EXPECT_EQ(Shown(far, 2), "/");
    EXPECT_EQ(Records(), "");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_NE(Source("Weather"), nullptr);
    EXPECT_EQ(Shown(far, 1), "Weather/listview #1");
    EXPECT_EQ(Shown(far, 2), "Weather/listview #1");
    EXPECT_EQ(Records(), "1:Weather/listview #1 2:Weather/listview #1 ");
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(Source("Weather"), nullptr);
    EXPECT_EQ(Shown(far, 1), "/");
}

TEST_F(DynamicDataCommandsTest, RenameReachesButtonsNamingTheSourceInAnyCase)
{
    const std::int32_t id = Create("Weather");
    const std::int32_t far = UnreadPageShowing("Far", "WEATHER");
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicData, CA_SetValue, id, kPropDynamicName, VARIANT::Bstr("Forecast"))));
    EXPECT_EQ(Shown(far, 1), "Forecast/listview #1");
    EXPECT_EQ(Shown(far, 2), "Forecast/listview #1");
    EXPECT_EQ(Records(), "1:Forecast/listview #1 2:Forecast/listview #1 ");
    ASSERT_EQ(S_OK, Undo());
    EXPECT_NE(Source("Weather"), nullptr);
    EXPECT_EQ(Shown(far, 1), "WEATHER/listview #1");
    EXPECT_EQ(Records(), "1:WEATHER/listview #1 2:WEATHER/listview #1 ");

    // A source that had no name takes no button along.
    auto unnamed = std::make_unique<CQ8DynamicData>();
    ASSERT_EQ(panel->AddDynamicData(&unnamed, 0), S_OK);
    CQ8DynamicData* blank = Source("");
    ASSERT_NE(blank, nullptr);
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicData, CA_SetValue, blank->ID(), kPropDynamicName,
                                    VARIANT::Bstr("Other"))));
    EXPECT_EQ(Shown(far, 1), "WEATHER/listview #1");
}

TEST_F(DynamicDataCommandsTest, PanelInformationCarriesImagesSourcesAndMappings)
{
    auto image = std::make_unique<CQ7DynamicImage>("Cam", 1, "u", "secret", "cams", "live", "cam_$DV.jpg", 5, true,
                                                   false, nullptr);
    ASSERT_EQ(panel->AddDynamicImage(&image, 7), S_OK);
    for (const char* name : {"Weather", "Traffic"}) {
        auto source = std::make_unique<CQ8DynamicData>(name, 0, "", "", "host", "", "rows.csv", 0, false, false,
                                                       CQ8DynamicData::kFormatCsv, nullptr);
        source->SetDelimiter(VARIANT::I2(9));
        source->Mappings().Create(VARIANT::Bstr("listview #1"), 1);
        ASSERT_EQ(panel->AddDynamicData(&source, 0), S_OK);
    }
    CQ7DataModelItem root(0);
    ASSERT_EQ(panel->WritePanelInfo(&root, 0), S_OK);

    std::unique_ptr<CQ7Panel> other = CQ7Panel::Create(&manager);
    ASSERT_NE(other, nullptr);
    other->ReadPanelInfo(&root, 0, 0, 0, 0);
    ASSERT_EQ(other->DynamicImages().Count(), 1);
    const CQ7DynamicImage* cam = other->DynamicImages().At(0);
    EXPECT_EQ(cam->ID(), 1);  // ids are given again in reading order
    EXPECT_EQ(cam->GetUrl(true), "ftp://u:secret@cams/live/cam_$DV.jpg");
    EXPECT_TRUE(cam->Preserve());
    ASSERT_EQ(other->GetDynamicDataCount(), 2);
    CQ8DynamicData* traffic = nullptr;
    ASSERT_EQ(other->FindDynamicDataByName("traffic", &traffic), S_OK);
    EXPECT_EQ(traffic->ID(), 2);
    EXPECT_EQ(traffic->Format(), CQ8DynamicData::kFormatCsv);
    EXPECT_EQ(traffic->Delimiter(), 9);
    EXPECT_EQ(traffic->CountMappingsOfType(1), 1);

    // Damaged lists: no children, an unknown type, a resource whose mapping
    // list is damaged (the source comes without the broken mapping).
    std::unique_ptr<CQ7Panel> third = CQ7Panel::Create(&manager);
    CQ7DataModelItem empty(kPropDynamicResourceList);
    EXPECT_EQ(third->ReadResourceList(&empty), E_INVALIDARG);
    EXPECT_EQ(third->ReadResourceList(nullptr), E_INVALIDARG);
    CQ7DataModelItem sounds(kPropDynamicResourceList);
    Add(&sounds, kPropDynamicType, VARIANT::I2(1));
    sounds.AddChild(new CQ7DataModelItem(kPropDynamicResource));
    EXPECT_EQ(third->ReadResourceList(&sounds), S_FALSE);
    CQ7DataModelItem damaged(kPropDynamicResourceList);
    Add(&damaged, kPropDynamicType, VARIANT::I2(2));
    auto* resource = new CQ7DataModelItem(kPropDynamicResource);
    damaged.AddChild(resource);
    Add(resource, kPropDynamicName, VARIANT::Bstr("Broken"));
    auto* maps = new CQ7DataModelItem(kPropDynamicDynDataMappingList);
    resource->AddChild(maps);
    maps->AddChild(new CQ7DataModelItem(kPropDynamicDataMapping));
    maps->ChildAt(0)->AddChild(new CQ7DataModelItem(kPropDynamicDataMappingEntryList));
    auto* entry = new CQ7DataModelItem(kPropDynamicDynDataMappingEntry);
    maps->ChildAt(0)->ChildAt(0)->AddChild(entry);
    Add(entry, kPropDynamicDynDataMappingEntryId, VARIANT::Bstr("not a number"));
    third->ReadResourceList(&damaged);
    ASSERT_EQ(third->GetDynamicDataCount(), 1);
    CQ8DynamicData* broken = nullptr;
    ASSERT_EQ(third->FindDynamicDataByName("Broken", &broken), S_OK);
    EXPECT_EQ(broken->Mappings().Count(), 0);
    EXPECT_EQ(third->DynamicImages().Count(), 0);
}

TEST_F(DynamicDataCommandsTest, CopyNamesStayFreeAndWithinTheNameLimit)
{
    Create("Logo");
    Create("Copy of Logo");
    const std::string longName(127, 'n');
    Create(longName);
    struct Row {
        std::string given;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"Free", "Free"},
        {"logo", "Copy (2) of logo"},
        {longName, ("Copy of " + longName).substr(0, 127)},
        {std::string(126, 'n') + " x", std::string(126, 'n')},  // cut, then the blank goes
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given.substr(0, 20));
        std::string name = row.given;
        panel->MakeCopyNameDynamicData(&name);
        EXPECT_EQ(name, row.expected);
        EXPECT_LE(name.size(), 127u);
    }
    auto image = std::make_unique<CQ7DynamicImage>();
    image->SetNameText("Logo");
    ASSERT_EQ(panel->AddDynamicImage(&image, 0), S_OK);
    std::string name = "LOGO";
    panel->MakeCopyNameDynamicImage(&name);
    EXPECT_EQ(name, "Copy of LOGO");
}

TEST_F(DynamicDataCommandsTest, RemovingADynamicImageLetsGoOfTheButtonsThatShowIt)
{
    auto create = Command(CT_DynamicImage, CA_Create, 0, kPropDynamicName, VARIANT::Bstr("Cam"));
    ASSERT_EQ(S_OK, Execute(std::move(create)));
    CQ7DynamicImage* image = nullptr;
    ASSERT_EQ(panel->FindDynamicImage("Cam", &image), S_OK);
    const std::int32_t imageId = image->ID();
    const std::string key = std::string(1, '\x04') + "Cam";
    const std::int32_t page = LoadedPage("Near");
    CQ7Button* button = AddButton(page, 1);
    ASSERT_EQ(S_OK, Execute(MakeCommand(CT_Button, CA_SetValue, panelId, page, 1, 0, kPropButtonTouchMap,
                                        VARIANT::Bstr(key))));
    auto shown = [&] {
        VARIANT v;
        button->GetProperty(kPropButtonTouchMap, &v, 0);
        return v.bstrVal();
    };
    ASSERT_EQ(shown(), key);
    ASSERT_NE(panel->ImageCollection()->FindImage(key), nullptr);
    EXPECT_EQ(panel->ImageCollection()->FindImage(key)->MapEntries().size(), 1u);
    ASSERT_EQ(S_OK, Execute(Command(CT_DynamicImage, CA_Destroy, imageId)));
    EXPECT_EQ(panel->DynamicImages().Count(), 0);
    EXPECT_EQ(shown(), "");
    ASSERT_EQ(S_OK, Undo());
    ASSERT_EQ(panel->FindDynamicImage("Cam", &image), S_OK);
    EXPECT_EQ(shown(), key);
    ASSERT_EQ(S_OK, Redo());
    EXPECT_EQ(shown(), "");
}
