#pragma once
#include <utility>

#include "engine/core/world.h"
#include "engine/storage/resources.h"

namespace engine {

/// A template kept in the resource registry ("Colors/3"): loaded by path, then instantiated.
class TemplateAsset : public Asset {
    HOP_ASSET(TemplateAsset)

    explicit TemplateAsset(Template t) : prefab(std::move(t)) {}
    Template prefab;
};

}  // namespace engine
