// Renamed images and sounds through the real open and save: the renamed
// record's file goes into the project under its new name, a later file of
// the old name is a resource of its own, and an undo brings the first name
// back; after the project is opened again every resource has its own bytes.
#include "ProjectStorageFixture.h"

#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/Q7ResourceCommands.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace ProjectStorageTest;

namespace {

class ResourceRenameTest : public ProjectStorageFixture {
protected:
    void SetUp() override
    {
        ProjectStorageFixture::SetUp();
        EnableUndo();
        ASSERT_EQ(0, ::mkdir(tmp.File("first").c_str(), 0700));
        ASSERT_EQ(0, ::mkdir(tmp.File("second").c_str(), 0700));
    }

    // A source file of that kind and name in the folder, with bytes of its own.
    std::string Source(bool sound, const std::string& folder, const std::string& name, int seed)
    {
        const std::string path = tmp.File(folder) + "/" + name;
        if (sound) {
            EXPECT_TRUE(RavlinTestSupport::WriteTextFile(path, "RIFF sound " + std::to_string(seed)));
        } else {
            std::vector<std::uint8_t> pixels(4 * 3 * 3);
            for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(seed * 31 + i);
            EXPECT_TRUE(ImageFileFixtures::WritePng(path, 4, 3, 3, pixels));
        }
        return path;
    }

