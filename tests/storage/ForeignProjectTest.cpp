// A project written by another tool from the file layouts alone: the
// container by the test's own writer, every member as plain XML written by
// hand. A state's bitmap entry names an image member that the map member's
// "bm" section lists, and a state's sound one that its "sm" section lists,
// each entry written straight inside its section. The project opens with
// the image and the sound in the resource folder and their references on the
// panel, and its save keeps both sections' entries, as the test's own reader
// (container layout, member cipher, Xerces) finds them. A reference the
// reader cannot use is named among the damaged members, never dropped
// unsaid.
#include "ProjectStorageFixture.h"

#include "RawArchive.h"
#include "model/button/CQ7State.h"
#include "support/ImageFileFixtures.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace ProjectStorageTest;

namespace {

using Entry = std::map<std::string, std::string>;
using Sections = std::map<std::string, std::vector<Entry>>;

const char* const kPanelMember =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<root><versionInfo><formatVersion>28</formatVersion><graphicsVersion>3</graphicsVersion>"
    "<q8appsVersion>12</q8appsVersion></versionInfo>"
    "<supportFileList><mapFile>map.xma</mapFile></supportFileList>"
    "<projectInfo><panelType>Touch 7</panelType><jobName>Foreign</jobName><fileName>foreign.ZU5</fileName>"
    "</projectInfo>"
    "<panelSetup><screenWidth>800</screenWidth><screenHeight>480</screenHeight><powerUpPage>Main</powerUpPage>"
    "<buildStatusMod>ga</buildStatusMod></panelSetup>"
    "<pageList type=\"page\"><pageEntry><name>Main</name><pageID>1</pageID><file>Main.xml</file>"
    "<isValid>-1</isValid></pageEntry></pageList></root>\n";

// One general button whose first state shows logo.png and plays beep.wav.
const char* const kPageMember =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<root><page type=\"page\"><pageID>1</pageID><name>Main</name>"
    "<button type=\"general\"><bi>1</bi><na>Logo</na><lt>10</lt><tp>20</tp><wt>80</wt><ht>60</ht>"
    "<sr number=\"1\"><sd>beep.wav</sd><bitmapEntry><fileName>logo.png</fileName></bitmapEntry></sr>"
    "<sr number=\"2\"></sr></button></page></root>\n";

// The map as the layout describes it: "me" entries inside their sections.
std::string MapMember(const std::string& extraImageEntries = std::string())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<root><bm><me><i>logo.png</i><rt>0</rt><pg>1</pg><bt>1</bt><st>1</st><pn>Main</pn><bn>Logo</bn>"
           "<rc>1</rc></me>" +
           extraImageEntries +
           "</bm><sm><me><i>beep.wav</i><pg>1</pg><bt>1</bt><st>1</st><pn>Main</pn><bn>Logo</bn></me></sm>"
           "</root>\n";
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A member's text as it lies in the archive: plain XML as it is, gzip
// inflated, anything else deciphered with the archive key (AES-128-CBC,
// key and vector from the key text by EVP_BytesToKey with SHA-1, 5 rounds).
std::string MemberText(const std::string& stored)
{
    if (stored.rfind("<?xml", 0) == 0) return stored;
    if (stored.size() >= 18 && static_cast<unsigned char>(stored[0]) == 0x1f &&
        static_cast<unsigned char>(stored[1]) == 0x8b) {
        std::string out(64 * 1024 * 1024, '\0');
        z_stream z{};
        inflateInit2(&z, 31);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
        z.avail_in = static_cast<uInt>(stored.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        out.resize(z.total_out);
        inflateEnd(&z);
        return out;
    }
    const std::string keyText = "Tq7WzeLkH2nVyc4JdRgA9sXb";
    unsigned char key[16], iv[16];
    EVP_BytesToKey(EVP_aes_128_cbc(), EVP_sha1(), reinterpret_cast<const unsigned char*>(keyText.data()),
                   reinterpret_cast<const unsigned char*>(keyText.data() + 8), 16, 5, key, iv);
    std::string out(stored.size() + 16, '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0, last = 0;
    EVP_DecryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv);
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                      reinterpret_cast<const unsigned char*>(stored.data()), static_cast<int>(stored.size()));
    if (EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + length, &last) != 1) last = 0;
    EVP_CIPHER_CTX_free(context);
    out.resize(static_cast<std::size_t>(length + last));
    return out.substr(0, out.find('\0'));
}

std::string NodeName(const xercesc::DOMNode* node)
{
    char* name = xercesc::XMLString::transcode(node->getNodeName());
    std::string text = name;
    xercesc::XMLString::release(&name);
    return text;
}

std::string NodeText(const xercesc::DOMNode* node)
{
    char* text = xercesc::XMLString::transcode(node->getTextContent());
    std::string out = text;
    xercesc::XMLString::release(&text);
    return out;
}

