/*
 * Provides the `platform` command, which reports what the game asked of the phone: opened
 * addresses, shares, intents and analytics events. The headless services collect the calls while
 * frames run, and each command takes the collected batch and writes it as one JSON line.
 * Installing the command also attaches those services if the world has none.
 */
#include "app/sim_platform_commands.h"

#include <ostream>

#include "app/json_writer.h"
#include "app/sim_runner.h"
#include "engine/platform/headless/platform_services.h"

namespace hop::app {

namespace {

// Writes all four lists even when they are empty, so a reader can rely on the keys being there.
// Entries keep the order in which the lists hold them.
void WriteCalls(const engine::PlatformCalls& calls, std::ostream& out) {
    JsonWriter json;
    json.BeginObject();
    json.BeginArray("opened");
    for (const std::string& url : calls.opened) json.String({}, url);
    json.EndArray();
    json.BeginArray("shared");
    for (const engine::ShareRequest& r : calls.shared) {
        json.BeginObject();
        json.String("subject", r.subject);
        json.String("text", r.text);
        json.BeginArray("files");
        for (const std::string& f : r.files) json.String({}, f);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.BeginArray("intents");
    for (const engine::ShareIntent& i : calls.intents) {
        json.BeginObject();
        json.String("action", i.action);
        json.String("type", i.type);
        json.String("text", i.extraText);
        json.EndObject();
    }
    json.EndArray();
    json.BeginArray("analytics");
    for (const std::string& name : calls.analytics) json.String({}, name);
    json.EndArray();
    json.EndObject();
    out << json.Text() << '\n';
}

void Platform(engine::World& world, std::string_view rest, std::ostream& out) {
    // Blanks alone are accepted; any other text is refused before the calls are taken, so a
    // mistyped line does not use up the batch.
    if (rest.find_first_not_of(" \t") != std::string_view::npos) throw SimError{"platform takes no arguments"};
    // Looked up on every call: the world's services may have been replaced since.
    auto* headless = engine::As<engine::HeadlessPlatformServices>(engine::FindPlatformServices(world));
    // The world may carry services of another type, which keep no record to report.
    if (!headless) throw SimError{"platform: the world's platform services are not the headless ones"};
    WriteCalls(headless->TakeCalls(), out);
}

}  // namespace

void InstallPlatformCommands(SimRunner& runner) {
    engine::World& world = runner.GetWorld();
    // Services already attached are kept. If they are not headless ones, the command is still
    // added and answers with an error when used.
    if (!engine::FindPlatformServices(world)) engine::AttachHeadlessPlatformServices(world);
    // The lambda holds a reference to the world, so the world must live as long as the command can
    // be run.
    runner.AddCommand({"platform", "platform",
                       "answers {\"opened\",\"shared\",\"intents\",\"analytics\"}: the phone-service calls since "
                       "the last platform",
                       [&world](std::string_view rest, std::ostream& out) { Platform(world, rest, out); }});
}

}  // namespace hop::app
