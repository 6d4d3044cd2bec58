// The map member "map.xma": a panel with every section written into an
// archive through the storage's archive transport and read into a second
// panel writes the same member again, each file stored once per save; the
// order of sections and entry children walked with Xerces itself; images
// and sounds taken out of the archive with their sizes, missing ones
// listed once; the reader's rules and bad input as tables; names that are
// no plain names, and links in the resource folder, refused.
#include "MapMemberFixture.h"

#include "model/core/PropertyIds.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "platform/Trace.h"
#include "support/ImageFileFixtures.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <unistd.h>
#include <tuple>
#include <vector>

using namespace MapMember;

namespace {

// What ReadMapData returns when an image or sound it was told to take out is not in the archive.
// The value is positive, so by the sign rule for an HRESULT it is no failure: a SUCCEEDED check
// would pass, and the tests have to compare the exact number.
constexpr HRESULT kFileMissing = 260;
// Built with the count-and-character constructor and joined to a name with +. Written as one
// literal in front of "cam" it would go wrong, because a hex escape runs on over every hex digit
// and would swallow the "ca".
const std::string kDynamicMark(1, '\x04');

std::string FileText(const std::string& path) { return RavlinTestSupport::ReadTextFile(path); }

std::string NodeName(const xercesc::DOMNode* node)
{
    // transcode allocates the buffer and the caller must give it back through XMLString::release,
    // so the text is copied into a std::string before the release.
    char* name = xercesc::XMLString::transcode(node->getNodeName());
    std::string text = name;
    xercesc::XMLString::release(&name);
    return text;
}

// The names of an element's attributes (each with "@", first) and of its
// element children in order.
std::vector<std::string> ChildNames(const xercesc::DOMNode* node)
{
    std::vector<std::string> names;
    // getAttributes is null for nodes other than elements, hence the test before the loop. An
    // attribute comes out as "@ddmt", so the expected lists can tell it from a child element of
    // the same name.
    if (const xercesc::DOMNamedNodeMap* attributes = node->getAttributes())
        for (XMLSize_t n = 0; n < attributes->getLength(); ++n) names.push_back("@" + NodeName(attributes->item(n)));
    for (const xercesc::DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) names.push_back(NodeName(c));
    return names;
}

// The document's root element name, the names of its sections and, per
// section, the child names of each entry, as Xerces reads the text.
struct Walked {
    // Stays empty, like the three lists, when the text gives no document or no root element.
    std::string root;
    std::vector<std::string> sections;
    // One "section/group" string for each element found in a section that is not itself a "me",
    // for example "bm/im".
    std::vector<std::string> groups;
    // Indexed by section, then entry, then child name. entries[n] belongs to sections[n] as long
    // as the root has no attributes, since ChildNames would put those into sections first.
    std::vector<std::vector<std::vector<std::string>>> entries;
};

// Gives a view of the written text that does not depend on the project's own parser: a fault
// shared by its writer and reader could cancel out in a round trip, but not here.
Walked WalkWithXerces(const std::string& text)
{
    // Paired with the Terminate below on each call. The inner block is needed between them: parser
    // and source must be destroyed while the library is still initialised.
    xercesc::XMLPlatformUtils::Initialize();
    Walked walked;
    {
        xercesc::XercesDOMParser parser;
        // The source reads the string's own bytes without copying them, so text has to live until
        // the parse is done. "map" is only the id Xerces uses for the buffer.
        const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "map");
        parser.parse(source);
        const xercesc::DOMElement* root = parser.getDocument() ? parser.getDocument()->getDocumentElement() : nullptr;
        if (root) {
            walked.root = NodeName(root);
            walked.sections = ChildNames(root);
            for (const xercesc::DOMNode* s = root->getFirstChild(); s; s = s->getNextSibling()) {
                // Text nodes between elements are passed over, so the loop pushes to entries
                // exactly once per section element and stays in step with walked.sections.
                if (s->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
                // Entries stand in the section, or in the one group element
                // the name dictionary gives a section ("im" of the images).
                std::vector<std::vector<std::string>> section;
                for (const xercesc::DOMNode* me = s->getFirstChild(); me; me = me->getNextSibling()) {
                    if (me->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
                    // A direct "me" is an entry. Any other element is taken as a group: it is
                    // recorded, and its element children become the entries whatever their names
                    // are, so a wrongly named entry shows up as an unexpected group or list.
                    if (NodeName(me) == "me") {
                        section.push_back(ChildNames(me));
                        continue;
                    }
                    walked.groups.push_back(NodeName(s) + "/" + NodeName(me));
                    for (const xercesc::DOMNode* e = me->getFirstChild(); e; e = e->getNextSibling())
                        if (e->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) section.push_back(ChildNames(e));
                }
                // Pushed even when the section is empty; leaving it out would shift the entries of
                // every later section by one.
                walked.entries.push_back(section);
            }
        }
    }
    xercesc::XMLPlatformUtils::Terminate();
    return walked;
}

// Adds to the shared fixture the one panel that most tests here start from. FillEverySection is
// called on a new panel, and its counts, names and marks are what the expected lists in the tests
// spell out, so a change there changes those lists too.
class MapMemberTest : public MapMemberFixture {
protected:
    CQ7PanelButtonMaps& Maps(CQ7Panel& p) { return p.ButtonServiceObject()->ButtonMaps(); }

    // A panel using every section; its image and sound files lie in its
    // resource folder, each marked to be stored.
    void FillEverySection(CQ7Panel& p)
    {
        // The numbers stand in the order of the entry's children: port 1, code 10, page 1, button
        // 3. The page names must be ones a new panel has, because the reader drops a code entry
        // whose page name it cannot find and the round trip would then lose it.
        ASSERT_EQ(S_OK, p.AddChannelCodeMap(1, 10, 1, 3, "Main", "Power"));
        ASSERT_EQ(S_OK, p.AddChannelCodeMap(2, 11, 502, 4, "Menu", "Close"));
        ASSERT_EQ(S_OK, p.AddAddressCodeMap(1, 5, 2, 6, "Lights", "Dimmer"));
        // The two level maps differ in their last flag. Both entries carry an "ax" child, so the
        // round trip covers the set and the unset value.
        ASSERT_EQ(S_OK, p.AddLevelCodeMap(1, 7, 1, 8, "Main", "Volume", VARIANT_TRUE));
        ASSERT_EQ(S_OK, p.AddLevelCodeMap(1, 9, 2, 8, "Lights", "Fader", VARIANT_FALSE));
        auto send = std::make_unique<CQXCodeMap>(3, 0, nullptr, 1, 9, "Main", "Send", VARIANT_FALSE, 0, 2, 0);
        // The action indexes have to be added before the map is moved into the panel. Having some
        // gives this entry its "ais" list; the command entry below has none and therefore ends
        // with "ev".
        send->AddActionIndex(0);
        send->AddActionIndex(2);
        ASSERT_EQ(S_OK, p.InsertCodeMap(CQ7Panel::CodeMapStringOutput, std::move(send)));
        ASSERT_EQ(S_OK, p.InsertCodeMap(CQ7Panel::CodeMapCommandString,
                                        std::make_unique<CQXCodeMap>(4, 0, nullptr, 502, 2, "Menu", "Cmd",
                                                                     VARIANT_FALSE, 0, 3, 0)));

        const std::string folder = p.ResourceFolder();
        // Width 4, height 3 and 3 bytes per pixel make the 36 bytes of pixel data; plain.png needs
        // 2 x 2 x 1 = 4. The round trip later expects exactly this 4 by 3 from the extracted file.
        ASSERT_TRUE(ImageFileFixtures::WritePng(folder + "/logo.png", 4, 3, 3, std::vector<std::uint8_t>(36, 200)));
        ASSERT_TRUE(ImageFileFixtures::WritePng(folder + "/plain.png", 2, 2, 1, std::vector<std::uint8_t>(4, 9)));
        CQ7ColImageMap& images = *p.ImageCollection();
        for (const char* name : {"logo.png", "plain.png"}) {
            // The image goes in before the mark is set, because the mark is set by name.
            // FillEverySection marks both files; tests that need fewer marks take them away again.
            images.InsertImage(CQ7Image(name, 1, 1, 1, 24, &p));
            images.SetImageChanged(name, VARIANT_TRUE);
        }
        // After the name come reference type, page, button and state. plain.png gets no reference
        // on purpose: it stands for a record without users, written as "i" alone.
        ASSERT_EQ(S_OK, images.AddImageReference("logo.png", 0, 1, 3, 1, "Main", "Power", 1));
        // State 0 is allowed here only because the reference type is 2, the touch map. With
        // another type the reader would not take the reference back and the round trip would
        // differ.
        ASSERT_EQ(S_OK, images.AddImageReference("logo.png", 2, 502, 5, 0, "Menu", "Touch", 2));
        ASSERT_EQ(S_OK, images.AddDynamicImageRecord("cam", VARIANT_TRUE));
        // The record is added under the bare name "cam", but the reference must use the marked
        // name, which is also the name SetImageChanged is given for it.
        ASSERT_EQ(S_OK, images.AddImageReference(kDynamicMark + "cam", 0, 2, 6, 2, "Lights", "Camera", 1));

        // The contents need not be real audio; what counts is their length, 9 and 11 bytes, which
        // the tests expect back as file sizes.
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/beep.wav", "RIFF-beep"));
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(folder + "/chime.wav", "RIFF-chime!"));
        CQ7ColSoundMap& sounds = *p.SoundCollection();
        for (const char* name : {"beep.wav", "chime.wav"}) {
            sounds.InsertSound(CQ7Sound(name, 1, &p));
            sounds.SetSoundChanged(name, VARIANT_TRUE);
        }
        // beep.wav has two users and chime.wav none, so one sound shows that a file is stored once
        // despite several references and the other that it is stored with no reference at all.
        ASSERT_EQ(S_OK, sounds.AddSoundReference("beep.wav", 1, 3, 1, "Main", "Power"));
        ASSERT_EQ(S_OK, sounds.AddSoundReference("beep.wav", 503, 2, 2, "Clock", "Alarm"));

        // Event 2 stands as "pr" in the text and event 3 as "rel". The last number is the action
        // index, which the reader later uses as part of the key of the entry.
        ASSERT_EQ(S_OK, p.AddPageFlipActionMap(1, "Lights", 1, 3, 2, 0));
        ASSERT_EQ(S_OK, p.AddPageFlipActionMap(6, "Group A", 502, 4, 3, 1));
        ASSERT_EQ(S_OK, p.AddLaunchActionMap(1, "Clock App", 2, 5, 2, 0));
        ASSERT_EQ(S_OK, Maps(p).AddSubPageViewButtonMap(3, 1, 7));
        ASSERT_EQ(S_OK, Maps(p).AddDynDataButtonMap(1, "Rooms", "List", 2, 8));
        ASSERT_EQ(S_OK, Maps(p).AddButtonDropTargetMap(1, 9, "Main", "Bin"));
        ASSERT_EQ(S_OK, Maps(p).AddButtonDropGroupMap(4, "Cards", 502, "Menu", 10, "Card"));
    }
};

// Compares the text of two writes instead of single fields: whatever the reader drops or changes
// in a section makes the second text differ from the first.
TEST_F(MapMemberTest, EverySectionRoundTripsThroughAnArchiveStoringEachFileOnce)
{
    CQ7Panel& source = NewPanel();
    FillEverySection(source);
    const std::string archive = tmp.File("project.zu5");
    // The archive has to be open before the write, because WriteMapData stores the image and sound
    // files while it builds the tree. The member itself goes in afterwards through DoWrite.
    ASSERT_EQ(S_OK, source.OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, false));
    CQ7DataModelItem root;
    // The VARIANT_TRUE asks the writer to clear the marks of the files it stored; the checks on
    // IsChanged below depend on it.
    ASSERT_EQ(S_OK, source.WriteMapData(&root, 36, VARIANT_TRUE, 100, 100));
    const std::string written = Text(&root);
    ASSERT_EQ(S_OK, controller.DoWrite(source.ArchiveHandle(), "map.xma", &root, nullptr));
    // The writer lets go of the archive before the second panel is bound to the same file.
    source.CloseArchive();

