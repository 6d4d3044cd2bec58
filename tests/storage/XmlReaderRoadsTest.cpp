// The streaming reader of the XML transport against the Xerces document
// object model's reading (XmlDomReference): the same result code and the
// same tree for every text, hostile, broken, oddly encoded or laid out.
#include "storage/XmlDomReference.h"

#include "model/core/PropertyDictionary.h"
#include "storage/xml/CXmlTransport.h"
#include "XmlMutations.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Item = CQ7DataModelItem;

::testing::AssertionResult SameTree(const Item* expected, const Item* actual, const std::string& path = "")
{
    // A refused text may leave no tree on either road, and two absent trees count as equal. One
    // tree alone is a difference, and the message tells which road lacks it.
    if (!expected || !actual) {
        if (!expected && !actual) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << ": tree " << (expected ? "missing" : "not expected");
    }
    // The path is built from the expected ids on the way down, so a failure names its place: a
    // child with id 3 under a root with id 257 reads "/257/3".
    const std::string here = path + "/" + std::to_string(expected->PropertyId());
    if (expected->PropertyId() != actual->PropertyId())
        return ::testing::AssertionFailure() << here << ": id " << actual->PropertyId();
    if (expected->Value() != actual->Value())
        return ::testing::AssertionFailure() << here << ": value type " << actual->Value().vt() << " '"
                                             << actual->Value().bstrVal() << "', expected type "
                                             << expected->Value().vt() << " '" << expected->Value().bstrVal() << "'";
    // The counts have to match before the loop, which asks both items for the same index. It also
    // means that an extra child at the end of either list is reported and not passed over.
    if (expected->ChildCount() != actual->ChildCount())
        return ::testing::AssertionFailure() << here << ": " << actual->ChildCount() << " children, expected "
                                             << expected->ChildCount();
    for (std::int32_t i = 0; i < expected->ChildCount(); ++i) {
        // Children are compared in order, so the same items in another sequence are a difference.
        // The first mismatch, depth first, ends the walk and its message goes up unchanged.
        auto r = SameTree(expected->ChildAt(i), actual->ChildAt(i), here);
        if (!r) return r;
    }
    return ::testing::AssertionSuccess();
}

// Holds one reader of each kind for a whole test. The thousands of texts of a test go through the
// same two objects, so anything one parse left behind in them would show as a disagreement on a
// later text.
class XmlReaderRoadsTest : public ::testing::Test {
protected:
    // The dictionary is set up and taken down once around each test body. Trees are locals of the
    // tests and their helpers, so they are destroyed before TearDown ends the dictionary.
    void SetUp() override { InitializePropertyDictionary(); }
    void TearDown() override { TerminatePropertyDictionary(); }

    // Both roads over one text: the same code and the same tree.
    ::testing::AssertionResult BothRoads(const std::string& text, HRESULT* code = nullptr)
    {
        std::unique_ptr<Item> dom;
        std::unique_ptr<Item> streamed;
        // Pointer and length are passed, not a C string, because the texts may hold NUL bytes, as
        // the UTF-16 rows do in every character.
        const HRESULT expected = m_reference.Parse(text.data(), text.size(), &dom);
        const HRESULT actual = m_transport.ParseBytes(text.data(), text.size(), &streamed, nullptr);
        // Set before the comparison, so the caller gets the streaming reader's code even when the
        // roads disagree.
        if (code) *code = actual;
        // The exact codes are compared. S_FALSE, the code of a refused text, counts as success for
        // SUCCEEDED, so a test by that macro would not tell refusal from acceptance.
        if (expected != actual)
            return ::testing::AssertionFailure() << "code " << std::hex << actual << ", the DOM road's " << expected;
        return SameTree(dom.get(), streamed.get());
    }

    CXmlDomReference m_reference;
    CXmlTransport m_transport;
};

// Nested(2, "a") gives "<x><x>a</x></x>", and depth 0 gives the inner text alone. The depth does
// not count elements the caller puts around it, so "<root>" around Nested(n) is n + 1 deep.
std::string Nested(int depth, const std::string& inner = "")
{
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<x>";
    s += inner;
    for (int i = 0; i < depth; ++i) s += "</x>";
    return s;
}

