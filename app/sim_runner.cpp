/*
 * Runs scenario commands against a headless world and writes each answer as one line of JSON. Run
 * reads lines and passes them to Execute, which splits off the verb, lets Dispatch find the
 * command and turns a thrown error into an error answer. Input commands only queue their input,
 * and a later step delivers it. The constructor builds the platform, the world, the game content
 * and the commands in that order, and the destructor takes the world down before its platform.
 */
#include "app/sim_runner.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "app/json_writer.h"
#include "app/sim_words.h"
#include "app/state_report.h"
#include "app/sim_ad_commands.h"
#include "app/sim_platform_commands.h"
#include "app/sim_render_commands.h"
#include "app/sim_song_commands.h"
#include "content/scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/simulated_audio_device.h"
#include "engine/core/number_text.h"
#include "engine/platform/headless/headless_platform.h"
#include "run/beat_mode.h"
#include "run/player_controller.h"
#include "services/coin_manager.h"
#include "engine/storage/stored_settings.h"
#include "engine/ui/ui_system.h"
#include "run/game_manager.h"
#include "run/score_manager.h"

static_assert(HOP_TOOLS, "the scenario runner reads and calls components through the tools' hooks");

namespace hop::app {

namespace {

// The longest line read: a longer one is refused, read past without being kept.
constexpr std::size_t kLongestLine = std::size_t{1} << 20;

// TooLong is kept apart from End so that Run can report the line and go on with the next.
enum class LineRead { Line, TooLong, End };

/// The next line into `line` (without its newline), unless it is longer than `longest`:
/// then the rest of it is skipped. End when nothing is left.
LineRead ReadLine(std::istream& in, std::string& line, std::size_t longest) {
    line.clear();
    bool tooLong = false, any = false;
    // `c` is an int so that the end marker stays distinct from every byte value.
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') return tooLong ? LineRead::TooLong : LineRead::Line;
        if (tooLong) continue;
        // A line of exactly `longest` bytes is still accepted; the next byte makes it too long and
        // drops what was kept.
        if (line.size() < longest) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
            line.clear();
        }
    }
    // `any` tells an empty stream from a last line without a newline. "step\nstate" gives two
    // lines, while "step\n" gives one and then End.
    if (!any) return LineRead::End;
    return tooLong ? LineRead::TooLong : LineRead::Line;
}

// The most frames one `step` runs (over four hours of play at 60 fps): a mistyped count
// must not hang the runner.
constexpr long long kMostFramesAStep = 1'000'000;
// The farthest a pointer may be from the screen's origin, in pixels, either way.
constexpr float kFarthestPointer = 1e6f;
// The longest fixed frame time, in seconds.
constexpr float kLongestFrame = 1.0f;

// Reads a whole word as a decimal integer within [least, most]. The two errors differ on purpose:
// "12x" is not an integer, while 2000000 frames is an integer out of range.
long long ParseInt(const std::string& s, const char* what, long long least, long long most) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // Empty text is tested separately, because strtoll stops at its terminator just as it does
    // after a complete number.
    if (s.empty() || *end != '\0' || errno == ERANGE) throw SimError{std::string(what) + " is not an integer: " + s};
    if (v < least || v > most) {
        throw SimError{std::string(what) + " must be from " + std::to_string(least) + " to " + std::to_string(most) +
                       ": " + s};
    }
    return v;
}

/// A finite number within [least, most]; strtof's infinities and out-of-range values are refused.
float ParseFloat(const std::string& s, const char* what, float least, float most) {
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end != '\0') throw SimError{std::string(what) + " is not a number: " + s};
    // strtof accepts "nan" and "inf" as numbers, so they get past the check above. NaN also fails
    // every comparison, so the range test alone would let it through.
    if (errno == ERANGE || !std::isfinite(v) || v < least || v > most) {
        throw SimError{std::string(what) + " must be a number from " + engine::FloatText(least) + " to " +
                       engine::FloatText(most) + ": " + s};
    }
    return v;
}

// Flushed each time so that a program driving the runner through a pipe gets the answer before it
// sends its next command.
void Answer(std::ostream& out, const JsonWriter& json) { out << json.Text() << '\n' << std::flush; }

