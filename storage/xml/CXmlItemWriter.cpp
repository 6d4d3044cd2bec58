/*
 * Turns a tree of data-model items into the bytes of one XML document. WriteItem walks the tree,
 * finds each item's dictionary row through Row and fills flat tables of nodes, attributes, groups
 * and escaped texts that refer to one another by index; Emit then walks those tables to produce
 * the bytes. Write drives both steps, and Begin has to empty the tables before each run. When one
 * child of the root has a long list of children, WritePieces spreads that list over several
 * writers with tables of their own, and their finished strings are put inside the parent's element
 * when it is emitted.
 */
#include "storage/xml/CXmlItemWriter.h"

#include "model/core/PropertyIds.h"
#include "platform/TextCodec.h"
#include "platform/threading/RunSlices.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <thread>

namespace {

// First byte of an image property's text that stands for a flag: ValueText takes it off and adds a
// kPropDynamic child instead, so the control character does not reach the XML.
constexpr char kDynamicImageMark = '\x04';
// The processing instruction every written member begins with.
constexpr char kXmlDeclaration[] = "<?xml version='1.0' encoding='UTF-8'?>";
// The leading '#' matters: EnclosingElement refuses names that begin with it. It is the name of
// node 0, so a row whose parentName is this text matches there and needs no enclosing element.
constexpr char kDocumentName[] = "#document";

// The threads a long list of elements is written on, in pieces.
unsigned PieceThreads()
{
    // Asked once and then kept, so PieceParent and WritePieces see the same number. Below 2,
    // PieceParent gives up on pieces and the whole tree is written by one writer.
    static const unsigned threads = Threading::SliceThreads();
    return threads;
}

// Folds only A to Z, whatever the locale; other bytes must match exactly. Neither argument may be
// null, which is why callers test the short names first.
bool EqualsAsciiIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca + 0x20);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb + 0x20);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// A character that XML 1.0 cannot carry in a document (Windows-1252 bytes
// below 0x20 are the code points of the same value).
bool IsUnwritableInXml(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Decides in WriteItem whether a value needs replacement characters or hexadecimal groups. Tab,
// line feed and carriage return do not count, as AppendEscaped deals with them.
bool HasUnwritable(std::string_view text)
{
    for (unsigned char c : text) {
        if (IsUnwritableInXml(c)) return true;
    }
    return false;
}

// Three bytes are enough, since the callers pass only code points of Windows-1252 characters, all
// below 0x10000. Byte 0xE9 (U+00E9) gives C3 A9, and byte 0x80 (U+20AC) gives E2 82 AC.
void AppendCodePoint(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Windows-1252 text as escaped UTF-8: element text escapes '&', '<', '>'
// and the carriage return; attribute values '&', '<', '"', tab, line feed
// and carriage return.
void AppendEscaped(std::string& out, std::string_view text, bool attribute)
{
    // Plain characters are copied in runs, not one by one. For "a&b" the loop passes over 'a', at
    // index 1 appends the run "a" and then "&amp;", sets plain to 2, and the append after the loop
    // adds "b".
    std::size_t plain = 0;  // start of the run not yet copied
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char* escape = nullptr;
        switch (c) {
        case '&': escape = "&amp;"; break;
        case '<': escape = "&lt;"; break;
        case '>': escape = attribute ? nullptr : "&gt;"; break;
        case '"': escape = attribute ? "&quot;" : nullptr; break;
        // An XML parser turns a literal carriage return into a line feed, and literal tabs and
        // line feeds in attribute values into spaces. Written as character references they come
        // back unchanged.
        case '\r': escape = "&#xD;"; break;
        case '\n': escape = attribute ? "&#xA;" : nullptr; break;
        case '\t': escape = attribute ? "&#x9;" : nullptr; break;
        default:
            if (c < 0x80) continue;
            break;
        }
        // Reached with no escape by '>' in an attribute, or by a quote, line feed or tab in
        // element text: these stay part of the plain run. Bytes from 0x80 up go on, to be written
        // as UTF-8.
        if (!escape && c < 0x80) continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        if (escape) out.append(escape);
        else AppendCodePoint(out, TextCodec::Cp1252ToCodePoint(c));
    }
    out.append(text.data() + plain, n - plain);
}

// Text as groups of four hexadecimal digits, one UTF-16 code unit each,
// high byte first: the form of the "unicode" flag.
void AppendHexGroups(std::string& out, std::string_view text)
{
    // "a" followed by byte 0x01 gives "00610001", and byte 0x80 gives "20ac": the digits are those
    // of the Unicode code point, not of the Windows-1252 byte.
    static const char kHex[] = "0123456789abcdef";
    for (unsigned char c : text) {
        const char32_t unit = TextCodec::Cp1252ToCodePoint(c);
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 15]);
    }
}

