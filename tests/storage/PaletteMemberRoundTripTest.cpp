// Palette members through a temporary project archive: the panel member's
// palette list and one member per palette written with the transport
// controller, read back by a fresh panel bound to the archive, give the same
// palettes; the member's layout checked by the test's own walk of its XML
// with Xerces; and an older project's colour file converted into the active
// palette with the default colour names, its member queued for removal.
#include "PanelInfoFixture.h"

#include "model/panel/CQ7Palette.h"
#include "storage/CArchiveTransport.h"
#include "storage/CPanelArchiveHost.h"
#include "storage/CTransportDocument.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdio>

using namespace PanelInfo;
XERCES_CPP_NAMESPACE_USE

namespace {

std::string Utf8(const XMLCh* text)
{
    // The buffer comes from Xerces and must go back through XMLString::release, so the text is
    // copied first. A null result becomes an empty string. The conversion goes to the local code
    // page; the texts compared here are plain ASCII.
    char* s = XMLString::transcode(text);
    std::string out = s ? s : "";
    XMLString::release(&s);
    return out;
}

std::string Attribute(const DOMElement* e, const char* name)
{
    // The transcoded name has to live until getAttribute has used it, and is then released like
    // the buffer in Utf8. A missing attribute gives an empty string, the same as one that is
    // present but empty.
    XMLCh* n = XMLString::transcode(name);
    std::string v = Utf8(e->getAttribute(n));
    XMLString::release(&n);
    return v;
}

std::vector<const DOMElement*> Children(const DOMNode* node)
{
    // Keeps elements only, so white space and comments between them do not shift counts or
    // indexes. The pointers belong to the parser's document and are good only as long as that
    // parser lives.
    std::vector<const DOMElement*> out;
    for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (c->getNodeType() == DOMNode::ELEMENT_NODE) out.push_back(static_cast<const DOMElement*>(c));
    return out;
}

// The tests write members straight through the controller from a source panel that never opens the
// archive. What the panel from Reopen() knows beyond its defaults can therefore only come from the
// archive.
class PaletteMemberRoundTripTest : public PanelInfoFixture {
protected:
    void SetUp() override
    {
        PanelInfoFixture::SetUp();
        // Has to run before a parser is made. Xerces counts these calls, so each one needs its
        // Terminate.
        XMLPlatformUtils::Initialize();
        // Transport and archive host are set before any panel is made: the tests give
        // ReadPanelInfo only the panel member's tree, and the panel has to fetch the palette
        // members itself.
        manager->SetTransport(&controller);
        SetPanelArchiveHost(&archiveHost);
        archive = tmp.File("project.zu5");
    }
    void TearDown() override
    {
        SetPanelArchiveHost(nullptr);
        // The parsers are locals of the test body and so are gone by now; they may not outlive
        // this call.
        XMLPlatformUtils::Terminate();
        PanelInfoFixture::TearDown();
    }

