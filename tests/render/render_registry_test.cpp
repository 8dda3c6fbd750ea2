// What the renderer reads instead of walking the scene: the components register while they
// are active and enabled, in scene order whatever order they came in. No GL here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"

namespace {

using engine::Component;
using engine::RenderRegistry;
using engine::SceneObject;
using engine::World;

/// The components of one kind as the registry lists them.
template <class E>
std::vector<const Component*> Listed(const std::vector<E>& entries) {
    std::vector<const Component*> out;
    for (const E& e : entries) out.push_back(e.component);
    return out;
}

/// One kind the registry keeps: how to add one to an object and what the registry lists.
struct Kind {
    const char* name;
    std::function<Component*(SceneObject&)> add;
    std::function<std::vector<const Component*>(const RenderRegistry&)> listed;
};

const Kind kKinds[] = {
    {"MeshRenderer", [](SceneObject& o) -> Component* { return o.AddComponent<engine::MeshRenderer>(); },
     [](const RenderRegistry& r) { return Listed(r.Meshes()); }},
    {"SpriteRenderer", [](SceneObject& o) -> Component* { return o.AddComponent<engine::SpriteRenderer>(); },
     [](const RenderRegistry& r) { return Listed(r.Sprites()); }},
    {"TextMesh", [](SceneObject& o) -> Component* { return o.AddComponent<engine::TextMesh>(); },
     [](const RenderRegistry& r) { return Listed(r.Texts()); }},
    {"ParticleSystem", [](SceneObject& o) -> Component* { return o.AddComponent<engine::ParticleSystem>(); },
     [](const RenderRegistry& r) { return Listed(r.Particles()); }},
    {"Canvas", [](SceneObject& o) -> Component* { return o.AddComponent<engine::Canvas>(); },
     [](const RenderRegistry& r) { return Listed(r.Canvases()); }},
};

TEST(RenderRegistry, EachKindIsListedExactlyWhileActiveAndEnabled) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        World world;
        SceneObject* parent = world.CreateObject("Parent");
        SceneObject* o = world.CreateObject("Item", parent);
        Component* c = kind.add(*o);
        RenderRegistry& registry = world.Renderables();
        auto listed = [&] {
            registry.PrepareFrame();
            return kind.listed(registry) == std::vector<const Component*>{c};
        };
        struct Step {
            const char* what;
            std::function<void()> act;
            bool listed;
        } steps[] = {
            {"added to an active object", [] {}, true},
            {"disabled", [&] { c->SetEnabled(false); }, false},
            {"enabled again", [&] { c->SetEnabled(true); }, true},
            {"its object made inactive", [&] { o->SetActive(false); }, false},
            {"disabled while inactive", [&] { c->SetEnabled(false); }, false},
            {"its object active again, still disabled", [&] { o->SetActive(true); }, false},
            {"enabled", [&] { c->SetEnabled(true); }, true},
            {"its parent made inactive", [&] { parent->SetActive(false); }, false},
            {"its parent active again", [&] { parent->SetActive(true); }, true},
            {"destroyed", [&] { world.DestroyImmediate(o); }, false},
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(listed(), s.listed) << s.what;
        }
    }
}

/// What the tree walk met, in its order: every active object's enabled components of the
/// kind, depth first from the roots, each object's in component order.
std::vector<const Component*> WalkOrder(World& world, const Kind& kind) {
    std::vector<const Component*> out;
    world.ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        for (const auto& c : o.Components()) {
            if (c->IsActiveAndEnabled() && c->ClassName() == kind.name) out.push_back(c.get());
        }
    });
    return out;
}

// Scene order is the tie-breaker of everything the renderer sorts, so the lists must match
// the walk after any mix of what play does: activations, new objects, new parents, removals.
TEST(RenderRegistry, ListsFollowSceneOrderThroughAnyMixOfChanges) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        World world;
        engine::Random rng(11);
        std::vector<SceneObject*> objects;
        auto pick = [&] { return objects[static_cast<std::size_t>(rng.Range(0, static_cast<int>(objects.size())))]; };
        for (int i = 0; i < 12; ++i) objects.push_back(world.CreateObject("Root" + std::to_string(i)));
        for (int step = 0; step < 600; ++step) {
            // Re-parenting renumbers the whole scene; kept rare, so that the other changes
            // meet a numbering that is some frames old, as they do in play.
            const int action = rng.Range(0, 16);
            SceneObject* o = pick();
            if (action < 3) {
                objects.push_back(world.CreateObject("New", rng.Value() < 0.3f ? nullptr : o));
            } else if (action < 7) {
                kind.add(*o);
            } else if (action < 10) {
                o->SetActive(!o->ActiveSelf());
            } else if (action < 13) {
                if (!o->Components().empty()) {
                    Component& c = *o->Components().front();
                    c.SetEnabled(!c.Enabled());
                }
            } else if (action == 13) {
                SceneObject* parent = pick();
                o->GetTransform().SetParent(rng.Value() < 0.2f ? nullptr : &parent->GetTransform());
            } else if (action == 14 && objects.size() > 4) {
                world.DestroyImmediate(o);
                std::erase_if(objects, [](SceneObject* s) { return s->IsDestroyed(); });
            }
            // Read every few changes, as frames come: several changes may pile up between two.
            if (step % 2 != 0) continue;
            world.Renderables().PrepareFrame();
            ASSERT_EQ(kind.listed(world.Renderables()), WalkOrder(world, kind)) << "after step " << step;
        }
    }
}

TEST(RenderRegistry, AMeshEntryFindsItsObjectsPartsWhateverOrderTheyCameIn) {
    World world;
    SceneObject* o = world.CreateObject("Prop");
    const auto* renderer = o->AddComponent<engine::MeshRenderer>();
    const RenderRegistry& registry = world.Renderables();
    auto entry = [&] {
        world.Renderables().PrepareFrame();
        return registry.Meshes().front();
    };
    EXPECT_EQ(entry().filter, nullptr);
    // A filter that comes after its renderer still counts.
    const auto* filter = o->AddComponent<engine::MeshFilter>();
    EXPECT_EQ(entry().filter, filter);
    EXPECT_TRUE(entry().first);
    // A second renderer on the object is not the one that draws.
    o->AddComponent<engine::MeshRenderer>();
    world.Renderables().PrepareFrame();
    ASSERT_EQ(registry.Meshes().size(), 2u);
    EXPECT_TRUE(registry.Meshes()[0].first);
    EXPECT_FALSE(registry.Meshes()[1].first);
    // A 3D text on the object is found, and it finds the renderer that colours it.
    const auto* text = o->AddComponent<engine::TextMesh>();
    EXPECT_EQ(entry().text, text);
    ASSERT_EQ(registry.Texts().size(), 1u);
    EXPECT_EQ(registry.Texts().front().renderer, renderer);
}

TEST(RenderRegistry, ARegistrationAfterALeaveIsANewOne) {
    // Caches keyed by registration must see a renderer that left and came back as changed.
    World world;
    SceneObject* o = world.CreateObject("Coin");
    o->AddComponent<engine::MeshRenderer>();
    world.Renderables().PrepareFrame();
    const std::uint64_t first = world.Renderables().Meshes().front().serial;
    o->SetActive(false);
    o->SetActive(true);
    world.Renderables().PrepareFrame();
    EXPECT_NE(world.Renderables().Meshes().front().serial, first);
}

}  // namespace
