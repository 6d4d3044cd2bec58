#include "storage/CMemberReadAhead.h"

#include "model/core/PropertyDictionary.h"
#include "storage/CArchiveTransport.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class MemberReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override
    {
        if (key != -1) controller.UnregisterDocument(key);
        TerminatePropertyDictionary();
    }

    // A page member of its own size and content.
    static std::string PageText(int n)
    {
        std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<root><page type=\"page\"><name>Page " +
                          std::to_string(n) + " &amp; \xC3\xA9t\xC3\xA9</name>";
        for (int b = 0; b < n % 11; ++b)
            xml += "<button type=\"general\"><na>B" + std::to_string(b) + "</na><lt>" + std::to_string(b * 10) +
                   "</lt><![CDATA[x<y]]></button>";
        return xml + "</page></root>";
    }

    // An archive of the members, each holding its text as the archive
    // writes XML texts, opened for reading under key.
    void MakeArchive(const std::vector<std::pair<std::string, std::string>>& members)
    {
        const std::string path = folder.File("members.ZU5");
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(path, ""));
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        ASSERT_EQ(S_OK, controller.RegisterDocument(&record, false, &key));
        ASSERT_EQ(S_OK, controller.OpenDocument(key, kArchiveAccessReadWrite, kArchiveShareNone));
        ASSERT_EQ(S_OK, controller.BeginUpdate(key));
        for (const auto& [name, text] : members)
            ASSERT_EQ(S_OK, controller.WriteMemberText(key, name, VARIANT::Bstr(text))) << name;
        ASSERT_EQ(S_OK, controller.EndUpdate(key));
        controller.UnregisterDocument(key);
        key = -1;
        ASSERT_EQ(S_OK, controller.RegisterDocument(&record, true, &key));
    }

    // The tree's text, or what stands for no tree.
    std::string Text(CQ7DataModelItem* tree)
    {
        if (!tree) return "<no tree>";
        VARIANT text;
        EXPECT_EQ(S_OK, controller.FormatText(kFormatKindXml, &text, tree, nullptr));
        return text.bstrVal();
    }

    // What DoOpenAndParse gives for the member: its result and its tree's text.
    std::pair<HRESULT, std::string> Alone(const std::string& member)
    {
        std::unique_ptr<CQ7DataModelItem> tree;
        const HRESULT hr = controller.DoOpenAndParse(key, member, &tree, nullptr);
        return {hr, Text(tree.get())};
    }

    RavlinTestSupport::ScopedTempFolder folder;
    CTransportController controller;
    std::int32_t key = -1;
};

TEST_F(MemberReadAheadTest, EachMemberIsServedAsItReadsAlone)
{
    // Pages, texts the reader refuses (not well-formed, a document type,
    // nesting too deep) and a member the archive does not hold: each is
    // served once with the result and the tree it gives when read alone.
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 30; ++i) members.emplace_back("Page" + std::to_string(i) + ".xml", PageText(i));
    std::string deep = "<?xml version='1.0'?>";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    for (int i = 0; i < 300; ++i) deep += "</a>";
    members.emplace_back("Cut.xml", PageText(9).substr(0, 120));
    members.emplace_back("Doctype.xml", "<?xml version='1.0'?><!DOCTYPE p [<!ENTITY e 'x'>]><p>&e;</p>");
    members.emplace_back("Deep.xml", deep);
    MakeArchive(members);

    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.first);
    names.insert(names.begin() + 5, "Missing.xml");
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        CMemberReadAhead readAhead(controller, key, names, threads);
        ASSERT_TRUE(readAhead.Serving());
        // Out of the list's order too: a member a little further on, then
        // the rest.
        std::vector<std::string> asked = names;
        std::swap(asked[2], asked[6]);
        for (const std::string& name : asked) {
            SCOPED_TRACE(name);
            HRESULT hr = E_UNEXPECTED;
            std::unique_ptr<CQ7DataModelItem> tree;
            ASSERT_TRUE(readAhead.Take(name, &hr, &tree));
            const auto alone = Alone(name);
            EXPECT_EQ(alone.first, hr);
            EXPECT_EQ(alone.second, Text(tree.get()));
            readAhead.GiveBack(std::move(tree));
            // Served once: a second read is the caller's own.
            EXPECT_FALSE(readAhead.Take(name, &hr, &tree));
        }
        HRESULT hr = E_UNEXPECTED;
        std::unique_ptr<CQ7DataModelItem> tree;
        EXPECT_FALSE(readAhead.Take("Unlisted.xml", &hr, &tree));
        EXPECT_EQ(E_UNEXPECTED, hr);
    }
    // Refused texts keep the reader's result.
    EXPECT_EQ(S_FALSE, Alone("Doctype.xml").first);
    EXPECT_EQ(S_FALSE, Alone("Deep.xml").first);
    EXPECT_EQ(S_FALSE, Alone("Cut.xml").first);
}

TEST_F(MemberReadAheadTest, MembersAskedBeforeTheirTurnOrNotAtAllAreLeftToTheCaller)
{
    // Far more members than are read ahead: one asked for first from the
    // end of the list is not served (its text was not read), nor later; a
    // name listed twice is served twice; what is never asked for is freed
    // with the read-ahead.
    std::vector<std::pair<std::string, std::string>> members;
    for (int i = 0; i < 120; ++i) members.emplace_back("Page" + std::to_string(i) + ".xml", PageText(i));
    MakeArchive(members);
    std::vector<std::string> names;
    for (const auto& member : members) names.push_back(member.first);
    names.push_back("Page3.xml");

    CMemberReadAhead readAhead(controller, key, names, 3);
    HRESULT hr = E_UNEXPECTED;
    std::unique_ptr<CQ7DataModelItem> tree;
    EXPECT_FALSE(readAhead.Take("Page119.xml", &hr, &tree));
    for (int i = 0; i < 119; ++i) {
        const std::string name = "Page" + std::to_string(i) + ".xml";
        SCOPED_TRACE(name);
        ASSERT_TRUE(readAhead.Take(name, &hr, &tree));
        EXPECT_EQ(S_OK, hr);
        EXPECT_EQ(Alone(name).second, Text(tree.get()));
        readAhead.GiveBack(std::move(tree));
    }
    ASSERT_TRUE(readAhead.Take("Page3.xml", &hr, &tree));
    EXPECT_EQ(Alone("Page3.xml").second, Text(tree.get()));
    EXPECT_FALSE(readAhead.Take("Page119.xml", &hr, &tree));
}

TEST_F(MemberReadAheadTest, NothingIsServedWithoutThreadsOrAnArchiveOfXmlTexts)
{
    MakeArchive({{"Page1.xml", PageText(1)}});
    HRESULT hr = E_UNEXPECTED;
    std::unique_ptr<CQ7DataModelItem> tree;
    CMemberReadAhead none(controller, key, {"Page1.xml"}, 0);
    EXPECT_FALSE(none.Serving());
    EXPECT_FALSE(none.Take("Page1.xml", &hr, &tree));
    // Plain files: read as DoOpenAndParse reads them.
    CMemberReadAhead plain(controller, kPlainFilesDocumentKey, {"Page1.xml"}, 2);
    EXPECT_FALSE(plain.Serving());
    EXPECT_FALSE(plain.Take("Page1.xml", &hr, &tree));
    EXPECT_EQ(E_UNEXPECTED, hr);
    EXPECT_EQ(0u, CMemberReadAhead::ThreadsFor(3));
}

}  // namespace
