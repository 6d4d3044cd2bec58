/*
 * Builds small item trees, writes them as XML text or files through a CXmlTransport and reads them
 * back, checking both exact fragments of the text and the tree that returns. The fixture sets up
 * the property dictionary before each test body and terminates it afterwards, while its Format and
 * Parse helpers check the status code so that a test can go straight to the result. Trees are
 * compared item by item with SameTree, in child order. Other tests read handwritten XML, so that
 * the reader is checked apart from the writer, and pin the status codes for broken documents,
 * wrong arguments and file errors.
 */
#include "storage/xml/CXmlTransport.h"

#include "model/core/PropertyDictionary.h"
#include "storage/CArchiveTransport.h"
#include "storage/CTransportOptions.h"
#include "support/ScopedTempFolder.h"
#include "model/core/PropertyIds.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

using Item = CQ7DataModelItem;

// Callers treat the returned pointer as borrowed: it serves to hang further children below the new
// item, and no test deletes it. Without a value argument the item carries an empty VARIANT, as the
// container items do.
Item* Add(Item* parent, std::int32_t id, VARIANT value = VARIANT())
{
    auto* item = new Item(id, &value);
    parent->AddChild(item);
    return item;
}

Item* Add(Item* parent, std::int32_t id, const char* text)
{
    // Text is given as Windows-1252 bytes: \xE9 is an e with acute accent and \x80 the euro sign,
    // which the tests expect in the XML as the UTF-8 bytes C3 A9 and E2 82 AC.
    return Add(parent, id, VARIANT::Bstr(text));
}