// Finds an object or throws, so commands can use the result without a null check. The reference is
// for the current command only, as later commands can load another scene.
engine::SceneObject& ObjectAt(engine::World& world, std::string_view path) {
    if (path.empty()) throw SimError{"missing object path"};
    engine::SceneObject* o = world.FindPath(path);
    if (!o) throw SimError{"no object at " + std::string(path)};
    return *o;
}

}  // namespace

// A failed setup is recorded in startupError_ and construction carries on, so callers should check
// StartupError before running anything.
SimRunner::SimRunner(SimOptions options) : options_(std::move(options)) {
    // Without a data folder, files (the screenshot, the analytics log) go to a folder of this
    // process's own, so runs side by side never write over each other.
    // Made fresh, and the process's own (mode 700): a folder of a name known beforehand could
    // already be there, with links planted in it.
    if (options_.dataDir.empty()) {
        // The overload with an error code is used so that a missing temp folder leads to the
        // fallback instead of an exception.
        std::error_code noTemp;
        std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
        if (noTemp) temp = "/tmp";
        std::string pattern = (temp / "hop-sim-XXXXXX").string();
        // mkdtemp replaces the six X characters inside `pattern` itself, so afterwards the string
        // holds the real folder name.
        if (::mkdtemp(pattern.data())) {
            scratchFolder_ = pattern;
        } else {
            startupError_ = "no scratch folder could be made in " + temp.string() + ": " + std::strerror(errno) +
                            " (give one with --data-dir)";
        }
    }
    const std::filesystem::path folder = options_.dataDir.empty() ? scratchFolder_ : options_.dataDir;
    // Settings are kept on disk only in a folder the caller named. A scratch run starts with no
    // stored settings from earlier runs.
    const bool settingsOnDisk = !options_.dataDir.empty();
    if (options_.render) {
        std::unique_ptr<SimRendering> rendering = SimRendering::Create(folder, settingsOnDisk, startupError_);
        if (rendering) {
            // The plain pointer is taken before the move, which leaves `rendering` null. platform_
            // owns the object and rendering_ only refers to it.
            rendering_ = rendering.get();
            platform_ = std::move(rendering);
        } else {
            startupError_ = "--render: " + startupError_;
        }
    }
    // Covers runs without --render and also a failed --render, so that the world below always has
    // a platform to stand on.
    if (!platform_) platform_ = std::make_unique<engine::HeadlessPlatform>(folder, settingsOnDisk);
    world_ = std::make_unique<engine::World>(engine::WorldServicesOf(*platform_));
    engine::InstallPlatform(*world_, *platform_);
    world_->Audio().SetRecording(true);  // the `audio` command reports every play
    // Seeded before any command can load a scene, so the same seed and script begin from the same
    // random state.
    world_->Rng().Seed(options_.seed);
    content::Install(*world_);
    // Goes through the stored settings, as the `set` command does, so a script can still change it
    // later.
    if (options_.beat) world_->Settings().SetInt(kBeatModeKey, 1);
    // Built-ins go in first. AddCommand replaces a command of the same name, so an installer below
    // could take over a built-in one.
    AddBuiltInCommands();
    InstallPlatformCommands(*this);
    InstallAdCommands(*this);
    InstallRenderCommands(*this, rendering_);
    InstallSongCommands(*this, options_.songs);
}

SimRunner::~SimRunner() {
    world_.reset();  // saves and closes what it has open first, before its platform goes
    // Set only when the constructor made the folder itself, so a folder given with --data-dir is
    // not removed.
    if (!scratchFolder_.empty()) {
        // A destructor should not throw, so a folder that cannot be removed is left behind without
        // a report.
        std::error_code ignored;
        std::filesystem::remove_all(scratchFolder_, ignored);
    }
}

// Runs lines until the input ends, a command quits or, in strict mode, something fails. The result
// is 1 if any line failed, even when later ones succeeded.
int SimRunner::Run(std::istream& in, std::ostream& out) {
    std::string line;
    for (;;) {
        const LineRead read = ReadLine(in, line, kLongestLine);
        if (read == LineRead::End) break;
        if (read == LineRead::TooLong) {
            JsonWriter json;
            Answer(out, json.BeginObject()
                            .String("error", "line longer than " + std::to_string(kLongestLine) + " bytes; not run")
                            .EndObject());
            // The overlong line never reaches Execute, so its failure and the strict rule are
            // applied here.
            failed_ = true;
            if (options_.strict) break;
            continue;
        }
        if (!Execute(line, out)) break;
    }
    return failed_ ? 1 : 0;
}

