#include "storage/CMemberWriteQueue.h"

#include "RawArchive.h"

#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "storage/CArchiveTransport.h"
#include "storage/CTransportController.h"
#include "storage/CTransportDocument.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr HRESULT kRefused = E_ACCESSDENIED;

class MemberWriteQueueTest : public ::testing::Test {
protected:
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }

    // A page member's tree with its own name and a number of buttons.
    std::unique_ptr<CQ7DataModelItem> PageTree(int n)
    {
        std::string xml = "<?xml version='1.0' encoding='UTF-8'?><root><page type=\"page\"><name>Page " +
                          std::to_string(n) + " &amp; more</name>";
        for (int b = 0; b < n % 9; ++b)
            xml += "<button type=\"general\"><na>B" + std::to_string(b) + "</na><lt>" + std::to_string(b * 10) +
                   "</lt></button>";
        xml += "</page></root>";
        std::unique_ptr<CQ7DataModelItem> tree;
        const VARIANT text = VARIANT::Bstr(xml);
        EXPECT_EQ(S_OK, controller.ParseText(&text, &tree, nullptr));
        return tree;
    }

    struct Told {
        int member;
        HRESULT result;
        bool treeMade;
    };

    // Writes members 0..count-1 into a new archive through a queue of so
    // many threads, the even ones with their trees made by the queue, the
    // one numbered failing refused while its tree is made; what Flush said,
    // and what each member was told, in order.
    HRESULT WriteAll(const std::string& path, unsigned threads, int count, int failing, std::vector<Told>* told)
    {
        // An empty file becomes the archive, as the save's temporary file does.
        EXPECT_TRUE(RavlinTestSupport::WriteTextFile(path, ""));
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        EXPECT_EQ(S_OK, controller.RegisterDocument(&record, false, &key));
        EXPECT_EQ(S_OK, controller.OpenDocument(key, kArchiveAccessReadWrite, kArchiveShareNone));
        EXPECT_EQ(S_OK, controller.BeginUpdate(key));
        HRESULT flushed = S_OK;
        {
            CMemberWriteQueue queue(controller, key, threads);
            for (int i = 0; i < count; ++i) {
                auto finished = [told, i](HRESULT hr, bool made) {
                    told->push_back({i, hr, made});
                    return hr;
                };
                const std::string name = "Page" + std::to_string(i) + ".xml";
                if (i % 2 == 1 && i != failing) {
                    queue.Submit(name, PageTree(i), finished, formatFirst.count(i) != 0);
                    continue;
                }
                std::shared_ptr<CQ7DataModelItem> made = PageTree(i);
                queue.Submit(
                    name,
                    [made, refuse = i == failing](CQ7DataModelItem* root) {
                        if (refuse) return kRefused;
                        root->SetPropertyID(made->PropertyId());
                        for (std::int32_t c = 0; c < made->ChildCount(); ++c)
                            root->AddChild(new CQ7DataModelItem(*made->ChildAt(c)));
                        return S_OK;
                    },
                    finished);
            }
            flushed = queue.Flush();
            if (failing >= 0) {
                // Nothing more goes in once a member has failed.
                queue.Submit("Late.xml", PageTree(1));
                EXPECT_EQ(flushed, queue.Flush());
            }
        }
        EXPECT_EQ(S_OK, controller.EndUpdate(key));
        controller.UnregisterDocument(key);
        return flushed;
    }

    // The archive's bytes with the directory entries' times cleared.
    static std::vector<std::uint8_t> TimelessBytes(const std::string& file)
    {
        RawArchiveLayout::RawArchive archive(file);
        EXPECT_EQ("", archive.Check()) << file;
        for (const RawArchiveLayout::Member& m : archive.Members()) {
            RawArchiveLayout::PutU32(archive.bytes, archive.Payload(m.directoryBlock) + 260, 0);
            RawArchiveLayout::PutU32(archive.bytes, archive.Payload(m.directoryBlock) + 264, 0);
        }
        return archive.bytes;
    }

    RavlinTestSupport::ScopedTempFolder folder;
    CTransportController controller;
    // The members (odd numbers) whose texts WriteAll asks to be made first.
    std::set<int> formatFirst;
};