::testing::AssertionResult SameTree(const Item& expected, const Item& actual, const std::string& path = "")
{
    // The path collects the ids in decimal, so a difference in item 0x205 under 0x201 under 0x101
    // is reported at /257/513/517.
    const std::string here = path + "/" + std::to_string(expected.PropertyId());
    if (expected.PropertyId() != actual.PropertyId())
        return ::testing::AssertionFailure() << here << ": id " << actual.PropertyId();
    if (expected.Value() != actual.Value()) {
        return ::testing::AssertionFailure() << here << ": value type " << actual.Value().vt() << " text '"
                                             << actual.Value().bstrVal() << "'";
    }
    // Must come before the loop, which indexes both trees with the child count of the expected
    // one.
    if (expected.ChildCount() != actual.ChildCount())
        return ::testing::AssertionFailure() << here << ": " << actual.ChildCount() << " children, expected "
                                             << expected.ChildCount();
    for (std::int32_t i = 0; i < expected.ChildCount(); ++i) {
        // Children are paired by position, so the same children in another order count as a
        // difference. The first mismatch found ends the comparison.
        auto r = SameTree(*expected.ChildAt(i), *actual.ChildAt(i), here);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

class XmlTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The transport and the temporary folder are fixture members, so they are constructed
        // before this call and destroyed only after TearDown has terminated the dictionary.
        InitializePropertyDictionary();
        // A fatal failure here makes gtest skip the test body but still run TearDown, so the
        // dictionary is terminated either way.
        ASSERT_FALSE(m_temp.Path().empty());
    }
    void TearDown() override
    {
        TerminatePropertyDictionary();
    }

    // The tree is not const because writing can change it: an enciphered item gains a flag child.
    // A test that needs the tree as it was has to copy it before calling this.
    std::string Format(Item* tree, CTransportOptions* options = nullptr)
    {
        VARIANT text;
        EXPECT_EQ(m_transport.FormatText(&text, tree, options), S_OK);
        return text.bstrVal();
    }

    // The status is checked with EXPECT, since ASSERT cannot be used in a function that returns a
    // value. Callers therefore test the returned pointer before they follow it.
    std::unique_ptr<Item> Parse(const std::string& text, HRESULT expected = S_OK)
    {
        std::unique_ptr<Item> tree;
        EXPECT_EQ(m_transport.ParseText(VARIANT::Bstr(text), &tree, nullptr), expected) << text;
        return tree;
    }

    // A panel member with grouping elements, enumerations, attributes,
    // booleans, enciphered, dynamic and non-ASCII values; children in the
    // order the grouping elements give them back.
    static std::unique_ptr<Item> MakePanel()
    {
        auto root = std::make_unique<Item>(0x101);
        Add(root.get(), 0x113, "Design 10in");            // projectInfo
        // Enumerations are held as I2 numbers and written as words, with a table for each
        // property: 1 is "readOnly" here but "popup" for 0x204 below.
        Add(root.get(), 0x105, VARIANT::I2(1));           // projectInfo, "readOnly"
        Add(root.get(), 0x106, "s\xE9same");              // projectInfo, enciphered
        Add(root.get(), 0x102, VARIANT::I4(7));           // panelSetup
        Item* list = Add(root.get(), 0x139);
        Add(list, 0x13a, "page");                         // attribute
        Item* entry = Add(list, 0x13e);
        Add(entry, 0x13f, "Main");
        Add(entry, 0x140, VARIANT::I4(1));

        Item* page = Add(root.get(), 0x201);
        Add(page, 0x204, VARIANT::I2(1));                 // attribute, "popup"
        Add(page, 0x202, VARIANT::I4(1));
        Add(page, 0x205, "Caf\xE9 \x80 <&>\"'");
        Item* button = Add(page, 0x301);
        Add(button, 0x304, VARIANT::I2(9));               // attribute, "listView"
        Add(button, 0x302, VARIANT::I4(12));
        Add(button, 0x30A, VARIANT::I2(-25));
        Add(button, 0x31D, VARIANT::Bool(true));
        Add(button, 0x31E, VARIANT::Bool(false));
        Add(button, 0x322, "p\xE4ss");                    // enciphered
        // The leading \x04 marks the value as dynamic. The writer drops that byte and sets
        // dynamic="1" on the element; the reader puts it back.
        Add(button, 0x329, "\x04http://host/map");        // dynamic
        Item* press = Add(button, 0x712);
        Item* flip = Add(press, 0x743);
        Add(flip, 0x746, VARIANT::I4(3));
        Add(flip, 0x748, VARIANT::I2(12));                // "stanPw"
        Item* state = Add(button, 0x401);
        Add(state, 0x404, VARIANT::I4(1));                // attribute
        Add(state, 0x41C, "two\nlines");
        Item* bitmaps = Add(state, 0x419);
        Add(bitmaps, 0x501, "\x04logo.png");              // dynamic
        return root;
    }

    CXmlTransport m_transport;
    RavlinTestSupport::ScopedTempFolder m_temp;
    // Has to be declared after m_temp, because members are initialised in declaration order and
    // this one calls m_temp.Path().
    const std::string& m_folder = m_temp.Path();
};

}  // namespace