// Returns whether to go on with the next line, not whether the command worked; Failed tells that.
// Blank lines and lines beginning with # do nothing and count as success.
bool SimRunner::Execute(std::string_view line, std::ostream& out) {
    std::string_view rest = Trim(line);
    if (rest.empty() || rest.front() == '#') return true;
    // The untouched line is kept for Set, because `rest` has been trimmed and a string value may
    // have blanks that matter.
    line_ = line;
    std::string verb = NextWord(rest);
    try {
        Dispatch(verb, rest, out);
    } catch (const SimError& e) {
        // A fresh writer is used, and the commands here send their JSON only once it is complete.
        // What a failed command had built so far is dropped, and the error is its only answer.
        JsonWriter json;
        Answer(out, json.BeginObject().String("error", e.message).EndObject());
        failed_ = true;
        return !options_.strict;
    } catch (const engine::CallError& e) {
        JsonWriter json;
        Answer(out, json.BeginObject().String("error", e.message).EndObject());
        failed_ = true;
        return !options_.strict;
    }
    // Reads and clears the flag in one step, so a `quit` stops one run without blocking later
    // calls to Execute.
    return !std::exchange(quitting_, false);
}

namespace {
// Usages that are also the errors of a line their command cannot read.
constexpr const char* kPointerUsage = "pointer down X Y | pointer move X Y | pointer up";
constexpr const char* kSetUsage = "set KEY int V | set KEY string V";
constexpr const char* kCallUsage = "call PATH CLASS METHOD [ARGS...]";
constexpr const char* kAutoplayUsage = "autoplay on [human|expert] | autoplay off";
}  // namespace

void SimRunner::AddBuiltInCommands() {
    // Plain pointers let the table be a compile-time constant. The callable objects that Command
    // needs are made from it in the loop below.
    struct BuiltIn {
        const char* name;
        const char* usage;
        const char* about;
        void (SimRunner::*run)(std::string_view rest, std::ostream& out);
    };
    static constexpr BuiltIn kBuiltIns[] = {
        {"load", "load INDEX | load NAME", "the scene replaces the current one now; the next step runs its first frame",
         &SimRunner::Load},
        {"step", "step [N]", "runs N frames (default 1, at most 1000000); answers {\"frame\",\"time\"}", &SimRunner::Step},
        {"dt", "dt SECONDS", "the fixed frame time from now on (default 1/60; above 0, at most 1)", &SimRunner::FrameTime},
        {"seed", "seed N", "reseeds the random source", &SimRunner::Seed},
        {"pointer", kPointerUsage, "the primary pointer in screen pixels, origin top left, applied from the next frame; X and Y within 1e6",
         &SimRunner::Pointer},
        {"key", "key back", "the back key, pressed in the next frame", &SimRunner::Key},
        {"click", "click PATH", "a tap on the UI button at that path in the next frame", &SimRunner::Click},
        {"set", kSetUsage, "changes a stored setting; a string value is the rest of the line", &SimRunner::Set},
        {"del", "del KEY", "removes a stored setting", &SimRunner::Delete},
        {"get", "get KEY", "answers {\"key\",\"exists\",\"type\",\"value\"} of a stored setting", &SimRunner::Get},
        {"inspect", "inspect PATH",
         "answers the object: path, name, tag, activation, transform, children and each component's fields",
         &SimRunner::Inspect},
        {"find", "find NAME", "answers {\"paths\"} of every object with that name, active or not", &SimRunner::Find},
        {"count", "count CLASS", "answers {\"class\",\"total\",\"active\"}: the components of that class",
         &SimRunner::Count},
        {"list", "list CLASS", "answers {\"class\",\"paths\"}: the objects with that class, in scene order",
         &SimRunner::List},
        {"state", "state",
         "answers the game's state: scene, frame, run, score, coins, the bot, the ad card, the note on screen",
         &SimRunner::State},
        {"log", "log", "answers {\"log\",\"codes\",\"severities\"}: the debug-log entries since the last log",
         &SimRunner::Log},
        {"audio", "audio", "answers {\"paused\",\"dropped\",\"plays\"}: the plays since the last audio (the latest 4096; dropped counts the older ones)", &SimRunner::Audio},
        {"device", "device RATE [STEP]",
         "a sound device keeps the songs' time from now on, its clock RATE times the frames' (a skew), reporting "
         "in steps of STEP seconds (default 0: exactly); beat mode hops by it",
         &SimRunner::Device},
        {"call", kCallUsage, "runs a public operation of that component", &SimRunner::Call},
        {"autoplay", kAutoplayUsage, "the bot plays through the primary pointer, or stops", &SimRunner::Autoplay},
        {"echo", "echo TEXT", "answers {\"echo\":TEXT}", &SimRunner::Echo},
        {"help", "help [COMMAND]", "answers {\"commands\":[{\"name\",\"usage\",\"about\"}]}: every command, or one",
         &SimRunner::Help},
        {"quit", "quit", "ends the run", &SimRunner::Quit},
    };
    for (const BuiltIn& b : kBuiltIns) {
        // The member pointer is copied into the lambda because `b` ends with the loop pass. `this`
        // is captured too, so the commands belong to this very object and would not work from a
        // copy.
        AddCommand({b.name, b.usage, b.about,
                    [this, run = b.run](std::string_view rest, std::ostream& out) { (this->*run)(rest, out); }});
    }
}

