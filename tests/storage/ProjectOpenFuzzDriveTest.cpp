// Drives the project-open fuzz entry without libFuzzer, so that every test
// run takes damaged project files through the whole road of File Open and
// Save beside a project that is already open: mutated projects (bytes
// changed, cuts, blocks copied over others, directory fields changed,
// members' XML damaged), and a table of hand-made nasty files, each with
// what its open must say. Every run also holds the entry's promises: no
// panel left behind by a failed open, no file made beside the project, a
// failing save that keeps the file, a save that opens again as written,
// the project open before unchanged.
#include "RawArchive.h"

#include "fuzz/ProjectOpenFuzz.cpp"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "support/FuzzDrive.h"
#include "support/ImageFileFixtures.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace RawArchiveLayout;

namespace {

using Members = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<std::uint8_t>;

// The range constructor takes the length from the vector, so zero bytes stay in the text. Building
// it from a plain char pointer would stop at the first one, and archives are full of them.
std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Builds one small project through the real host and keeps it in two forms, as saved and as plain
// text. Each test damages a copy of one of these and hands it to the same session, so a panel or
// setting left over by one input is still there for the next.
class ProjectOpenFuzzDriveTest : public ::testing::Test {
protected:
    // The steps depend on each other: the pages must exist before the image and sound can refer to
    // Main, the save must come before the close, and the plain copy is made from the saved file.
    // The ASSERTs stop the set-up at the first broken step, since the tests rely on the exact
    // member names made here.
    void SetUp() override
    {
        ProjectFuzzHost& host = session.Host();
        CQ7Panel* panel = host.NewProject("Lobby");
        ASSERT_NE(nullptr, panel);
        ASSERT_NE(0, host.AddPage(panel, "Main", 4));
        ASSERT_NE(0, host.AddPage(panel, "Lights", 2));
        ASSERT_NE(0, host.AddPage(panel, "Menu", 3, true));
        ASSERT_EQ(S_OK, panel->SetPowerUpPage(VARIANT::Bstr("Main")));
        // An image and a sound in the archive, each used by a button.
        CPageFileList* entry = nullptr;
        ASSERT_EQ(S_OK, panel->FindPageFileEntry("Main", &entry));
        // The image and sound references below are tied to the page by this id as well as by its
        // name.
        const std::int32_t main = entry->EntryPageID();
        const std::string resources = panel->ResourceFolder();
        // The pixel buffer must match the dimensions: 4 wide, 3 high and 3 bytes a pixel make 36
        // bytes.
        ASSERT_TRUE(ImageFileFixtures::WritePng(resources + "/logo.png", 4, 3, 3, std::vector<std::uint8_t>(36, 200)));
        ProjectFuzzHost::WriteFile(resources + "/beep.wav", "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0"
                                                            "\x40\x1f\0\0\1\0\x08\0data\0\0\0\0");
        panel->ImageCollection()->InsertImage(CQ7Image("logo.png", 1, 1, 1, 24, panel));
        panel->ImageCollection()->SetImageChanged("logo.png", VARIANT_TRUE);
        ASSERT_EQ(S_OK, panel->ImageCollection()->AddImageReference("logo.png", 0, main, 1, 1, "Main", "Main button 1", 1));
        panel->SoundCollection()->InsertSound(CQ7Sound("beep.wav", 1, panel));
        panel->SoundCollection()->SetSoundChanged("beep.wav", VARIANT_TRUE);
        ASSERT_EQ(S_OK, panel->SoundCollection()->AddSoundReference("beep.wav", main, 2, 1, "Main", "Main button 2"));
        const std::string saved = tmp.File("seed.ZU5");
        ASSERT_EQ(S_OK, host.PanelCommand(CA_Save, panel->GetPanelID(), saved));
        ASSERT_EQ(S_OK, host.PanelCommand(CA_Close, panel->GetPanelID()));
        seed = ProjectOpenFuzz::FileBytes(saved);
        // The members as plain text (images and sounds as they are).
        ASSERT_TRUE(ProjectFuzzHost::WritePlainCopy(saved, tmp.File("plain.ZU5")));
        const RawArchive raw(tmp.File("plain.ZU5"));
        // The content is cut at the member's declared size, so that bytes behind the text in its
        // last block do not become part of it when the members are written again.
        for (const Member& m : raw.Members()) plainMembers.emplace_back(m.name, raw.Content(m).substr(0, m.size));
        // The table has rows that cut, enlarge or drop these two members. If the save had left one
        // out, those rows would damage nothing.
        ASSERT_EQ(2u, std::count_if(plainMembers.begin(), plainMembers.end(), [](const auto& m) {
                      return m.first == "logo.png" || m.first == "beep.wav";
                  }));
        // The header member first, so that a cut can fall behind it.
        std::stable_partition(plainMembers.begin(), plainMembers.end(),
                              [](const auto& m) { return m.first == "prj.xma"; });
        ASSERT_GE(plainMembers.size(), 7u);
        // The panel type has external buttons at this size: the project has
        // their member, and a fonts member after it.
        ASSERT_FALSE(Text("external.xma").empty());
        ASSERT_FALSE(Text("fonts.xma").empty());
        // Written after the reordering above, so prj.xma is the first member here too. The rows
        // that cut the file at a block number depend on that.
        plain = AsText(WriteArchive(plainMembers));
    }