    // Each normal image and each sound once, however many users it has;
    // the dynamic image has no file. The archive save clears the marks.
    const std::map<std::string, int> once{{"beep.wav", 1}, {"chime.wav", 1}, {"logo.png", 1}, {"plain.png", 1}};
    // Comparing the whole map checks both ways: beep.wav and logo.png have two references each yet
    // count 1, and an extra key, such as one for the dynamic image, would fail as well.
    EXPECT_EQ(host.imports, once);
    for (const char* name : {"logo.png", "plain.png"})
        EXPECT_EQ(source.ImageCollection()->FindImage(name)->IsChanged(), VARIANT_FALSE) << name;
    for (const char* name : {"beep.wav", "chime.wav"})
        EXPECT_EQ(source.SoundCollection()->FindSound(name)->IsChanged(), VARIANT_FALSE) << name;

    CQ7Panel& copy = NewPanel();
    Bind(copy, archive);
    std::unique_ptr<CQ7DataModelItem> tree;
    ASSERT_EQ(S_OK, controller.DoOpenAndParse(copy.ArchiveHandle(), "map.xma", &tree, nullptr));
    ASSERT_EQ(S_OK, copy.ReadMapData(tree.get(), 0, 100, 0, 100, VARIANT_FALSE));
    // The copy was filled only by ReadMapData, so equal text shows that each section, its order
    // and its values came through the archive.
    EXPECT_EQ(Written(copy), written);

    // The files came out with their sizes.
    for (const char* name : {"logo.png", "plain.png", "beep.wav", "chime.wav"})
        EXPECT_EQ(FileText(copy.ResourceFolder() + "/" + name), FileText(source.ResourceFolder() + "/" + name))
            << name;
    const CQ7Image* logo = copy.ImageCollection()->FindImage("logo.png");
    ASSERT_NE(logo, nullptr);
    // The size comes from the extracted PNG, the 4 by 3 that FillEverySection wrote, not from the
    // numbers the source's CQ7Image was made with.
    EXPECT_EQ(logo->Width(), 4);
    EXPECT_EQ(logo->Height(), 3);
    EXPECT_EQ(logo->FileSize(), static_cast<std::int32_t>(FileText(source.ResourceFolder() + "/logo.png").size()));
    EXPECT_EQ(copy.SoundCollection()->FindSound("chime.wav")->FileSize(), 11);
    std::vector<std::string> missing;
    // S_FALSE is the answer for an empty list, here because each referenced file was found in the
    // archive.
    EXPECT_EQ(S_FALSE, copy.GetMissingImages(&missing));
}

