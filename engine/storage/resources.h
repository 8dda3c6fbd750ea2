#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// Anything the resource registry hands out: clips, meshes, sprites, colour sets.
class Asset {
public:
    virtual ~Asset() = default;
};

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
        return dynamic_cast<T*>(LoadAsset(path));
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
