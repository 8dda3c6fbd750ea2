#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect.h"

namespace engine {

/// One animated property of one object below the animator's (or of its own).
struct AnimationTrack {
    enum class Property {
        AnchoredPosition,  ///< the RectTransform's; from and to use x and y
        Alpha,             ///< the CanvasGroup's if the object has one, else its graphic's colour; x
        Scale,             ///< the local scale
    };
    std::string target;  ///< path below the animator's object; empty: that object itself
    Property property = Property::AnchoredPosition;
    Vec3 from{}, to{};

    static AnimationTrack Move(std::string target, Vec2 from, Vec2 to);
    static AnimationTrack Fade(std::string target, float from, float to);
    static AnimationTrack Resize(std::string target, Vec3 from, Vec3 to);
};

/// A named state: its tracks run together from `from` to `to` over `duration`, then hold.
struct AnimationState {
    enum class Ease { Linear, EaseInOut };
    std::string name;
    float duration = 0.25f;
    Ease ease = Ease::EaseInOut;
    std::vector<AnimationTrack> tracks;
};

/// Plays named states authored with the scene (a panel's "SlideIn" and "SlideOut").
class Animator final : public Component {
    HOP_COMPONENT(Animator)
public:
    std::vector<AnimationState> states;
    /// Played from its start whenever the animator is enabled; empty: none.
    std::string defaultState;
    /// Runs on the unscaled clock, so it keeps moving while the game is paused.
    bool unscaledTime = false;

    /// Plays the state from its start, applying its first values at once; playing the
    /// current state again leaves it where it is. False when there is no such state.
    bool Play(std::string_view state);
    /// Plays the state from a fraction of its duration, even if it is the current one.
    bool Play(std::string_view state, float normalizedTime);
    bool HasState(std::string_view state) const;
    /// Empty before the first Play.
    std::string_view CurrentState() const;
    /// 0 at the state's start, 1 at its end.
    float NormalizedTime() const;
    /// The current state has not reached its end.
    bool IsPlaying() const { return playing_; }

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;
    /// Play STATE.
    bool Call(std::string_view method, const CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void Update() override;

private:
    const AnimationState* Current() const { return current_ < states.size() ? &states[current_] : nullptr; }
    void Apply();

    std::size_t current_ = static_cast<std::size_t>(-1);
    float time_ = 0;
    bool playing_ = false;
};

}  // namespace engine