// Checks names and order only, not values. The round trip could not notice a changed order, since
// reader and writer would agree on it.
TEST_F(MapMemberTest, SectionsAndEntryChildrenStandInTheirOrder)
{
    CQ7Panel& p = NewPanel();
    FillEverySection(p);
    const Walked walked = WalkWithXerces(Written(p));
    EXPECT_EQ(walked.root, "root");
    const std::vector<std::string> sections{"cm",   "am",   "lm",   "bm",   "sm",   "strm", "cmdm",
                                            "evpf", "evaw", "spvm", "ddsm", "drtm", "drgm"};
    // An ASSERT, because the loop below indexes walked.entries by the positions of this list and
    // would run past its end if sections were absent.
    ASSERT_EQ(walked.sections, sections);

    using Names = std::vector<std::string>;
    const Names code{"p", "c", "pg", "bt", "pn", "bn"};
    const Names level{"p", "c", "ax", "pg", "bt", "pn", "bn"};
    const Names withEvent{"p", "c", "pg", "bt", "pn", "bn", "ev"};
    // The string output entry is the event entry plus the action list at its end. The position
    // matters: the reader takes an "ais" only when it is the last child.
    Names withActions = withEvent;
    withActions.push_back("ais");
    const Names image{"i", "rt", "pg", "bt", "st", "pn", "bn", "rc"};
    // The dynamic image differs from a normal one by the "id" right after the name.
    const Names dynamic{"i", "id", "rt", "pg", "bt", "st", "pn", "bn", "rc"};
    const Names sound{"i", "pg", "bt", "st", "pn", "bn"};
    // Images in the order of the image map (by lower-cased name: the
    // dynamic image's mark sorts first); a record without users is "i" alone.
    const std::vector<std::vector<Names>> expected{
        {code, code},
        {code},
        {level, level},
        {dynamic, image, image, {"i"}},
        {sound, sound, {"i"}},
        {withActions},
        {withEvent},
        {{"a", "t", "pg", "bt", "ev", "ai"}, {"a", "t", "pg", "bt", "ev", "ai"}},
        {{"t", "a", "pg", "bt", "ev", "ai"}},
        {{"pg", "bt", "sp"}},
        {{"@ddmt", "pg", "bt", "dds", "ddmn"}},  // the mapping type is an attribute
        {{"pg", "bt", "pn", "bn"}},
        {{"dgid", "dgn", "pg", "bt", "pn", "bn"}},
    };
    // Only the images stand in a group element; a group in any other section would add a second
    // string here.
    EXPECT_EQ(walked.groups, std::vector<std::string>{"bm/im"});
    for (std::size_t n = 0; n < sections.size(); ++n) {
        SCOPED_TRACE(sections[n]);
        EXPECT_EQ(walked.entries[n], expected[n]);
    }
    // A section without entries is left out altogether, so a new panel gives a root with no
    // children rather than thirteen empty sections.
    EXPECT_EQ(WalkWithXerces(Written(NewPanel())).sections, std::vector<std::string>{}) << "an empty root";
}

// Three writes: into an archive with some marks taken away, into a transfer folder with the same
// marks, and one in which a file cannot be stored.
TEST_F(MapMemberTest, FileStoresFollowTheMarkAndAFailedStoreEndsTheWrite)
{
    // In an archive save only files marked pending are stored; in a folder
    // save every normal file is. A dynamic image never is.
    CQ7Panel& p = NewPanel();
    FillEverySection(p);
    // One image and one sound lose their mark, so the archive write must store just the other of
    // each kind. Nothing is cleared afterwards, as Written leaves the marks standing.
    p.ImageCollection()->SetImageChanged("plain.png", VARIANT_FALSE);
    p.SoundCollection()->SetSoundChanged("beep.wav", VARIANT_FALSE);
    ASSERT_EQ(S_OK, p.OpenArchive(kFormatKindXml, kArchiveKindContainer, tmp.File("marks.zu5"), false));
    Written(p);
    EXPECT_EQ(host.imports, (std::map<std::string, int>{{"chime.wav", 1}, {"logo.png", 1}}));
    EXPECT_EQ(p.ImageCollection()->FindImage("logo.png")->IsChanged(), VARIANT_TRUE) << "no clear flag";

    const std::string transfer = tmp.File("transfer");
    ASSERT_EQ(0, ::mkdir(transfer.c_str(), 0700));
    p.SetTransferFolder(transfer);
    // Switches the next write from the archive to the folder, and is switched back after it.
    // plain.png and beep.wav are still unmarked at this point, so finding them in the folder shows
    // that the mark plays no part there.
    p.SetWritingForTransfer(VARIANT_TRUE);
    Written(p);
    p.SetWritingForTransfer(VARIANT_FALSE);
    for (const char* name : {"logo.png", "plain.png", "beep.wav", "chime.wav"})
        EXPECT_TRUE(RavlinTestSupport::FileExists(transfer + "/" + name)) << name;
    EXPECT_FALSE(RavlinTestSupport::FileExists(transfer + "/cam"));

    // The third image's file is gone: the write ends after it with the
    // store's error, without sounds or any later section.
    CQ7Panel& broken = NewPanel();
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        // c.png gets a record and a mark but no file. Being third by name, it leaves two good
        // images before it and one after it.
        if (std::string(name) != "c.png") {
            ASSERT_TRUE(ImageFileFixtures::WritePng(broken.ResourceFolder() + "/" + name, 1, 1, 1, {0}));
        }
        broken.ImageCollection()->InsertImage(CQ7Image(name, 1, 1, 1, 8, &broken));
        broken.ImageCollection()->SetImageChanged(name, VARIANT_TRUE);
    }
    // The sound and the drop target give later sections something to write. Without them, finding
    // only "bm" afterwards would prove nothing about the write having stopped.
    broken.SoundCollection()->InsertSound(CQ7Sound("beep.wav", 1, &broken));
    ASSERT_EQ(S_OK, Maps(broken).AddButtonDropTargetMap(1, 9, "Main", "Bin"));
    CQ7DataModelItem root;
    // The store's own error comes back unchanged, and the tree keeps what was built up to then,
    // which the next lines inspect.
    EXPECT_EQ(E_ACCESSDENIED, broken.WriteMapData(&root, 36, VARIANT_FALSE, 100, 100));
    const Walked walked = WalkWithXerces(Text(&root));
    EXPECT_EQ(walked.sections, std::vector<std::string>{"bm"});
    ASSERT_EQ(walked.entries.size(), 1u);
    // The entry of c.png is in the tree although its store failed, while d.png is never reached.
    // After an error the tree is therefore a partial one.
    EXPECT_EQ(walked.entries[0].size(), 3u) << "a, b and c";

    // A null tree is refused as an argument error.
    EXPECT_EQ(E_INVALIDARG, broken.WriteMapData(nullptr, 36, VARIANT_FALSE, 100, 100));
}

