#pragma once

namespace hop::app {

class SimRunner;

/// Adds the runner command `ad`, which drives the house-ad network of the live AdsManager:
///   ad admob|chartboost banner|interstitial|rewarded loaded|failed
///       the next and every later load of that kind on that network fills or fails;
///   ad finish   the ad on screen runs to its end (a rewarded video grants, then closes);
///   ad close    the player closes the ad on screen early (no reward);
///   ad state    answers {"onScreen", "network", "kind", "unit", "timeLeft", "closable",
///               "queued", "bannerVisible"}.
/// Only `ad state` answers; a refusal is an error.
void InstallAdCommands(SimRunner& runner);

}  // namespace hop::app
