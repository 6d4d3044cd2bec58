// Actions written into XML and read back keep their details: a page flip its
// action code, also the code none, whose default differs from the code a new
// action has; launch and custom actions their codes, numbers and texts.
#include "storage/xml/CXmlTransport.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/actions/CQ8Action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class PageFlipXmlTest : public ::testing::Test {
protected:
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }
    CXmlTransport m_transport;
};

}  // namespace

TEST_F(PageFlipXmlTest, EveryActionCodeReadsBackAsWritten)
{
    const struct {
        std::int16_t code;
        const char* attribute;
    } rows[] = {{0, "type=\"none\""}, {1, "type=\"stan\""}, {4, "type=\"sHide\""}, {12, "type=\"stanPw\""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        std::unique_ptr<Q8DataModel::CQ8Action> flip;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(5, &flip), S_OK);
        flip->SetProperty(0x743, VARIANT::Bstr("Menu"));
        flip->SetProperty(0x748, VARIANT::I2(r.code));
        CQ7DataModelItem root(0x101);
        auto* page = new CQ7DataModelItem(0x201);
        root.AddChild(page);
        auto* event = new CQ7DataModelItem(0x710);
        page->AddChild(event);
        ASSERT_EQ(flip->WriteData(event, 2), S_OK);  // as page files are written

        VARIANT text;
        ASSERT_EQ(m_transport.FormatText(&text, &root, nullptr), S_OK);
        EXPECT_NE(text.bstrVal().find(r.attribute), std::string::npos) << text.bstrVal();
        std::unique_ptr<CQ7DataModelItem> back;
        ASSERT_EQ(m_transport.ParseText(text, &back, nullptr), S_OK);
        CQ7DataModelItem* item = nullptr;
        ASSERT_EQ(CQ7DataModelItem::FindItem(back.get(), 0x743, &item), S_OK);
        std::unique_ptr<Q8DataModel::CQ8Action> read;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(5, &read), S_OK);
        ASSERT_EQ(read->ReadData(item), S_OK);
        VARIANT code;
        ASSERT_EQ(read->GetProperty(0x748, &code), S_OK);
        EXPECT_EQ(code.iVal(), r.code);
        EXPECT_EQ(read->GetTextValue(), "Menu");
    }
}

// The other kinds keep their details through XML too: the launch code and
// window id, and a custom action's numbers and texts (the name is written
// beside a non-zero key but never read).
TEST_F(PageFlipXmlTest, LaunchAndCustomActionsReadBackAsWritten)
{
    struct Row {
        std::int32_t type;
        std::vector<std::pair<std::int32_t, VARIANT>> values;
        const char* attribute;
    };
    const std::vector<Row> rows = {
        {3, {{0x745, VARIANT::Bstr("Browser")}, {0x74D, VARIANT::I2(3)}, {0x74E, VARIANT::I4(503)}},
         "action=\"close_all\""},
        {4,
         {{0x744, VARIANT::Bstr("evt")}, {0x747, VARIANT::I4(9)}, {0x74F, VARIANT::I4(7)}, {0x751, VARIANT::I4(-2)},
          {0x752, VARIANT::I4(4)}, {0x753, VARIANT::I4(1)}, {0x754, VARIANT::Bstr("one")},
          {0x756, VARIANT::Bstr("three")}, {0x757, VARIANT::Bstr("text")}, {0x758, VARIANT::Bstr("utf8")}},
         "name=\"\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        std::unique_ptr<Q8DataModel::CQ8Action> action;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(r.type, &action), S_OK);
        for (const auto& [id, value] : r.values) ASSERT_EQ(action->SetProperty(id, value), S_OK) << std::hex << id;
        CQ7DataModelItem root(0x101);
        auto* page = new CQ7DataModelItem(0x201);
        root.AddChild(page);
        auto* event = new CQ7DataModelItem(0x712);
        page->AddChild(event);
        ASSERT_EQ(action->WriteData(event, 2), S_OK);

        VARIANT text;
        ASSERT_EQ(m_transport.FormatText(&text, &root, nullptr), S_OK);
        EXPECT_NE(text.bstrVal().find(r.attribute), std::string::npos) << text.bstrVal();
        std::unique_ptr<CQ7DataModelItem> back;
        ASSERT_EQ(m_transport.ParseText(text, &back, nullptr), S_OK);
        CQ7DataModelItem* item = nullptr;
        ASSERT_EQ(CQ7DataModelItem::FindItem(back.get(), Q8DataModel::ActionTypeToPropertyId(r.type), &item), S_OK);
        std::unique_ptr<Q8DataModel::CQ8Action> read;
        ASSERT_EQ(Q8DataModel::CreateActionOfType(r.type, &read), S_OK);
        ASSERT_EQ(read->ReadData(item), S_OK);
        for (const auto& [id, value] : r.values) {
            if (id == 0x745) continue;  // a launch answers the window's live name
            VARIANT v;
            ASSERT_EQ(read->GetProperty(id, &v), S_OK);
            EXPECT_EQ(v, value) << std::hex << id;
        }
        EXPECT_EQ(read->GetTextValue(), action->GetTextValue());
    }
}