// Records a flag as a true-valued child of the item, so the tree itself changes during writing. It
// has to be added before WriteItem loops over the item's children, because that loop is what
// writes the flag out.
void AppendFlagItem(CQ7DataModelItem* item, std::int32_t flagId)
{
    VARIANT on = VARIANT::Bool(true);
    item->AddChild(new CQ7DataModelItem(flagId, &on));
}

// The items of a large tree lie all over memory: the next sibling is
// fetched into the cache while the one before it is written.
void PrefetchChild(const CQ7DataModelItem* item, std::int32_t index)
{
    // Callers pass indexes beyond the last child (i + 1, or i + 8 in PieceParent), so this relies
    // on ChildAt giving null there.
    if (const CQ7DataModelItem* next = item->ChildAt(index)) __builtin_prefetch(next);
}

bool IsDynamicImageProperty(std::int32_t id)
{
    return id == kPropButtonTouchMap || id == kPropStateTintmaskImage || id == kPropBitmapBitmap;
}

// Line breaks of button texts are line feeds; a carriage return with its
// line feed is one break, not two.
void CarriageReturnsToLineFeeds(std::string& text)
{
    // "a\r\nb\rc" becomes "a\nb\nc": the carriage return before a line feed is dropped and the
    // line feed copied, while a lone or final carriage return is replaced. Text without one is
    // left as it is, with no copy made.
    if (text.find('\r') == std::string::npos) return;
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') lines.push_back(text[i]);
        else if (i + 1 >= text.size() || text[i + 1] != '\n') lines.push_back('\n');
    }
    text.swap(lines);
}

// The item's value as Windows-1252 text, in the scratch buffer or (a text
// written as it stands) in the item's own value; false when it gives no
// text.
bool ValueText(CQ7DataModelItem* item, const XMLDICTIONARYENTRY* row, std::string& scratch, std::string_view& text)
{
    // The forms are tried in order: a name from the row's list, then boolean, text, integer, and
    // last a general conversion. The view handed back points into scratch or into the item's
    // value, so it holds only until either changes.
    const VARIANT& value = item->Value();
    if (value.vt() == VT_EMPTY || value.vt() == VT_NULL) return false;
    if (row->valueNames) {
        // The name is looked up in a copy because the call replaces the value it is given, and the
        // item must keep its own. A value without a name falls through and is written in its
        // ordinary form.
        VARIANT named(value);
        if (XmlEnumValueToName(row, &named) == S_OK && named.vt() == VT_BSTR) {
            scratch = named.bstrVal();
            text = scratch;
            return true;
        }
    }
    if (value.vt() == VT_BOOL) {
        scratch.assign(1, value.boolVal() == VARIANT_TRUE ? '1' : '0');
        text = scratch;
        return true;
    }
    if (value.vt() == VT_BSTR) {
        const std::string& own = value.bstrVal();
        const std::int32_t id = item->PropertyId();
        const bool dynamic = IsDynamicImageProperty(id) && !own.empty() && own[0] == kDynamicImageMark;
        const bool lines = id == kPropStateText && own.find('\r') != std::string::npos;
        if (!dynamic && !lines) {
            text = own;
            return true;
        }
        // The text is copied first, so the mark is cut from the copy and the item's own value
        // stays whole. Only the flag child is added to the item.
        scratch = own;
        if (dynamic) {
            scratch.erase(0, 1);
            AppendFlagItem(item, kPropDynamic);
        }
        if (lines) CarriageReturnsToLineFeeds(scratch);
        text = scratch;
        return true;
    }
    if (value.vt() == VT_I4 || value.vt() == VT_I2) {
        // The decimal form the value layer gives, without a converted copy.
        char digits[16];
        // The longest result, "-2147483648", has 11 characters, so the 16 bytes always suffice and
        // the error code need not be looked at.
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       value.vt() == VT_I4 ? value.lVal() : std::int32_t{value.iVal()});
        scratch.assign(digits, end.ptr);
        text = scratch;
        return true;
    }
    VARIANT converted;
    // A value that cannot be turned into text counts as no text, not as an error: the item still
    // gets its element or attribute.
    if (FAILED(VariantChangeType(&converted, &value, 0, VT_BSTR))) return false;
    scratch = converted.bstrVal();
    text = scratch;
    return true;
}

}  // namespace