TEST_F(MapMemberTest, MapStoresFilesExactlyWhenItsWriterStoresOne)
{
    // The save makes a map that stores nothing beside the other members'
    // writes: the panel's answer must agree with what the writer stores.
    struct Case {
        const char* name;
        // Runs after FillEverySection has marked the four files, so it starts from everything
        // marked and takes away or adds from there.
        std::function<void(CQ7Panel&)> mark;
        bool folderSave;
        // Expected twice: as the panel's answer before the write and as what the write then really
        // did.
        bool stores;
    };
    // Unmarks the four files by name and leaves the dynamic image alone, whose mark must not count
    // in either answer.
    auto clearAll = [](CQ7Panel& p) {
        for (const char* name : {"logo.png", "plain.png"}) p.ImageCollection()->SetImageChanged(name, VARIANT_FALSE);
        for (const char* name : {"beep.wav", "chime.wav"}) p.SoundCollection()->SetSoundChanged(name, VARIANT_FALSE);
    };
    const std::vector<Case> cases = {
        {"every file marked", [](CQ7Panel&) {}, false, true},
        {"nothing marked", clearAll, false, false},
        {"one image marked",
         [&](CQ7Panel& p) {
             // Starts from nothing marked, so the one file marked next is the only possible reason
             // for a store.
             clearAll(p);
             p.ImageCollection()->SetImageChanged("plain.png", VARIANT_TRUE);
         },
         false, true},
        {"one sound marked",
         [&](CQ7Panel& p) {
             clearAll(p);
             p.SoundCollection()->SetSoundChanged("chime.wav", VARIANT_TRUE);
         },
         false, true},
        {"only the dynamic image marked",
         [&](CQ7Panel& p) {
             clearAll(p);
             // The mark on a dynamic image must not make the answer true, as there is no file
             // behind it to store.
             p.ImageCollection()->SetImageChanged(kDynamicMark + "cam", VARIANT_TRUE);
         },
         false, false},
        {"nothing marked, folder save", clearAll, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQ7Panel& p = NewPanel();
        FillEverySection(p);
        c.mark(p);
        // c is a reference into the vector, so the pointer difference is the case's index: the
        // first case uses stores0.zu5 and transfer0. Copying the case in the loop header would
        // break this.
        const std::string round = std::to_string(&c - cases.data());
        ASSERT_EQ(S_OK, p.OpenArchive(kFormatKindXml, kArchiveKindContainer, tmp.File("stores" + round + ".zu5"), false));
        // The path is made for each case but the folder only for a folder save. In the others the
        // FileExists checks below find nothing and copied stays 0.
        const std::string transfer = tmp.File("transfer" + round);
        if (c.folderSave) {
            ASSERT_EQ(0, ::mkdir(transfer.c_str(), 0700));
            p.SetTransferFolder(transfer);
            p.SetWritingForTransfer(VARIANT_TRUE);
        }
        // Asked before the write, at the moment when a save has to decide, and with the archive or
        // folder mode already set, since the answer depends on it.
        EXPECT_EQ(c.stores, p.MapStoresFiles());
        // The host is shared by the cases of this test, so the stores of the case before would
        // otherwise be counted again.
        host.imports.clear();
        Written(p);
        std::size_t copied = 0;
        for (const char* name : {"logo.png", "plain.png", "beep.wav", "chime.wav"})
            copied += RavlinTestSupport::FileExists(transfer + "/" + name);
        // An archive save shows up in host.imports and a folder save as copied files; either one
        // counts as storing.
        EXPECT_EQ(c.stores, !host.imports.empty() || copied > 0);
        p.SetWritingForTransfer(VARIANT_FALSE);
    }
}

// The archive holds one image and one sound, while the member also names one of each that is
// absent. A missing file must not stop the read, only change its result.
TEST_F(MapMemberTest, ImagesAndSoundsComeOutOfTheArchiveAndMissingOnesAreListedOnce)
{
    const std::string png = tmp.File("logo.png");
    // 5 x 2 pixels of 3 bytes are the 30 bytes given; the read must find this size in the
    // extracted file.
    ASSERT_TRUE(ImageFileFixtures::WritePng(png, 5, 2, 3, std::vector<std::uint8_t>(30, 1)));
    const std::string pngBytes = FileText(png);
    const std::string archive = MakeArchive({{"logo.png", pngBytes}, {"beep.wav", "RIFF-beep"}});
    // gone.png is named twice, the second time as Gone.PNG and on another page. Image names are
    // matched without regard to case, so this must give one record and one line in the missing
    // list.
    const std::string member = Member(
        "<cm><me><p>1</p><c>10</c><pg>1</pg><bt>3</bt><pn>Main</pn><bn>Power</bn></me></cm>"
        "<bm><im><me><i>logo.png</i><rt>0</rt><pg>1</pg><bt>3</bt><st>1</st><pn>Main</pn><bn>Power</bn><rc>1</rc></me>"
        "<me><i>gone.png</i><rt>0</rt><pg>1</pg><bt>4</bt><st>1</st><pn>Main</pn><bn>B</bn><rc>1</rc></me>"
        "<me><i>Gone.PNG</i><rt>0</rt><pg>2</pg><bt>4</bt><st>1</st><pn>Lights</pn><bn>B</bn><rc>1</rc></me></im></bm>"
        "<sm><me><i>beep.wav</i><pg>1</pg><bt>3</bt><st>1</st><pn>Main</pn><bn>Power</bn></me>"
        "<me><i>gone.wav</i><pg>1</pg><bt>3</bt><st>2</st><pn>Main</pn><bn>Power</bn></me></sm>");

    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip flag" : "full read");
        CQ7Panel& p = NewPanel();
        Bind(p, archive);
        auto tree = Parse(member);
        // Returned only after the whole member was read: the sounds follow the missing image in
        // the text and are still taken in, as the checks below show.
        ASSERT_EQ(kFileMissing, p.ReadMapData(tree.get(), 0, 100, 0, 100, skip ? VARIANT_TRUE : VARIANT_FALSE));
        // The last trace is about the sound because the sound section comes after the images.
        EXPECT_EQ(std::string(LastTraceText()),
                  "ERROR: The sound file gone.wav was referenced but not found in the file\n");

        EXPECT_EQ(FileText(p.ResourceFolder() + "/logo.png"), pngBytes);
        const CQ7Image* logo = p.ImageCollection()->FindImage("logo.png");
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->Width(), 5);
        EXPECT_EQ(logo->Height(), 2);
        EXPECT_EQ(logo->FileSize(), static_cast<std::int32_t>(pngBytes.size()));
        EXPECT_EQ(p.SoundCollection()->FindSound("beep.wav")->FileSize(), 9);
        // A missing image keeps its record, with size and width 0, so its references still have
        // something to belong to.
        const CQ7Image* gone = p.ImageCollection()->FindImage("gone.png");
        ASSERT_NE(gone, nullptr);
        EXPECT_EQ(gone->FileSize(), 0);
        EXPECT_EQ(gone->Width(), 0);
        EXPECT_EQ(p.SoundCollection()->FindSound("gone.wav")->FileSize(), 0);

        // The leftover entry shows that the list is replaced and not added to.
        std::vector<std::string> images{"left over"}, sounds;
        ASSERT_EQ(S_OK, p.GetMissingImages(&images));
        EXPECT_EQ(images, std::vector<std::string>{"gone.png"});
        ASSERT_EQ(S_OK, p.GetMissingSounds(&sounds));
        EXPECT_EQ(sounds, std::vector<std::string>{"gone.wav"});

        // The skip flag leaves out the code maps and the references only.
        std::vector<CQXCodeMap> channels;
        p.GetChannelCodeMaps(&channels);
        // With the skip flag the files are still extracted and measured, as checked above, but the
        // code map and the references are not filed.
        EXPECT_EQ(channels.size(), skip ? 0u : 1u);
        EXPECT_EQ(logo->MapEntries().size(), skip ? 0u : 1u);
        EXPECT_EQ(p.SoundCollection()->FindSound("beep.wav")->MapEntries().size(), skip ? 0u : 1u);
        p.CloseArchive();
    }
}

