// Reads the text of an XML member straight into a data-model item tree: the
// parser's events (libxml2's SAX interface) make the items as they come, with
// no document object model in between. Each element is named by its row of
// the XML data dictionary, looked up from its name and its parent's; an
// element without a row has no item of its own, its attributes and children
// belong to the nearest item above, and its text is ignored.
//
// XML of project members is outside input: document type declarations are
// refused (so no external entities and no entity expansion), and element
// nesting deeper than the limit stops reading. Texts that do not parse as
// they are and are not UTF-8 are read once more as Windows-1252 bytes, which
// older members carry under a UTF-8 (or no) declaration.
#pragma once

#include "model/core/CQ7DataModelItem.h"

#include <cstddef>
#include <memory>

class CXmlItemReader {
public:
    // maxDepth: the deepest element nesting read (the document element is
    // at depth 1).
    explicit CXmlItemReader(int maxDepth);

    // 0 and the tree; 1 and no tree when the document does not parse, has a
    // document type declaration or is nested too deep; E_OUTOFMEMORY.
    HRESULT Read(const char* bytes, std::size_t length, std::unique_ptr<CQ7DataModelItem>* tree);

private:
    class CParse;

    int m_maxDepth;
};
