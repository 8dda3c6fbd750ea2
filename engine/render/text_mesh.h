#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {

/// Text drawn in the world, facing the camera (the floating "+N" of a landing).
class TextMesh final : public Component {
    HOP_COMPONENT(TextMesh)
public:
    std::string text;
    float characterSize = 0.25f;
    int fontSize = 64;

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