// Must stay a power of two: Row wraps its slot numbers with the mask kCachedRows - 1.
constexpr std::size_t kCachedRows = 2048;

// The table gets its full size here and does not grow afterwards, so Row can hold a pointer to a
// slot while it asks the dictionary. Begin leaves the table alone, and rows found for one tree
// serve the next.
CXmlItemWriter::CXmlItemWriter() : m_rows(kCachedRows) {}

// Cached dictionary lookup by the property ids of an item and its parent; null when there is no
// row. Up to eight neighbouring slots are tried. Entries are never removed, so an empty slot
// proves that the key is not stored further on. If all eight hold other keys, the row is still
// found but not kept, and the next call asks the dictionary again.
const XMLDICTIONARYENTRY* CXmlItemWriter::Row(std::uint32_t parentId, std::uint32_t id)
{
    // The key never is 0: the id's bit 32 is set.
    const std::uint64_t key = (std::uint64_t{parentId} << 33) | (std::uint64_t{1} << 32) | id;
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (kCachedRows - 1);
    CachedRow* free = nullptr;
    for (int probe = 0; probe < 8; ++probe, slot = (slot + 1) & (kCachedRows - 1)) {
        CachedRow& cached = m_rows[slot];
        if (cached.key == key) return cached.row;
        if (cached.key == 0) {
            free = &cached;
            break;
        }
    }
    const XMLDICTIONARYENTRY* row = nullptr;
    if (FindXmlEntryByID(parentId, id, &row) != S_OK) row = nullptr;
    // Rows are only kept while the dictionary is there to give them.
    if (free && row) {
        free->key = key;
        free->row = row;
    }
    return row;
}

// Node 0 is always the document, and the rest of the code relies on that index. The piece fields
// are reset here too, so Write may set m_pieceParent only after this call.
void CXmlItemWriter::Begin()
{
    m_nodes.clear();
    m_attributes.clear();
    m_groups.clear();
    m_texts.clear();
    m_pieces.clear();
    m_pieceNode = -1;
    m_pieceParent = nullptr;
    Node document;
    document.name = kDocumentName;
    document.isElement = false;
    m_nodes.push_back(document);
}

HRESULT CXmlItemWriter::Write(CQ7DataModelItem* tree, bool verbose, std::string* bytes)
{
    if (!tree || !bytes) return E_INVALIDARG;
    // Has to be set before PieceParent runs, which picks long or short names by it, just as
    // WriteItem does.
    m_verbose = verbose;
    Begin();
    // The piece parent's children are left out here and written last: they
    // only make nodes inside its element, so the nodes come out the same.
    m_pieceParent = PieceParent(tree);
    HRESULT hr = WriteItem(tree, 0);
    CQ7DataModelItem* const pieceParent = m_pieceParent;
    m_pieceParent = nullptr;
    if (FAILED(hr)) return hr;
    if (pieceParent && m_pieceNode >= 0) {
        // The node is passed by reference into m_nodes. That holds because the pieces are written
        // by other writers, which append to their own tables and leave this one unmoved.
        hr = WritePieces(pieceParent, m_nodes[static_cast<std::size_t>(m_pieceNode)]);
        if (FAILED(hr)) return hr;
    }
    // The output is appended to what the caller's string already holds. Error codes are returned
    // before this point, so in those cases the string is as it was.
    bytes->append(kXmlDeclaration);
    SerializeSiblings(m_nodes[0].firstChild, *bytes);
    return S_OK;
}