// A command with a known name replaces the old one in place and keeps its position in the `help`
// answer. Names in the list therefore stay unique, and Dispatch can stop at the first match.
void SimRunner::AddCommand(Command command) {
    for (Command& c : commands_) {
        if (c.name == command.name) {
            c = std::move(command);
            return;
        }
    }
    commands_.push_back(std::move(command));
}

void SimRunner::Dispatch(const std::string& verb, std::string_view rest, std::ostream& out) {
    // The command is run through a reference into the list. It must not add commands while it
    // runs, since growing the list could move the one being executed.
    for (const Command& c : commands_) {
        if (c.name == verb) {
            c.run(rest, out);
            return;
        }
    }
    throw SimError{"unknown command: " + verb};
}

// --- the built-in commands ---------------------------------------------------------------

void SimRunner::StepFrame() {
    // The bot goes first so that what it does with the pointer can count in the frame about to
    // run. `step` and the demo both come through here, which keeps the bot in time with the
    // frames.
    if (bot_) bot_->BeforeStep(*world_);
    world_->Step(dt_);
}

void SimRunner::Load(std::string_view rest, std::ostream& /*out*/) {
    std::string target(Trim(rest));
    if (target.empty()) throw SimError{"load needs a build index or a scene name"};
    // Digits alone mean a build index, anything else a name: "3" is an index, while "Level3" and
    // "-1" are looked up as names.
    bool numeric = target.find_first_not_of("0123456789") == std::string::npos;
    // The bound of INT_MAX makes the cast to int exact; a larger index is refused by ParseInt.
    bool ok = numeric ? world_->LoadSceneNow(static_cast<int>(ParseInt(target, "build index", 0, INT_MAX)))
                      : world_->LoadSceneNow(target);
    if (!ok) throw SimError{"no scene " + target};
}

void SimRunner::Step(std::string_view rest, std::ostream& out) {
    std::string n(Trim(rest));
    // No argument means one frame. 0 is allowed and runs none, which reads the frame number and
    // time without moving the game. At the default frame time, 60 advances it by one second.
    long long frames = n.empty() ? 1 : ParseInt(n, "frame count", 0, kMostFramesAStep);
    for (long long i = 0; i < frames; ++i) StepFrame();
    const engine::FrameTime& t = world_->Time();
    JsonWriter json;
    Answer(out, json.BeginObject().Int("frame", t.frameCount).Number("time", t.time).EndObject());
}

void SimRunner::FrameTime(std::string_view rest, std::ostream& /*out*/) {
    float dt = ParseFloat(std::string(Trim(rest)), "frame time", 0, kLongestFrame);
    // ParseFloat includes its lower bound, so 0 passes there and has to be refused here. dt_ is
    // assigned only after both checks, so a bad line leaves the old frame time in force.
    if (!(dt > 0)) throw SimError{"frame time must be above 0"};
    dt_ = dt;
}

void SimRunner::Seed(std::string_view rest, std::ostream& /*out*/) {
    // Takes signed numbers, and the cast wraps negative ones: `seed -1` gives the same seed as
    // --seed 18446744073709551615. Only the world's random source changes; the bot keeps the seed
    // from the options.
    world_->Rng().Seed(static_cast<std::uint64_t>(ParseInt(std::string(Trim(rest)), "seed", LLONG_MIN, LLONG_MAX)));
}

