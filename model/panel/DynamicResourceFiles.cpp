/*
 * Converts resource lists between in-memory item trees, one-resource trees and definition files.
 * SplitResources copies a list apart, one tree per resource, while TakeResources moves the
 * resource items of a written tree into an existing list. Both rely on one layout: child 0 of a
 * resource list is its type item and the resources follow it. The file functions pass trees
 * through ClipboardTrees as text and report success as plain S_OK.
 */
#include "model/panel/DynamicResourceFiles.h"

#include "model/clipboard/ClipboardTrees.h"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyIds.h"
#include "model/resources/CQ7DynamicResource.h"
#include "model/resources/Q7ResourceGetters.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace DynamicResourceFiles {

CQ7DataModelItem* ResourceList(CQ7DataModelItem* tree)
{
    if (!tree) return nullptr;
    if (tree->PropertyId() == kPropDynamicResourceList) return tree;
    return tree->FindChild(kPropDynamicResourceList);
}

std::int32_t ListType(const CQ7DataModelItem* list)
{
    if (!list || list->ChildCount() == 0) return -1;
    const CQ7DataModelItem* type = list->ChildAt(0);
    // The type counts only as the first child: a list that starts with a resource gives -1 even if
    // a type item follows.
    if (type->PropertyId() != kPropDynamicType) return -1;
    const VARIANT& value = type->Value();
    if (value.vt() == VT_I2) return value.iVal();
    if (value.vt() == VT_I4) return value.lVal();
    return -1;
}

std::vector<std::unique_ptr<CQ7DataModelItem>> SplitResources(const CQ7DataModelItem* list)
{
    std::vector<std::unique_ptr<CQ7DataModelItem>> trees;
    if (ListType(list) < 0) return trees;
    try {
        // Each resource gets its own copy of the type item, so a list of type, A and B gives two
        // trees, type with A and type with B, and the source list stays unchanged.
        for (std::int32_t i = 1; i < list->ChildCount(); ++i) {
            const CQ7DataModelItem* resource = list->ChildAt(i);
            if (resource->PropertyId() != kPropDynamicResource) continue;
            auto root = std::make_unique<CQ7DataModelItem>(kPropPanelPanel);
            auto single = std::make_unique<CQ7DataModelItem>(kPropDynamicResourceList);
            single->AddChild(new CQ7DataModelItem(*list->ChildAt(0)));
            single->AddChild(new CQ7DataModelItem(*resource));
            root->AddChild(single.release());
            trees.push_back(std::move(root));
        }
    } catch (const std::bad_alloc&) {
        // All or nothing: running out of memory gives the same empty result as a list without
        // resources.
        trees.clear();
    }
    return trees;
}

HRESULT TakeResources(CQ7DataModelItem* written, CQ7DataModelItem* list)
{
    CQ7DataModelItem* from = ResourceList(written);
    if (!from || !list) return E_INVALIDARG;
    while (from->ChildCount() > 1) {
        // Index 1 is read on every pass because removing an item moves the next one down, while
        // the type item stays at 0. Passing false keeps the detached item alive, so it must then
        // be added or deleted here. When an add fails, the items moved earlier stay in the list.
        CQ7DataModelItem* resource = from->ChildAt(1);
        from->RemoveChild(resource, false);
        const HRESULT hr = list->AddChild(resource);
        if (FAILED(hr)) {
            delete resource;
            return hr;
        }
    }
    return S_OK;
}

HRESULT WriteResourceList(std::int16_t listType, const std::vector<const CQ7DynamicResource*>& resources,
                          CQ7DataModelItem* parent)
{
    try {
        auto element = std::make_unique<CQ7DataModelItem>(kPropDynamicResourceList);
        VARIANT type = VARIANT::I2(listType);
        auto typeItem = std::make_unique<CQ7DataModelItem>(kPropDynamicType, &type);
        HRESULT hr = element->AddChild(typeItem.get());
        if (FAILED(hr)) return hr;
        // Released only after AddChild has succeeded; on an early return the unique_ptr still
        // frees the item.
        typeItem.release();
        for (const CQ7DynamicResource* resource : resources) {
            if (!resource) continue;
            // The resource writes root > resourceList > resource; its
            // resource item moves into the one list.
            CQ7DataModelItem scratch;
            hr = resource->WriteData(&scratch, kGetterModeChanged);
            if (FAILED(hr)) return hr;
            CQ7DataModelItem* written = scratch.ChildAt(0);
            CQ7DataModelItem* item = written ? written->FindChild(kPropDynamicResource) : nullptr;
            if (!item) return E_FAIL;
            // Detached before scratch is destroyed at the end of the pass, so the item has one
            // owner at a time: scratch, then moved, then element.
            written->RemoveChild(item, false);
            std::unique_ptr<CQ7DataModelItem> moved(item);
            hr = element->AddChild(moved.get());
            if (FAILED(hr)) return hr;
            moved.release();
        }
        // The parent, which must not be null, is touched last, so a resource that fails to write
        // leaves it unchanged.
        hr = parent->AddChild(element.get());
        if (FAILED(hr)) return hr;
        element.release();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

bool DefinitionFileName(const std::string& resourceName, std::string* fileName)
{
    const std::string file = resourceName + kDefinitionExtension;
    if (resourceName.empty() || !IsPlainName(file)) return false;
    if (fileName) *fileName = file;
    return true;
}

HRESULT WriteDefinitionFile(ITextTransport* transport, const std::string& path, CQ7DataModelItem* tree)
{
    std::string text;
    const HRESULT hr = ClipboardTrees::FormatTree(transport, tree, &text);
    // A success code other than S_OK means no usable text here; it becomes E_FAIL so that callers
    // testing FAILED notice it.
    if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
    return SaveFileAtomically(path, text.data(), text.size()) ? S_OK : E_FAIL;
}

HRESULT ReadDefinitionFile(ITextTransport* transport, const std::string& path,
                           std::unique_ptr<CQ7DataModelItem>* tree)
{
    if (!tree) return E_INVALIDARG;
    tree->reset();
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the S_ISREG test
    // then refuses. O_NOFOLLOW refuses a symbolic link as the last path component.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return E_FAIL;
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::size_t>(st.st_size) > kMaxDefinitionFileSize) {
        ::close(fd);
        return E_FAIL;
    }
    // Read at most one byte beyond the limit: a file that grew meanwhile is
    // refused as well.
    std::string text;
    text.resize(kMaxDefinitionFileSize + 1);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            ::close(fd);
            return E_FAIL;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > kMaxDefinitionFileSize) return E_FAIL;
    text.resize(got);
    if (text.empty()) return E_FAIL;
    const HRESULT hr = ClipboardTrees::ParseTree(transport, text, tree);
    if (hr != S_OK) {
        tree->reset();
        return FAILED(hr) ? hr : E_FAIL;
    }
    return S_OK;
}

}  // namespace DynamicResourceFiles