// Adds a node as the last child of parent and returns its index, or -1 for a second element under
// the document. The name is kept as a pointer, not copied, so it must outlive the serializing; the
// dictionary's names are used this way.
std::int32_t CXmlItemWriter::AppendElement(std::int32_t parent, const char* name)
{
    // A document holds one element.
    if (parent == 0 && m_nodes[0].firstChild >= 0) return -1;
    const auto index = static_cast<std::int32_t>(m_nodes.size());
    Node node;
    node.name = name;
    node.nameLength = static_cast<std::uint32_t>(std::strlen(name));
    m_nodes.push_back(node);
    // Taken only after the push_back, which may move the whole table and would leave an earlier
    // reference dangling.
    Node& owner = m_nodes[static_cast<std::size_t>(parent)];
    if (owner.lastChild >= 0) m_nodes[static_cast<std::size_t>(owner.lastChild)].next = index;
    else owner.firstChild = index;
    owner.lastChild = index;
    return index;
}

// Gives the first child of current with this name, making it if there is none. The children are
// scanned once per name; the answer then goes into the node's short list of groups, so many items
// sharing one grouping element do not each walk a long list of siblings.
std::int32_t CXmlItemWriter::EnclosingElement(std::int32_t current, const char* name)
{
    // The document's own name is no element name: an item whose row puts it
    // under the document cannot stand inside an element.
    if (name[0] == '#') return -1;
    // Elements are only ever appended: the first of a name, once found or
    // made, stays the first.
    for (std::int32_t g = m_nodes[static_cast<std::size_t>(current)].firstGroup; g >= 0;
         g = m_groups[static_cast<std::size_t>(g)].next) {
        const std::int32_t node = m_groups[static_cast<std::size_t>(g)].node;
        if (std::strcmp(m_nodes[static_cast<std::size_t>(node)].name, name) == 0) return node;
    }
    std::int32_t found = -1;
    for (std::int32_t child = m_nodes[static_cast<std::size_t>(current)].firstChild; child >= 0;
         child = m_nodes[static_cast<std::size_t>(child)].next) {
        if (std::strcmp(m_nodes[static_cast<std::size_t>(child)].name, name) == 0) {
            found = child;
            break;
        }
    }
    if (found < 0) found = AppendElement(current, name);
    if (found < 0) return -1;
    Group group;
    group.node = found;
    group.next = m_nodes[static_cast<std::size_t>(current)].firstGroup;
    m_groups.push_back(group);
    m_nodes[static_cast<std::size_t>(current)].firstGroup = static_cast<std::int32_t>(m_groups.size() - 1);
    return found;
}

// The value is given as a position in m_texts, not as a pointer, because the pool moves as it
// grows. New attributes go to the front of the element's list; SortAttributes settles the order in
// which they are written.
void CXmlItemWriter::SetAttribute(std::int32_t element, const char* name, std::uint32_t begin, std::uint32_t length)
{
    // Setting an attribute again replaces its value.
    for (std::int32_t a = m_nodes[static_cast<std::size_t>(element)].firstAttribute; a >= 0;
         a = m_attributes[static_cast<std::size_t>(a)].next) {
        Attribute& attribute = m_attributes[static_cast<std::size_t>(a)];
        if (std::strcmp(attribute.name, name) == 0) {
            attribute.begin = begin;
            attribute.length = length;
            return;
        }
    }
    Attribute attribute;
    attribute.name = name;
    attribute.begin = begin;
    attribute.length = length;
    attribute.next = m_nodes[static_cast<std::size_t>(element)].firstAttribute;
    m_attributes.push_back(attribute);
    m_nodes[static_cast<std::size_t>(element)].firstAttribute = static_cast<std::int32_t>(m_attributes.size() - 1);
}

