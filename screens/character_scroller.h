#pragma once
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class MeshRenderer;
class Text;
}  // namespace engine

namespace hop {

/// What the character carousel writes to the debug log.
namespace character_log {
inline constexpr engine::LogCode kNoCharacters{"character.carousel.empty", engine::Severity::Warning};
inline constexpr engine::LogCode kTemplateMadeNothing{"character.carousel.templateEmpty", engine::Severity::Error};
}  // namespace character_log

/// The character carousel: every model side by side; a drag scrolls them, a release snaps
/// the nearest one to the centre, where it is drawn larger, brought forward and spins. The
/// centred model is bought or selected with the buttons.
class CharacterScroller final : public engine::Component {
    HOP_COMPONENT(CharacterScroller)
public:
    /// Scale factor of a model away from the centre.
    float minCharacterScale = 1;
    /// Scale factor of the model at the centre.
    float maxCharacterScale = 1.5f;
    /// Distance in x between neighbouring models.
    float spaceBetweenCharacters = 10;
    /// How far the centred model comes forward (towards +z).
    float movingAmount = 2;
    /// Screen pixels a drag must cover before the carousel moves.
    float thresholdX = 5;
    /// Spin of the centred model, degrees per second about the vertical axis.
    float rotatingSpeed = 50;
    /// Seconds of the snap to the centre.
    float snappingTime = 0.3f;
    /// From drag speed to carousel speed.
    float scrollingSpeed = 0.25f;
    engine::Color lockedColor = engine::Color::Black();
    engine::Color unlockColor = engine::Color::White();
    engine::Text* totalCoinsTxt = nullptr;
    engine::Text* characterPriceTxt = nullptr;
    engine::SceneObject* characterPriceUI = nullptr;
    engine::Button* selectButon = nullptr;
    engine::Button* unlockButton = nullptr;
    /// Shown instead of `unlockButton` while the balance is below the price.
    engine::Button* unlockShowButton = nullptr;
    /// The copies of the models, in the order of CharacterManager::characters.
    std::vector<engine::SceneObject*> listCharacter;
    /// The model at (or snapping to) the centre.
    engine::SceneObject* currentCharacter = nullptr;
    /// The centred model before the last snap; none at the start.
    engine::SceneObject* lastCurrentCharacter = nullptr;
    engine::RoutineHandle rotateCR;
    /// The centre slot of the carousel.
    engine::Vec3 characterPosition{0, 0, 0};
    engine::Vec3 originalScale{1, 1, 1};
    /// Rest orientation (Euler angles, degrees) of every model.
    engine::Vec3 originalAngles{0, 0, 0};
    /// Pointer positions of the drag, in screen pixels: last consumed and current.
    engine::Vec3 firstPos, currentPos;
    float firstTime = 0, currentTime = 0;
    bool isCurrentCharRotating = false;
    /// The current press has moved the carousel.
    bool isMoving = false;

    /// Buys the centred model.
    void UnlockBtn();
    /// Selects the centred model and starts the game scene.
    void SelectBtn();
    /// Back to the main menu.
    void BackBtn();
    /// Starts the game scene with the stored selection.
    void PlayGame();

    /// Moves a copy by `step` and sizes it and brings it forward by its nearness to the centre.
    void MoveAndScaleCharacter(engine::SceneObject* copy, engine::Vec3 step);
    /// The copy nearest the centre slot in x; on a tie the earlier one in the list.
    engine::SceneObject* NearestCharacter() const;

    void Inspect(engine::FieldWriter& w) const HOP_TOOL_OVERRIDE;
    bool Call(std::string_view method, const engine::CallArgs& args) HOP_TOOL_OVERRIDE;

protected:
    void Start() override;
    void Update() override;

private:
    void HandlePointer();
    void ShowBalanceAndButtons();
    void MoveAll(engine::Vec3 step);
    void Paint(engine::SceneObject& copy, engine::Color color);
    void StartSpin();
    void TurnBackToRest();
    engine::Routine Snap(float distance);
    engine::Routine Spin(engine::SceneObject* model);
    engine::Routine TurnBack(engine::SceneObject* model);

    std::vector<engine::MeshRenderer*> scratchRenderers_;
    int shownBalance_ = 0;
    int shownPrice_ = 0;
    bool hasShownBalance_ = false;
    bool hasShownPrice_ = false;
};

}  // namespace hop