    HRESULT Import(CQ7Panel* panel, bool sound, const std::string& source)
    {
        CQ8Command c(CA_Create, sound ? CT_Sound : CT_Image, VARIANT::I4(0x605), VARIANT::I4(1), panel->GetPanelID(),
                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        c.SetPanelID(panel->GetPanelID());
        c.SetValueList(MakeBstrArray({source}));
        c.SetUndoable(VARIANT_TRUE);
        return manager->Execute(&c);
    }

    // The user's rename: its own result.
    HRESULT Rename(CQ7Panel* panel, bool sound, const std::string& from, const std::string& to)
    {
        CQ8Command c(CA_SetValue, sound ? CT_Sound : CT_Image, VARIANT::I4(0x501), VARIANT::Bstr(to),
                     panel->GetPanelID(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        c.SetPanelID(panel->GetPanelID());
        c.SetValueList(VARIANT::Bstr(from));
        c.SetUndoable(VARIANT_TRUE);
        const HRESULT hr = manager->Execute(&c);
        std::int32_t result = 0;
        c.GetResult(&result);
        return hr != S_OK ? hr : result;
    }

    // Every resource of that kind in the project and its file's bytes.
    static std::map<std::string, std::vector<std::uint8_t>> Resources(CQ7Panel* panel, bool sound)
    {
        std::map<std::string, std::vector<std::uint8_t>> out;
        std::string folder;
        EXPECT_EQ(S_OK, panel->GetImageFolder(&folder));
        std::vector<std::string> names;
        if (sound) {
            for (const auto& [key, record] : panel->SoundCollection()->Sounds()) names.push_back(record.FileName());
        } else {
            for (const auto& [key, record] : panel->ImageCollection()->Images())
                if (record.IsExcluded() != VARIANT_TRUE) names.push_back(record.FileName());
        }
        for (const std::string& name : names) out[name] = ImageFileFixtures::ReadBytes(folder + "/" + name);
        return out;
    }
};

TEST_F(ResourceRenameTest, EveryResourceKeepsItsOwnBytesAfterARenameAndAFileOfTheOldName)
{
    // A project holds A (bytes "first"); another file named A has bytes
    // "second". After each road and a save the project lists its resources,
    // each with its own bytes, and holds no member of an old name.
    using Bytes = std::vector<std::uint8_t>;
    struct Road {
        const char* what;
        std::function<void(CQ7Panel*&, bool sound, const std::string& ext,
                           const std::string& second, const std::string& file)>
            run;
        // The resources after the project is opened again: name and which
        // source's bytes (1 first, 2 second).
        std::function<std::map<std::string, int>(bool sound, const std::string& ext)> expected;
    };
    const std::vector<Road> roads = {
        {"renamed, then a file of the old name imported",
         [this](CQ7Panel*& p, bool sound, const std::string& ext, const std::string& second,
            const std::string&) {
             ASSERT_EQ(S_OK, Rename(p, sound, "A" + ext, "B" + ext));
             // The old file stays for the undo: an image takes a free name,
             // a sound is refused.
             const HRESULT imported = Import(p, sound, second);
             EXPECT_EQ(sound ? MakeHResult(0xF0000822u) : S_OK, imported);
         },
         [](bool sound, const std::string& ext) {
             std::map<std::string, int> out{{"B" + ext, 1}};
             if (!sound) out["Copy of A" + ext] = 2;
             return out;
         }},
        {"renamed and named back by undo",
         [this](CQ7Panel*& p, bool sound, const std::string& ext, const std::string&,
            const std::string&) {
             ASSERT_EQ(S_OK, Rename(p, sound, "A" + ext, "B" + ext));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         },
         [](bool, const std::string& ext) { return std::map<std::string, int>{{"A" + ext, 1}}; }},
        {"renamed, saved, named back by undo",
         [this](CQ7Panel*& p, bool sound, const std::string& ext, const std::string&,
            const std::string& file) {
             ASSERT_EQ(S_OK, Rename(p, sound, "A" + ext, "B" + ext));
             ASSERT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), file));
             ASSERT_EQ(S_OK, PanelStep(p, CA_Undo));
         },
         [](bool, const std::string& ext) { return std::map<std::string, int>{{"A" + ext, 1}}; }},
        {"renamed, saved and opened again, then a file of the old name imported",
         [this](CQ7Panel*& p, bool sound, const std::string& ext, const std::string& second,
            const std::string& file) {
             ASSERT_EQ(S_OK, Rename(p, sound, "A" + ext, "B" + ext));
             ASSERT_EQ(S_OK, PanelCommand(CA_Save, p->GetPanelID(), file));
             ASSERT_EQ(S_OK, PanelCommand(CA_Close, p->GetPanelID()));
             p = Open(file);
             ASSERT_NE(nullptr, p);
             ASSERT_EQ(S_OK, Import(p, sound, second));
         },
         [](bool, const std::string& ext) { return std::map<std::string, int>{{"A" + ext, 2}, {"B" + ext, 1}}; }},
        {"another resource renamed to the old name",
         [this](CQ7Panel*& p, bool sound, const std::string& ext, const std::string& second,
            const std::string&) {
             const std::string other = tmp.File("second") + "/C" + ext;
             ASSERT_EQ(0, ::rename(second.c_str(), other.c_str()));
             ASSERT_EQ(S_OK, Import(p, sound, other));
             ASSERT_EQ(S_OK, Rename(p, sound, "A" + ext, "B" + ext));
             // The old file stays for the undo: the name is taken.
             EXPECT_EQ(MakeHResult(0xF0000845u), Rename(p, sound, "C" + ext, "A" + ext));
         },
         [](bool, const std::string& ext) { return std::map<std::string, int>{{"B" + ext, 1}, {"C" + ext, 2}}; }},
    };
    for (const bool sound : {false, true}) {
        const std::string ext = sound ? ".wav" : ".png";
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(sound ? "sound: " : "image: ") + road.what);
            const std::string first = Source(sound, "first", "A" + ext, 1);
            const std::string second = Source(sound, "second", "A" + ext, 2);
            const std::map<int, Bytes> bytes{{1, ImageFileFixtures::ReadBytes(first)},
                                             {2, ImageFileFixtures::ReadBytes(second)}};
            ASSERT_NE(bytes.at(1), bytes.at(2));
            CQ7Panel* panel = NewProject();
            AddPage(panel, "Main", 1);
            ASSERT_EQ(S_OK, Import(panel, sound, first));
            const std::string file = Path("rename.ZU5");
            ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
            ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
            panel = Open(file);
            ASSERT_NE(nullptr, panel);
            road.run(panel, sound, ext, second, file);
            ASSERT_NE(nullptr, panel);
            ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
            ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));

            // The file holds a member of that kind for each resource listed
            // and for nothing else.
            std::set<std::string> members, listed;
            for (const auto& [name, text] : Members(file))
                if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
                    members.insert(name);
            CQ7Panel* again = Open(file);
            ASSERT_NE(nullptr, again);
            std::map<std::string, Bytes> want;
            for (const auto& [name, source] : road.expected(sound, ext)) {
                want[name] = bytes.at(source);
                listed.insert(name);
            }
            EXPECT_EQ(want, Resources(again, sound));
            EXPECT_EQ(listed, members);
            ASSERT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
        }
    }
}

}  // namespace