TEST_F(XmlTransportTest, PanelTreeRoundTripsWithShortAndLongNames)
{
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "short names");
        auto tree = MakePanel();
        // Copied before Format adds its flag children to the tree. As the parsed tree is compared
        // with this copy, the reader must turn such flags back into plain values and not return
        // them as extra items.
        const Item expected(*tree);
        CTransportOptions options;
        options.Add("Verbose", VARIANT::Bool(verbose));
        const std::string text = Format(tree.get(), &options);

        // The member's own declaration, then the document element.
        EXPECT_EQ(text.rfind("<?xml version='1.0' encoding='UTF-8'?><root>", 0), 0u) << text.substr(0, 80);
        EXPECT_EQ(text.find("<?xml", 1), std::string::npos) << "a second declaration";
        // The element projectInfo has no item of its own in the tree: the writer opens it around
        // the neighbouring children that belong in it, here 0x113, 0x105 and 0x106, and then opens
        // panelSetup for 0x102.
        EXPECT_NE(text.find("<root><projectInfo><panelType>Design 10in</panelType>"), std::string::npos) << text;
        EXPECT_NE(text.find("<protection>readOnly</protection>"), std::string::npos);
        EXPECT_NE(text.find("<panelSetup><panelID>7</panelID></panelSetup>"), std::string::npos);
        EXPECT_NE(text.find("<pageList type=\"page\">"), std::string::npos);
        EXPECT_NE(text.find("<page popupType=\"popup\">"), std::string::npos);
        EXPECT_NE(text.find("<button type=\"listView\">"), std::string::npos);
        // Covers the conversion to UTF-8 and the escaping together: <, & and > become entities,
        // while both kinds of quote stay as they are in element text.
        EXPECT_NE(text.find("Caf\xC3\xA9 \xE2\x82\xAC &lt;&amp;&gt;\"'"), std::string::npos) << text;
        // Attributes are looked for one by one, so the test does not depend on the order in which
        // the writer puts them on pgFlip.
        EXPECT_NE(text.find("type=\"stanPw\""), std::string::npos);
        EXPECT_NE(text.find("item=\"3\""), std::string::npos);
        // Only some names have a short form, such as bi for buttonID and sr for stateRegular.
        // Names like page, pageList and fileName are the same in both modes and are checked
        // outside this branch.
        if (verbose) {
            EXPECT_NE(text.find("<buttonID>12</buttonID><left>-25</left><disabled>1</disabled><hidden>0</hidden>"),
                      std::string::npos) << text;
            EXPECT_NE(text.find("<eventPress><pgFlip"), std::string::npos);
            EXPECT_NE(text.find("<stateRegular number=\"1\"><text>two\nlines</text>"), std::string::npos) << text;
            EXPECT_NE(text.find("<touchMap dynamic=\"1\">http://host/map</touchMap>"), std::string::npos);
        } else {
            EXPECT_NE(text.find("<bi>12</bi><lt>-25</lt><da>1</da><hd>0</hd>"), std::string::npos) << text;
            EXPECT_NE(text.find("<ep><pgFlip"), std::string::npos);
            EXPECT_NE(text.find("<sr number=\"1\"><te>two\nlines</te>"), std::string::npos) << text;
            EXPECT_NE(text.find("<tm dynamic=\"1\">http://host/map</tm>"), std::string::npos);
        }
        EXPECT_NE(text.find("<fileName dynamic=\"1\">logo.png</fileName>"), std::string::npos);
        EXPECT_NE(text.find("encrypted=\"1\""), std::string::npos);
        // Looks for the UTF-8 form of the value, since that is how it would appear if it had been
        // written without enciphering.
        EXPECT_EQ(text.find("s\xC3\xA9same"), std::string::npos) << "enciphered value in clear";

        auto back = Parse(text);
        ASSERT_TRUE(back);
        EXPECT_TRUE(SameTree(expected, *back));
    }
}

TEST_F(XmlTransportTest, EncipheredValuesAreTheValueCipherOfTheUtf8Bytes)
{
    auto root = std::make_unique<Item>(0x101);
    // Eight bytes fill exactly one DES block, so the expected text is 16 hex digits with no
    // further block for padding.
    Add(root.get(), 0x106, "password");
    const std::string text = Format(root.get());
    // Known answer: DES-ECB under the bit-reversed default value-cipher key.
    EXPECT_NE(text.find("<password encrypted=\"1\">B480EF690CF73E75</password>"), std::string::npos) << text;
    // The flag item stays in the caller's tree.
    Item* password = root->ChildAt(0);
    ASSERT_EQ(password->ChildCount(), 1);
    EXPECT_EQ(password->ChildAt(0)->PropertyId(), kPropEncrypted);

    auto back = Parse("<?xml version=\"1.0\"?><root><projectInfo><password encrypted=\"1\">"
                      "B480EF690CF73E75</password></projectInfo></root>");
    ASSERT_TRUE(back);
    // A single child directly under the root shows that reading leaves out the projectInfo level
    // again.
    ASSERT_EQ(back->ChildCount(), 1);
    EXPECT_EQ(back->ChildAt(0)->Value(), VARIANT::Bstr("password"));

    // A text that does not decipher leaves the value unset.
    auto broken = Parse("<root><projectInfo><password encrypted=\"1\">XYZ</password></projectInfo></root>");
    // The parse still succeeds and the item still exists; only its value is empty. One unreadable
    // value does not cost the caller the rest of the document.
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->ChildAt(0)->Value().vt(), VT_EMPTY);
}