TEST_F(MemberWriteQueueTest, MembersGoInInTheirOrderAsTheTransportWritesThem)
{
    // Queued one by one or made on threads: the same archive, each member
    // the text DoWrite formats for its tree, every member told its result.
    std::vector<std::vector<std::uint8_t>> archives;
    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string path = folder.File("queue" + std::to_string(threads) + ".ZU5");
        std::vector<Told> told;
        ASSERT_EQ(S_OK, WriteAll(path, threads, 40, -1, &told));
        ASSERT_EQ(40u, told.size());
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(i, told[static_cast<std::size_t>(i)].member);
            EXPECT_EQ(S_OK, told[static_cast<std::size_t>(i)].result);
        }
        archives.push_back(TimelessBytes(path));
        const RawArchiveLayout::RawArchive raw(path);
        const std::vector<RawArchiveLayout::Member> members = raw.Members();
        ASSERT_EQ(40u, members.size());

        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        ASSERT_EQ(S_OK, controller.RegisterDocument(&record, true, &key));
        for (int i = 0; i < 40; ++i) {
            VARIANT expected;
            auto tree = PageTree(i);
            ASSERT_EQ(S_OK, controller.FormatText(kFormatKindXml, &expected, tree.get(), nullptr));
            VARIANT got;
            ASSERT_EQ(S_OK, controller.ReadMemberText(key, "Page" + std::to_string(i) + ".xml", &got));
            EXPECT_EQ(expected.bstrVal(), got.bstrVal()) << i;
        }
        controller.UnregisterDocument(key);
    }
    EXPECT_TRUE(archives[0] == archives[1]);
    EXPECT_TRUE(archives[0] == archives[2]);
}

