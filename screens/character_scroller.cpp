/*
 * Builds a row of character copies around the stored selection and lets the pointer drag, snap and
 * spin them. Each frame Update reads the pointer first and then refreshes the texts and buttons. A
 * drag moves every copy through MoveAll; its release picks the nearest copy as currentCharacter
 * and starts Snap, which starts the spin once the copy has arrived. Comparing currentCharacter
 * with lastCurrentCharacter tells whether the centre has changed, which decides if the buttons
 * need setting. Purchases go through CharacterInfo and the selection through CharacterManager.
 */
#include "screens/character_scroller.h"

#include <cmath>
#include <limits>
#include <string>

#include "ads/ads_manager.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "screens/character_info.h"
#include "screens/character_manager.h"
#include "services/coin_manager.h"
#include "services/sound_manager.h"

namespace hop {

using engine::SceneObject;
using engine::Vec3;
using MarquilGames::SoundManager;

namespace {

// Build indices of the scenes the carousel leaves for.
constexpr int kMenuScene = 1;
constexpr int kGameScene = 2;

// Both overloads accept null, so a scene may leave out a button or panel.
void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetShown(engine::Button* b, bool shown) {
    if (b) b->Object().SetActive(shown);
}

// Takes a pointer to member, so the sound is looked up in the manager only once one is known to
// exist; without a manager nothing plays.
void Play(SoundManager::Sound SoundManager::*which) {
    if (SoundManager* sound = SoundManager::Instance) sound->PlaySound(sound->*which, true, 1);
}

}  // namespace

// Builds the row once, with the selected copy in the centre. When there are no characters the list
// stays empty, which also turns Update into a no-op.
void CharacterScroller::Start() {
    // The main menu prefers this key to the last selected song when it starts, so dropping it here
    // makes the menu open on the last selected one.
    Settings().DeleteKey("songselectedforvideo");
    CharacterManager* manager = CharacterManager::Instance;
    if (!manager || manager->characters.empty()) {
        Log(character_log::kNoCharacters, "CharacterScroller: there are no characters to show");
        SetShown(selectButon, false);
        SetShown(unlockButton, false);
        SetShown(unlockShowButton, false);
        SetShown(characterPriceUI, false);
        return;
    }
    // A stored index outside the roster is shown clamped and left as stored until a select.
    const int s = manager->ClampedSelectedIndex();
    const engine::Quat rest = engine::Quat::Euler(originalAngles);
    listCharacter.reserve(manager->characters.size());
    for (std::size_t i = 0; i < manager->characters.size(); ++i) {
        SceneObject* copy = GetWorld().Instantiate(manager->characters[i], characterPosition, rest);
        if (!copy) {
            Log(character_log::kTemplateMadeNothing,
                "CharacterScroller: character template " + std::to_string(i) + " made nothing");
            // A skipped template makes the list shorter than the roster, so a list position and a
            // template index can differ from here on.
            continue;
        }
        auto* info = copy->GetComponent<CharacterInfo>();
        // Records the roster index, not the list position; SelectBtn stores this number.
        if (info) info->characterSequenceNumber = static_cast<int>(i);
        listCharacter.push_back(copy);
        copy->GetTransform().SetLocalScale(originalScale);
        // The index is made signed before subtracting, so copies before the selected one get a
        // negative offset. With a spacing of 10 and s = 2, copy 0 stands at -20, copy 2 at 0 and
        // copy 3 at 10.
        const float offset = spaceBetweenCharacters * static_cast<float>(static_cast<int>(i) - s);
        copy->GetTransform().SetPosition(characterPosition + Vec3{offset, -0.7f, 0});
        // A copy without a CharacterInfo is painted as locked.
        Paint(*copy, info && info->IsUnlocked() ? unlockColor : lockedColor);
    }
    if (listCharacter.empty()) return;
    // Held inside the list, which is shorter than the roster if a template made nothing.
    const std::size_t centre = std::min(static_cast<std::size_t>(s), listCharacter.size() - 1);
    currentCharacter = listCharacter[centre];
    // The same scale MoveAndScaleCharacter gives at distance zero, so the first small drag causes
    // no jump in size.
    currentCharacter->GetTransform().SetLocalScale(originalScale * maxCharacterScale);
    currentCharacter->GetTransform().Translate({0, 0, movingAmount});
    // Null differs from the current copy, so ShowBalanceAndButtons sets the buttons from the first
    // frame on.
    lastCurrentCharacter = nullptr;
    StartSpin();
    if (MarquilGames::AdsManager* ads = MarquilGames::AdsManager::Instance(GetWorld())) ads->showBanner();
}

void CharacterScroller::Update() {
    if (listCharacter.empty()) return;
    HandlePointer();
    ShowBalanceAndButtons();
}

// Turns a press, drag and release into carousel movement. firstPos and firstTime mark the last
// reading that was used up, so each step's speed covers only the stretch since then.
void CharacterScroller::HandlePointer() {
    engine::Input& input = GetInput();
    const float now = static_cast<float>(GetWorld().Time().time);
    if (input.PointerDown()) {
        firstPos = {input.PointerX(), input.PointerY(), 0};
        firstTime = now;
        // Cleared on each press, so a tap that never passes the threshold starts no snap on
        // release.
        isMoving = false;
    } else if (input.PointerHeld()) {
        currentPos = {input.PointerX(), input.PointerY(), 0};
        currentTime = now;
        const float d = std::fabs(firstPos.x - currentPos.x);
        // Small movements add up until they reach the threshold.
        if (d >= thresholdX) {
            isMoving = true;
            // The spin is stopped on the first moving step only; the flag is false afterwards, so
            // later steps of the drag don't start more turns back.
            if (isCurrentCharRotating) TurnBackToRest();
            // A pointer moving right gives +1, so the models follow the pointer.
            const float direction = firstPos.x - currentPos.x < 0 ? 1.0f : -1.0f;
            const float elapsed = currentTime - firstTime;
            // No game time between the two readings (a paused clock): no speed to scroll at.
            // Nor for a step that is no number (a pointer flung past any screen).
            const float step = elapsed > 0 ? direction * (d / elapsed / 10.0f) * scrollingSpeed * DeltaTime() : 0;
            if (std::isfinite(step) && step != 0) MoveAll({step, 0, 0});
            firstPos = currentPos;
            firstTime = currentTime;
        }
    }
    if (input.PointerUp() && isMoving) {
        // Always one while the models stand at numbers; none leaves the choice as it was.
        if (SceneObject* nearest = NearestCharacter()) {
            // The old centre must be kept before it is replaced, even if the same copy wins again;
            // equal pointers then mean that the centre has not changed.
            lastCurrentCharacter = currentCharacter;
            currentCharacter = nearest;
            // The distance is signed: a copy standing right of the centre gives a negative value
            // and moves left.
            StartRoutine(Snap(characterPosition.x - currentCharacter->GetTransform().Position().x));
        }
    }
}

void CharacterScroller::ShowBalanceAndButtons() {
    const int balance = Settings().GetInt(MarquilGames::CoinManager::PPK_COINS, 0);
    // Texts are rewritten only when their figure changes: no strings made in steady play.
    if (totalCoinsTxt && (!hasShownBalance_ || balance != shownBalance_)) {
        totalCoinsTxt->text = std::to_string(balance);
        shownBalance_ = balance;
        hasShownBalance_ = true;
    }
    auto* info = currentCharacter ? currentCharacter->GetComponent<CharacterInfo>() : nullptr;
    if (!info) return;
    if (!info->isFree && characterPriceTxt && (!hasShownPrice_ || info->characterPrice != shownPrice_)) {
        characterPriceTxt->text = std::to_string(info->characterPrice);
        shownPrice_ = info->characterPrice;
        hasShownPrice_ = true;
    }
    // After a snap back to the same copy the buttons stay as they are. While the two differ they
    // are set again each frame, so a changed balance shows at once.
    if (currentCharacter == lastCurrentCharacter) return;
    if (info->IsUnlocked()) {
        SetShown(unlockButton, false);
        SetShown(selectButon, true);
        SetShown(unlockShowButton, false);
        SetShown(characterPriceUI, false);
        return;
    }
    SetShown(selectButon, false);
    SetShown(characterPriceUI, true);
    // A balance equal to the price is enough, matching the test in CharacterInfo::Unlock.
    const bool affordable = balance >= info->characterPrice;
    SetShown(unlockButton, affordable);
    if (unlockButton) unlockButton->interactable = affordable;
    SetShown(unlockShowButton, !affordable);
}

// Derives size and depth from the new distance to the centre instead of adding to the old values,
// so they can't drift over many steps.
void CharacterScroller::MoveAndScaleCharacter(SceneObject* copy, Vec3 step) {
    if (!copy) return;
    engine::Transform& tr = copy->GetTransform();
    Vec3 p = tr.Position() + step;
    const float a = std::fabs(p.x - characterPosition.x);
    // Half the spacing is the reach of the enlargement, so evenly spaced neighbours are never
    // enlarged together. With a spacing of 0 the test below fails, which also avoids dividing by
    // zero.
    const float h = spaceBetweenCharacters * 0.5f;
    if (a < h) {
        // f runs from 0 at the edge to 1 at the centre. At 2.5 units with a spacing of 10 it is
        // 0.5, giving scale 1.25 and 1 unit forward with the default settings.
        const float f = 1 - a / h;
        tr.SetLocalScale(originalScale * engine::Lerp(minCharacterScale, maxCharacterScale, f));
        p.z = characterPosition.z + engine::Lerp(0.0f, movingAmount, f);
    } else {
        tr.SetLocalScale(originalScale * minCharacterScale);
        p.z = characterPosition.z;
    }
    tr.SetPosition(p);
}

// A position that is not a number fails every comparison, so null comes back when the list is
// empty or no copy has a usable x.
SceneObject* CharacterScroller::NearestCharacter() const {
    SceneObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (SceneObject* copy : listCharacter) {
        const float a = std::fabs(copy->GetTransform().Position().x - characterPosition.x);
        if (a < best) {  // strictly nearer: a tie keeps the earlier copy
            best = a;
            nearest = copy;
        }
    }
    return nearest;
}

void CharacterScroller::MoveAll(Vec3 step) {
    for (SceneObject* copy : listCharacter) MoveAndScaleCharacter(copy, step);
}

engine::Routine CharacterScroller::Snap(float distance) {
    const float total = std::fabs(distance);
    const float sign = distance < 0 ? -1.0f : 1.0f;
    // A snapping time of zero or less means arriving in a single step.
    const float speed = snappingTime > 0 ? total / snappingTime : std::numeric_limits<float>::infinity();
    float moved = 0;
    Play(&SoundManager::tick);
    while (std::fabs(moved) < total) {
        const float left = total - std::fabs(moved);
        // The infinite speed is handled apart because infinity times a frame time of 0 is not a
        // number. Otherwise the step is capped at what is left, so the row can't overshoot.
        const float length = std::isinf(speed) ? left : std::min(speed * DeltaTime(), left);
        float step = sign * length;
        const bool last = length >= left;
        if (last && currentCharacter) {
            // The last step absorbs the rounding of the ones before, so the model stops
            // exactly on the centre; a drag made meanwhile is not undone.
            const float exact = characterPosition.x - currentCharacter->GetTransform().Position().x;
            if (std::fabs(exact - step) < 1e-4f) step = exact;
        }
        MoveAll({step, 0, 0});
        // Set to the full distance on the last step, so rounding in the sum can't keep the loop
        // going.
        moved = last ? sign * total : moved + step;
        co_await engine::NextFrame{};
    }
    // The same model, already spinning, keeps its spin instead of being restarted.
    if (currentCharacter == lastCurrentCharacter && isCurrentCharRotating) co_return;
    StartSpin();
}

// Stops the previous spin before starting another, since rotateCR can hold only one and a lost
// handle would leave a spin nobody could stop.
void CharacterScroller::StartSpin() {
    StopRoutine(rotateCR);
    isCurrentCharRotating = false;
    if (!currentCharacter) return;
    rotateCR = StartRoutine(Spin(currentCharacter));
    isCurrentCharRotating = true;
}

// Has no end of its own; StartSpin and TurnBackToRest stop it through rotateCR.
engine::Routine CharacterScroller::Spin(SceneObject* model) {
    for (;;) {
        engine::Transform& tr = model->GetTransform();
        Vec3 angles = tr.LocalEulerAngles();
        angles.y += rotatingSpeed * DeltaTime();
        tr.SetLocalEulerAngles(angles);
        co_await engine::NextFrame{};
    }
}

void CharacterScroller::TurnBackToRest() {
    StopRoutine(rotateCR);
    isCurrentCharRotating = false;
    if (currentCharacter) StartRoutine(TurnBack(currentCharacter));
}

// The time comes from the y angle alone, though all three angles are blended. From 90 degrees to a
// rest of 0 it takes half a second; with y already at rest the loop does not run.
engine::Routine CharacterScroller::TurnBack(SceneObject* model) {
    engine::Transform& tr = model->GetTransform();
    const Vec3 start = tr.LocalEulerAngles();
    // Back at 180 degrees a second.
    const float duration = std::fabs(originalAngles.y - start.y) / 180.0f;
    float t = 0;
    while (t < duration) {
        t += DeltaTime();
        tr.SetLocalEulerAngles(engine::Lerp(start, originalAngles, t / duration));
        co_await engine::NextFrame{};
    }
}

// Colours each renderer found under the copy. The member vector is reused between calls to save
// allocations, so its contents mean nothing outside this method.
void CharacterScroller::Paint(SceneObject& copy, engine::Color color) {
    scratchRenderers_.clear();
    copy.GetComponentsInChildren(scratchRenderers_, true);
    for (engine::MeshRenderer* r : scratchRenderers_) r->material.color = color;
}

void CharacterScroller::UnlockBtn() {
    auto* info = currentCharacter ? currentCharacter->GetComponent<CharacterInfo>() : nullptr;
    if (!info || !info->Unlock()) return;
    // The colour and buttons are updated here because ShowBalanceAndButtons leaves them alone once
    // the centre has stayed the same.
    Paint(*currentCharacter, unlockColor);
    SetShown(unlockButton, false);
    SetShown(selectButon, true);
    SetShown(unlockShowButton, false);
    SetShown(characterPriceUI, false);
    Play(&SoundManager::unlock);
}

// Stores the roster index before leaving. Without a manager or a CharacterInfo the stored
// selection stays as it was and the game scene still loads.
void CharacterScroller::SelectBtn() {
    Play(&SoundManager::button);
    auto* info = currentCharacter ? currentCharacter->GetComponent<CharacterInfo>() : nullptr;
    if (CharacterManager* manager = CharacterManager::Instance; manager && info) {
        manager->SelectedIndex(info->characterSequenceNumber);
    }
    GetWorld().LoadScene(kGameScene);
}

void CharacterScroller::BackBtn() {
    Play(&SoundManager::button);
    GetWorld().LoadScene(kMenuScene);
    if (MarquilGames::AdsManager* ads = MarquilGames::AdsManager::Instance(GetWorld())) ads->ShowPriorityInterstitial();
}

void CharacterScroller::PlayGame() { GetWorld().LoadScene(kGameScene); }

void CharacterScroller::Inspect(engine::FieldWriter& w) const {
    w.Field("minCharacterScale", minCharacterScale);
    w.Field("maxCharacterScale", maxCharacterScale);
    w.Field("spaceBetweenCharacters", spaceBetweenCharacters);
    w.Field("movingAmount", movingAmount);
    w.Field("thresholdX", thresholdX);
    w.Field("rotatingSpeed", rotatingSpeed);
    w.Field("snappingTime", snappingTime);
    w.Field("scrollingSpeed", scrollingSpeed);
    w.BeginList("listCharacter");
    for (const SceneObject* copy : listCharacter) w.Field("", copy);
    w.EndList();
    w.Field("currentCharacter", currentCharacter);
    w.Field("lastCurrentCharacter", lastCurrentCharacter);
    w.Field("characterPosition", characterPosition);
    w.Field("isCurrentCharRotating", isCurrentCharRotating);
    w.Field("isMoving", isMoving);
}

bool CharacterScroller::Call(std::string_view method, const engine::CallArgs& args) {
    static const engine::NamedOperation<CharacterScroller> kOps[] = {
        {"UnlockBtn", &CharacterScroller::UnlockBtn},
        {"SelectBtn", &CharacterScroller::SelectBtn},
        {"BackBtn", &CharacterScroller::BackBtn},
        {"PlayGame", &CharacterScroller::PlayGame},
    };
    return engine::CallByName(*this, kOps, method, args);
}

}  // namespace hop