TEST_F(XmlTransportTest, ReadsValueFormsAsTheFlagsAndTablesSay)
{
    // One document, the id of the item to look up in it and the value that item must hold. An
    // expected VARIANT() means that the item is there but has no value.
    struct Row {
        const char* xml;
        std::int32_t id;
        VARIANT expected;
    };
    // In the first row 0041, 00e9 and 20ac give the bytes 41, E9 and 80. In the second, three
    // digits do not make a whole unit, so no value is set, and with unicode="0" the digits are
    // plain text. Numbers and enumeration words that cannot be read also leave the value empty
    // instead of giving 0 or a partial number: "x12" does not become 12. Enumeration words match
    // without regard to case, as LISTVIEW gives the same 9 that is written as "listView".
    const Row rows[] = {
        // Four hex digits per UTF-16 code unit with "unicode".
        {"<root><page><name unicode=\"1\">004100e920ac</name></page></root>", 0x205, VARIANT::Bstr("A\xE9\x80")},
        {"<root><page><name unicode=\"1\">00e</name></page></root>", 0x205, VARIANT()},
        {"<root><page><name unicode=\"0\">00e9</name></page></root>", 0x205, VARIANT::Bstr("00e9")},
        {"<root><page><name>caf\xC3\xA9</name></page></root>", 0x205, VARIANT::Bstr("caf\xE9")},
        {"<root><page><name><![CDATA[a<b]]></name></page></root>", 0x205, VARIANT::Bstr("a<b")},
        {"<root><page><name>  </name></page></root>", 0x205, VARIANT::Bstr("  ")},
        {"<root><page><pageID>x12</pageID></page></root>", 0x202, VARIANT()},
        {"<root><page><pageID>12</pageID></page></root>", 0x202, VARIANT::I4(12)},
        {"<root><page><button><da>1</da></button></page></root>", 0x31D, VARIANT::Bool(true)},
        {"<root><page><button><da>0</da></button></page></root>", 0x31D, VARIANT::Bool(false)},
        {"<root><page><button><sr><bitmapEntry><fileName dynamic=\"1\">a.png</fileName></bitmapEntry></sr>"
         "</button></page></root>",
         0x501, VARIANT::Bstr("\x04" "a.png")},
        {"<root><page><button type=\"LISTVIEW\"/></page></root>", 0x304, VARIANT::I2(9)},
        {"<root><page><button><bc>gestureUp</bc></button></page></root>", 0x305, VARIANT::I2(10)},
        {"<root><page><button><bc>sideways</bc></button></page></root>", 0x305, VARIANT()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        auto tree = Parse(row.xml);
        ASSERT_TRUE(tree);
        Item* found = nullptr;
        // The search goes down through the levels, so a row need not say where its item lies:
        // 0x501 is found below page, button, state and bitmap entry.
        ASSERT_EQ(Item::FindItem(tree.get(), row.id, &found), S_OK);
        EXPECT_EQ(found->Value(), row.expected) << found->Value().bstrVal();
    }
}

TEST_F(XmlTransportTest, LayoutWhiteSpaceAndUnknownElementsAreNotValues)
{
    const char* compact = "<root><page><pageID>3</pageID><button><bi>4</bi></button></page></root>";
    const char* laidOut =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- comment -->\n<root>\n  <page>\n    <pageID>3</pageID>\n"
        "    <unknownThing x=\"1\"><deeper>9</deeper></unknownThing>\n"
        "    <button>\n      <bi>4</bi>\n    </button>\n  </page>\n</root>\n";
    auto a = Parse(compact);
    // The unknown element is dropped with everything inside it, so the 9 in "deeper" must not turn
    // up as an item or as a value of the page. Line breaks and indents between elements vanish
    // too, unlike the two blanks inside a name element, which are kept as its value.
    auto b = Parse(laidOut);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(SameTree(*a, *b));
}

TEST_F(XmlTransportTest, ItemsWithoutRowsWriteTheirChildrenInTheirPlace)
{
    // Storage builds trees under an item of id 0 that the writers fill.
    Item holder(0);
    Item* root = Add(&holder, 0x101);
    Item* page = Add(root, 0x201);
    // The item itself writes nothing and its children are tried in its place under "page". 0x7FF1
    // has no row there either, so "lost" does not reach the text, and the name element follows the
    // page tag directly.
    Item* unnamed = Add(page, 0x7FF0);  // no row under "page"
    Add(unnamed, 0x7FF1, "lost");
    Add(page, 0x205, "Kept");
    const std::string text = Format(&holder);
    EXPECT_NE(text.find("<root><page><name>Kept</name></page></root>"), std::string::npos) << text;

    // Map entries of 0x804 travel in an enclosing "im" element.
    Item map(0x101);
    // The tree goes from 0x804 straight to 0x814, while the text has bm, im, me. The reader has to
    // take the extra level out again for the two trees to match.
    Item* bm = Add(&map, 0x804);
    Item* me = Add(bm, 0x814);
    Add(me, 0x815, VARIANT::I4(2));
    const Item expected(map);
    const std::string mapText = Format(&map);
    EXPECT_NE(mapText.find("<bm><im><me><p>2</p></me></im></bm>"), std::string::npos) << mapText;
    auto back = Parse(mapText);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameTree(expected, *back));
}

