// The page and popup-page member tests through the XML transport: the
// property dictionary for the test's lifetime, the panel double with the
// images the members name, and the transport's text of a tree and tree of
// a text.
#pragma once

#include "../model/panel/PageMemberFixture.h"

#include "model/hosts/ITextTransport.h"
#include "model/core/PropertyDictionary.h"
#include "storage/CTransportController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PageMember {

class MemberRoundTripFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializePropertyDictionary();
        PreparePanel(panel);
    }
    void TearDown() override { TerminatePropertyDictionary(); }

    std::string Text(CQ7DataModelItem* tree)
    {
        VARIANT text;
        EXPECT_EQ(controller.FormatText(kTransportFormatXmlText, &text, tree, std::int32_t{0}), S_OK);
        return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    }
    std::unique_ptr<CQ7DataModelItem> Parse(const std::string& text)
    {
        std::unique_ptr<CQ7DataModelItem> tree;
        const VARIANT v = VARIANT::Bstr(text);
        EXPECT_EQ(controller.ParseText(&v, &tree, std::int32_t{0}), S_OK);
        return tree;
    }

    FakeButtonPanel panel;
    CTransportController controller;
};

}  // namespace PageMember
