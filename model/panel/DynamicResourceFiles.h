// Helpers of the dynamic-resource copies, pastes and imports: the resource
// list of a clipboard or file tree split into one tree per resource, and the
// definition files (".xmi") that carry one resource between projects.
//
// Trees and files here come from outside the program (the clipboard, a
// file another project wrote): lists of the wrong shape give no resources,
// file names are plain names confined to their folder, and files are read
// only up to kMaxDefinitionFileSize.
#pragma once

#include "platform/ResultCodes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;
class CQ7DynamicResource;
class ITextTransport;

namespace DynamicResourceFiles {

// The largest definition file read.
constexpr std::size_t kMaxDefinitionFileSize = 1024u * 1024u;
// The extension of a definition file.
constexpr const char* kDefinitionExtension = ".xmi";

// The resource list of a tree: the tree itself when it is one, else its first
// child that is one; null when there is none.
CQ7DataModelItem* ResourceList(CQ7DataModelItem* tree);
// The list type of a resource list (its first child, a type item); -1 when
// the list has no readable type.
std::int32_t ListType(const CQ7DataModelItem* list);
// One tree (panel item > resource list of the list's type > one resource) per
// resource item of the list, in their order, each readable by a fresh
// resource. None for a list without a type item.
std::vector<std::unique_ptr<CQ7DataModelItem>> SplitResources(const CQ7DataModelItem* list);
// Moves the resource items of a written tree (panel item > resource list >
// resources) to the end of the list.
HRESULT TakeResources(CQ7DataModelItem* written, CQ7DataModelItem* list);

// Adds to the parent one resource list of the list type holding the
// resource item of each resource (null ones skipped), written with its
// changed values.
HRESULT WriteResourceList(std::int16_t listType, const std::vector<const CQ7DynamicResource*>& resources,
                          CQ7DataModelItem* parent);

// The definition file name of a resource name: the name and ".xmi", when
// that is a plain file name; false otherwise (such a resource has no file).
bool DefinitionFileName(const std::string& resourceName, std::string* fileName);
// Formats the tree and saves it as the file, replacing an older one only
// once the new one is complete. E_FAIL when it cannot be written.
HRESULT WriteDefinitionFile(ITextTransport* transport, const std::string& path, CQ7DataModelItem* tree);
// The tree of a definition file: a regular file of at most
// kMaxDefinitionFileSize bytes, parsed by the transport. E_FAIL for a file
// that cannot be read or is too large, the parser's failure otherwise.
HRESULT ReadDefinitionFile(ITextTransport* transport, const std::string& path,
                           std::unique_ptr<CQ7DataModelItem>* tree);

}  // namespace DynamicResourceFiles
