/*
 * Defines the cache node base's virtual destructor and its default, overridable name.
 */
#include "support-libs/fggraphics/GfCacheNode.h"

GfCacheNode::~GfCacheNode() = default;

std::string GfCacheNode::name() const
{
    return std::string();
}