    // The plain members with one replaced.
    Members With(const std::string& name, const std::string& text) const
    {
        // Works on a copy, so the fixture's members stay whole for the next row. A name that no
        // member has changes nothing and yields the undamaged project, so a misspelt name shows up
        // only as a row that opens too well.
        Members out = plainMembers;
        for (auto& [n, t] : out)
            if (n == name) t = text;
        return out;
    }
    // The result refers into plainMembers and holds as long as that vector is not changed. A
    // missing member and an empty one both give empty text, so the checks in SetUp rule out both
    // at once.
    const std::string& Text(const std::string& name) const
    {
        for (const auto& [n, t] : plainMembers)
            if (n == name) return t;
        // Static, because the function returns a reference and a local string would be gone by the
        // time the caller reads it.
        static const std::string none;
        return none;
    }

    // Returns an empty text when every promise was kept, otherwise what was broken. The outcome is
    // needed only by callers that also check how the open ended; the mutation drive leaves it
    // null.
    ProjectOpenFuzz::Broken Run(const std::string& input, ProjectOpenFuzz::Outcome* outcome = nullptr)
    {
        return ProjectOpenFuzz::RunInput(session, reinterpret_cast<const std::uint8_t*>(input.data()), input.size(),
                                         outcome);
    }

    // Declared before the session and therefore destroyed after it, so the folder outlives the
    // host that saved into it.
    RavlinTestSupport::ScopedTempFolder tmp;
    ProjectOpenFuzz::Session session;
    std::string seed;   // the project as saved (members packed and ciphered)
    std::string plain;  // the same members stored as plain text
    Members plainMembers;
};

// A member packed as the gzip stream of its text.
std::string Gzip(const std::string& text)
{
    z_stream stream{};
    // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip
    // header and trailer in place of its own. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_EQ(Z_OK, deflateInit2(&stream, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY));
    // The bound is asked for after the stream is set up, since it depends on those settings. With
    // that much room a single deflate call with Z_FINISH can finish the stream, which is why
    // Z_STREAM_END is expected below.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    // Drops the unused room at the end. The rows that damage the trailer count back from the end
    // of this string, so it must stop at the last byte of the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The directory entry of the member in an archive's bytes.
std::size_t EntryOf(const Bytes& b, const std::string& name)
{
    // The result is the offset at which the entry's name starts; Rename writes there, and the
    // number fields are reached from it at 272, 276 and 280. The archive is parsed anew on each
    // call, so the bytes must still be readable as an archive when the member is looked up.
    for (const Member& m : RawArchive(b).Members())
        if (m.name == name) return BlockAt(m.directoryBlock) + 14;
    // The failure is recorded but the caller goes on with offset 0, so what it then writes lands
    // at the start of the file and the row's later results mean nothing.
    ADD_FAILURE() << "no member " << name;
    return 0;
}

void Rename(Bytes& b, const std::string& from, const std::string& to)
{
    const std::size_t at = EntryOf(b, from);
    // The whole name field of 260 bytes is cleared first, so that a shorter new name leaves no
    // tail of the old one. The new name must be shorter than the field to keep a zero behind it.
    // The member's data and its other fields stay as they were.
    std::fill(b.begin() + at, b.begin() + at + 260, 0);
    std::copy(to.begin(), to.end(), b.begin() + at);
}

}  // namespace

// Each round picks one of five kinds of damage. Nothing is expected of the open itself, which may
// succeed or fail; only the promises checked by the entry count.
TEST_F(ProjectOpenFuzzDriveTest, MutatedProjectsKeepEveryPromise)
{
    const std::vector<std::string> members = [&] {
        std::vector<std::string> names;
        for (const auto& [name, text] : plainMembers) names.push_back(name);
        return names;
    }();
    RavlinTestSupport::XmlMutation how;
    how.maxRepeats = 8;
    how.nest = true;
    RavlinTestSupport::DriveFuzzEntry(
        "project-open", {seed, plain}, 160,
        [&](const std::string& input, std::mt19937& random) {
            Bytes b = AsBytes(input);
            // The comparison comes first because the sizes are unsigned: an input shorter than the
            // header would otherwise wrap round to a huge block count. A partial block at the end
            // is not counted.
            const std::size_t blocks = b.size() > kHeader ? (b.size() - kHeader) / kBlock : 0;
            switch (random() % 5) {
            case 0:  // bytes changed
                // Between one and eight single bits are flipped. Two flips may fall on the same
                // bit and cancel out, so a round can leave the file as it was.
                for (int n = 1 + random() % 8; n > 0 && !b.empty(); --n) b[random() % b.size()] ^= 1u << (random() % 8);
                break;
            case 1:  // cut
                // The modulus is one more than the size, so the cut can give anything from an
                // empty file to the uncut one.
                b.resize(random() % (b.size() + 1));
                break;
            case 2:  // one block copied over another
                // Besides needing a second block to copy over, this keeps the modulus below from
                // being zero.
                if (blocks > 1) {
                    const std::size_t from = random() % blocks, to = random() % blocks;
                    std::copy_n(b.begin() + BlockAt(from), kBlock, b.begin() + BlockAt(to));
                }
                break;
            case 3: {  // a directory field of a member: first block, count or size
                const std::size_t at = EntryOf(b, members[random() % members.size()]);
                // The values sit at the edges: 511, 512 and 513 lie around one block of 512 bytes,
                // 0x7FFFFFFF is the largest signed 32-bit number, and 0xFFFFFFFF becomes -1 where
                // it is read as signed.
                static const std::uint32_t odd[] = {0, 1, 2, 511, 512, 513, 0x7FFFFFFFu, 0xFFFFFFFFu};
                // One of three neighbouring 32-bit fields is hit. A draw of 2, for example, gives
                // offset 272 + 8 = 280, the size field that the table of nasty files also changes.
                PutU32(b, at + 272 + 4 * (random() % 3), odd[random() % std::size(odd)]);
                break;
            }
            default: {  // one member's XML damaged, the others plain
                // This kind ignores the input and starts from the plain members, because text that
                // is packed or ciphered could not be damaged as XML. The binding below is a
                // reference into this copy, so assigning to text changes the member that is
                // written.
                Members m = plainMembers;
                auto& [name, text] = m[random() % m.size()];
                text = RavlinTestSupport::MutateXml(text, random, how);
                b = WriteArchive(m);
                break;
            }
            }
            return AsText(b);
        },
        [&](const std::string& input) {
            const ProjectOpenFuzz::Broken broken = Run(input);
            if (!broken.empty()) ADD_FAILURE() << broken;
            // The drive gets a non-zero result for a broken promise, in addition to the recorded
            // failure that carries its text.
            return broken.empty() ? 0 : 1;
        });
}

TEST_F(ProjectOpenFuzzDriveTest, NastyFilesOpenWithAClearErrorOrNamedDamage)
{
    // A refused file gives no project. A damaged one opens, and the bad member is named among the
    // damaged. A missing one opens with the code for missing resources and lists the name. The
    // last kind must open with plain S_OK and no damage at all.
    enum Expect { refused, damaged, missing, opens };
    struct Row {
        const char* what;
        // A function, so that each file is built only when its row runs. The lambdas refer to the
        // fixture and to the nested text below, which therefore has to live as long as the rows.
        std::function<std::string()> make;
        Expect expect;
        std::string part;  // of the refusal's reason, or the member named as damaged or missing
    };
    // About 1.4 million bytes of well-formed XML: 200,000 start tags of three bytes and as many
    // end tags of four. Its depth is the only thing wrong with it, so a reader that recurses once
    // per level is put to the test.
    const std::string deep = [] {
        std::string text = "<?xml version='1.0' encoding='UTF-8'?>\n";
        for (int i = 0; i < 200000; ++i) text += "<a>";
        for (int i = 0; i < 200000; ++i) text += "</a>";
        return text;
    }();
    // The rows that cut at a block take the header member's data to start at block 2. Its length
    // is rounded up to whole blocks: 1300 bytes give (1300 + 511) / 512 = 3, so the cut falls at
    // block 5, right behind the header member.
    const std::vector<Row> rows = {
        {"zero-length file", [] { return std::string(); }, refused, "not a project archive"},
        {"empty archive", [] { return AsText(WriteArchive({})); }, refused, "no member prj.xma"},
        {"file cut inside the header member", [&] { return plain.substr(0, BlockAt(3) + 100); }, refused,
         "not a project archive"},
        {"file cut behind the header member",
         [&] { return plain.substr(0, BlockAt(2 + (Text("prj.xma").size() + 511) / 512)); }, refused,
         "not a project archive"},
        {"saved file cut at half", [&] { return seed.substr(0, seed.size() / 2); }, refused, "not a project archive"},
        {"header member declared 4 GiB",
         [&] {
             Bytes b = AsBytes(plain);
             // The size is set 16 bytes short of 4 GiB while the data stays as it is. The same
             // fault in a page only marks that page as damaged, but without the header member
             // there is no project to open.
             PutU32(b, EntryOf(b, "prj.xma") + 280, 0xFFFFFFF0u);
             return AsText(b);
         },
         refused, "prj.xma is damaged"},
        {"page member declared larger than its chain",
         [&] {
             Bytes b = AsBytes(plain);
             // 4000 bytes need eight blocks of 512, so the row holds only while Main.xml fits into
             // seven, which is 3584 bytes. If SetUp gives that page many more buttons, this number
             // has to grow with it.
             PutU32(b, EntryOf(b, "Main.xml") + 280, 4000);
             return AsText(b);
         },
         damaged, "Main.xml"},
        {"page member packed with a wrong CRC",
         [&] {
             std::string packed = Gzip(Text("Main.xml"));
             // A gzip stream ends with four bytes of CRC and four of unpacked length, so the
             // eighth byte from the end is the first of the CRC. The packed data stays intact and
             // only the checksum disagrees.
             packed[packed.size() - 8] ^= 0x55;
             return AsText(WriteArchive(With("Main.xml", packed)));
         },
         damaged, "Main.xml"},
        {"page member whose packed size is wrong",
         [&] {
             std::string packed = Gzip(Text("Lights.xml"));
             // The last byte is the top one of the little-endian length, so this flip puts it off
             // by 0x10000000, or 256 MiB, while the CRC stays right.
             packed[packed.size() - 1] ^= 0x10;
             return AsText(WriteArchive(With("Lights.xml", packed)));
         },
         damaged, "Lights.xml"},
        {"entry name with a parent step",
         [&] {
             Bytes b = AsBytes(plain);
             // Only the directory entry changes. The archive as a whole must be refused, rather
             // than Main.xml being reported as a damaged page.
             Rename(b, "Main.xml", "../Main.xml");
             return AsText(b);
         },
         refused, "not a project archive"},
        {"absolute entry name",
         [&] {
             Bytes b = AsBytes(plain);
             Rename(b, "Lights.xml", "/tmp/Lights.xml");
             return AsText(b);
         },
         refused, "not a project archive"},
        {"header member twice",
         [&] {
             Members m = plainMembers;
             // SetUp moved prj.xma to the front, so this repeats the header member. A vector
             // allows push_back of one of its own elements.
             m.push_back(m.front());
             return AsText(WriteArchive(m));
         },
         refused, "not a project archive"},
        {"page list naming a member outside the folder",
         [&] {
             std::string prj = Text("prj.xma");
             // Searching with the brackets finds the name only as the whole text of an element.
             // The replacement then starts one character later and covers the ten characters of
             // the name, leaving the brackets in place.
             const std::size_t at = prj.find(">Lights.xml<");
             // An empty file is refused, while this row expects an open with damage, so a changed
             // form of the page list makes the row fail instead of passing without having tested
             // anything.
             if (at == std::string::npos) return std::string();
             prj.replace(at + 1, 10, "../../support/PPFs/PPF.xml");
             return AsText(WriteArchive(With("prj.xma", prj)));
         },
         damaged, "../../support/PPFs/PPF.xml"},
        {"page member that is not XML", [&] { return AsText(WriteArchive(With("Main.xml", std::string(700, '\x01')))); },
         damaged, "Main.xml"},
        {"popup page member that is empty", [&] { return AsText(WriteArchive(With("Menu.xml", ""))); }, damaged,
         "Menu.xml"},
        {"header member that is not XML", [&] { return AsText(WriteArchive(With("prj.xma", "PK\x03\x04junk"))); },
         refused, "prj.xma"},
        {"deeply nested page member", [&] { return AsText(WriteArchive(With("Main.xml", deep))); }, damaged,
         "Main.xml"},
        {"deeply nested header member", [&] { return AsText(WriteArchive(With("prj.xma", deep))); }, refused,
         "prj.xma"},
        {"map member that is not XML", [&] { return AsText(WriteArchive(With("map.xma", "<map><"))); }, damaged,
         "map.xma"},
        {"font list naming a font the file lacks",
         [&] {
             return AsText(WriteArchive(With("fonts.xma", "<?xml version='1.0' encoding='UTF-8'?><root><fontList><font>"
                                                          "<file>gone.ttf</file><fullName>Gone Sans</fullName>"
                                                          "<usageCount>1</usageCount></font></fontList></root>")));
         },
         refused, "fonts.xma names a font"},
        {"font list naming a font outside the folder",
         [&] {
             return AsText(WriteArchive(With("fonts.xma", "<?xml version='1.0' encoding='UTF-8'?><root><fontList><font>"
                                                          "<file>../../x.ttf</file><fullName>Far Sans</fullName>"
                                                          "<usageCount>1</usageCount></font></fontList></root>")));
         },
         refused, "fonts.xma names a font"},
        {"font list naming a font without its file",
         [&] {
             return AsText(WriteArchive(With("fonts.xma", "<?xml version='1.0' encoding='UTF-8'?><root><fontList><font>"
                                                          "<fullName>Nameless Sans</fullName>"
                                                          "<usageCount>1</usageCount></font></fontList></root>")));
         },
         refused, "fonts.xma names a font"},
        // The font is in the file but its member cannot be taken out.
        {"font list naming a font member declared larger than its chain",
         [&] {
             Members m = With("fonts.xma", "<?xml version='1.0' encoding='UTF-8'?><root><fontList><font>"
                                           "<file>cut.ttf</file><fullName>Cut Sans</fullName>"
                                           "<usageCount>1</usageCount></font></fontList></root>");
             m.emplace_back("cut.ttf", std::string(600, '\x05'));
             Bytes b = WriteArchive(m);
             // The 600 bytes written above fill two blocks, 1024 bytes, so a declared 70000 runs
             // far past the end of the chain.
             PutU32(b, EntryOf(b, "cut.ttf") + 280, 70000);
             return AsText(b);
         },
         refused, "fonts.xma holds values that cannot be read"},
        {"image member cut short", [&] { return AsText(WriteArchive(With("logo.png", Text("logo.png").substr(0, 40)))); },
         opens, ""},
        {"image member declared larger than its chain",
         [&] {
             Bytes b = AsBytes(plain);
             // The same fault that makes a page damaged is expected to put an image on the list of
             // missing resources, with the project open.
             PutU32(b, EntryOf(b, "logo.png") + 280, 70000);
             return AsText(b);
         },
         missing, "logo.png"},
        {"sound member missing",
         [&] {
             Members m = plainMembers;
             // Only the member goes. The reference that SetUp made from a button on Main is still
             // in the project, so the open has a sound to miss.
             m.erase(std::remove_if(m.begin(), m.end(), [](const auto& e) { return e.first == "beep.wav"; }), m.end());
             return AsText(WriteArchive(m));
         },
         missing, "beep.wav"},
        {"map naming an image outside the folder",
         [&] {
             std::string map = Text("map.xma");
             const std::size_t at = map.find("<i>logo.png</i>");
             if (at == std::string::npos) return std::string();
             // The fifteen characters replaced are the whole element: three for the start tag,
             // eight for the name and four for the end tag. As in the page list row, a search that
             // finds nothing gives an empty file and fails the row.
             map.replace(at, 15, "<i>../projects/kept.ZU5</i>");
             return AsText(WriteArchive(With("map.xma", map)));
         },
         damaged, "map.xma"},
        // An external-button member that cannot be parsed is not read: the
        // pages take the panel type's template, as when it is missing.
        {"external-button member that is not XML",
         [&] { return AsText(WriteArchive(With("external.xma", "<root><externalButtons><"))); }, opens, ""},
        {"external-button member missing",
         [&] {
             Members m = plainMembers;
             m.erase(std::remove_if(m.begin(), m.end(), [](const auto& e) { return e.first == "external.xma"; }),
                     m.end());
             return AsText(WriteArchive(m));
         },
         opens, ""},
        // A button the map holds already takes the element again; when that
        // read fails the external buttons stay half read and the open fails,
        // though the fonts member after it reads well.
        {"external-button member whose button cannot be read again",
         [&] {
             return AsText(WriteArchive(With("external.xma", "<?xml version='1.0' encoding='UTF-8'?><root>"
                                                             "<externalButtons><page><pageID>0</pageID>"
                                                             "<button/><button/></page></externalButtons></root>")));
         },
         refused, "external.xma holds values that cannot be read"},
        {"the project as saved", [&] { return seed; }, opens, ""},
        {"the project with plain members", [&] { return plain; }, opens, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string input = row.make();
        ProjectOpenFuzz::Outcome outcome;
        // The promises are checked for every row, whatever its open is expected to say.
        EXPECT_EQ("", Run(input, &outcome));
        // Missing resources have a result code of their own that is not S_OK, yet the project is
        // open, so that code must not count as a failure.
        const bool failed = outcome.opened != S_OK && outcome.opened != CProjectStorage::kResourcesMissing;
        std::string named;
        for (const CMemberDamage& d : outcome.damaged) named += d.member + " (" + d.reason + "); ";
        switch (row.expect) {
        case refused:
            EXPECT_TRUE(failed) << std::hex << outcome.opened;
            EXPECT_NE(std::string::npos, outcome.reason.find(row.part)) << outcome.reason;
            break;
        case damaged:
            EXPECT_FALSE(failed) << std::hex << outcome.opened << " " << outcome.reason;
            // The damage list was joined as name, space, bracket and reason. Searching for the
            // name with the bracket behind it keeps a name that is merely mentioned inside a
            // reason from matching.
            EXPECT_NE(std::string::npos, named.find(row.part + " (")) << named;
            break;
        case missing:
            EXPECT_EQ(CProjectStorage::kResourcesMissing, outcome.opened) << std::hex << outcome.opened;
            EXPECT_NE(outcome.missing.end(), std::find(outcome.missing.begin(), outcome.missing.end(), row.part));
            break;
        case opens:
            // Stricter than the damaged rows: the code for missing resources is not accepted here.
            // The row with the shortened image therefore passes only if that image still counts as
            // present.
            EXPECT_EQ(S_OK, outcome.opened) << outcome.reason;
            EXPECT_EQ("", named);
            break;
        }
    }
}

// A save of a damaged project that fails at any of its first file steps
// says so and leaves the file as it was; the project stays open.
TEST_F(ProjectOpenFuzzDriveTest, FailingSavesOfDamagedProjectsKeepTheFile)
{
    // The host is driven directly here, because the fault has to be set between the open and the
    // save, which a single run of the entry does not allow.
    ProjectFuzzHost& host = session.Host();
    const std::vector<std::pair<const char*, std::string>> files = {
        {"page member not XML", AsText(WriteArchive(With("Main.xml", std::string(600, '\x02'))))},
        {"map member cut", AsText(WriteArchive(With("map.xma", Text("map.xma").substr(0, 20))))},
        {"page member declared too large", [&] {
             // This file starts from the project as saved, with packed and ciphered members, while
             // the other two are built from plain text. Only a directory field is changed, so the
             // content of the member itself is untouched.
             Bytes b = AsBytes(seed);
             PutU32(b, EntryOf(b, "Lights.xml") + 280, 100000);
             return AsText(b);
         }()},
    };
    const std::string path = session.InputPath();
    const std::vector<CFileFaults::Kind> kinds = {CFileFaults::write, CFileFaults::flush, CFileFaults::rename,
                                                  CFileFaults::allocation};
    std::map<CFileFaults::Kind, int> firedRuns;
    for (const auto& [what, bytes] : files) {
        for (const CFileFaults::Kind kind : kinds) {
            // The fault hits the first, second or fifth step of its kind. With three files and
            // four kinds that makes 36 rounds, and a save with fewer steps of a kind than the
            // number asked for meets no fault at all.
            for (const std::uint64_t n : {1u, 2u, 5u}) {
                SCOPED_TRACE(std::string(what) + ", step kind " + std::to_string(kind) + " #" + std::to_string(n));
                // The damaged file is written anew in each round, since a save that met no fault
                // in the round before may have replaced it.
                ProjectFuzzHost::WriteFile(path, bytes);
                std::int32_t id = 0;
                const HRESULT opened = host.PanelCommand(CA_Open, 0, path, &id);
                ASSERT_TRUE(opened == S_OK || opened == CProjectStorage::kResourcesMissing) << std::hex << opened;
                // Without this the round could pass by saving a project in which nothing was found
                // damaged.
                ASSERT_FALSE(host.Panel(id)->GetDamagedMembers().empty());
                // Set only after the open, so that the count covers the steps of the save and a
                // fault cannot hit the reading before it.
                CFileFaults::Arm(kind, n);
                const HRESULT saved = host.PanelCommand(CA_Save, id, path);
                // Read while the fault is still set. It is then taken away before the checks, so
                // that neither the comparison of the file nor the close can run into it.
                const bool fired = CFileFaults::Fired();
                CFileFaults::Disarm();
                // A round whose fault was never reached says nothing about the result of its save.
                // The count kept here shows at the end whether each kind was reached at least
                // once.
                if (fired) {
                    ++firedRuns[kind];
                    EXPECT_NE(S_OK, saved);
                    EXPECT_EQ(bytes, ProjectOpenFuzz::FileBytes(path));
                }
                EXPECT_NE(nullptr, host.Panel(id));
                // Closing ends the round with only the project that was open from the start, which
                // is then compared with its earlier state. The next round opens the file again
                // under the id it is given.
                EXPECT_EQ(S_OK, host.PanelCommand(CA_Close, id));
                EXPECT_EQ("", session.KeptProjectStands());
            }
        }
    }
    // Every kind of fault has hit a save, so the checks above have run.
    for (const CFileFaults::Kind kind : kinds) EXPECT_GT(firedRuns[kind], 0) << "step kind " << kind;
}