// ASCII text as UTF-16 bytes.
std::string Utf16(const std::string& text, bool bigEndian, bool byteOrderMark)
{
    // Neither mark contains a zero byte, so assigning it from a C string keeps both of its bytes.
    std::string out = byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : text) {
        // Each input byte becomes one 16-bit unit with a zero high byte: '<' is 00 3C in big
        // endian and 3C 00 in little endian. Multi-byte UTF-8 input would not be joined into one
        // character, hence ASCII only.
        if (bigEndian) out.push_back('\0');
        out.push_back(c);
        if (!bigEndian) out.push_back('\0');
    }
    return out;
}

}  // namespace

TEST_F(XmlReaderRoadsTest, RefusedAndAcceptedTextsAgree)
{
    // A member that is accepted as it stands. Rows that add a declaration, a tail or another
    // encoding to it, or cut its end off, therefore owe their result to that change.
    const std::string page = "<root><page><pageID>3</pageID><name>Main</name><button><bi>4</bi></button></page></root>";
    // The code is the result expected of both roads and of the outline; the description appears in
    // the trace of a failing row.
    struct Row {
        const char* what;
        std::string text;
        HRESULT code;
    };
    // Some neighbouring rows fix a boundary between them. The document element counts towards the
    // nesting limit: root around kMaxXmlNestingDepth - 1 elements is taken, one more is refused.
    // Elements without a row count too, yet the row with a second top-level item goes deeper and
    // is still accepted. Among encodings, a UTF-16 declaration over 8-bit bytes is accepted while
    // UTF-16LE over the same bytes is refused. Literals such as "a\x01" "b" are split because a
    // hex escape would otherwise take the following b as another digit.
    const std::vector<Row> rows = {
        // Document types and entities.
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                            "<root><page><name>&x;</name></page></root>", S_FALSE},
        {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                             "\"&a;&a;&a;&a;&a;&a;\">]><root><page><name>&b;</name></page></root>", S_FALSE},
        {"external subset", "<?xml version=\"1.0\"?><!DOCTYPE root SYSTEM \"http://127.0.0.1:9/x.dtd\"><root/>", S_FALSE},
        {"bare document type", "<!DOCTYPE root><root/>", S_FALSE},
        {"undeclared entity", "<root><page><name>&nbsp;</name></page></root>", S_FALSE},
        {"undeclared entity in attribute", "<root><page popupType=\"&x;\"/></root>", S_FALSE},
        {"predefined entities", "<root><page><name>&lt;&amp;&gt;&quot;&apos;</name></page></root>", S_OK},
        {"character references", "<root><page><name>&#xE9;&#233;&#x20AC;&#xD;&#x9;</name></page></root>", S_OK},
        {"reference to a control character", "<root><page><name>&#x1;</name></page></root>", S_FALSE},
        {"reference to no character", "<root><page><name>&#x110000;</name></page></root>", S_FALSE},
        // Nesting.
        {"nested to the limit", "<root>" + Nested(kMaxXmlNestingDepth - 1) + "</root>", S_OK},
        {"nested past the limit", "<root>" + Nested(kMaxXmlNestingDepth) + "</root>", S_FALSE},
        {"deep under an element with no row", "<unknown>" + Nested(kMaxXmlNestingDepth + 10) + "</unknown>", S_FALSE},
        {"deep in a second top-level item", "<page><button/><button>" + Nested(kMaxXmlNestingDepth + 10) +
                                                "</button></page>", S_OK},
        // Sizes.
        {"huge attribute", "<root><page popupType=\"" + std::string(4u << 20, 'a') + "\"/></root>", S_OK},
        {"huge text", "<root><page><name>" + std::string(12u << 20, 'b') + "</name></page></root>", S_OK},
        {"huge name", "<root><" + std::string(70000, 'n') + "/></root>", S_OK},
        // Broken documents.
        {"empty", "", S_FALSE},
        {"not xml", "not xml at all", S_FALSE},
        {"unclosed", "<root><page><name>unclosed</page></root>", S_FALSE},
        {"truncated", page.substr(0, page.size() - 3), S_FALSE},
        {"two document elements", "<root/><root/>", S_FALSE},
        {"duplicate attribute", "<root><page popupType=\"a\" popupType=\"b\"/></root>", S_FALSE},
        {"lone ampersand", "<root><page><name>a & b</name></page></root>", S_FALSE},
        {"angle in attribute", "<root><page popupType=\"<\"/></root>", S_FALSE},
        {"text after the document", page + "tail", S_FALSE},
        {"declaration not first", " <?xml version=\"1.0\"?>" + page, S_FALSE},
        {"unknown version", "<?xml version=\"2.0\"?>" + page, S_FALSE},
        {"NUL character", std::string("<root><page><name>a\0b</name></page></root>", 41), S_FALSE},
        {"control character", "<root><page><name>a\x01" "b</name></page></root>", S_FALSE},
        {"namespace prefixes", "<root xmlns:p=\"urn:x\"><p:page><name>n</name></p:page><page p:x=\"1\"/></root>", S_OK},
        {"undeclared prefix", "<root><q:page/></root>", S_OK},
        // Encodings.
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><page><name>caf\xC3\xA9 \xE2\x82\xAC</name>"
                  "</page></root>", S_OK},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + page, S_OK},
        {"Windows-1252 bytes under UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><page><name>caf\xE9 \x80"
                                           "</name></page></root>", S_OK},
        {"Windows-1252 bytes, no declaration", "<root><page><name>\x81\x8D\x8F\x90\x9D\x9F\xFF</name></page></root>",
         S_OK},
        {"declared Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><root><page><name>\x80\xE9"
                                  "</name></page></root>", S_OK},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><root><page><name>\x80\xE9"
                                "</name></page></root>", S_OK},
        {"declared US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + page, S_OK},
        {"declared UTF-16 over 8-bit bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + page, S_OK},
        {"declared UCS-4 over 8-bit bytes", "<?xml version='1.0' encoding = 'ucs-4' ?>" + page, S_OK},
        {"declared UTF-16LE over 8-bit bytes", "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>" + page, S_FALSE},
        {"UTF-16LE with byte order mark", Utf16(page, false, true), S_OK},
        {"UTF-16BE with byte order mark", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + page, true, true),
         S_OK},
        {"UTF-16LE declared, no byte order mark", Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + page, false,
                                                        false), S_OK},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-no-such\"?>" + page, S_FALSE},
        {"overlong UTF-8", "<root><page><name>\xC0\xAF</name></page></root>", S_OK},
        {"UTF-8 surrogate", "<root><page><name>\xED\xA0\x80</name></page></root>", S_OK},
        {"Windows-1252 bytes in a name", "<root><pag\xE9/></root>", S_OK},
        {"character outside the code page", "<root><page><name>\xE4\xB8\xAD\xF0\x9F\x98\x80</name></page></root>", S_OK},
        // Text forms.
        {"CDATA", "<root><page><name><![CDATA[a<b]]></name></page></root>", S_OK},
        {"empty CDATA first", "<root><page><name><![CDATA[]]>abc</name></page></root>", S_OK},
        {"blank then CDATA", "<root><page><name>  <![CDATA[x]]></name></page></root>", S_OK},
        {"text around a comment", "<root><page><name>ab<!--c-->cd</name></page></root>", S_OK},
        {"text around a processing instruction", "<root><page><name>ab<?pi x?>cd</name></page></root>", S_OK},
        {"blank around a comment", "<root><page><name> <!--c--> </name></page></root>", S_OK},
        {"blank text alone", "<root><page><name>  </name></page></root>", S_OK},
        {"blank between children", "<root>\n <page>\n  <pageID>3</pageID>\n </page>\n</root>\n", S_OK},
        {"text after a child", "<root><page><button/>tail</page></root>", S_OK},
        {"text in an element with no row", "<root><page><odd>t<name>n</name></odd></page></root>", S_OK},
        {"line ends", "<root><page><name>a\r\nb\rc\n</name><description>x&#xD;&#xA;y</description></page></root>",
         S_OK},
        {"attribute white space", "<root><page popupType=\" a\tb\nc\r\nd &#x9;e\"/></root>", S_OK},
        {"enumeration attribute", "<root><page><button type=\"LISTVIEW\"/></page></root>", S_OK},
        {"flags", "<root><page><name unicode=\"1\">004100e920ac</name><button><tm dynamic=\"1\">m</tm>"
                  "<pw encrypted=\"1\">B480EF690CF73E75</pw><sr><te unicode=\"true\">0001</te></sr></button></page>"
                  "</root>", S_OK},
        {"flags that do not parse", "<root><page><name unicode=\"1\">00e</name><button><pw encrypted=\"1\">XYZ</pw>"
                                    "<bc>sideways</bc></button></page></root>", S_OK},
        {"no row for the document element", "<odd><root><page><name>n</name></page></root></odd>", S_OK},
        {"second item with no place", "<page><button><bi>1</bi></button><button><bi>2</bi></button></page>", S_OK},
        {"processing instructions and comments outside", "<?pi a?><!-- c -->" + page + "<!-- d --><?pi b?>", S_OK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HRESULT code = E_FAIL;
        EXPECT_TRUE(BothRoads(row.text, &code));
        // Agreement alone would also hold if both roads changed their answer together, so the code
        // is pinned for each row as well.
        EXPECT_EQ(code, row.code);
        // The outline of a text (items of the first two levels) is refused
        // or taken as the whole text is.
        std::unique_ptr<Item> outline;
        // Only the code is checked here, not the outline's items. Since it must equal the code of
        // the full parse, an error deeper than two levels still has to be found, such as the lone
        // ampersand in a name inside a page.
        EXPECT_EQ(row.code, m_transport.ParseOutline(row.text.data(), row.text.size(), 2, &outline));
    }

    // XML 1.1 is refused: the streaming parser knows 1.0 alone, and reading
    // 1.1 by the rules of 1.0 would take texts that 1.1 refuses (C1 controls
    // in the text), where the DOM road read 1.1 by its own rules.
    std::unique_ptr<Item> tree;
    // This text goes to the transport alone, since BothRoads would report the intended difference
    // as a failure. The bytes C2 85 are U+0085 in UTF-8, an ordinary character in XML 1.0 but a
    // line end in 1.1.
    const std::string v11 = "<?xml version=\"1.1\"?><root><page><name>a\xC2\x85</name></page></root>";
    EXPECT_EQ(m_transport.ParseBytes(v11.data(), v11.size(), &tree, nullptr), S_FALSE);

    // Past the transport's size limit nothing is parsed.
    const std::string huge(kMaxXmlTextBytes + 1, ' ');
    EXPECT_EQ(m_transport.ParseBytes(huge.data(), huge.size(), &tree, nullptr), S_FALSE);
}