TEST_F(MemberWriteQueueTest, AFailedMemberEndsTheWritesWithItsResult)
{
    // The members before the one whose tree cannot be made are written and
    // told so; it is told its failure, Flush gives that failure, and no
    // member after it goes in, whatever the threads made already.
    std::vector<std::vector<std::uint8_t>> archives;
    for (const unsigned threads : {0u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string path = folder.File("failing" + std::to_string(threads) + ".ZU5");
        std::vector<Told> told;
        EXPECT_EQ(kRefused, WriteAll(path, threads, 30, 12, &told));
        ASSERT_EQ(13u, told.size());
        for (int i = 0; i < 12; ++i) EXPECT_EQ(S_OK, told[static_cast<std::size_t>(i)].result) << i;
        EXPECT_EQ(kRefused, told[12].result);
        EXPECT_FALSE(told[12].treeMade);
        const RawArchiveLayout::RawArchive raw(path);
        std::vector<std::string> names;
        for (const RawArchiveLayout::Member& m : raw.Members()) names.push_back(m.name);
        ASSERT_EQ(12u, names.size());
        for (int i = 0; i < 12; ++i)
            EXPECT_NE(std::find(names.begin(), names.end(), "Page" + std::to_string(i) + ".xml"), names.end()) << i;
        archives.push_back(TimelessBytes(path));
    }
    EXPECT_TRUE(archives[0] == archives[1]);
}

TEST_F(MemberWriteQueueTest, MembersMadeFirstAreWrittenInTheirTurn)
{
    // Members whose texts are made before those queued ahead of them still
    // go in in the order they were queued: the archive a queue without them
    // writes, one member at a time; a failure after them ends the writes.
    const std::string plain = folder.File("plain.ZU5");
    std::vector<Told> told;
    ASSERT_EQ(S_OK, WriteAll(plain, 0, 40, -1, &told));
    formatFirst = {1, 3, 17, 29, 39};
    for (const unsigned threads : {0u, 1u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string path = folder.File("first" + std::to_string(threads) + ".ZU5");
        told.clear();
        ASSERT_EQ(S_OK, WriteAll(path, threads, 40, -1, &told));
        ASSERT_EQ(40u, told.size());
        for (int i = 0; i < 40; ++i) EXPECT_EQ(i, told[static_cast<std::size_t>(i)].member);
        EXPECT_TRUE(TimelessBytes(path) == TimelessBytes(plain));

        const std::string failingPath = folder.File("first-failing" + std::to_string(threads) + ".ZU5");
        told.clear();
        EXPECT_EQ(kRefused, WriteAll(failingPath, threads, 40, 12, &told));
        ASSERT_EQ(13u, told.size());
        EXPECT_EQ(12u, RawArchiveLayout::RawArchive(failingPath).Members().size());
    }
}

TEST_F(MemberWriteQueueTest, AMemberWithLongListsGoesInAsTheTransportWritesIt)
{
    // A tree with two lists of many thousand entries (freed in pieces once
    // its text is made) and a short one: the member is the text the
    // transport formats for the same tree, queued with threads or without.
    auto makeTree = [] {
        auto root = std::make_unique<CQ7DataModelItem>(kPropPanelPanel);
        for (const auto& [section, entries] : {std::pair{kPropMapChannelMap, 9000}, std::pair{kPropMapLevelMap, 12},
                                               std::pair{kPropMapAddressMap, 8200}}) {
            auto* list = new CQ7DataModelItem(section);
            root->AddChild(list);
            for (int e = 0; e < entries; ++e) {
                auto* entry = new CQ7DataModelItem(kPropMapEntry);
                list->AddChild(entry);
                VARIANT port = VARIANT::I4(e % 7 + 1);
                entry->AddChild(new CQ7DataModelItem(kPropMapPort, &port));
                VARIANT name = VARIANT::Bstr("B" + std::to_string(e) + " & <" + std::to_string(section) + ">");
                entry->AddChild(new CQ7DataModelItem(kPropMapButtonName, &name));
            }
        }
        return root;
    };
    VARIANT expected;
    {
        auto tree = makeTree();
        ASSERT_EQ(S_OK, controller.FormatText(kFormatKindXml, &expected, tree.get(), nullptr));
    }
    for (const unsigned threads : {0u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string path = folder.File("long" + std::to_string(threads) + ".ZU5");
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(path, ""));
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        ASSERT_EQ(S_OK, controller.RegisterDocument(&record, false, &key));
        ASSERT_EQ(S_OK, controller.OpenDocument(key, kArchiveAccessReadWrite, kArchiveShareNone));
        ASSERT_EQ(S_OK, controller.BeginUpdate(key));
        {
            CMemberWriteQueue queue(controller, key, threads);
            queue.Submit("map.xma", makeTree(), {}, true);
            queue.Submit("Page1.xml", PageTree(1));
            EXPECT_EQ(S_OK, queue.Flush());
        }
        ASSERT_EQ(S_OK, controller.EndUpdate(key));
        VARIANT got;
        ASSERT_EQ(S_OK, controller.ReadMemberText(key, "map.xma", &got));
        EXPECT_TRUE(expected.bstrVal() == got.bstrVal());
        controller.UnregisterDocument(key);
    }
}

TEST_F(MemberWriteQueueTest, AMemberMadeFirstAndReadyEarlyGoesInInItsTurn)
{
    // The member queued first takes its time to make: the one made first
    // behind it is ready long before its turn (the writer makes its bytes
    // meanwhile), and the archive is the one a queue without threads writes.
    std::vector<std::vector<std::uint8_t>> archives;
    for (const unsigned threads : {0u, 4u}) {
        SCOPED_TRACE(threads);
        const std::string path = folder.File("early" + std::to_string(threads) + ".ZU5");
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(path, ""));
        const CTransportDocument record(0, kArchiveKindContainer, path, kFormatKindXml);
        std::int32_t key = -1;
        ASSERT_EQ(S_OK, controller.RegisterDocument(&record, false, &key));
        ASSERT_EQ(S_OK, controller.OpenDocument(key, kArchiveAccessReadWrite, kArchiveShareNone));
        ASSERT_EQ(S_OK, controller.BeginUpdate(key));
        {
            CMemberWriteQueue queue(controller, key, threads);
            std::shared_ptr<CQ7DataModelItem> slow = PageTree(7);
            queue.Submit("Page0.xml", [slow](CQ7DataModelItem* root) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                root->SetPropertyID(slow->PropertyId());
                for (std::int32_t c = 0; c < slow->ChildCount(); ++c)
                    root->AddChild(new CQ7DataModelItem(*slow->ChildAt(c)));
                return S_OK;
            });
            for (int i = 1; i <= 3; ++i) queue.Submit("Page" + std::to_string(i) + ".xml", PageTree(i));
            queue.Submit("Early.xml", PageTree(8), {}, true);
            queue.Submit("Page4.xml", PageTree(4));
            EXPECT_EQ(S_OK, queue.Flush());
        }
        ASSERT_EQ(S_OK, controller.EndUpdate(key));
        controller.UnregisterDocument(key);
        archives.push_back(TimelessBytes(path));
        EXPECT_EQ(6u, RawArchiveLayout::RawArchive(path).Members().size());
    }
    EXPECT_TRUE(archives[0] == archives[1]);
}

}  // namespace
