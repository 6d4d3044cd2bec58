// Reads the text of an XML member straight into a data-model item tree: the
// parser's events (libxml2's SAX interface) make the items as they come, with
// no document object model in between. Each element is named by its row of
// the XML data dictionary, looked up from its name and its parent's, or,
// when that finds none, from its name under the property id of the nearest
// item above (a text that leaves out an enclosing element the dictionary
// names); an element without a row has no item of its own, its attributes
// and children belong to the nearest item above, and its text is ignored.
//
// XML of project members is outside input: document type declarations are
// refused (so no external entities and no entity expansion), and element
// nesting deeper than the limit stops reading. Texts that do not parse as
// they are and are not UTF-8 are read once more as Windows-1252 bytes, which
// older members carry under a UTF-8 (or no) declaration.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "model/core/XmlDataDictionary.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _xmlDict;

// One reader serves one thread: it keeps the parser's table of names and the
// dictionary rows found for them from one text to the next.
class CXmlItemReader {
public:
    // maxDepth: the deepest element nesting read (the document element is
    // at depth 1).
    explicit CXmlItemReader(int maxDepth);
    ~CXmlItemReader();
    CXmlItemReader(const CXmlItemReader&) = delete;
    CXmlItemReader& operator=(const CXmlItemReader&) = delete;

    // 0 and the tree; 1 and no tree when the document does not parse, has a
    // document type declaration or is nested too deep; E_OUTOFMEMORY.
    HRESULT Read(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree);
    // The same, with items only for the elements down to keepDepth (the
    // document element is 1): the whole text is parsed and refused as Read
    // refuses it, deeper elements are passed over. For a look at what kind
    // of document a member holds without building all of it.
    HRESULT ReadOutline(const char* bytes, std::size_t length, int keepDepth, std::unique_ptr<CQ7DataModelItem>* tree);

private:
    class CParse;

    HRESULT ReadToDepth(const char* bytes, std::size_t length, int keepDepth, std::unique_ptr<CQ7DataModelItem>* tree);

    // The row of an element or attribute name under its parent's name (the
    // parser's interned names, kDocumentKey for the document); null when
    // none.
    const XMLDICTIONARYENTRY* Row(const unsigned char* parent, const unsigned char* name);
    // The row of an element name under the property id of the item it
    // stands in, for an element without a row under its parent's name; null
    // when none.
    const XMLDICTIONARYENTRY* RowUnderItem(std::int32_t itemId, const unsigned char* name);
    // After a text: a name table grown large is dropped with its rows.
    void Trim();

    struct CachedRow {
        const unsigned char* parent = nullptr;
        const unsigned char* name = nullptr;
        const XMLDICTIONARYENTRY* row = nullptr;
    };

    int m_maxDepth;
    _xmlDict* m_names = nullptr;
    std::vector<CachedRow> m_rows;
    std::map<std::pair<std::int32_t, const unsigned char*>, const XMLDICTIONARYENTRY*> m_rowsUnderItem;
    std::string m_parentName;  // scratch
    std::string m_name;        // scratch
};