TEST_F(XmlTransportTest, TextLineBreaksAndUnwritableCharacters)
{
    Item root(0x101);
    Item* page = Add(&root, 0x201);
    // The literal is split because a hex escape takes in every hex digit that follows: "\x01b"
    // would be the single character 1B. XML 1.0 cannot hold the character 01 at all, so such a
    // value has to travel in the "unicode" form, while a tab is allowed.
    Add(page, 0x205, "a\x01" "b\tc");
    // An XML parser turns a raw carriage return into a line feed, so the writer must choose a form
    // that survives parsing. The test fixes only that the value comes back unchanged, not which
    // form is used.
    Add(page, 0x206, "cr\rlf\r\n");  // outside "Text" a carriage return stays
    Item* button = Add(page, 0x301);
    Item* state = Add(button, 0x401);
    // For this property each kind of line break comes back as one line feed. The pair \r\n counts
    // as a single break, so no blank line appears between "one" and "two".
    Add(state, 0x41C, "one\r\ntwo\rthree\nfour");
    const std::string text = Format(&root);
    EXPECT_NE(text.find("unicode=\"1\""), std::string::npos) << text;
    auto back = Parse(text);
    ASSERT_TRUE(back);
    Item* name = nullptr;
    ASSERT_EQ(Item::FindItem(back.get(), 0x205, &name), S_OK);
    EXPECT_EQ(name->Value(), VARIANT::Bstr("a\x01" "b\tc"));
    Item* description = nullptr;
    ASSERT_EQ(Item::FindItem(back.get(), 0x206, &description), S_OK);
    EXPECT_EQ(description->Value(), VARIANT::Bstr("cr\rlf\r\n"));
    Item* lines = nullptr;
    ASSERT_EQ(Item::FindItem(back.get(), 0x41C, &lines), S_OK);
    EXPECT_EQ(lines->Value(), VARIANT::Bstr("one\ntwo\nthree\nfour"));
}

