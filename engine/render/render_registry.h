#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Component;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
class World;
struct Texture;

/// What there is to draw, kept up by the components themselves: mesh renderers, sprite
/// renderers, 3D texts, particle systems and canvases each register while they are active
/// and enabled, so a frame reads these lists instead of walking the scene. The renderer
/// breaks its ties by scene order, which PrepareFrame brings the lists into.
class RenderRegistry {
public:
    template <class T>
    struct Entry {
        const T* component = nullptr;
        std::uint64_t serial = 0;  ///< of this registration, never given out again
        std::uint64_t order = 0;   ///< scene order of its object, then its place among the object's components
    };
    /// A mesh renderer with the parts of its object it draws with.
    struct MeshEntry : Entry<MeshRenderer> {
        const MeshFilter* filter = nullptr;  ///< the object's first
        const TextMesh* text = nullptr;      ///< the object's first: while it is enabled it shows instead of the mesh
        bool first = false;                  ///< the object's first mesh renderer, the only one that draws
        std::size_t components = 0;          ///< the object's component count when these were looked up
    };
    /// A 3D text with the renderer that colours it; while that renderer is disabled the text is hidden.
    struct TextEntry : Entry<TextMesh> {
        const MeshRenderer* renderer = nullptr;  ///< the object's first
        std::size_t components = 0;
    };

    explicit RenderRegistry(World& world);
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;

    void Add(const MeshRenderer& renderer);
    void Remove(const MeshRenderer& renderer);
    void Add(const SpriteRenderer& sprite);
    void Remove(const SpriteRenderer& sprite);
    void Add(const TextMesh& text);
    void Remove(const TextMesh& text);
    void Add(const ParticleSystem& particles);
    void Remove(const ParticleSystem& particles);
    void Add(const Canvas& canvas);
    void Remove(const Canvas& canvas);

    /// Puts every list in scene order (a few insertions after registrations, a renumbering
    /// and a sort after the hierarchy changed) and looks up the parts of entries whose
    /// object has gained a component. Allocates nothing once the lists have their size.
    void PrepareFrame();

    const std::vector<MeshEntry>& Meshes() const { return meshes_.entries; }
    const std::vector<Entry<SpriteRenderer>>& Sprites() const { return sprites_.entries; }
    const std::vector<TextEntry>& Texts() const { return texts_.entries; }
    const std::vector<Entry<ParticleSystem>>& Particles() const { return particles_.entries; }
    const std::vector<Entry<Canvas>>& Canvases() const { return canvases_.entries; }

    /// A texture the next screens draw (an atlas painted ahead), to be sent to the GPU in the
    /// time frames leave over, before its first draw. Held weakly: one let go is skipped.
    void SendAhead(std::shared_ptr<const Texture> texture) { ahead_.push_back(std::move(texture)); }
    /// The textures waiting to be sent ahead, first first; the renderer takes them off.
    std::vector<std::weak_ptr<const Texture>>& Ahead() { return ahead_; }

private:
    template <class E>
    struct List {
        std::vector<E> entries;
        std::size_t ordered = 0;  // the leading entries known to be in scene order
        std::vector<E> sorted;    // where a sort moves the entries to, its memory kept
    };
    /// An entry's order and its place in its list: what every list is sorted by.
    struct SortKey {
        std::uint64_t order;
        std::uint32_t place;
    };
    template <class E, class T>
    void AddTo(List<E>& list, const T& component);
    template <class E, class T>
    static void RemoveFrom(List<E>& list, const T& component);
    template <class E>
    void Order(List<E>& list, bool renumbered);
    /// Sorts a list's entries by their order, through one sort of keys for every kind of entry.
    template <class E>
    void Sort(List<E>& list);
    void SortKeys();
    std::uint64_t OrderOf(const Component& component) const;

    World* world_;
    List<MeshEntry> meshes_;
    List<Entry<SpriteRenderer>> sprites_;
    List<TextEntry> texts_;
    List<Entry<ParticleSystem>> particles_;
    List<Entry<Canvas>> canvases_;
    std::vector<SortKey> keys_;
    std::vector<std::weak_ptr<const Texture>> ahead_;
    std::uint64_t orderedHierarchy_ = ~std::uint64_t{0};  // the hierarchy version the lists are ordered for
};

}  // namespace engine
