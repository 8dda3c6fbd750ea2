#pragma once
#include "engine/core/component.h"

namespace hop {

/// The start-up scene's wait: the main menu comes 7 seconds after its first frame.
class Loading final : public engine::Component {
    HOP_COMPONENT(Loading)
public:
    static constexpr float kWaitSeconds = 7;

    /// Loads the main menu (build index 1).
    void LoadMainMenu();

    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
};

}  // namespace hop
