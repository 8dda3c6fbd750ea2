#pragma once
#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace hop {

/// A text that reads the run's score or the best score while it shows: the game-over
/// screen's own figures beside the screenshot, apart from the run display it replaces.
class ScoreReadout final : public engine::Component {
    HOP_COMPONENT(ScoreReadout)
public:
    enum class Figure { Score, BestScore };

    Figure figure = Figure::Score;
    engine::Text* text = nullptr;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show();

    int shown_ = -1;
};

}  // namespace hop
