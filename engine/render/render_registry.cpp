#include "engine/render/render_registry.h"

#include <algorithm>
#include <atomic>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// Beyond this many new entries a sort beats inserting them one by one.
constexpr std::size_t kInsertionLimit = 16;

// Serials are unique in the process, so that a cache keyed by one cannot mistake an entry
// of another world for its own.
std::atomic<std::uint64_t> serials{0};

template <class T>
const T* FirstOf(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        if (auto* t = As<const T>(c.get())) return t;
    }
    return nullptr;
}

// Components only ever join an object (they go with it), so a changed count is the one
// sign that the parts looked up before may no longer be the first of their kind.
void LookUp(RenderRegistry::MeshEntry& e) {
    const SceneObject& o = e.component->Object();
    if (e.components == o.Components().size()) return;
    e.components = o.Components().size();
    e.filter = FirstOf<MeshFilter>(o);
    e.text = FirstOf<TextMesh>(o);
    e.first = FirstOf<MeshRenderer>(o) == e.component;
}

void LookUp(RenderRegistry::TextEntry& e) {
    const SceneObject& o = e.component->Object();
    if (e.components == o.Components().size()) return;
    e.components = o.Components().size();
    e.renderer = FirstOf<MeshRenderer>(o);
}

template <class T>
void LookUp(RenderRegistry::Entry<T>&) {}

}  // namespace

RenderRegistry::RenderRegistry(World& world) : world_(&world) {
    // Room for a long track in play, so that registrations in play allocate nothing.
    meshes_.entries.reserve(1024);
    sprites_.entries.reserve(64);
    texts_.entries.reserve(32);
    particles_.entries.reserve(64);
    canvases_.entries.reserve(16);
}

template <class E, class T>
void RenderRegistry::AddTo(List<E>& list, const T& component) {
    E entry;
    entry.component = &component;
    entry.serial = serials.fetch_add(1, std::memory_order_relaxed) + 1;
    list.entries.push_back(entry);
}

template <class E, class T>
void RenderRegistry::RemoveFrom(List<E>& list, const T& component) {
    // Erased in place: what stays keeps its order.
    const auto it = std::find_if(list.entries.begin(), list.entries.end(),
                                 [&](const E& e) { return e.component == &component; });
    if (it == list.entries.end()) return;
    if (static_cast<std::size_t>(it - list.entries.begin()) < list.ordered) --list.ordered;
    list.entries.erase(it);
}

void RenderRegistry::Add(const MeshRenderer& renderer) { AddTo(meshes_, renderer); }
void RenderRegistry::Remove(const MeshRenderer& renderer) { RemoveFrom(meshes_, renderer); }
void RenderRegistry::Add(const SpriteRenderer& sprite) { AddTo(sprites_, sprite); }
void RenderRegistry::Remove(const SpriteRenderer& sprite) { RemoveFrom(sprites_, sprite); }
void RenderRegistry::Add(const TextMesh& text) { AddTo(texts_, text); }
void RenderRegistry::Remove(const TextMesh& text) { RemoveFrom(texts_, text); }
void RenderRegistry::Add(const ParticleSystem& particles) { AddTo(particles_, particles); }
void RenderRegistry::Remove(const ParticleSystem& particles) { RemoveFrom(particles_, particles); }
void RenderRegistry::Add(const Canvas& canvas) { AddTo(canvases_, canvas); }
void RenderRegistry::Remove(const Canvas& canvas) { RemoveFrom(canvases_, canvas); }

std::uint64_t RenderRegistry::OrderOf(const Component& component) const {
    const SceneObject& o = component.Object();
    std::uint64_t slot = 0;
    while (o.Components()[slot].get() != &component) ++slot;
    return std::uint64_t{world_->SceneOrder(o)} << 32 | slot;
}

void RenderRegistry::SortKeys() {
    std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) { return a.order < b.order; });
}

template <class E>
void RenderRegistry::Sort(List<E>& list) {
    // One std::sort for the five kinds of entry instead of five: each copy of it weighs a
    // kilobyte and more in the page's download.
    keys_.clear();
    for (std::size_t i = 0; i < list.entries.size(); ++i) {
        keys_.push_back({list.entries[i].order, static_cast<std::uint32_t>(i)});
    }
    SortKeys();
    list.sorted.clear();
    for (const SortKey& k : keys_) list.sorted.push_back(std::move(list.entries[k.place]));
    list.entries.swap(list.sorted);
}

template <class E>
void RenderRegistry::Order(List<E>& list, bool renumbered) {
    std::vector<E>& entries = list.entries;
    auto before = [](const E& a, const E& b) { return a.order < b.order; };
    if (renumbered) {
        for (E& e : entries) e.order = OrderOf(*e.component);
        if (!std::is_sorted(entries.begin(), entries.end(), before)) Sort(list);
    } else if (list.ordered < entries.size()) {
        for (std::size_t i = list.ordered; i < entries.size(); ++i) entries[i].order = OrderOf(*entries[i].component);
        if (entries.size() - list.ordered > kInsertionLimit) {
            Sort(list);
        } else {
            for (std::size_t i = list.ordered; i < entries.size(); ++i) {
                const auto at = std::upper_bound(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                                                 entries[i], before);
                std::rotate(at, entries.begin() + static_cast<std::ptrdiff_t>(i),
                            entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
        }
    }
    list.ordered = entries.size();
    for (E& e : entries) LookUp(e);
}

void RenderRegistry::PrepareFrame() {
    const bool renumbered = orderedHierarchy_ != world_->HierarchyVersion();
    orderedHierarchy_ = world_->HierarchyVersion();
    Order(meshes_, renumbered);
    Order(sprites_, renumbered);
    Order(texts_, renumbered);
    Order(particles_, renumbered);
    Order(canvases_, renumbered);
}

}  // namespace engine
