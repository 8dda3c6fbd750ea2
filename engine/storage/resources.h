#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/type_id.h"

namespace engine {

/// Anything the resource registry hands out: clips, meshes, sprites, colour sets. Each kind
/// declares itself with HOP_ASSET, so that Load finds it by type.
class Asset {
    HOP_TYPE_ID_ROOT(Asset)
    virtual ~Asset() = default;
};

/// Gives an asset class (deriving from Asset) its type id.
#define HOP_ASSET(Name) HOP_TYPE_ID(Name, ::engine::Asset)

/// Assets by path ("Songs/12", "BG/3/bg1"), made on first load and kept. Content fills the
/// registry with makers; nothing is made until somebody asks.
class Resources {
public:
    using Maker = std::function<std::unique_ptr<Asset>()>;

    void Register(std::string path, Maker make);
    bool Has(std::string_view path) const;
    /// The asset at `path` if it exists and is a T; otherwise null.
    template <class T>
    T* Load(std::string_view path) {
        return As<T>(LoadAsset(path));
    }
    Asset* LoadAsset(std::string_view path);
    /// Whether the asset has been made already (for load-time measurements).
    bool IsLoaded(std::string_view path) const;

private:
    struct Entry {
        Maker make;
        std::unique_ptr<Asset> asset;
    };
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