void SimRunner::Pointer(std::string_view rest, std::ostream& /*out*/) {
    engine::Input& input = world_->GetInput();
    std::vector<std::string> w = Words(rest);
    if (w.empty()) throw SimError{"pointer needs down, move or up"};
    if (w[0] == "up") {
        input.QueuePointerUp();
    } else if ((w[0] == "down" || w[0] == "move") && w.size() == 3) {
        // Both coordinates are read before anything is queued, so a bad Y does not leave half an
        // action behind.
        float x = ParseFloat(w[1], "x", -kFarthestPointer, kFarthestPointer);
        float y = ParseFloat(w[2], "y", -kFarthestPointer, kFarthestPointer);
        if (w[0] == "down") {
            input.QueuePointerDown(x, y);
        } else {
            input.QueuePointerMove(x, y);
        }
    } else {
        throw SimError{kPointerUsage};
    }
}

void SimRunner::Key(std::string_view rest, std::ostream& /*out*/) {
    if (Trim(rest) != "back") throw SimError{"unknown key: " + std::string(rest)};
    world_->GetInput().QueueBack();
}

void SimRunner::Click(std::string_view rest, std::ostream& /*out*/) {
    // A real tap: down and up within the next frame, at the button's visible centre.
    engine::TapPoint tap = engine::FindTapPoint(ObjectAt(*world_, Trim(rest)));
    // The tap point tests false when the object cannot be tapped, and then carries the reason.
    // Nothing has been queued at this point.
    if (!tap) throw SimError{tap.error};
    world_->GetInput().QueuePointerDown(tap.point.x, tap.point.y);
    world_->GetInput().QueuePointerUp();
}

// Splits off key and type, then reads the value according to the type. For a string it goes back
// to line_, because `rest` no longer has its original blanks; the 3 skips "set", the key and
// "string".
void SimRunner::Set(std::string_view rest, std::ostream& /*out*/) {
    std::string key = NextWord(rest);
    std::string type = NextWord(rest);
    if (key.empty() || type.empty()) throw SimError{kSetUsage};
    if (type == "int") {
        // Parsed over the full 64-bit range first so that the two mistakes get different messages:
        // "abc" is not an integer, while 3000000000 is out of int range.
        long long v = ParseInt(std::string(rest), "value", LLONG_MIN, LLONG_MAX);
        if (v < INT32_MIN || v > INT32_MAX) throw SimError{"value out of int range: " + std::string(rest)};
        if (!world_->Settings().SetInt(key, static_cast<int>(v))) throw SimError{"not stored: the settings would pass their size limit"};
    } else if (type == "string") {
        // Everything after the one blank that follows "string", blanks of its own included.
        if (!world_->Settings().SetString(key, TextAfterWords(line_, 3))) {
            throw SimError{"not stored: the settings would pass their size limit"};
        }
    } else {
        throw SimError{"unknown type " + type + " (int or string)"};
    }
}

void SimRunner::Delete(std::string_view rest, std::ostream& /*out*/) {
    world_->Settings().DeleteKey(std::string(Trim(rest)));
}

void SimRunner::Get(std::string_view rest, std::ostream& out) {
    std::string key(Trim(rest));
    const engine::StoredSettings& s = world_->Settings();
    JsonWriter json;
    json.BeginObject().String("key", key).Bool("exists", s.HasKey(key));
    // A missing key is an answer, not an error: exists is false, and type and value are null. A
    // script can therefore test for a key without failing the run.
    switch (s.TypeOf(key)) {
        case engine::StoredSettings::ValueType::Int:
            json.String("type", "int").Int("value", s.GetInt(key));
            break;
        case engine::StoredSettings::ValueType::String:
            json.String("type", "string").String("value", s.GetString(key));
            break;
        case engine::StoredSettings::ValueType::None:
            json.Null("type").Null("value");
            break;
    }
    Answer(out, json.EndObject());
}