// One reader case: the member's sections, the read's result, and what the
// panel holds afterwards.
struct ReadCase {
    const char* name;
    std::string sections;
    HRESULT result;
    std::function<void(CQ7Panel&)> check;
    // Off unless a case gives it, so most cases end with their check function.
    VARIANT_BOOL skip = VARIANT_FALSE;
};

std::vector<CQXCodeMap> Codes(CQ7Panel& p, std::int32_t kind)
{
    std::vector<CQXCodeMap> out;
    switch (kind) {
    case CQ7Panel::CodeMapChannel: p.GetChannelCodeMaps(&out); break;
    case CQ7Panel::CodeMapLevel: p.GetLevelCodeMaps(&out); break;
    case CQ7Panel::CodeMapStringOutput: p.GetStringCodeMaps(&out); break;
    // Any kind other than the three above gives the command maps, so a newly added kind needs its
    // own case here.
    default: p.GetCommandCodeMaps(&out); break;
    }
    return out;
}

// Gives 0 both for an image without references and for one with no record. A test that expects 0
// should make sure the record is there.
std::size_t ImageUses(CQ7Panel& p, const std::string& name)
{
    const CQ7Image* image = p.ImageCollection()->FindImage(name);
    return image ? image->MapEntries().size() : 0;
}

// make is given 0 to count - 1; a count of 0 gives an empty text.
std::string Repeated(int count, const std::function<std::string(int)>& make)
{
    std::string text;
    for (int n = 0; n < count; ++n) text += make(n);
    return text;
}

