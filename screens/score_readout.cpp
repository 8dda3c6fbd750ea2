/*
 * Writes the current or best score into a text, polling each frame but touching the text only when
 * the number differs from the last one written.
 */
#include "screens/score_readout.h"

#include <charconv>

#include "engine/ui/text.h"
#include "run/score_manager.h"

namespace hop {

void ScoreReadout::OnEnable() {
    // Forgets the last figure, so enabling rewrites the text even when the score has not changed.
    shown_ = -1;
    Show();
}

void ScoreReadout::Update() { Show(); }

void ScoreReadout::Show() {
    const MarquilGames::ScoreManager* scores = MarquilGames::ScoreManager::Instance;
    if (!text || !scores) return;
    const int value = figure == Figure::Score ? scores->Score() : scores->BestScore();
    if (value == shown_) return;
    // Written in place, and only when the figure changes.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    if (ec != std::errc()) return;
    text->text.assign(digits, end);
    shown_ = value;
}

void ScoreReadout::Inspect(engine::FieldWriter& w) const {
    w.Field("figure", figure == Figure::Score ? "Score" : "BestScore");
    w.Field("shown", shown_);
}

}  // namespace hop
