// Formats a data-model item tree as the text of an XML member, straight from
// the items: no document object model in between. Each item is named by its
// row of the XML data dictionary; an item without a row writes no node and
// its children take its place; rows that name an enclosing element put the
// item into the first such element of the current node, made when missing.
//
// The bytes are those of the member form the program has always written: the
// declaration "<?xml version='1.0' encoding='UTF-8'?>", then the elements
// with no white space between them, attributes in the order of their names,
// an element without content closed as "<name/>", text escaped as "&amp;",
// "&lt;" and "&gt;" (a carriage return as "&#xD;"), attribute values as
// "&amp;", "&lt;" and "&quot;" (tab, line feed and carriage return as
// character references), every character in UTF-8.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/core/XmlDataDictionary.h"

#include <cstdint>
#include <string>
#include <vector>

// One writer serves one thread: it keeps its buffers and the dictionary rows
// it found from one tree to the next. A long list of like elements (the map
// member's entries) is written in pieces on a few threads of its own, each
// with a writer of its own; the pieces are joined in their order, so that
// the bytes are those of one writer.
class CXmlItemWriter {
public:
    CXmlItemWriter();

    // verbose: the long names of the dictionary instead of the short ones.
    // The whole member text of the tree, appended to bytes. E_FAIL when the
    // document cannot hold the tree (a second top-level element, an
    // attribute with no element to go on, or a top-level item inside an
    // element). Flag items for enciphered,
    // dynamic and hexadecimal values are added to the tree as it is written
    // and stay there.
    HRESULT Write(CQ7DataModelItem* tree, bool verbose, std::string* bytes);

    // The fewest children of one item that are written in pieces, and the
    // fewest of them a piece takes.
    static constexpr std::int32_t kPieceChildren = 4096;

private:
    struct Node {
        const char* name = nullptr;
        std::uint32_t nameLength = 0;
        std::int32_t firstChild = -1;
        std::int32_t lastChild = -1;
        std::int32_t next = -1;
        std::int32_t firstAttribute = -1;
        std::int32_t firstGroup = -1;  // enclosing elements already looked up
        std::uint32_t textBegin = 0;
        std::uint32_t textLength = 0;
        bool hasText = false;
        bool isElement = true;
    };
    struct Attribute {
        const char* name = nullptr;
        std::uint32_t begin = 0;
        std::uint32_t length = 0;
        std::int32_t next = -1;
    };
    // A node's attributes in the order of their names (held in 'few' when
    // there are at most 16).
    struct SortedAttributes {
        const Attribute* few[16];
        std::vector<const Attribute*> many;
        const Attribute** first = nullptr;
        std::size_t count = 0;
    };
    struct Group {
        std::int32_t node = -1;
        std::int32_t next = -1;
    };

    struct CachedRow {
        std::uint64_t key = 0;  // 0: free
        const XMLDICTIONARYENTRY* row = nullptr;
    };

    // The row of a property id under its parent's id; null when none.
    const XMLDICTIONARYENTRY* Row(std::uint32_t parentId, std::uint32_t id);
    // The child of the document element whose children can be written in
    // pieces: many, each an element of its own right in the child's element
    // (no attribute, no enclosing element, no item without a row), and the
    // child itself with no value; null when there is none.
    // Forgets the last member's nodes: only the document node is left.
    void Begin();
    CQ7DataModelItem* PieceParent(CQ7DataModelItem* tree);
    // Writes the children of the piece parent in pieces into m_pieces; the
    // first failure in their order, or 0.
    HRESULT WritePieces(CQ7DataModelItem* parent, const Node& element);
    // One piece: the children [from, to) of the parent as the elements of an
    // element of that name, their bytes appended to out.
    HRESULT WritePiece(CQ7DataModelItem* parent, std::int32_t from, std::int32_t to, const Node& element,
                       std::string& out);
    HRESULT WriteItem(CQ7DataModelItem* item, std::int32_t current);
    // The first element child of the node with the name, made when missing;
    // -1 when the name is the document's or the document cannot take it.
    std::int32_t EnclosingElement(std::int32_t current, const char* name);
    // Appends an element to a node; -1 when it would be the document's second.
    std::int32_t AppendElement(std::int32_t parent, const char* name);
    void SetAttribute(std::int32_t element, const char* name, std::uint32_t begin, std::uint32_t length);
    void SortAttributes(const Node& node, SortedAttributes& out) const;
    template <class Put>
    void Emit(std::int32_t node, const Put& put) const;
    void Serialize(std::int32_t node, std::string& out) const;
    // Room made for bytes and how far it is filled: what does not fit is
    // not written, and marks the room as overrun.
    struct Cursor {
        char* at = nullptr;
        char* end = nullptr;
        bool overrun = false;
    };
    // The number of bytes Serialize appends for the node.
    std::size_t SerializedSize(std::int32_t node) const;
    // The bytes of Serialize, into room made for them.
    void SerializeInto(std::int32_t node, Cursor& out) const;
    // Appends the node and its siblings after it as Serialize appends them:
    // their size reckoned first and the bytes written into room made for
    // them in one piece (not grown one append at a time).
    void SerializeSiblings(std::int32_t first, std::string& out) const;

    bool m_verbose = false;
    CQ7DataModelItem* m_pieceParent = nullptr;
    std::int32_t m_pieceNode = -1;       // its element, written from the pieces
    std::vector<std::string> m_pieces;
    std::vector<CachedRow> m_rows;
    std::vector<Node> m_nodes;
    std::vector<Attribute> m_attributes;
    std::vector<Group> m_groups;
    std::string m_texts;  // escaped UTF-8 of every text and attribute value
    std::string m_value;  // scratch: the value of the item being written
};