// Every "me" of the "bm" and "sm" sections with its children's texts; an
// entry may stand in the section or in a group element inside it.
Sections ResourceSections(const std::string& text)
{
    Sections sections;
    xercesc::XMLPlatformUtils::Initialize();
    {
        xercesc::XercesDOMParser parser;
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "map");
        parser.parse(source);
        const xercesc::DOMElement* root = parser.getDocument() ? parser.getDocument()->getDocumentElement() : nullptr;
        const auto entries = [](const xercesc::DOMNode* from, std::vector<Entry>& out, auto& self) -> void {
            for (const xercesc::DOMNode* n = from->getFirstChild(); n; n = n->getNextSibling()) {
                if (n->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
                if (NodeName(n) != "me") {
                    self(n, out, self);
                    continue;
                }
                Entry entry;
                for (const xercesc::DOMNode* c = n->getFirstChild(); c; c = c->getNextSibling())
                    if (c->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) entry[NodeName(c)] = NodeText(c);
                out.push_back(entry);
            }
        };
        for (const xercesc::DOMNode* s = root ? root->getFirstChild() : nullptr; s; s = s->getNextSibling())
            if (s->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && (NodeName(s) == "bm" || NodeName(s) == "sm"))
                entries(s, sections[NodeName(s)], entries);
    }
    xercesc::XMLPlatformUtils::Terminate();
    return sections;
}

// The stored bytes of a member, read with the test's container reader.
std::string StoredMember(const std::string& file, const std::string& name)
{
    const RawArchiveLayout::RawArchive raw(file);
    for (const RawArchiveLayout::Member& m : raw.Members())
        if (m.name == name) return raw.Content(m).substr(0, m.size);
    return "<missing>";
}

class ForeignProjectTest : public ProjectStorageFixture {
protected:
    std::string Path(const std::string& name) { return projects + "/" + name; }

    void SetUp() override
    {
        ProjectStorageFixture::SetUp();
        const std::string png = tmp.File("logo.png");
        ASSERT_TRUE(ImageFileFixtures::WritePng(png, 4, 3, 3, std::vector<std::uint8_t>(36, 120)));
        logo = Bytes(png);
        beep = "RIFF\x24\0\0\0WAVEfmt foreign sound";
    }

    std::string WriteProject(const std::string& map, const std::string& panelMember = kPanelMember)
    {
        const std::string file = Path("foreign.ZU5");
        RawArchiveLayout::WriteAll(file, RawArchiveLayout::WriteArchive({{"prj.xma", panelMember},
                                                                          {"Main.xml", kPageMember},
                                                                          {"map.xma", map},
                                                                          {"logo.png", logo},
                                                                          {"beep.wav", beep}}));
        EXPECT_EQ(RawArchiveLayout::RawArchive(file).Check(), "");
        return file;
    }

    CQ7Panel* Open(const std::string& file)
    {
        std::int32_t id = 0;
        const HRESULT hr = PanelCommand(CA_Open, 0, file, &id);
        EXPECT_TRUE(hr == S_OK || hr == 257 || hr == 258 || hr == CProjectStorage::kResourcesMissing) << std::hex << hr;
        return Panel(id);
    }

    std::string logo;
    std::string beep;
};

TEST_F(ForeignProjectTest, ImageAndSoundReferencesSurviveOpenAndSave)
{
    const std::string map = MapMember();
    const std::string file = WriteProject(map);
    const Sections written = ResourceSections(map);
    ASSERT_EQ(1u, written.at("bm").size());
    ASSERT_EQ(1u, written.at("sm").size());

    CQ7Panel* panel = Open(file);
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->GetDamagedMembers().empty());
    // The image and the sound lie in the resource folder, where the page's
    // drawing looks them up, and the panel knows who uses them.
    EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("logo.png"));
    EXPECT_EQ(VARIANT_TRUE, panel->IsSoundInProject("beep.wav"));
    EXPECT_EQ(logo, Bytes(panel->ResourceFolder() + "/logo.png"));
    EXPECT_EQ(beep, Bytes(panel->ResourceFolder() + "/beep.wav"));
    std::vector<CQ7Image> images;
    ASSERT_EQ(S_OK, panel->GetImageList(&images, VARIANT_FALSE));
    ASSERT_EQ(1u, images.size());
    VARIANT width, height;
    images[0].GetWidth(&width, 0);
    images[0].GetHeight(&height, 0);
    EXPECT_EQ(4, width.iVal());
    EXPECT_EQ(3, height.iVal());
    CQ7Page* page = ShownPage(panel, "Main");
    ASSERT_NE(nullptr, page);
    CQ7Button* button = nullptr;
    ASSERT_EQ(S_OK, panel->FindButtonOnPage(page, 1, &button));
    CQ7State* state = nullptr;
    ASSERT_EQ(S_OK, button->GetState(1, &state));
    std::string bitmap;
    ASSERT_EQ(S_OK, state->GetBitmapEntryName(1, &bitmap));
    EXPECT_EQ("logo.png", bitmap);

    // Saved in place and as a copy: both sections keep their entries, and
    // the files their bytes.
    const std::string copy = Path("copy.ZU5");
    ASSERT_EQ(S_OK, PanelCommand(CA_SaveAs, panel->GetPanelID(), copy));
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
    for (const std::string& saved : {file, copy}) {
        SCOPED_TRACE(saved);
        EXPECT_EQ(RawArchiveLayout::RawArchive(saved).Check(), "");
        EXPECT_EQ(written, ResourceSections(MemberText(StoredMember(saved, "map.xma"))));
        EXPECT_EQ(logo, StoredMember(saved, "logo.png"));
        EXPECT_EQ(beep, StoredMember(saved, "beep.wav"));
        EXPECT_NE(std::string::npos, MemberText(StoredMember(saved, "prj.xma")).find("<mapFile>map.xma</mapFile>"));
    }
}