TEST_F(XmlTransportTest, WritesAndReadsFiles)
{
    const std::string path = m_folder + "/page.xma";
    Item root(0x101);
    Item* page = Add(&root, 0x201);
    Add(page, 0x205, "\xE9t\xE9");
    ASSERT_EQ(m_transport.WriteFile(path, &root, nullptr), S_OK);
    // Reads the file without the transport, so that a mistake made alike in writing and reading
    // cannot hide.
    const std::string bytes = RavlinTestSupport::ReadTextFile(path);
    EXPECT_EQ(bytes.rfind("<?xml version='1.0' encoding='UTF-8'?><root><page>", 0), 0u) << bytes;
    EXPECT_NE(bytes.find("<name>\xC3\xA9t\xC3\xA9</name>"), std::string::npos) << bytes;

    std::unique_ptr<Item> back;
    ASSERT_EQ(m_transport.ParseFile(path, &back, nullptr), S_OK);
    ASSERT_TRUE(back);
    // The tree that was written can serve as the expected one here: it holds no enciphered or
    // dynamic value for which the writer would add a flag.
    EXPECT_TRUE(SameTree(root, *back));

    // The pointer still holds the tree from the parse above, so the next check shows that a failed
    // call clears the result and does not leave the old tree in it.
    EXPECT_EQ(m_transport.ParseFile(m_folder + "/missing.xma", &back, nullptr), RVL_E_FILENOTFOUND);
    EXPECT_FALSE(back);
    // A path that exists but is a folder is told apart from one that is missing.
    EXPECT_EQ(m_transport.ParseFile(m_folder, &back, nullptr), E_ACCESSDENIED);

    // Takes write permission from the existing file. The last call covers a parent folder that
    // does not exist: the writer does not create it and reports the same code.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(m_transport.WriteFile(path, &root, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(m_transport.WriteFile(m_folder + "/no/such/folder.xma", &root, nullptr), E_ACCESSDENIED);
}

// Members read the same whichever form of the declaration they begin with:
// the one the program writes, the serialiser's own (older members), a
// declaration without an encoding, or none.
TEST_F(XmlTransportTest, ReadsMembersWithEitherFormOfTheDeclaration)
{
    // Built by hand and never formatted, so this test depends on the reader alone.
    Item root(0x101);
    Item* page = Add(&root, 0x201);
    Add(page, 0x205, "\xE9t\xE9");
    const std::string body = "<root><page><name>\xC3\xA9t\xC3\xA9</name></page></root>";
    // The name in the body is not ASCII, so the last two forms also show that UTF-8 is assumed
    // where no encoding is given.
    for (const char* declaration : {"<?xml version='1.0' encoding='UTF-8'?>",
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>",
                                    "<?xml version=\"1.0\"?>\n", ""}) {
        SCOPED_TRACE(declaration);
        auto back = Parse(declaration + body);
        ASSERT_TRUE(back);
        EXPECT_TRUE(SameTree(root, *back));
        // Text and files are checked separately, so that both ways in accept each form of the
        // declaration.
        const std::string path = m_folder + "/member.xma";
        ASSERT_TRUE(RavlinTestSupport::WriteTextFile(path, declaration + body));
        std::unique_ptr<Item> fromFile;
        ASSERT_EQ(m_transport.ParseFile(path, &fromFile, nullptr), S_OK);
        ASSERT_TRUE(fromFile);
        EXPECT_TRUE(SameTree(root, *fromFile));
    }
}