    std::string Tree(CQ7Panel& p, std::int32_t number)
    {
        CQ7DataModelItem root;
        // A palette that cannot be written gives an empty string, which differs from the text of
        // any palette that can.
        if (p.WritePaletteData(number, &root) != S_OK) return std::string();
        return Text(&root);
    }
    void WriteMember(std::int32_t key, const std::string& name, CQ7DataModelItem* tree)
    {
        // A failing ASSERT leaves this helper only, so the member name goes into the message to
        // show which write it was.
        ASSERT_EQ(S_OK, controller.DoWrite(key, name, tree, nullptr)) << name;
    }
    // The member's text as the archive holds it.
    std::string MemberText(const std::string& name)
    {
        // The record only describes the archive and is not registered, so this needs no key and
        // works after the test has closed its document. The raw text comes back unparsed, which
        // lets a test check the layout without the controller's parser.
        const CTransportDocument record(0, kArchiveKindContainer, archive, kFormatKindXml);
        VARIANT text;
        EXPECT_EQ(S_OK, controller.GetArchiveTransport(kArchiveKindContainer)->ReadMember(&record, name, &text, nullptr));
        return text.vt() == VT_BSTR ? text.bstrVal() : std::string();
    }
    // A fresh panel bound to the archive that reads the panel member.
    CQ7Panel* Reopen()
    {
        CQ7Panel* p = NewPanel();
        // The archive must be open first, as its handle is used for the parse and the palette
        // members are read from it during ReadPanelInfo. These are EXPECT checks because ASSERT
        // needs a function that returns void.
        EXPECT_EQ(S_OK, p->OpenArchive(kFormatKindXml, kArchiveKindContainer, archive, true));
        std::unique_ptr<CQ7DataModelItem> root;
        EXPECT_EQ(S_OK, controller.DoOpenAndParse(p->ArchiveHandle(), "prj.xma", &root, nullptr));
        if (root) p->ReadPanelInfo(root.get(), 0, 100, 0, 100);
        return p;
    }
    std::int32_t Register()
    {
        const CTransportDocument record(0, kArchiveKindContainer, archive, kFormatKindXml);
        std::int32_t key = -1;
        // The key is what WriteMember takes. Each test closes and then unregisters the document
        // once its members are written, before Reopen() lets a panel open the same archive.
        EXPECT_EQ(S_OK, controller.RegisterDocument(&record, false, &key));
        return key;
    }

    CPanelArchiveHost archiveHost{controller};
    std::string archive;
};

TEST_F(PaletteMemberRoundTripTest, PalettesWithNamedColoursComeBackFromTheirMembers)
{
    CQ7Panel* source = NewPanel();
    ASSERT_NE(source, nullptr);
    for (std::int32_t number : {7, 12}) {
        std::int32_t n = number;
        // The number is passed by pointer, so a copy is handed over and then used to fetch the
        // palette.
        ASSERT_EQ(S_OK, source->CreatePalette(&n, number == 7 ? "Warm" : "Cool", false));
        CQ7Palette* p = nullptr;
        ASSERT_EQ(S_OK, source->GetPalette(n, &p));
        // Sets every third entry and leaves the others as created, so both kinds are compared. Odd
        // indexes get characters that XML must escape. In palette 7, entry 3 is named with c3 and
        // those characters, and its colour is 0x01020304 times 10, which is 0x0A141E28. Adding the
        // palette number keeps the two palettes from being equal.
        for (std::int32_t i = 0; i < 256; i += 3)
            p->Entry(i) = {"c" + std::to_string(i) + (i % 2 ? " <&>\"" : ""), 0x01020304u * static_cast<std::uint32_t>(i + number)};
    }
    ASSERT_EQ(S_OK, source->SetActivePalette(VARIANT::I4(7)));

    const std::int32_t key = Register();
    CQ7DataModelItem info;
    ASSERT_EQ(S_OK, source->WritePanelInfo(&info, 0));
    WriteMember(key, "prj.xma", &info);
    // Includes palette 1, which a new panel has from the start, so three members are written.
    for (std::int32_t number : source->Palettes().Numbers()) {
        CQ7DataModelItem member;
        ASSERT_EQ(S_OK, source->WritePaletteData(number, &member));
        WriteMember(key, CQ7Palette::MemberName(number), &member);
    }
    // A member that no list names. It must not turn into a palette on reading, and it is there
    // already when palette 20 is made further down.
    CQ7DataModelItem spare;
    ASSERT_EQ(S_OK, source->WritePaletteData(7, &spare));
    WriteMember(key, "pal_020.xma", &spare);
    controller.CloseDocument(key);
    controller.UnregisterDocument(key);
    // Both texts are taken before the panel opens the archive again and purges it, so the layout
    // checks see exactly what was written above.
    const std::string text = MemberText("pal_007.xma");
    const std::string infoText = MemberText("prj.xma");

    CQ7Panel* back = Reopen();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Palettes().Numbers(), (std::vector<std::int32_t>{1, 7, 12}));
    for (std::int32_t number : {1, 7, 12}) EXPECT_EQ(Tree(*back, number), Tree(*source, number)) << number;
    EXPECT_EQ(back->ActivePalette(), 7);
    EXPECT_TRUE(back->RemovedFileList().empty());
    // Read from the project: removing one leaves its member to the save,
    // whose purge takes it out; a palette removed and made again keeps its
    // member.
    ASSERT_EQ(S_OK, back->DeletePalette(12));
    EXPECT_TRUE(back->RemovedFileList().empty());
    std::int32_t again = 20;
    ASSERT_EQ(S_OK, back->CreatePalette(&again, "Again", false));
    ASSERT_EQ(S_OK, back->DeletePalette(20));
    ASSERT_EQ(S_OK, back->CreatePalette(&again, "Again", false));
    // Palette 20 was made after the project was read, so deleting it puts its member on the list,
    // unlike palette 12. Making it again does not take the name off.
    EXPECT_EQ(back->RemovedFileList(), std::vector<std::string>{"pal_020.xma"});
    // The purge goes by the palettes the panel has now and not by the list alone: pal_012.xma goes
    // although it is not listed, and pal_020.xma stays although it is.
    back->PurgeArchiveMembers();
    const std::pair<const char*, HRESULT> kept[] = {
        {"pal_001.xma", S_OK}, {"pal_007.xma", S_OK}, {"pal_012.xma", S_FALSE}, {"pal_020.xma", S_OK}};
    for (const auto& [member, exists] : kept)
        EXPECT_EQ(archiveHost.MemberExists(back->ArchiveHandle(), member), exists) << member;

