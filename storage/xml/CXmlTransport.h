// The XML transport: writes data-model item trees as XML and reads XML back
// into item trees. Every element and attribute name comes from the XML data
// dictionary by (parent property id, property id); an item without a row
// writes no node of its own. Values are written as text: enumerations by
// name, booleans as "1" and "0", string values as UTF-8, and the values of
// enciphered rows through the value cipher.
//
// Texts (BSTRs) handed in and out carry the document's bytes: the output of
// FormatText is the UTF-8 serialisation beginning with the XML declaration,
// and ParseText reads the bytes of such a text. Reading turns the parser's
// events into items as they come (CXmlItemReader), writing formats the text
// straight from the items (CXmlItemWriter); no document tree is built. A
// transport serves one thread at a time.
//
// XML of project members is outside input: document type declarations are
// refused (so no external entities and no entity expansion), texts and files
// larger than kMaxXmlTextBytes are refused, and element nesting deeper than
// kMaxXmlNestingDepth stops reading.
#pragma once

#include "model/core/XmlDataDictionary.h"
#include "storage/xml/CFormatTransport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

constexpr std::size_t kMaxXmlTextBytes = 64u * 1024u * 1024u;
constexpr int kMaxXmlNestingDepth = 256;

class CXmlItemReader;
class CXmlItemWriter;

class CXmlTransport : public CFormatTransport {
public:
    CXmlTransport();
    ~CXmlTransport() override;
    CXmlTransport(const CXmlTransport&) = delete;
    CXmlTransport& operator=(const CXmlTransport&) = delete;

    HRESULT ParseFile(const std::string& path, std::unique_ptr<CQ7DataModelItem>* tree,
                      CTransportOptions* options) override;
    HRESULT ParseText(const VARIANT& text, std::unique_ptr<CQ7DataModelItem>* tree,
                      CTransportOptions* options) override;
    HRESULT WriteFile(const std::string& path, CQ7DataModelItem* tree, CTransportOptions* options) override;
    HRESULT FormatText(VARIANT* text, CQ7DataModelItem* tree, CTransportOptions* options) override;

    // Parses the bytes of an XML document into a new tree: 0, 1 when the
    // document does not load (malformed, a document type declaration, too
    // large or nested too deep), or an error code.
    HRESULT ParseBytes(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree,
                       CTransportOptions* options);

    // The same, with items only down to keepDepth (the document element is
    // 1); the text is refused as ParseBytes refuses it.
    HRESULT ParseOutline(const char* bytes, std::size_t length, int keepDepth, std::unique_ptr<CQ7DataModelItem>* tree);

private:
    void ApplyOptions(CTransportOptions* options);
    // Serialises the tree into UTF-8 document bytes.
    HRESULT FormatBytes(CQ7DataModelItem* tree, CTransportOptions* options, std::string* bytes);

    bool m_verbose = false;
    std::unique_ptr<CXmlItemReader> m_reader;
    std::unique_ptr<CXmlItemWriter> m_writer;
};