// Writes one item and its subtree, with current as the node it stands in. Rows are looked up by
// the item's parent in the tree, not by the current node: children of an item without a row are
// still looked up under that item's id, though their nodes land in the element further up.
HRESULT CXmlItemWriter::WriteItem(CQ7DataModelItem* item, std::int32_t current)
{
    CQ7DataModelItem* parent = item->Parent();
    const std::uint32_t parentId = parent ? static_cast<std::uint32_t>(parent->PropertyId()) : 0;
    const XMLDICTIONARYENTRY* row = Row(parentId, static_cast<std::uint32_t>(item->PropertyId()));
    if (!row) {
        // No node of its own: the children take its place.
        for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
            PrefetchChild(item, i + 1);
            const HRESULT hr = WriteItem(item->ChildAt(i), current);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    }

    // The enclosing element the row names, found or made under the current
    // node (this is how grouping elements arise).
    if (row->parentName) {
        const char* currentName = m_nodes[static_cast<std::size_t>(current)].name;
        // The pointers are compared first as a shortcut, since node names are usually the
        // dictionary's own strings. Either the long or the short name counts as a match, whichever
        // form is being written.
        if (currentName != row->parentName && currentName != row->parentShortName &&
            !EqualsAsciiIgnoringCase(currentName, row->parentName) &&
            !(row->parentShortName && EqualsAsciiIgnoringCase(currentName, row->parentShortName))) {
            const char* parentInUse = (!m_verbose && row->parentShortName) ? row->parentShortName : row->parentName;
            // If the row names parent "B" and the current element is "A", the item goes into the
            // first "B" inside "A", made now if need be. From here on current is that element, for
            // attributes as well.
            current = EnclosingElement(current, parentInUse);
            if (current < 0) return E_FAIL;
        }
    }

    const char* name = (!m_verbose && row->shortName) ? row->shortName : row->name;

    // The value as escaped text in the pool.
    bool hasText = false;
    const auto textBegin = static_cast<std::uint32_t>(m_texts.size());
    // Windows-1252; the buffer is the writer's, used up before the children
    // are written.
    std::string_view bytes;
    if (ValueText(item, row, m_value, bytes)) {
        hasText = true;
        if (row->isEnciphered) {
            // The cipher runs over the UTF-8 bytes of the text.
            VARIANT cipher = VARIANT::Bstr(TextCodec::Cp1252ToUtf8(std::string(bytes)));
            EncryptXmlValue(&cipher);
            AppendEscaped(m_texts, cipher.bstrVal(), row->isAttribute != 0);
            AppendFlagItem(item, kPropEncrypted);
        } else if (HasUnwritable(bytes)) {
            if (row->isAttribute) {
                std::string replaced(bytes);
                // An attribute value has no hexadecimal form here, so each such character becomes
                // '?' and is lost: "a", 0x01, "b" is written as "a?b". As element text the same
                // value gives "006100010062".
                for (char& c : replaced) {
                    if (IsUnwritableInXml(static_cast<unsigned char>(c))) c = '?';
                }
                AppendEscaped(m_texts, replaced, true);
            } else {
                // Characters XML cannot carry travel as hexadecimal code
                // units, marked by the "unicode" flag.
                AppendHexGroups(m_texts, bytes);
                AppendFlagItem(item, kPropUnicode);
            }
        } else {
            AppendEscaped(m_texts, bytes, row->isAttribute != 0);
        }
    }
    const auto textLength = static_cast<std::uint32_t>(m_texts.size()) - textBegin;

    std::int32_t node = -1;
    if (row->isAttribute) {
        if (!m_nodes[static_cast<std::size_t>(current)].isElement) return E_FAIL;
        // An item without a value still sets its attribute, with length 0, which comes out as
        // name="".
        SetAttribute(current, name, textBegin, textLength);
        // An attribute holds no nodes: its children go to its element.
        node = current;
    } else {
        node = AppendElement(current, name);
        if (node < 0) return E_FAIL;
        // The reference is good only until the next node is appended, so it is used up before the
        // children are written.
        Node& element = m_nodes[static_cast<std::size_t>(node)];
        element.hasText = hasText;
        element.textBegin = textBegin;
        element.textLength = textLength;
        // Stops before the children of the long list: the node marks where their pieces will go.
        // Its value is known to be empty from PieceParent, so no flag children were added either.
        if (item == m_pieceParent) {
            m_pieceNode = node;
            return S_OK;
        }
    }

    // The count is read on each turn, after the value was handled, so flag children added above
    // are written too, behind the item's own children.
    for (std::int32_t i = 0; i < item->ChildCount(); ++i) {
        PrefetchChild(item, i + 1);
        const HRESULT hr = WriteItem(item->ChildAt(i), node);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Collects the attributes in byte order of their names, so capitals come before small letters. Up
// to 16 pointers fit in the array inside out; the 17th moves them all to the vector. As first may
// point into out itself, out must not be copied afterwards. SetAttribute keeps names unique within
// an element, so the order is fully determined.
void CXmlItemWriter::SortAttributes(const Node& node, SortedAttributes& out) const
{
    for (std::int32_t a = node.firstAttribute; a >= 0; a = m_attributes[static_cast<std::size_t>(a)].next) {
        const Attribute* attribute = &m_attributes[static_cast<std::size_t>(a)];
        if (out.count < 16) out.few[out.count] = attribute;
        else {
            if (out.many.empty()) out.many.assign(out.few, out.few + 16);
            out.many.push_back(attribute);
        }
        ++out.count;
    }
    out.first = out.many.empty() ? out.few : out.many.data();
    std::sort(out.first, out.first + out.count,
              [](const Attribute* a, const Attribute* b) { return std::strcmp(a->name, b->name) < 0; });
}

// The node's bytes, handed to put(bytes, count) in order.
template <class Put>
void CXmlItemWriter::Emit(std::int32_t index, const Put& put) const
{
    // SerializedSize reckons the length of what is put here, so a change to the form of the output
    // has to be made in both.
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (index == m_pieceNode && !m_pieces.empty()) {
        // No attribute, no text: the elements of the pieces, in order.
        put("<", 1);
        put(node.name, node.nameLength);
        put(">", 1);
        for (const std::string& piece : m_pieces) put(piece.data(), piece.size());
        put("</", 2);
        put(node.name, node.nameLength);
        put(">", 1);
        return;
    }
    put("<", 1);
    put(node.name, node.nameLength);
    if (node.firstAttribute >= 0) {
        SortedAttributes attributes;
        SortAttributes(node, attributes);
        for (std::size_t k = 0; k < attributes.count; ++k) {
            const Attribute& attribute = *attributes.first[k];
            put(" ", 1);
            put(attribute.name, std::strlen(attribute.name));
            put("=\"", 2);
            put(m_texts.data() + attribute.begin, attribute.length);
            put("\"", 1);
        }
    }
    // An element whose text is present but empty is written as a start and an end tag; only one
    // with neither text nor children takes the short form.
    if (!node.hasText && node.firstChild < 0) {
        put("/>", 2);
        return;
    }
    put(">", 1);
    if (node.hasText) put(m_texts.data() + node.textBegin, node.textLength);
    for (std::int32_t child = node.firstChild; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].next)
        Emit(child, put);
    put("</", 2);
    put(node.name, node.nameLength);
    put(">", 1);
}

void CXmlItemWriter::Serialize(std::int32_t index, std::string& out) const
{
    Emit(index, [&out](const char* bytes, std::size_t count) { out.append(bytes, count); });
}

// Counts the bytes Emit will put, without making them. An element a with attribute b="c" and
// nothing inside takes 2 for "<a", 1 + 1 + 4 for the attribute with its space, equals sign and
// quotes, and 2 for "/>": 10 in all.
std::size_t CXmlItemWriter::SerializedSize(std::int32_t index) const
{
    const Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (index == m_pieceNode && !m_pieces.empty()) {
        // The name twice, plus the five characters of "<", ">", "</" and ">".
        std::size_t size = 2 * node.nameLength + 5;
        for (const std::string& piece : m_pieces) size += piece.size();
        return size;
    }
    std::size_t size = 1 + node.nameLength;
    for (std::int32_t a = node.firstAttribute; a >= 0; a = m_attributes[static_cast<std::size_t>(a)].next) {
        const Attribute& attribute = m_attributes[static_cast<std::size_t>(a)];
        size += std::strlen(attribute.name) + attribute.length + 4;
    }
    if (!node.hasText && node.firstChild < 0) return size + 2;
    size += 1 + (node.hasText ? node.textLength : 0) + node.nameLength + 3;
    for (std::int32_t child = node.firstChild; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].next)
        size += SerializedSize(child);
    return size;
}