    // The panel member lists each palette in slot order: name, member file
    // and number.
    {
        XercesDOMParser listParser;
        MemBufInputSource listInput(reinterpret_cast<const XMLByte*>(infoText.data()), infoText.size(), "prj.xma");
        listParser.parse(listInput);
        ASSERT_EQ(listParser.getErrorCount(), 0u);
        std::vector<std::string> listed;
        for (const DOMElement* child : Children(listParser.getDocument()->getDocumentElement())) {
            // The panel member holds other elements too. Each palette of the list is flattened
            // into one line, so the order of its fields is checked along with their values.
            if (Utf8(child->getTagName()) != "paletteList") continue;
            for (const DOMElement* palette : Children(child)) {
                std::string line = Utf8(palette->getTagName()) + ":";
                for (const DOMElement* field : Children(palette))
                    line += " " + Utf8(field->getTagName()) + "=" + Utf8(field->getTextContent());
                listed.push_back(line);
            }
        }
        EXPECT_EQ(listed, (std::vector<std::string>{
                              "palette: name=Palette 1 file=pal_001.xma paletteID=1",
                              "palette: name=Warm file=pal_007.xma paletteID=7",
                              "palette: name=Cool file=pal_012.xma paletteID=12",
                          }));
    }

    // The member's own layout, walked with Xerces.
    XercesDOMParser parser;
    MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "pal_007.xma");
    parser.parse(input);
    ASSERT_EQ(parser.getErrorCount(), 0u);
    const DOMElement* root = parser.getDocument()->getDocumentElement();
    ASSERT_EQ(Utf8(root->getTagName()), "root");
    const auto top = Children(root);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(Utf8(top[0]->getTagName()), "paletteData");
    EXPECT_EQ(Attribute(top[0], "name"), "Warm");
    const auto colors = Children(top[0]);
    // All 256 entries are written, including those without a name, so an element's position and
    // its index attribute must agree.
    ASSERT_EQ(colors.size(), 256u);
    CQ7Palette* warm = nullptr;
    ASSERT_EQ(S_OK, source->GetPalette(7, &warm));
    for (std::size_t i = 0; i < colors.size(); ++i) {
        SCOPED_TRACE(i);
        const std::uint32_t c = warm->Entry(static_cast<std::int32_t>(i)).color;
        // The top byte of the stored colour is written last. Entry 3 of palette 7, 0x0A141E28, is
        // expected as #141E280A. That is nine characters and the terminator, which fit the buffer.
        char expected[16];
        std::snprintf(expected, sizeof expected, "#%02X%02X%02X%02X", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF,
                      c >> 24);
        EXPECT_EQ(Utf8(colors[i]->getTagName()), "color");
        EXPECT_EQ(Attribute(colors[i], "index"), std::to_string(i));
        EXPECT_EQ(Attribute(colors[i], "name"), warm->Entry(static_cast<std::int32_t>(i)).name);
        EXPECT_EQ(Utf8(colors[i]->getTextContent()), expected);
    }
}

