#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/canvas.h"

namespace engine {

class Button;
class Canvas;
class World;

/// Takes the frame's pointer to the UI: one per scene, usually the first object the scene
/// builds, so that it is first in the per-frame list and a tap's listeners run before the
/// game's own Update in the frame of the release.
///
/// A tap is a press and a release over the same button: the press must land on it (it is
/// the topmost target there, active and interactable), and the release must land on it
/// again; a press and a release queued for the same frame count. The listeners run once,
/// in this component's Update in the frame of the release. Canvases register themselves
/// while they are enabled; the topmost canvas (highest sort order, then the later one to
/// register) is asked first.
///
/// The pointer state of a frame is worked out on the first query of that frame, whoever
/// asks, so the game's steering may ask before or after this component's Update.
class UiSystem final : public Component {
    HOP_COMPONENT(UiSystem)
public:
    /// The running one in the world; walks the scene, so callers keep the answer.
    static UiSystem* Find(const World& world);

    /// The pointer is over a UI target now.
    bool PointerOverUi();
    /// The pointer's press, hold or release in this frame belongs to the UI: true in every
    /// frame of a gesture that began on a UI target, from its press to its release. The
    /// game's own pointer handling skips such frames.
    bool ConsumedThisFrame();

    /// The topmost target under a screen point over every enabled canvas.
    UiHit Raycast(Vec2 screenPoint) const;
    /// The button a held press began on, if it is still held.
    Button* PressedButton() const { return pressed_; }
    /// Fills `out` (cleared first) with every enabled graphic in draw order.
    void CollectDrawList(std::vector<UiDrawItem>& out) const;
    std::size_t CanvasCount() const { return canvases_.size(); }

    void Inspect(FieldWriter& w) const HOP_TOOL_OVERRIDE;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class Canvas;
    friend class Button;
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Forget(Button& button);
    void SortCanvases() const;
    void Refresh();
    void Press(Vec2 point);
    void Release(Vec2 point);
    void Hold(Button* button);

    mutable std::vector<Canvas*> canvases_;  // ascending draw order once sorted
    std::uint64_t registrations_ = 0;
    std::int64_t refreshedFrame_ = -1;
    Button* pressed_ = nullptr;
    Button* pendingClick_ = nullptr;
    bool gestureOnUi_ = false;
    bool consumed_ = false;
    // PointerOverUi is asked every frame while a finger is down: one raycast per position.
    std::int64_t overFrame_ = -1;
    Vec2 overPoint_{};
    bool over_ = false;
};

/// Where a player would tap to press a button: the centre of its part on the screen, if
/// a tap there reaches it. `error` says why not otherwise.
struct TapPoint {
    Vec2 point;
    std::string error;
    explicit operator bool() const { return error.empty(); }
};
TapPoint FindTapPoint(const SceneObject& object);

}  // namespace engine
