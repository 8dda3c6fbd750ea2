/*
 * Blends the properties of objects at or below the animator's own between two values per track.
 * Play picks the state and sets the clock, Update advances the clock, and both end in Apply, which
 * writes the blended values into the targets. Once the clock reaches the duration Update stops
 * writing, so the last values stay until something else changes them.
 */
#include "engine/ui/animator.h"

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kTimeSlack = 1e-5f;
}  // namespace

AnimationTrack AnimationTrack::Move(std::string target, Vec2 from, Vec2 to) {
    return {std::move(target), Property::AnchoredPosition, {from.x, from.y, 0}, {to.x, to.y, 0}};
}

AnimationTrack AnimationTrack::Fade(std::string target, float from, float to) {
    return {std::move(target), Property::Alpha, {from, 0, 0}, {to, 0, 0}};
}

AnimationTrack AnimationTrack::Resize(std::string target, Vec3 from, Vec3 to) {
    return {std::move(target), Property::Scale, from, to};
}

bool Animator::HasState(std::string_view state) const {
    for (const AnimationState& s : states) {
        if (s.name == state) return true;
    }
    return false;
}

bool Animator::Play(std::string_view state) {
    // A current state that has already finished also counts, so this overload never replays it;
    // pass a time of 0 to the other one for that.
    if (const AnimationState* current = Current(); current && current->name == state) return true;
    return Play(state, 0);
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name != state) continue;
        current_ = i;
        const float duration = states[i].duration;
        // The clock is in seconds: 0.5 of a 0.25 s state starts it at 0.125. A negative duration
        // counts as 0.
        time_ = Clamp01(normalizedTime) * (duration > 0 ? duration : 0);
        playing_ = time_ < duration;
        // Needed even when not playing: a state entered at its end, or with no duration, gets no
        // write from Update.
        Apply();
        return true;
    }
    return false;
}

std::string_view Animator::CurrentState() const {
    const AnimationState* s = Current();
    // The view points into the state's own name, so it holds only while `states` is left
    // unchanged.
    return s ? std::string_view(s->name) : std::string_view{};
}

float Animator::NormalizedTime() const {
    const AnimationState* s = Current();
    if (!s) return 0;
    // Without a duration the state is at its end at once, which makes Apply write the `to` values
    // and avoids dividing by zero.
    return s->duration > 0 ? Clamp01(time_ / s->duration) : 1.0f;
}

void Animator::OnEnable() {
    // The explicit 0 restarts the state even if it is still the current one from before the
    // animator was disabled.
    if (!defaultState.empty()) Play(defaultState, 0);
}

void Animator::Update() {
    const AnimationState* s = Current();
    if (!playing_ || !s) return;
    time_ += unscaledTime ? GetWorld().Time().unscaledDeltaTime : DeltaTime();
    // With slack: a whole duration of frame times can add up to a hair short of it in floats.
    if (time_ + kTimeSlack >= s->duration) {
        // Pinned to the end so that the last Apply runs at exactly 1, not short of it or past it.
        time_ = s->duration;
        playing_ = false;
    }
    Apply();
}

void Animator::Apply() {
    const AnimationState* s = Current();
    if (!s) return;
    float t = NormalizedTime();
    // Starts and ends slowly: 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    if (s->ease == AnimationState::Ease::EaseInOut) t = t * t * (3 - 2 * t);
    for (const AnimationTrack& track : s->tracks) {
        // Looked up by path on each Apply, so no pointer to a target is kept between frames. A
        // track whose target is not found is skipped and the others still run.
        SceneObject* target = track.target.empty() ? &Object() : Object().FindChild(track.target);
        if (!target) continue;
        const Vec3 v = track.from + (track.to - track.from) * t;
        switch (track.property) {
            case AnimationTrack::Property::AnchoredPosition:
                if (auto* rect = target->GetComponent<RectTransform>()) rect->anchoredPosition = {v.x, v.y};
                break;
            case AnimationTrack::Property::Alpha:
                if (auto* group = target->GetComponent<CanvasGroup>()) {
                    group->alpha = v.x;
                } else if (auto* graphic = target->GetComponent<Graphic>()) {
                    graphic->color.a = v.x;
                }
                break;
            case AnimationTrack::Property::Scale: target->GetTransform().SetLocalScale(v); break;
        }
    }
}

void Animator::Inspect(FieldWriter& w) const {
    w.Field("currentState", CurrentState());
    w.Field("normalizedTime", NormalizedTime());
    w.Field("isPlaying", playing_);
    w.Field("defaultState", defaultState);
    w.BeginList("states");
    for (const AnimationState& s : states) w.Field("", s.name);
    w.EndList();
}

bool Animator::Call(std::string_view method, const CallArgs& args) {
    if (method != "Play") return false;
    args.Expect(1);
    if (!Play(args.String(0))) throw CallError{"no animation state " + args.String(0)};
    return true;
}

}  // namespace engine