TEST_F(PaletteMemberRoundTripTest, AnOlderColourFileBecomesTheActivePaletteWithDefaultNames)
{
    CQ7Panel* source = NewPanel();
    std::int32_t n = 2;
    ASSERT_EQ(S_OK, source->CreatePalette(&n, "Old", false));
    CQ7Palette* old = nullptr;
    ASSERT_EQ(S_OK, source->GetPalette(2, &old));
    // The entries cover the naming cases: one has a name already, 255 and 73 have colours with a
    // default name, and 72 has a colour without one. Entry 0 is left as created and must stay
    // unnamed as well.
    old->Entry(2) = {"Mine", 0xFFBF0000u};   // a name of its own stays
    old->Entry(255) = {"", 0x00633563u};    // the transparent colour gets its name
    old->Entry(72) = {"", 0xFFFFFFFEu};     // not quite white stays unnamed
    old->Entry(73) = {"", 0xFFEEEEEEu};

    const std::int32_t key = Register();
    CQ7DataModelItem info;
    ASSERT_EQ(S_OK, source->WritePanelInfo(&info, 0));
    // The older form: a colour file and no palette list.
    CQ7DataModelItem* list = nullptr;
    ASSERT_EQ(S_OK, CQ7DataModelItem::FindItem(&info, 0x6501, &list));
    info.RemoveChild(list, true);
    // The item with 0x10a holds the colour file's name. With the list gone, this is the only place
    // from which the reader can learn of colors.xma.
    for (std::int32_t i = 0; i < info.ChildCount(); ++i)
        if (info.ChildAt(i)->PropertyId() == 0x10a) {
            VARIANT name = VARIANT::Bstr("colors.xma");
            info.ChildAt(i)->SetValue(&name);
        }
    WriteMember(key, "prj.xma", &info);
    CQ7DataModelItem member;
    // The colour file has the same format as a palette member; only its name and the way it is
    // found are different.
    ASSERT_EQ(S_OK, source->WritePaletteData(2, &member));
    WriteMember(key, "colors.xma", &member);
    controller.CloseDocument(key);
    controller.UnregisterDocument(key);

    CQ7Panel* back = Reopen();
    CQ7Palette* converted = nullptr;
    ASSERT_EQ(S_OK, back->GetPalette(1, &converted));
    // The contents land in palette 1, which the new panel already had, and not under the number 2
    // they had in the source.
    EXPECT_EQ(back->Palettes().Numbers(), std::vector<std::int32_t>{1});
    EXPECT_EQ(converted->Name(), "Old");
    EXPECT_EQ(converted->Entry(2).name, "Mine");
    EXPECT_EQ(converted->Entry(255).name, "Transparent");
    EXPECT_EQ(converted->Entry(73).name, "Grey1");
    EXPECT_EQ(converted->Entry(72).name, "");
    EXPECT_EQ(converted->Entry(0).name, "") << "an empty entry is not a default colour";
    EXPECT_EQ(back->RemovedFileList(), std::vector<std::string>{"colors.xma"});
}