// Each row is a small member, the result of reading it and a check of the panel. In general an
// entry that cannot be used is dropped and the read goes on with S_OK; the rows with E_INVALIDARG
// are those where a refusal ends it.
TEST_F(MapMemberTest, ReaderRulesAndBadInput)
{
    // The checks receive only the panel, so those that need the button maps capture this lambda by
    // value, and with it the fixture's this pointer.
    auto maps = [this](CQ7Panel& p) -> CQ7PanelButtonMaps& { return Maps(p); };
    const std::string codeEntry = "<me><p>1</p><c>5</c><pg>1</pg><bt>2</bt><pn>Main</pn><bn>A</bn></me>";
    const std::vector<ReadCase> cases{
        {"a code entry whose page name names no page adds nothing",
         "<cm><me><p>1</p><c>5</c><pg>1</pg><bt>2</bt><pn>Nowhere</pn><bn>A</bn></me></cm>", S_OK,
         [](CQ7Panel& p) { EXPECT_TRUE(Codes(p, CQ7Panel::CodeMapChannel).empty()); }},
        {"page names: exact in the page list, any case in the popup list",
         "<cm><me><p>1</p><c>5</c><pg>1</pg><bt>2</bt><pn>MAIN</pn><bn>A</bn></me>"
         "<me><p>1</p><c>6</c><pg>502</pg><bt>2</bt><pn>MENU</pn><bn>A</bn></me></cm>",
         S_OK,
         [](CQ7Panel& p) {
             const auto codes = Codes(p, CQ7Panel::CodeMapChannel);
             // MAIN fails against the page list, where the case must match, while MENU is found in
             // the popup list. What remains is the entry of page 502.
             ASSERT_EQ(codes.size(), 1u);
             EXPECT_EQ(codes[0].PageId(), 502);
         }},
        {"an entry takes no field of the entry before it",
         "<cm>" + codeEntry + "<me><p>1</p><c>6</c><pg>1</pg><bt>3</bt></me></cm>"
         "<lm><me><p>1</p><c>7</c><ax>true</ax><pg>1</pg><bt>2</bt><pn>Main</pn><bn>A</bn></me>"
         "<me><p>1</p><c>8</c><pg>1</pg><bt>4</bt><pn>Main</pn><bn>B</bn></me></lm>",
         S_OK,
         [](CQ7Panel& p) {
             EXPECT_EQ(Codes(p, CQ7Panel::CodeMapChannel).size(), 1u) << "the second has no page name";
             const auto levels = Codes(p, CQ7Panel::CodeMapLevel);
             ASSERT_EQ(levels.size(), 2u);
             EXPECT_NE(levels[0].Auxiliary(), VARIANT_FALSE);
             // The second entry has no "ax" and must come out unset. A reader that kept its values
             // from one entry to the next would hand on the TRUE of the first.
             EXPECT_EQ(levels[1].Auxiliary(), VARIANT_FALSE);
         }},
        {"dynamic-data and drop entries are added on their own",
         "<ddsm><me ddmt=\"lv\"><pg>2</pg><bt>8</bt><dds>Rooms</dds><ddmn>List</ddmn></me></ddsm>"
         "<drtm><me><pg>1</pg><bt>9</bt><pn>Main</pn><bn>Bin</bn></me></drtm>"
         "<drgm><me><dgid>4</dgid><dgn>Cards</dgn><pg>502</pg><bt>10</bt><pn>Menu</pn><bn>Card</bn></me></drgm>",
         S_OK,
         [maps](CQ7Panel& p) {
             std::vector<CQ8DynDataButtonMap> dyn;
             std::vector<CQ8ButtonDropTargetMap> targets;
             std::vector<CQ8ButtonDropGroupMap> groups;
             ASSERT_EQ(S_OK, maps(p).GetDynDataButtonMaps(&dyn));
             ASSERT_EQ(S_OK, maps(p).GetDropTargetMaps(&targets));
             ASSERT_EQ(S_OK, maps(p).GetDropGroupMaps(&groups));
             ASSERT_EQ(dyn.size(), 1u);
             // The attribute text "lv" is read as mapping type 1.
             EXPECT_EQ(dyn[0].mappingType, 1);
             EXPECT_EQ(dyn[0].sourceName, "Rooms");
             ASSERT_EQ(targets.size(), 1u);
             EXPECT_EQ(targets[0].buttonName, "Bin");
             ASSERT_EQ(groups.size(), 1u);
             EXPECT_EQ(groups[0].groupId, 4);
             EXPECT_EQ(groups[0].pageName, "Menu");
         }},
        {"action indexes: each once, only from an ais that is the entry's last child",
         "<strm><me><p>3</p><c>0</c><pg>1</pg><bt>9</bt><pn>Main</pn><bn>S</bn><ev>pr</ev>"
         "<ais><ai>2</ai><ai>0</ai><ai>2</ai></ais></me></strm>"
         "<cmdm><me><p>4</p><c>0</c><pg>1</pg><bt>7</bt><pn>Main</pn><bn>U</bn><ev>rel</ev>"
         "<ais><ai>5</ai></ais><bn>U</bn></me></cmdm>",
         S_OK,
         [](CQ7Panel& p) {
             const auto strings = Codes(p, CQ7Panel::CodeMapStringOutput);
             ASSERT_EQ(strings.size(), 1u);
             EXPECT_EQ(strings[0].EventIndex(), 2);
             // The list 2, 0, 2 keeps the order in which the values were first met and drops the
             // repeat; it is not sorted.
             EXPECT_EQ(strings[0].ActionIndexes(), (std::vector<std::int32_t>{2, 0}));
             const auto commands = Codes(p, CQ7Panel::CodeMapCommandString);
             ASSERT_EQ(commands.size(), 1u);
             // The command entry has a second "bn" after its "ais", so the 5 is not taken, but the
             // entry itself is still filed.
             EXPECT_TRUE(commands[0].ActionIndexes().empty()) << "a child after the ais";
         }},
        {"an image use without state is a reference only as a touch map",
         "<bm><im><me><i>logo.png</i><rt>1</rt><pg>1</pg><bt>5</bt><st>0</st><pn>Main</pn><bn>A</bn></me>"
         "<me><i>logo.png</i><rt>2</rt><pg>1</pg><bt>6</bt><st>0</st><pn>Main</pn><bn>B</bn></me></im></bm>",
         S_OK, [](CQ7Panel& p) { EXPECT_EQ(ImageUses(p, "logo.png"), 1u); }},
        {"page flips and launches are read, also with the skip flag",
         "<evpf><me><a>1</a><t>Lights</t><pg>1</pg><bt>3</bt><ev>pr</ev><ai>0</ai></me></evpf>"
         "<evaw><me><t>Clock App</t><a>2</a><pg>2</pg><bt>5</bt><ev>rel</ev><ai>4</ai></me></evaw>",
         S_OK,
         [](CQ7Panel& p) {
             // The key is page, button, event and action index, so "pr" was read as 2. The launch
             // entry below has "rel", which gives 3.
             const CQ8EventMap* flip = p.EventMaps().Find(CQ8EventMap::kPageFlip, {1, 3, 2, 0});
             ASSERT_NE(flip, nullptr);
             EXPECT_EQ(flip->Target(), "Lights");
             const CQ8EventMap* launch = p.EventMaps().Find(CQ8EventMap::kLaunch, {2, 5, 3, 4});
             ASSERT_NE(launch, nullptr);
             EXPECT_EQ(launch->ActionCode(), 2);
         },
         VARIANT_TRUE},
        {"a page flip with a negative action index ends the read with the refusal",
         "<evpf><me><a>1</a><t>Lights</t><pg>1</pg><bt>3</bt><ev>pr</ev><ai>-1</ai></me></evpf>"
         "<drtm><me><pg>1</pg><bt>9</bt><pn>Main</pn><bn>Bin</bn></me></drtm>",
         E_INVALIDARG,
         [maps](CQ7Panel& p) {
             EXPECT_FALSE(p.EventMaps().HasEntries(CQ8EventMap::kPageFlip));
             std::vector<CQ8ButtonDropTargetMap> targets;
             // The drop target comes after the bad page flip in the text and is valid by itself;
             // its absence shows that the read ended there.
             EXPECT_EQ(S_FALSE, maps(p).GetDropTargetMaps(&targets)) << "nothing after the failure";
         }},
        {"a sub-page view needs a listed page id; the skip flag leaves it out",
         "<spvm><me><pg>1</pg><bt>7</bt><sp>3</sp></me><me><pg>9</pg><bt>7</bt><sp>3</sp></me>"
         "<me><pg>503</pg><bt>2</bt><sp>4</sp></me></spvm>",
         S_OK,
         [maps](CQ7Panel& p) {
             std::vector<CQ7SubPageViewButtonMap> views;
             maps(p).GetSubPageViewButtonMaps(&views);
             // Page 1 is in the page list and 503 in the popup list; the entry for page 9 is
             // dropped without ending the read.
             ASSERT_EQ(views.size(), 2u);
             EXPECT_EQ(views[1].pageId, 503);
         }},
        {"skip flag", "<spvm><me><pg>1</pg><bt>7</bt><sp>3</sp></me></spvm><cm>" + codeEntry + "</cm>", S_OK,
         [maps](CQ7Panel& p) {
             EXPECT_FALSE(maps(p).HasSubPageViewButtonMaps());
             EXPECT_TRUE(Codes(p, CQ7Panel::CodeMapChannel).empty());
         },
         VARIANT_TRUE},
        // ---- bad input ----
        {"wrong value types read as 0 or empty",
         "<cm><me><p>one</p><c>x5</c><pg>1</pg><bt>2</bt><pn>Main</pn><bn>A</bn></me></cm>"
         "<bm><im><me><i>logo.png</i><rt>touch</rt><pg>1</pg><bt>5</bt><st>z</st><pn>Main</pn><bn>A</bn></me></im></bm>",
         S_OK,
         [](CQ7Panel& p) {
             // "x5" is not a number and reads as 0 as a whole, not as 5.
             EXPECT_TRUE(Codes(p, CQ7Panel::CodeMapChannel).empty()) << "code 0 files nothing";
             // Reference type "touch" and state "z" both read as 0, and a use with state 0 that is
             // no touch map is not a reference.
             EXPECT_EQ(ImageUses(p, "logo.png"), 0u);
         }},
        {"a drop target without a page id ends the read with the refusal",
         "<drtm><me><pg>none</pg><bt>9</bt><pn>Main</pn><bn>Bin</bn></me>"
         "<me><pg>1</pg><bt>9</bt><pn>Main</pn><bn>Bin</bn></me></drtm>",
         E_INVALIDARG,
         [maps](CQ7Panel& p) {
             std::vector<CQ8ButtonDropTargetMap> targets;
             // The second entry is a valid one, so an empty list shows that the first refusal
             // ended the read instead of skipping one entry.
             EXPECT_EQ(S_FALSE, maps(p).GetDropTargetMaps(&targets));
         }},
        {"unknown sections and children are skipped",
         "<dim><me><i>x.png</i></me></dim><dsm/><evc><me><a>1</a></me></evc><zzz><me/></zzz>"
         "<cm><me><p>1</p><c>5</c><pg>1</pg><bt>2</bt><pn>Main</pn><bn>A</bn><qq>9</qq></me><xx/></cm>",
         S_OK, [](CQ7Panel& p) { EXPECT_EQ(Codes(p, CQ7Panel::CodeMapChannel).size(), 1u); }},
        {"indexes out of range: reference type, page id, action index",
         "<strm><me><p>3</p><c>0</c><pg>1</pg><bt>8</bt><pn>Main</pn><bn>S</bn><ev>pr</ev><ais><ai>-3</ai><ai>1</ai>"
         "</ais></me></strm>"
         "<bm><im><me><i>logo.png</i><rt>7</rt><pg>1</pg><bt>5</bt><st>1</st><pn>Main</pn><bn>A</bn></me>"
         "<me><i>logo.png</i><rt>0</rt><pg>-4</pg><bt>5</bt><st>1</st><pn>Main</pn><bn>A</bn></me></im></bm>",
         S_OK,
         [](CQ7Panel& p) {
             const auto strings = Codes(p, CQ7Panel::CodeMapStringOutput);
             ASSERT_EQ(strings.size(), 1u);
             // The index -3 is left out and the 1 after it is still taken: a bad index costs
             // neither the list nor the entry.
             EXPECT_EQ(strings[0].ActionIndexes(), std::vector<std::int32_t>{1});
             // Reference type 7 and page id -4 each cost their own entry only, and the read still
             // returns S_OK.
             EXPECT_EQ(ImageUses(p, "logo.png"), 0u);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CQ7Panel& p = NewPanel();
        // The loop binds no archive to the panel, so the record is put in by hand for the image
        // rows to add their references to.
        p.ImageCollection()->InsertImage(CQ7Image("logo.png", 1, 1, 1, 8, &p));
        auto tree = Parse(Member(c.sections));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(c.result, p.ReadMapData(tree.get(), 0, 100, 0, 100, c.skip));
        c.check(p);
    }
}

// One entry of a tree built directly (values the XML text cannot carry).
struct TreeEntry {
    std::vector<std::pair<std::int32_t, VARIANT>> fields;
    // Left empty, the entry gets no list item at all, which is not the same as an empty list.
    std::vector<VARIANT> actionIndexes;
};

// Builds root, section, entries and fields in the shape the parser would give, but takes the
// values as VARIANTs, so they need not pass through text. The order of the fields becomes the
// order of the children.
std::unique_ptr<CQ7DataModelItem> TreeOf(std::int32_t sectionId, const std::vector<TreeEntry>& entries)
{
    auto root = std::make_unique<CQ7DataModelItem>(0x101);
    // Only the root is held by a smart pointer. The items below it are handed over as raw pointers
    // through AddChild and are not deleted here.
    auto* section = new CQ7DataModelItem(sectionId);
    root->AddChild(section);
    for (const TreeEntry& entry : entries) {
        auto* me = new CQ7DataModelItem(0x814);
        section->AddChild(me);
        for (const auto& [id, value] : entry.fields) {
            // The constructor takes a pointer to a VARIANT that is not const, while the entry is
            // const, so it gets a local copy.
            VARIANT v = value;
            me->AddChild(new CQ7DataModelItem(id, &v));
        }
        if (entry.actionIndexes.empty()) continue;
        auto* list = new CQ7DataModelItem(0x829);
        me->AddChild(list);
        for (const VARIANT& index : entry.actionIndexes) {
            auto* ai = new CQ7DataModelItem(0x828);
            VARIANT v = index;
            ai->SetValue(&v);
            list->AddChild(ai);
        }
    }
    return root;
}

// A code section of many thousand entries (made in pieces side by side)
// holds every entry once, in map order (port, code, page, button, then
// filing order), each with its children in their order: the entries are
// filed here out of that order, some under one key twice.
TEST_F(MapMemberTest, ALargeCodeSectionHoldsEveryEntryInMapOrder)
{
    struct Filed {
        std::int32_t port, code, page, button;
        std::size_t sequence;
        std::string pageName, buttonName;
        std::int32_t event, action;
    };
    CQ7Panel& p = NewPanel();
    std::vector<Filed> filed;
    // 4 * 4096 + 77 is 16461 entries. The arithmetic below sets a limit on this count: n * 104729
    // is done in 32 bits and reaches about 1.72 thousand million here; from n = 20506 on it would
    // overflow.
    for (std::size_t i = 0; i < 4 * 4096 + 77; ++i) {
        const auto n = static_cast<std::int32_t>(i);
        // The remainders scatter the keys: n = 0 gives port 1, code 1, page 1, button 1, while n =
        // 1 gives port 3, code 2696, page 2, button 2. The action n + 1 and the button name differ
        // for each entry, so mixed-up entries are noticed.
        Filed f{1 + n * 7919 % 13, 1 + n * 104729 % 3001, 1 + n % 4, 1 + n % 2500, i,
                "Page " + std::to_string(n % 97), "B&" + std::to_string(n), n % 3, n + 1};
        filed.push_back(f);
        auto code = std::make_unique<CQXCodeMap>(f.port, f.code, nullptr, f.page, f.button, f.pageName,
                                                 f.buttonName, VARIANT_FALSE, 0, f.event, 0);
        ASSERT_EQ(code->AddActionIndex(f.action), 1);
        ASSERT_EQ(S_OK, p.InsertCodeMap(CQ7Panel::CodeMapStringOutput, std::move(code)));
    }
    // States the expected order independently of the panel: this sorted list is compared with the
    // section position by position.
    std::stable_sort(filed.begin(), filed.end(), [](const Filed& a, const Filed& b) {
        return std::tie(a.port, a.code, a.page, a.button, a.sequence) <
               std::tie(b.port, b.code, b.page, b.button, b.sequence);
    });
    CQ7DataModelItem root;
    ASSERT_EQ(S_OK, p.WriteMapData(&root, 36, VARIANT_FALSE, 100, 100));
    const CQ7DataModelItem* section = root.FindChild(kPropMapStringMap);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->ChildCount(), static_cast<std::int32_t>(filed.size()));
    for (std::size_t i = 0; i < filed.size(); ++i) {
        const Filed& f = filed[i];
        const CQ7DataModelItem* entry = section->ChildAt(static_cast<std::int32_t>(i));
        // ASSERT throughout the loop, so the test stops at the first wrong entry instead of
        // reporting thousands, and prints its position.
        ASSERT_EQ(entry->PropertyId(), kPropMapEntry) << i;
        // An entry that was built apart and then attached must still point to the section it ended
        // up in.
        ASSERT_EQ(entry->Parent(), section) << i;
        // The seven fields and the action list. Events 0 to 2, the only ones used here, all keep
        // their list, so the number is the same for each entry.
        ASSERT_EQ(entry->ChildCount(), 8) << i;
        const std::vector<std::int32_t> ids{kPropMapPort,     kPropMapCode,       kPropMapPageId,    kPropMapButtonId,
                                            kPropMapPageName, kPropMapButtonName, kPropMapEventType, 0x829};
        for (std::int32_t c = 0; c < 8; ++c) ASSERT_EQ(entry->ChildAt(c)->PropertyId(), ids[c]) << i << " " << c;
        ASSERT_EQ(entry->ChildAt(0)->Value().lVal(), f.port) << i;
        ASSERT_EQ(entry->ChildAt(1)->Value().lVal(), f.code) << i;
        ASSERT_EQ(entry->ChildAt(2)->Value().lVal(), f.page) << i;
        ASSERT_EQ(entry->ChildAt(3)->Value().lVal(), f.button) << i;
        ASSERT_EQ(entry->ChildAt(4)->Value().bstrVal(), f.pageName) << i;
        ASSERT_EQ(entry->ChildAt(5)->Value().bstrVal(), f.buttonName) << i;
        // The event is a 16-bit value and is read with iVal; the other numbers are 32-bit and use
        // lVal.
        ASSERT_EQ(entry->ChildAt(6)->Value().iVal(), f.event) << i;
        const CQ7DataModelItem* actions = entry->ChildAt(7);
        ASSERT_EQ(actions->ChildCount(), 1) << i;
        ASSERT_EQ(actions->ChildAt(0)->PropertyId(), kPropMapActionIndex) << i;
        ASSERT_EQ(actions->ChildAt(0)->Value().lVal(), f.action) << i;
    }
}

TEST_F(MapMemberTest, ValuesTheTextCannotCarryAreTakenOrRefusedByTheRules)
{
    // Makes the seven fields of a string output entry. Only button and event vary, and the button
    // tells the entries apart after the read.
    auto entry = [](std::int32_t button, VARIANT event) {
        return std::vector<std::pair<std::int32_t, VARIANT>>{
            {0x815, VARIANT::I4(3)},  {0x816, VARIANT::I4(0)},        {0x81c, VARIANT::I4(1)}, {0x81d, VARIANT::I4(button)},
            {0x81f, VARIANT::Bstr("Main")}, {0x820, VARIANT::Bstr("S")}, {0x827, event}};
    };
    CQ7Panel& p = NewPanel();
    // Event 22 (no event) lists no action index; events beyond it, and
    // below 0, name no event and are not filed. (Items take the type the
    // dictionary gives their id, so no other type reaches the reader.)
    auto strings = TreeOf(0x806, {{entry(1, VARIANT::I2(22)), {VARIANT::I4(1)}},
                                  {entry(2, VARIANT::I2(99)), {VARIANT::I4(1)}},
                                  {entry(3, VARIANT::I2(-1)), {VARIANT::I4(1)}},
                                  {entry(4, VARIANT::I2(5)), {VARIANT::I4(9), VARIANT::I4(-2), VARIANT::I4(9)}}});
    ASSERT_EQ(S_OK, p.ReadMapData(strings.get(), 0, 100, 0, 100, VARIANT_FALSE));
    const auto codes = Codes(p, CQ7Panel::CodeMapStringOutput);
    // Of the four entries those with events 99 and -1 are dropped, yet the read returned S_OK.
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0].ButtonId(), 1);
    // Event 22 is accepted and the entry filed, but its action index 1 is not taken over.
    EXPECT_TRUE(codes[0].ActionIndexes().empty());
    EXPECT_EQ(codes[1].ButtonId(), 4);
    // From 9, -2, 9 the negative index and the repeat fall away.
    EXPECT_EQ(codes[1].ActionIndexes(), std::vector<std::int32_t>{9});
    EXPECT_EQ(E_INVALIDARG, p.ReadMapData(nullptr, 0, 100, 0, 100, VARIANT_FALSE));
}

