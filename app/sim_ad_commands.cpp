/*
 * Provides the `ad` command, which lets a scenario decide how ads load and end. Each call finds
 * the network in the current world and then either acts on the ad on screen, reports the state or
 * sets what later loads do. Bad words and refused actions are thrown as SimError, which the runner
 * turns into an error answer.
 */
#include "app/sim_ad_commands.h"

#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_manager.h"
#include "app/json_writer.h"
#include "app/sim_runner.h"
#include "app/sim_words.h"
#include "engine/platform/house/house_ads.h"

namespace hop::app {

namespace {

// Serves both as the help text and as the error for a line with the wrong number of words.
constexpr const char* kUsage =
    "ad admob|chartboost banner|interstitial|rewarded loaded|failed | ad finish | ad close | ad state";

// Looks on the live AdsManager's own object first and searches the world only if nothing is found
// there. The lookup is repeated for each command because loading a scene can replace these
// objects, so the reference should not be kept.
engine::HouseAdNetwork& Network(engine::World& world) {
    engine::HouseAds* house = nullptr;
    if (MarquilGames::AdsManager* ads = MarquilGames::AdsManager::_instance) {
        house = ads->Object().GetComponent<engine::HouseAds>();
    }
    if (!house) house = world.FindObjectOfType<engine::HouseAds>(true);
    if (!house || !house->network) throw SimError{"no house-ad network in the world (is an AdsManager loaded?)"};
    return *house->network;
}

void State(engine::HouseAdNetwork& net, std::ostream& out) {
    JsonWriter json;
    json.BeginObject();
    std::optional<engine::AdCard> card = net.OnScreen();
    json.Bool("onScreen", card.has_value());
    // The card's fields are written only while an ad is on screen. Otherwise the answer holds just
    // onScreen, queued and bannerVisible.
    if (card) {
        json.String("network", engine::AdNetworkName(card->network))
            .String("kind", engine::AdKindName(card->kind))
            .String("unit", card->unit)
            .Number("timeLeft", card->timeLeft)
            .Bool("closable", card->closable);
    }
    json.Int("queued", static_cast<long long>(net.Queued())).Bool("bannerVisible", net.BannerVisible()).EndObject();
    out << json.Text() << '\n' << std::flush;
}

void Ad(SimRunner& runner, std::string_view rest, std::ostream& out) {
    std::vector<std::string> w = Words(rest);
    if (w.empty()) throw SimError{kUsage};
    engine::HouseAdNetwork& net = Network(runner.GetWorld());
    if (w.size() == 1) {
        if (w[0] == "finish") {
            if (!net.Finish()) throw SimError{"no ad on screen"};
        } else if (w[0] == "close") {
            // The card is fetched before Close for two reasons: it separates "no ad" from "not
            // closable yet", and it supplies the remaining time for the second message.
            std::optional<engine::AdCard> card = net.OnScreen();
            if (!card) throw SimError{"no ad on screen"};
            if (!net.Close()) {
                throw SimError{"the ad cannot be closed for another " + std::to_string(card->timeLeft) + " s"};
            }
        } else if (w[0] == "state") {
            State(net, out);
        } else {
            throw SimError{kUsage};
        }
        return;
    }
    // One word was an action and has returned above, so what remains must be network, kind and
    // result.
    if (w.size() != 3) throw SimError{kUsage};
    engine::AdNetwork network;
    if (w[0] == "admob") {
        network = engine::AdNetwork::AdMob;
    } else if (w[0] == "chartboost") {
        network = engine::AdNetwork::Chartboost;
    } else {
        throw SimError{"unknown ad network: " + w[0]};
    }
    engine::AdKind kind;
    if (w[1] == "banner") {
        kind = engine::AdKind::Banner;
    } else if (w[1] == "interstitial") {
        kind = engine::AdKind::Interstitial;
    } else if (w[1] == "rewarded") {
        kind = engine::AdKind::Rewarded;
    } else {
        throw SimError{"unknown ad kind: " + w[1]};
    }
    bool fills;
    if (w[2] == "loaded") {
        fills = true;
    } else if (w[2] == "failed") {
        fills = false;
    } else {
        throw SimError{"expected loaded or failed, got: " + w[2]};
    }
    // The words can each be valid and still name a pair the network does not offer. SetFills
    // reports that by returning false.
    if (!net.SetFills(network, kind, fills)) throw SimError{w[0] + " has no " + w[1]};
}

}  // namespace

void InstallAdCommands(SimRunner& runner) {
    // Only the runner is captured. Its world is asked for on each call, and the runner owns the
    // command, so the reference lasts as long as it is needed.
    runner.AddCommand({"ad", kUsage, "drives the house-ad network: what the next loads do, the ad on screen, its state",
                       [&runner](std::string_view rest, std::ostream& out) { Ad(runner, rest, out); }});
}

}  // namespace hop::app