namespace {

inline void PutBytes(char*& at, char* end, bool& overrun, const char* bytes, std::size_t count)
{
    // Once a piece did not fit, nothing more is written: a shorter one that still fitted would
    // otherwise follow a gap.
    if (overrun || static_cast<std::size_t>(end - at) < count) {
        overrun = true;
        return;
    }
    std::memcpy(at, bytes, count);
    at += count;
}

}  // namespace

void CXmlItemWriter::SerializeInto(std::int32_t index, Cursor& out) const
{
    Emit(index, [&out](const char* bytes, std::size_t count) { PutBytes(out.at, out.end, out.overrun, bytes, count); });
}

// Reckons the total first and grows the string once, then fills it through a cursor. An empty list
// adds nothing.
void CXmlItemWriter::SerializeSiblings(std::int32_t first, std::string& out) const
{
    std::size_t total = 0;
    for (std::int32_t child = first; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].next)
        total += SerializedSize(child);
    const std::size_t start = out.size();
    out.resize(start + total);
    Cursor room;
    // The cursor points into the string's buffer, so the string must not be resized until the
    // filling is done.
    room.at = out.data() + start;
    room.end = room.at + total;
    for (std::int32_t child = first; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].next)
        SerializeInto(child, room);
    if (!room.overrun && room.at == room.end) return;
    // The size reckoned disagrees with the bytes: appended one by one.
    out.resize(start);
    for (std::int32_t child = first; child >= 0; child = m_nodes[static_cast<std::size_t>(child)].next)
        Serialize(child, out);
}

