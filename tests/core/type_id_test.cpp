// Components and assets are found by the engine's own type ids (the page is built without
// the compiler's RTTI): through every level of their family, and never as a sibling.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/storage/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace {

// A component defined outside the engine, to show that the macro is enough to give it an id and a
// class name of its own.
class Marker : public engine::Component {
    HOP_COMPONENT(Marker)
};

TEST(TypeIds, ComponentsAreFoundAsThemselvesAndAsEveryBaseButNotAsASibling) {
    engine::World world;
    engine::SceneObject* o = world.CreateObject("o");
    auto* text = o->AddComponent<engine::Text>();
    auto* box = o->AddComponent<engine::BoxCollider>();
    auto* marker = o->AddComponent<Marker>();

    EXPECT_EQ(o->GetComponent<engine::Text>(), text);
    // Asking for a base returns the derived component itself, while a sibling under that base must
    // give null.
    EXPECT_EQ(o->GetComponent<engine::Graphic>(), text);
    EXPECT_EQ(o->GetComponent<engine::Image>(), nullptr) << "a Text is no Image";
    EXPECT_EQ(o->GetComponent<engine::Collider>(), box);
    EXPECT_EQ(o->GetComponent<engine::SphereCollider>(), nullptr);
    EXPECT_EQ(o->GetComponent<Marker>(), marker);
    // Every component matches this request, so the answer depends on the order in which they were
    // added.
    EXPECT_EQ(o->GetComponent<engine::Component>(), text) << "the first of all";

    EXPECT_EQ(text->ClassName(), "Text");
    EXPECT_EQ(box->ClassName(), "BoxCollider");
    EXPECT_EQ(marker->ClassName(), "Marker");
    // The cast gives the null pointer a component type to convert from; the conversion must pass
    // null through.
    EXPECT_EQ(engine::As<engine::Graphic>(static_cast<engine::Component*>(nullptr)), nullptr);
}

TEST(TypeIds, AnAssetLoadsOnlyAsWhatItIs) {
    engine::Resources resources;
    resources.Register("Meshes/Cube", [] { return std::make_unique<engine::Mesh>(); });
    EXPECT_NE(resources.Load<engine::Mesh>("Meshes/Cube"), nullptr);
    // The base request must accept the mesh that the factory returns.
    EXPECT_NE(resources.Load<engine::Asset>("Meshes/Cube"), nullptr);
    // A wrong type gives null, as does the unregistered path below, so null alone doesn't tell a
    // caller which happened.
    EXPECT_EQ(resources.Load<engine::Sprite>("Meshes/Cube"), nullptr);
    EXPECT_EQ(resources.Load<engine::Mesh>("Meshes/Nothing"), nullptr);
}

}  // namespace