void SimRunner::Inspect(std::string_view rest, std::ostream& out) {
    engine::SceneObject& o = ObjectAt(*world_, Trim(rest));
    const engine::Transform& t = o.GetTransform();
    JsonWriter json;
    json.BeginObject()
        .String("path", o.Path())
        .String("name", o.Name())
        .String("tag", o.Tag())
        .Bool("activeSelf", o.ActiveSelf())
        .Bool("activeInHierarchy", o.ActiveInHierarchy())
        .Vec3("position", t.Position())
        .Vec3("localPosition", t.LocalPosition())
        .Vec3("eulerAngles", t.EulerAngles())
        .Vec3("localScale", t.LocalScale());
    json.BeginArray("children");
    // Children are given by name only; a child's path is this object's path continued, so a script
    // can inspect it next.
    for (const engine::Transform* c : t.Children()) json.String({}, c->Object().Name());
    json.EndArray();
    json.BeginObject("components");
    // Shares the writer with the code around it, so the fields each component reports land inside
    // the object opened for it in the loop.
    JsonFieldWriter fields(json);
    for (const auto& c : o.Components()) {
        // A destroyed component can still be in the list, and it is left out here as in Count,
        // List and Call.
        if (c->IsDestroyed()) continue;
        json.BeginObject(c->ClassName());
        c->Inspect(fields);
        json.EndObject();
    }
    json.EndObject();
    Answer(out, json.EndObject());
}

// A name without a match gives an empty list instead of an error, so a script can check that
// something is absent.
void SimRunner::Find(std::string_view rest, std::ostream& out) {
    JsonWriter json;
    json.BeginObject().BeginArray("paths");
    for (engine::SceneObject* o : world_->FindAllByName(Trim(rest))) json.String({}, o->Path());
    Answer(out, json.EndArray().EndObject());
}

void SimRunner::Count(std::string_view rest, std::ostream& out) { CountOrList(Trim(rest), false, out); }

void SimRunner::List(std::string_view rest, std::ostream& out) { CountOrList(Trim(rest), true, out); }

// Serves both `count` and `list` with one walk over the objects. The class name must match
// exactly, and a class that is not found gives zeros or an empty list.
void SimRunner::CountOrList(std::string_view cls, bool listPaths, std::ostream& out) {
    if (cls.empty()) throw SimError{"missing class name"};
    int total = 0;
    int active = 0;
    std::vector<std::string> paths;
    world_->ForEachObject([&](engine::SceneObject& o) {
        // Limits an object to one path however many matching components it has. With two of the
        // class on one object, `count` says 2 and `list` names the object once.
        bool listed = false;
        for (const auto& c : o.Components()) {
            if (c->IsDestroyed() || c->ClassName() != cls) continue;
            ++total;
            if (c->IsActiveAndEnabled()) ++active;
            if (listPaths && !listed) {
                paths.push_back(o.Path());
                listed = true;
            }
        }
    });
    JsonWriter json;
    json.BeginObject().String("class", cls);
    if (listPaths) {
        json.BeginArray("paths");
        for (const std::string& p : paths) json.String({}, p);
        json.EndArray();
    } else {
        json.Int("total", total).Int("active", active);
    }
    Answer(out, json.EndObject());
}

void SimRunner::State(std::string_view /*rest*/, std::ostream& out) {
    // Without a bot the level is passed as null, which is how the report learns that nobody is
    // playing automatically.
    out << StateReport(*world_, bot_ ? ToString(bot_->Level()) : nullptr) << '\n' << std::flush;
}

void SimRunner::Log(std::string_view /*rest*/, std::ostream& out) {
    // The lines as they always were, then each one's code and severity at the same index.
    const std::vector<engine::LogEntry> entries = world_->Log().TakeEntries();
    JsonWriter json;
    // TakeEntries was called once, and all three lists are written from that copy. Entry i of each
    // list therefore describes the same log line.
    json.BeginObject().BeginArray("log");
    for (const engine::LogEntry& e : entries) json.String({}, e.text);
    json.EndArray().BeginArray("codes");
    for (const engine::LogEntry& e : entries) json.String({}, e.code.Id());
    json.EndArray().BeginArray("severities");
    for (const engine::LogEntry& e : entries) json.String({}, engine::SeverityName(e.code.GetSeverity()));
    Answer(out, json.EndArray().EndObject());
}

void SimRunner::Device(std::string_view rest, std::ostream& /*out*/) {
    const std::vector<std::string> words = Words(rest);
    if (words.empty() || words.size() > 2) throw SimError{"device RATE [STEP]"};
    auto device = std::make_unique<engine::SimulatedAudioDevice>();
    // The rate is limited to 0.5 to 2. At 1.01 the device's clock gains one second on the frames
    // in every 100.
    device->SetRate(ParseFloat(words[0], "rate", 0.5f, 2));
    // Both numbers are parsed before SetBackend, so a bad value throws while the previous device
    // is still in use.
    if (words.size() == 2) device->SetReportStep(ParseFloat(words[1], "step", 0, 1));
    // Songs already playing are heard on the new device from their next start.
    world_->Audio().SetBackend(std::move(device));
}