// Picks the first child of the root with at least 2 * kPieceChildren children, or null when its
// list cannot be cut up with the same result. The checks below mirror how WriteItem places items,
// and must follow it when that changes.
CQ7DataModelItem* CXmlItemWriter::PieceParent(CQ7DataModelItem* tree)
{
    CQ7DataModelItem* parent = nullptr;
    for (std::int32_t i = 0; i < tree->ChildCount() && !parent; ++i) {
        CQ7DataModelItem* child = tree->ChildAt(i);
        if (child->ChildCount() >= 2 * kPieceChildren) parent = child;
    }
    if (!parent || PieceThreads() < 2 || parent->Value().vt() != VT_EMPTY) return nullptr;
    const XMLDICTIONARYENTRY* row =
        Row(static_cast<std::uint32_t>(tree->PropertyId()), static_cast<std::uint32_t>(parent->PropertyId()));
    if (!Row(0, static_cast<std::uint32_t>(tree->PropertyId())) || !row || row->isAttribute) return nullptr;
    const char* name = (!m_verbose && row->shortName) ? row->shortName : row->name;
    // No other item of the tree may place anything inside an element of
    // that name: the parent's element is written from its pieces alone.
    for (std::int32_t i = 0; i < tree->ChildCount(); ++i) {
        const CQ7DataModelItem* other = tree->ChildAt(i);
        if (other == parent) continue;
        const XMLDICTIONARYENTRY* otherRow =
            Row(static_cast<std::uint32_t>(tree->PropertyId()), static_cast<std::uint32_t>(other->PropertyId()));
        // An item without a row hands its children up to the root's element, where they could ask
        // for any enclosing element, so pieces are given up.
        if (!otherRow) return nullptr;
        if (otherRow->parentName &&
            (EqualsAsciiIgnoringCase(name, otherRow->parentName) ||
             (otherRow->parentShortName && EqualsAsciiIgnoringCase(name, otherRow->parentShortName))))
            return nullptr;
    }
    // Every kind of child must make an element of its own right inside the
    // parent's element, as the writer would place it there.
    std::int32_t checkedId = 0;
    // Neighbours of the same kind share one check, so a long uniform list costs a single lookup.
    // The separate flag is needed because 0 could be the first child's id.
    bool checked = false;
    for (std::int32_t i = 0; i < parent->ChildCount(); ++i) {
        PrefetchChild(parent, i + 8);
        const std::int32_t id = parent->ChildAt(i)->PropertyId();
        if (checked && id == checkedId) continue;
        const XMLDICTIONARYENTRY* childRow = Row(static_cast<std::uint32_t>(parent->PropertyId()), static_cast<std::uint32_t>(id));
        // An attribute would belong in the parent's start tag, which is written without attributes
        // when there are pieces; a child without a row has no element of its own.
        if (!childRow || childRow->isAttribute) return nullptr;
        // A child that needs a grouping element in between rules pieces out: each writer would
        // make its own group, and one group would appear once per piece.
        if (childRow->parentName && name != childRow->parentName && name != childRow->parentShortName &&
            !EqualsAsciiIgnoringCase(name, childRow->parentName) &&
            !(childRow->parentShortName && EqualsAsciiIgnoringCase(name, childRow->parentShortName)))
            return nullptr;
        checkedId = id;
        checked = true;
    }
    return parent;
}

