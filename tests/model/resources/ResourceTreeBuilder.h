// Builds data-model item trees for the resource tests as the XML transport
// would hand them over: each item an id with a value coerced to the
// property's type, children in document order.
#pragma once

#include "model/core/CQ7DataModelItem.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TreeNode {
    std::int32_t id = 0;
    VARIANT value;
    std::vector<TreeNode> children;
};

inline TreeNode Node(std::int32_t id, std::vector<TreeNode> children = {})
{
    TreeNode node;
    node.id = id;
    node.children = std::move(children);
    return node;
}

inline TreeNode Value(std::int32_t id, VARIANT value)
{
    TreeNode node;
    node.id = id;
    node.value = std::move(value);
    return node;
}

inline TreeNode Text(std::int32_t id, const std::string& text) { return Value(id, VARIANT::Bstr(text)); }
inline TreeNode Long(std::int32_t id, std::int32_t v) { return Value(id, VARIANT::I4(v)); }
inline TreeNode Short(std::int32_t id, std::int16_t v) { return Value(id, VARIANT::I2(v)); }
inline TreeNode Flag(std::int32_t id, bool v) { return Value(id, VARIANT::Bool(v)); }

inline std::unique_ptr<CQ7DataModelItem> BuildTree(const TreeNode& node)
{
    std::unique_ptr<CQ7DataModelItem> item;
    if (node.value.IsEmpty()) {
        item = std::make_unique<CQ7DataModelItem>(node.id);
    } else {
        VARIANT value = node.value;
        item = std::make_unique<CQ7DataModelItem>(node.id, &value);
    }
    for (const TreeNode& child : node.children) item->AddChild(BuildTree(child).release());
    return item;
}
