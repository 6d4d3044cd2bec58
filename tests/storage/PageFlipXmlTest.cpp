// A page-flip action written into XML and read back keeps its action code,
// also the code none, whose default differs from the code a new action has.
#include "storage/xml/CXmlTransport.h"

#include "model/CQ7DataModelItem.h"
#include "model/PropertyDictionary.h"
#include "model/actions/CQ8Action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