// Writes the children from up to, but not including, to. Node 1 stands in for the parent's element
// under the same name, so WriteItem places the children as it would in the whole document; only
// what is inside it goes to out, as the tags come from Emit.
HRESULT CXmlItemWriter::WritePiece(CQ7DataModelItem* parent, std::int32_t from, std::int32_t to, const Node& element,
                                   std::string& out)
{
    Begin();
    Node holder;
    holder.name = element.name;
    holder.nameLength = element.nameLength;
    m_nodes.push_back(holder);
    m_nodes[0].firstChild = m_nodes[0].lastChild = 1;
    for (std::int32_t i = from; i < to; ++i) {
        PrefetchChild(parent, i + 1);
        const HRESULT hr = WriteItem(parent->ChildAt(i), 1);
        if (FAILED(hr)) return hr;
    }
    SerializeSiblings(m_nodes[1].firstChild, out);
    return S_OK;
}

HRESULT CXmlItemWriter::WritePieces(CQ7DataModelItem* parent, const Node& element)
{
    const std::int32_t count = parent->ChildCount();
    const auto threads = static_cast<std::int32_t>(PieceThreads());
    // PieceParent asked for at least 2 * kPieceChildren children and two threads, so there are two
    // or more pieces here, each of at least kPieceChildren children.
    const std::int32_t pieces = std::max(1, std::min(threads, count / kPieceChildren));
    std::vector<std::string> texts(static_cast<std::size_t>(pieces));
    std::vector<HRESULT> results(static_cast<std::size_t>(pieces), S_OK);
    const bool verbose = m_verbose;
    // Each slice has its own writer, so tables, scratch text and cached rows are not shared, and
    // it stores its text and result only at its own index. Exceptions become result codes because
    // one leaving a noexcept function would end the program.
    auto run = [&](std::int32_t p) noexcept {
        const std::size_t at = static_cast<std::size_t>(p);
        try {
            CXmlItemWriter writer;
            writer.m_verbose = verbose;
            // The bounds of neighbouring slices meet without gap or overlap: 10 children in 3
            // pieces give 0 to 3, 3 to 6 and 6 to 10. The product is taken in 64 bits so that it
            // cannot overflow.
            const std::int32_t from = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * p / pieces);
            const std::int32_t to = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * (p + 1) / pieces);
            results[at] = writer.WritePiece(parent, from, to, element, texts[at]);
        } catch (const std::bad_alloc&) {
            results[at] = E_OUTOFMEMORY;
        } catch (...) {
            results[at] = E_UNEXPECTED;
        }
    };
    Threading::RunSlices(static_cast<std::size_t>(pieces), [&run](std::size_t p) noexcept { run(static_cast<std::int32_t>(p)); });
    // Read straight after RunSlices, which therefore has to return only when all slices are done.
    // With several failures, the one of the lowest slice is returned, whichever came first in
    // time.
    for (const HRESULT hr : results)
        if (FAILED(hr)) return hr;
    // Set only when every piece succeeded; from then on Emit and SerializedSize use the pieces for
    // the marked node.
    m_pieces = std::move(texts);
    return S_OK;
}