TEST_F(XmlTransportTest, RefusesHostileAndBrokenDocuments)
{
    // Nests ten levels more than the limit below the root. The x elements are unknown and would
    // give no items, but they still count towards the depth.
    const std::string deep = [] {
        std::string s = "<root>";
        for (int i = 0; i < kMaxXmlNestingDepth + 10; ++i) s += "<x>";
        for (int i = 0; i < kMaxXmlNestingDepth + 10; ++i) s += "</x>";
        return s + "</root>";
    }();
    // The first three rows are refused for their DOCTYPE: one names a local file as an entity, one
    // builds an entity from others and one points to an external DTD. In the second, six times ten
    // characters give only 60, so the refusal is not a matter of size. The others are badly
    // nested, unclosed, empty, not XML or too deep.
    const std::string rows[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><root><page><name>&x;"
        "</name></page></root>",
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<root><page><name>&b;</name></page></root>",
        "<?xml version=\"1.0\"?><!DOCTYPE root SYSTEM \"http://127.0.0.1:9/x.dtd\"><root/>",
        "<root><page><name>unclosed</page></root>",
        "<root><page></root>",
        "",
        "not xml at all",
        deep,
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text.substr(0, 80));
        // Starts with an item in the pointer, so that the check below proves the call cleared it.
        // S_FALSE is a success code, so SUCCEEDED() would not notice the refusal; callers have to
        // compare with S_OK or look at the tree.
        std::unique_ptr<Item> tree = std::make_unique<Item>(1);
        EXPECT_EQ(m_transport.ParseText(VARIANT::Bstr(text), &tree, nullptr), S_FALSE);
        EXPECT_FALSE(tree);
    }

    std::string huge(kMaxXmlTextBytes + 1, ' ');
    std::unique_ptr<Item> tree;
    EXPECT_EQ(m_transport.ParseBytes(huge.data(), huge.size(), &tree, nullptr), S_FALSE);
    // A value that is not text and a null result pointer are mistakes of the caller and give
    // E_INVALIDARG, whereas an unreadable document gives S_FALSE.
    EXPECT_EQ(m_transport.ParseText(VARIANT::I4(3), &tree, nullptr), E_INVALIDARG);
    EXPECT_EQ(m_transport.ParseText(VARIANT::Bstr("<root/>"), nullptr, nullptr), E_INVALIDARG);

    // Nesting within the limit reads.
    std::string nested = "<root>";
    for (int i = 0; i < 100; ++i) nested += "<x>";
    for (int i = 0; i < 100; ++i) nested += "</x>";
    nested += "</root>";
    EXPECT_TRUE(Parse(nested));
}

TEST_F(XmlTransportTest, ReadsWindows1252BytesThatAreNotUtf8)
{
    // In UTF-8 the byte E9 must be followed by two continuation bytes, but here a "<" comes next.
    // As the text cannot be UTF-8, it is read as Windows-1252.
    auto tree = Parse("<root><page><name>caf\xE9</name></page></root>");
    ASSERT_TRUE(tree);
    Item* name = nullptr;
    ASSERT_EQ(Item::FindItem(tree.get(), 0x205, &name), S_OK);
    EXPECT_EQ(name->Value(), VARIANT::Bstr("caf\xE9"));
}

TEST_F(XmlTransportTest, TreesTheDocumentCannotHoldAreRefused)
{
    Item holder(0);
    Add(&holder, 0x101);
    // The holder of id 0 writes no element, so both children would stand at the top level, where
    // XML allows only one.
    Add(&holder, 0x101);  // a second document element
    VARIANT text;
    EXPECT_EQ(m_transport.FormatText(&text, &holder, nullptr), E_FAIL);

    // Verbose does not outlive its call.
    Item root(0x101);
    Item* page = Add(&root, 0x201);
    Item* button = Add(page, 0x301);
    Add(button, 0x302, VARIANT::I4(1));
    CTransportOptions verbose;
    // The name is in lower case here and capitalised in the round trip test; both work, so option
    // names are matched without regard to case.
    verbose.Add("verbose", VARIANT::Bool(true));
    EXPECT_NE(Format(&root, &verbose).find("<buttonID>"), std::string::npos);
    // Uses the same transport right after the verbose call. The order matters: run first, this
    // check could not notice a setting left behind.
    EXPECT_NE(Format(&root).find("<bi>"), std::string::npos);
    // Options that are not booleans are ignored.
    CTransportOptions notBool;
    // VARIANT_TRUE is also -1, so it is the type of the option that decides here, not its number.
    notBool.Add("verbose", VARIANT::I4(-1));
    EXPECT_NE(Format(&root, &notBool).find("<bi>"), std::string::npos);
}