TEST_F(MapMemberTest, ThousandsOfMissingImagesAreEachRecordedAndListedOnce)
{
    // Each name is used twice, giving 6000 entries: entry n and entry n + 3000 share a name but
    // have different buttons.
    constexpr int kNames = 3000;
    CQ7Panel& p = NewPanel();
    // An empty archive is bound, so each name is looked for and not found.
    Bind(p, MakeArchive({}));
    const std::string sections = "<bm><im>" + Repeated(2 * kNames, [](int n) {
        return "<me><i>Missing " + std::to_string(n % kNames) + ".PNG</i><rt>0</rt><pg>1</pg><bt>" +
               std::to_string(n + 1) + "</bt><st>1</st><pn>Main</pn><bn>B</bn><rc>1</rc></me>";
    }) + "</im></bm>";
    auto tree = Parse(Member(sections));
    ASSERT_EQ(kFileMissing, p.ReadMapData(tree.get(), 0, 100, 0, 100, VARIANT_FALSE));
    std::vector<std::string> missing;
    ASSERT_EQ(S_OK, p.GetMissingImages(&missing));
    ASSERT_EQ(missing.size(), static_cast<std::size_t>(kNames));
    // The list holds the lower-cased names in the order in which they were first met. If it were
    // sorted as text, the last one would be "missing 999.png" and not number 2999.
    EXPECT_EQ(missing.front(), "missing 0.png");
    EXPECT_EQ(missing.back(), "missing " + std::to_string(kNames - 1) + ".png");
    // The second half of the entries must find the records of the first half and not add new ones.
    EXPECT_EQ(p.ImageCollection()->Images().size(), static_cast<std::size_t>(kNames));
    // Entries 7 and 3007, with buttons 8 and 3008: both references are kept although the file is
    // missing.
    EXPECT_EQ(ImageUses(p, "missing 7.png"), 2u);
}