TEST_F(PaletteMemberRoundTripTest, ListEntriesAreSkippedOrRenamedAsTheirRulesSay)
{
    CQ7Panel* source = NewPanel();
    std::int32_t n = 2;
    ASSERT_EQ(S_OK, source->CreatePalette(&n, "Sea", false));
    n = 3;
    ASSERT_EQ(S_OK, source->CreatePalette(&n, "Other", false));
    // Gives pal_003.xma a palette that really is named SEA, matching its list entry.
    ASSERT_EQ(S_OK, source->RenamePalette(3, "SEA"));
    const std::int32_t key = Register();
    // Palette 2 is written under four names, so pal_004.xma, pal_005.xma and x.xma all hold a
    // palette called Sea. Every rejected entry thus has a readable member behind it, and the
    // reason for skipping it lies in the entry.
    const struct {
        std::int32_t palette;
        const char* member;
    } members[] = {{2, "pal_002.xma"}, {3, "pal_003.xma"}, {2, "pal_004.xma"}, {2, "pal_005.xma"}, {2, "x.xma"}};
    for (const auto& m : members) {
        CQ7DataModelItem tree;
        ASSERT_EQ(S_OK, source->WritePaletteData(m.palette, &tree));
        WriteMember(key, m.member, &tree);
    }
    const auto entry = [](const char* name, const char* file, const char* id) {
        return std::string("<palette><name>") + name + "</name><file>" + file + "</file><paletteID>" + id +
               "</paletteID></palette>";
    };
    const std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><versionInfo><formatVersion>28"
                             "</formatVersion></versionInfo><paletteList>" +
                             entry("Sea", "pal_002.xma", "2") +
                             entry("SEA", "pal_003.xma", "3") +      // the name differs in case only
                             entry("Sky", "pal_004.xma", "4") +      // its member is named Sea
                             entry("Zero", "pal_005.xma", "0") +     // no id
                             entry("", "pal_005.xma", "5") +         // no name
                             entry("Up", "../x.xma", "6") +          // not a plain member name
                             "</paletteList></root>";
    std::unique_ptr<CQ7DataModelItem> info = Parse(list);
    ASSERT_NE(info, nullptr);
    WriteMember(key, "prj.xma", info.get());
    controller.CloseDocument(key);
    controller.UnregisterDocument(key);

    CQ7Panel* back = Reopen();
    // Entry 2 is taken first. Entry 3 is skipped because its list name clashes with Sea when case
    // is ignored; the entries without an id, without a name and with a path are skipped too.
    EXPECT_EQ(back->Palettes().Numbers(), (std::vector<std::int32_t>{2, 4}));
    CQ7Palette* p = nullptr;
    ASSERT_EQ(S_OK, back->GetPalette(4, &p));
    // The name stored in the member wins over Sky from the list. Sea is taken by then, so the
    // palette gets a number added. A clash of the list name drops the entry, while a clash of the
    // member's name only renames it.
    EXPECT_EQ(p->Name(), "Sea (2)");
    // The first palette was not listed: it goes, and the lowest palette read
    // becomes active.
    EXPECT_EQ(back->ActivePalette(), 2);
    EXPECT_EQ(back->RemovedFileList(), std::vector<std::string>{"pal_001.xma"});
}

// With no listed palette readable, the panel keeps the palette 1 it was made with, so it does not
// end up without any. The untouched source panel serves as the model of that default.
TEST_F(PaletteMemberRoundTripTest, AListedMemberThatCannotBeReadIsSkippedAndTheDefaultStays)
{
    CQ7Panel* source = NewPanel();
    const std::int32_t key = Register();
    CQ7DataModelItem info;
    ASSERT_EQ(S_OK, source->WritePanelInfo(&info, 0));
    WriteMember(key, "prj.xma", &info);  // lists pal_001.xma, which is never written
    controller.CloseDocument(key);
    controller.UnregisterDocument(key);
    CQ7Panel* back = Reopen();
    EXPECT_EQ(back->Palettes().Numbers(), std::vector<std::int32_t>{1});
    EXPECT_EQ(Tree(*back, 1), Tree(*source, 1));
    EXPECT_EQ(back->ActivePalette(), 1);
}

}  // namespace