// Every byte value in a text, an attribute and a name, raw and as a
// character reference.
TEST_F(XmlReaderRoadsTest, EveryByteAndCharacterReferenceAgrees)
{
    // No code is expected here, only agreement, because many values change the markup itself: '<'
    // opens a tag inside the text, and '>' ends the start tag in the middle of the name.
    for (int c = 1; c < 256; ++c) {
        SCOPED_TRACE(c);
        const std::string byte(1, static_cast<char>(c));
        char reference[16];
        // For 233 this writes "&#xE9;". The longest result, for 255, takes six characters and the
        // terminator, well within the buffer.
        std::snprintf(reference, sizeof reference, "&#x%X;", c);
        // The list works in a range-for only if all its elements have one type, so each text is
        // built as a std::string. The last one puts a valid two-byte UTF-8 character before the
        // byte: with E9 the sequence C3 A9 E9 is no longer valid UTF-8 as a whole, although its
        // start is.
        for (const std::string& text :
             {"<root><page><name>a" + byte + "b</name></page></root>",
              "<root><page popupType=\"a" + byte + "b\"/></root>", "<root><pa" + byte + "ge/></root>",
              "<root><page><name>" + std::string(reference) + "</name></page></root>",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><page><name>\xC3\xA9" + byte + "</name></page></root>"})
            EXPECT_TRUE(BothRoads(text)) << text;
    }
}

// Mutated members, as the fuzz drive makes them: both roads agree on each.
TEST_F(XmlReaderRoadsTest, MutatedMembersAgree)
{
    // The start value is fixed and Mutate uses plain remainders, not library distributions, so
    // each run tests the same texts and a failing one comes back on the next run.
    std::mt19937 random(4711);
    // A copy, because Tokens() returns the shared constant list that the fuzz drive's mutations
    // also draw from.
    std::vector<const char*> tokens = XmlMutations::Tokens();
    // The extra tokens aim at what the two roads could read differently: references, white space,
    // a stray high byte and declarations of other encodings, which mostly land in the middle of a
    // text. The vector keeps only pointers, which stay valid because string literals last for the
    // whole program.
    for (const char* more : {"&lt;", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<name>", "</name>", " ", "\t",
                             "&#233;", "\x80", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>"})
        tokens.push_back(more);
    // The seeds take turns, which gives 1500 mutants of each.
    for (int i = 0; i < 6000; ++i) {
        const std::string s = XmlMutations::Mutate(XmlMutations::kSeeds[i % 4], random, tokens);
        // Stops at the first disagreement and prints the mutant, which can then be replayed
        // without the
        ASSERT_TRUE(BothRoads(s)) << "input: " << s;
    }
}
