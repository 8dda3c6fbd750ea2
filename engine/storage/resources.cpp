/*
 * Maps paths to makers and runs a maker on the first load of its path, keeping the result.
 */
#include "engine/storage/resources.h"

namespace engine {

void Resources::Register(std::string path, Maker make) {
    auto& e = entries_[std::move(path)];
    e.make = std::move(make);
    // Registering a path again destroys the asset already made, so pointers LoadAsset gave out for
    // it stop being valid.
    e.asset.reset();
}

bool Resources::Has(std::string_view path) const { return entries_.find(path) != entries_.end(); }

Asset* Resources::LoadAsset(std::string_view path) {
    auto it = entries_.find(path);
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.asset && e.make) e.asset = e.make();
    return e.asset.get();
}

bool Resources::IsLoaded(std::string_view path) const {
    auto it = entries_.find(path);
    return it != entries_.end() && it->second.asset != nullptr;
}

}  // namespace engine