TEST_F(ForeignProjectTest, ReferencesTheReaderCannotUseAreNamed)
{
    struct Row {
        const char* what;
        std::string entry;
        std::string reason;  // a part of the reason given
    };
    const std::vector<Row> rows = {
        {"not a plain file name", "<me><i>../logo.png</i><rt>0</rt><pg>1</pg><bt>1</bt><st>2</st><pn>Main</pn>"
                                  "<bn>Logo</bn><rc>1</rc></me>",
         "not a plain file name"},
        {"a page the project lacks", "<me><i>logo.png</i><rt>0</rt><pg>7</pg><bt>1</bt><st>1</st><pn>Nowhere</pn>"
                                     "<bn>Logo</bn><rc>1</rc></me>",
         "Nowhere"},
        {"an unknown reference kind", "<me><i>logo.png</i><rt>9</rt><pg>1</pg><bt>1</bt><st>2</st><pn>Main</pn>"
                                      "<bn>Logo</bn><rc>1</rc></me>",
         "kind 9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string file = WriteProject(MapMember(row.entry));
        CQ7Panel* panel = Open(file);
        ASSERT_NE(nullptr, panel);
        const std::vector<CMemberDamage> damaged = panel->GetDamagedMembers();
        ASSERT_EQ(1u, damaged.size());
        EXPECT_EQ("map.xma", damaged[0].member);
        EXPECT_NE(std::string::npos, damaged[0].reason.find(row.reason)) << damaged[0].reason;
        // The usable references are there all the same.
        EXPECT_EQ(VARIANT_TRUE, panel->IsImageInProject("logo.png"));
        EXPECT_EQ(VARIANT_TRUE, panel->IsSoundInProject("beep.wav"));
        ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
    }
}

TEST_F(ForeignProjectTest, AMapMemberThatCannotBeReadIsNamedAndKept)
{
    // A panel type without reserved codes: the panel has no map of its own.
    std::string types = PanelInfo::kPanelTypeFile;
    types.insert(types.find("</ppfRoot>"), "<panelEntry><type>Plain 7</type><deviceClass>panel</deviceClass><resolution>"
                                           "<resolutionEntry><width>800</width><height>480</height></resolutionEntry>"
                                           "</resolution></panelEntry>");
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(support + "PPFs/Plain.xml", types));
    ASSERT_EQ(S_OK, manager->ReadPanelProductFiles(VARIANT::Bstr(support + "PPFs/Plain.xml")));
    std::string plain = kPanelMember;
    plain.replace(plain.find("Touch 7"), 7, "Plain 7");
    const std::string cut = MapMember().substr(0, 120);
    const std::string file = WriteProject(cut, plain);
    CQ7Panel* panel = Open(file);
    ASSERT_NE(nullptr, panel);
    std::vector<CMemberDamage> damaged = panel->GetDamagedMembers();
    ASSERT_EQ(1u, damaged.size());
    EXPECT_EQ("map.xma", damaged[0].member);
    EXPECT_NE(std::string::npos, damaged[0].reason.find("XML")) << damaged[0].reason;

    // The save has no map of its own: the member stays as it stood, named
    // by the panel member, and the files it lists stay too.
    ASSERT_EQ(S_OK, PanelCommand(CA_Save, panel->GetPanelID(), file));
    ASSERT_EQ(S_OK, PanelCommand(CA_Close, panel->GetPanelID()));
    EXPECT_EQ(cut, StoredMember(file, "map.xma"));
    EXPECT_EQ(logo, StoredMember(file, "logo.png"));
    EXPECT_EQ(beep, StoredMember(file, "beep.wav"));
    EXPECT_NE(std::string::npos, MemberText(StoredMember(file, "prj.xma")).find("<mapFile>map.xma</mapFile>"));
    CQ7Panel* again = Open(file);
    ASSERT_NE(nullptr, again);
    damaged = again->GetDamagedMembers();
    ASSERT_EQ(1u, damaged.size());
    EXPECT_EQ("map.xma", damaged[0].member);
    EXPECT_EQ(S_OK, PanelCommand(CA_Close, again->GetPanelID()));
}

}  // namespace