void SimRunner::Audio(std::string_view /*rest*/, std::ostream& out) {
    JsonWriter json;
    // Read before TakePlays below, so the count belongs to the same stretch of plays as the list.
    const long long dropped = static_cast<long long>(world_->Audio().DroppedPlays());
    json.BeginObject().Bool("paused", world_->Audio().Paused()).Int("dropped", dropped).BeginArray("plays");
    for (const engine::PlayRecord& p : world_->Audio().TakePlays()) {
        json.BeginObject()
            .String("source", p.source)
            .String("clip", p.clip)
            .Number("volumeScale", static_cast<double>(p.volumeScale))
            .Number("time", p.time)
            .EndObject();
    }
    Answer(out, json.EndArray().EndObject());
}

// The first three words are object path, class and method, and the rest are the arguments. Words
// end at blanks, so the path cannot contain one. In `call GameManager GameManager PlayGame` the
// first name is the object and the second the class.
void SimRunner::Call(std::string_view rest, std::ostream& /*out*/) {
    std::string path = NextWord(rest);
    std::string cls = NextWord(rest);
    std::string method = NextWord(rest);
    if (path.empty() || cls.empty() || method.empty()) throw SimError{kCallUsage};
    engine::SceneObject& o = ObjectAt(*world_, path);
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || c->ClassName() != cls) continue;
        // Call returns false for a method it does not know. Only the first live component of the
        // class is tried; a second one on the same object is not reached.
        if (!c->Call(method, engine::CallArgs(Words(rest)))) throw SimError{cls + " has no operation " + method};
        return;
    }
    throw SimError{"no " + cls + " on " + path};
}

void SimRunner::Autoplay(std::string_view rest, std::ostream& /*out*/) {
    const std::vector<std::string> words = Words(rest);
    // `level` is empty only when a second word was given and is not a level. `autoplay on` alone
    // means the human level, and `autoplay off` gets that value too but does not use it.
    const std::optional<BotLevel> level =
        words.size() == 2 ? ParseBotLevel(words[1]) : std::optional<BotLevel>(BotLevel::Human);
    if (!words.empty() && words[0] == "on" && words.size() <= 2 && level) {
        // Another level takes over from the bot playing now, finger and all.
        if (bot_ && bot_->Level() != *level) {
            // Release comes before the bot is destroyed, so that a finger it holds down is let go
            // and not left pressed for the next bot or the script.
            bot_->Release(*world_);
            bot_.reset();
        }
        // Asking for the level already playing keeps the current bot and its progress. A new bot
        // starts from the seed in the options, not from a later `seed` command.
        if (!bot_) bot_ = std::make_unique<AutoplayBot>(options_.seed, *level);
    } else if (words.size() == 1 && words[0] == "off") {
        if (bot_) bot_->Release(*world_);
        bot_.reset();
    } else {
        throw SimError{kAutoplayUsage};
    }
}

void SimRunner::Echo(std::string_view rest, std::ostream& out) {
    JsonWriter json;
    Answer(out, json.BeginObject().String("echo", rest).EndObject());
}

void SimRunner::Help(std::string_view rest, std::ostream& out) {
    const std::string only(Trim(rest));
    JsonWriter json;
    json.BeginObject().BeginArray("commands");
    // With no name given, the list is right whatever it holds. With one, it must match a command,
    // or the error below replaces the half-built answer.
    bool found = only.empty();
    for (const Command& c : commands_) {
        if (!only.empty() && c.name != only) continue;
        found = true;
        json.BeginObject().String("name", c.name).String("usage", c.usage).String("about", c.about).EndObject();
    }
    if (!found) throw SimError{"unknown command: " + only};
    Answer(out, json.EndArray().EndObject());
}

// Only sets a flag. Execute reads it after the command returns and tells Run to stop, so quitting
// does not count as a failure.
void SimRunner::Quit(std::string_view /*rest*/, std::ostream& /*out*/) { quitting_ = true; }

}  // namespace hop::app