TEST_F(MapMemberTest, NamesThatAreNoPlainNamesAndLinksInTheFolderAreRefused)
{
    // Stands outside the resource folder; its unchanged text is the proof that nothing was written
    // through a name or a link.
    const std::string outside = tmp.File("outside.txt");
    ASSERT_TRUE(RavlinTestSupport::WriteTextFile(outside, "keep me"));
    const std::string archive = MakeArchive({{"logo.png", "new data"}, {"beep.wav", "RIFF"}});
    // Paths with either kind of slash, wildcards, a control character, an empty name, the parent
    // folder and a name of 300 characters. In "lo\x01go.png" the escape ends before the g, which
    // is no hex digit.
    const std::vector<std::string> bad{"../outside.txt", "sub/logo.png", "sub\\logo.png", "*.png", "logo?.png",
                                       "/etc/passwd", std::string("lo\x01go.png"), "", "..", std::string(300, 'a')};
    for (const bool sound : {false, true}) {
        for (const std::string& name : bad) {
            // Cuts the name for the message, so the one of 300 characters does not flood it;
            // substr from 0 is valid for the empty name as well.
            SCOPED_TRACE((sound ? "sound " : "image ") + name.substr(0, 20));
            CQ7Panel& p = NewPanel();
            Bind(p, archive);
            // Built as a tree: some of the names cannot stand in XML text.
            CQ7DataModelItem root(0x101);
            // One tree shape serves both kinds; only the section's id decides whether the name
            // goes to the images or to the sounds.
            auto* section = new CQ7DataModelItem(sound ? 0x80e : 0x804);
            root.AddChild(section);
            auto* me = new CQ7DataModelItem(0x814);
            section->AddChild(me);
            for (const auto& [id, value] : std::vector<std::pair<std::int32_t, VARIANT>>{
                     {0x81a, VARIANT::Bstr(name)}, {0x81c, VARIANT::I4(1)}, {0x81d, VARIANT::I4(3)},
                     {0x81e, VARIANT::I4(1)}, {0x81f, VARIANT::Bstr("Main")}}) {
                VARIANT v = value;
                me->AddChild(new CQ7DataModelItem(id, &v));
            }
            // A refused name is dropped without an error: the result is S_OK, no record is made,
            // and the lists below do not count it as a missing file.
            EXPECT_EQ(S_OK, p.ReadMapData(&root, 0, 100, 0, 100, VARIANT_FALSE));
            EXPECT_TRUE(p.ImageCollection()->Images().empty());
            EXPECT_TRUE(p.SoundCollection()->Sounds().empty());
            std::vector<std::string> missing;
            EXPECT_EQ(S_FALSE, sound ? p.GetMissingSounds(&missing) : p.GetMissingImages(&missing));
            p.CloseArchive();
        }
    }
    EXPECT_EQ(FileText(outside), "keep me");

    // A link standing at the name in the resource folder would take the
    // extracted data elsewhere: refused, the link's target untouched.
    for (const char* name : {"logo.png", "beep.wav"}) {
        SCOPED_TRACE(name);
        CQ7Panel& p = NewPanel();
        Bind(p, archive);
        // The link has to be in place before the read, at the very path the file would be
        // extracted to. The archive does hold both names, so only the link can be the reason for
        // the refusal.
        ASSERT_EQ(0, ::symlink(outside.c_str(), (p.ResourceFolder() + "/" + name).c_str()));
        const bool sound = std::string(name) == "beep.wav";
        // An entry with a name and no user is enough, since the file is extracted for the record
        // and not for its references.
        const std::string entry = std::string("<me><i>") + name + "</i></me>";
        auto tree = Parse(Member(sound ? "<sm>" + entry + "</sm>" : "<bm><im>" + entry + "</im></bm>"));
        EXPECT_EQ(S_OK, p.ReadMapData(tree.get(), 0, 100, 0, 100, VARIANT_FALSE));
        EXPECT_EQ(FileText(outside), "keep me");
        // Both collections are asked for the name: the kind being read must have refused it and
        // the other must never have seen it.
        EXPECT_EQ(p.ImageCollection()->FindImage(name), nullptr);
        EXPECT_EQ(p.SoundCollection()->FindSound(name), nullptr);
        p.CloseArchive();
    }
}

}  // namespace
