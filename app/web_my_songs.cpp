#include "app/web_my_songs.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/my_songs_content.h"
#include "engine/core/world.h"
#include "engine/platform/web/web_platform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toast.h"
#include "services/my_songs.h"

// clang-format off
// The page's side. Module.hs holds it: e, the songs the page has by path (f: the picked file,
// b: its decoded samples, c: the length its header claims when it is too long to decode, x:
// why it cannot be read, t: when it was last read); keys, the copies kept in IndexedDB; p,
// copies waiting to be kept with the next list; q, what the player should hear of.
EM_JS(void, hop_songs_start, (), {
    const S = Module.hs = { e: {}, n: 0, db: null, keys: new Set(), list: null, p: {}, q: [], ready: 0, why: "" };
    const refused = (e) => { S.why = String(e && e.name || e); S.db = null; S.ready = 1; };
    try {
        const r = indexedDB.open("hop", 1);
        r.onupgradeneeded = () => r.result.createObjectStore("songs");
        r.onsuccess = () => {
            // Too late: the library started without it, and must not write over what it holds.
            if (S.ready) return r.result.close();
            const t = r.result.transaction("songs"), store = t.objectStore("songs");
            const list = store.get("list"), keys = store.getAllKeys();
            t.oncomplete = () => {
                if (S.ready) return r.result.close();
                S.db = r.result;
                S.list = list.result === undefined ? null : String(list.result);
                S.keys = new Set(keys.result);
                S.ready = 1;
            };
            t.onabort = () => refused(t.error);
        };
        r.onerror = () => refused(r.error);
        r.onblocked = () => refused("blocked");
    } catch (e) {
        refused(e);
    }
    // A storage that never answers (some private windows) is one that keeps nothing.
    setTimeout(() => { if (!S.ready) refused("no answer"); }, 4000);
    // The browser decodes at the game's rate, whatever the device's, so the same file gives
    // the same samples at every visit.
    S.decode = (blob) => blob["arrayBuffer"]().then((bytes) => new OfflineAudioContext(1, 1, 44100).decodeAudioData(bytes));
    S.call = (fn, text) => {
        const n = lengthBytesUTF8(text) + 1, p = _malloc(n);
        stringToUTF8(text, p, n);
        fn(p);
        _free(p);
    };
    // For the browser tests: when the samples of a kept song were last read, -1 before any.
    Module["hopSongHeard"] = () => {
        let t = -1;
        for (const p in S.e) if (p.startsWith("/hop/") && S.e[p].b) t = Math.max(t, S.e[p].t);
        return t;
    };
    // At most two songs' samples stay decoded besides the one just decoded; one whose copy is
    // kept comes back from storage when it plays again.
    S.trim = (keep) => {
        const decoded = [...new Set(Object.values(S.e))].filter((e) => e.b && e !== keep && S.keys.has(e.k));
        decoded.sort((a, b) => b.t - a.t);
        for (const e of decoded.slice(2)) for (const p in S.e) if (S.e[p] === e) delete S.e[p];
    };
});

EM_JS(int, hop_songs_ready, (), { return Module.hs.ready; });
EM_JS(int, hop_songs_refused, (), { return Module.hs.db ? 0 : 1; });
EM_JS(int, hop_songs_list_size, (), { const l = Module.hs.list; return l === null ? -1 : lengthBytesUTF8(l); });
EM_JS(void, hop_songs_list_read, (char* out, int size), { stringToUTF8(Module.hs.list, out, size + 1); });
EM_JS(int, hop_songs_has, (const char* file), { return Module.hs.keys.has(UTF8ToString(file)) ? 1 : 0; });

// The list, and the copies that wait for it, in one transaction: storage holds a list only with
// the copies it names. False when there is no storage; a later refusal is queued for the player.
EM_JS(int, hop_songs_write_list, (const char* text), {
    const S = Module.hs, list = UTF8ToString(text);
    if (!S.db) return 0;
    try {
        const t = S.db.transaction("songs", "readwrite"), store = t.objectStore("songs"), files = Object.keys(S.p);
        store.put(list, "list");
        for (const f of files) store.put(S.p[f], f);
        t.oncomplete = () => {
            for (const f of files) {
                S.keys.add(f);
                delete S.p[f];
            }
        };
        t.onabort = () => S.q.push("write\t\t" + (t.error && t.error.name || "refused"));
    } catch (e) {
        S.q.push("write\t\t" + (e && e.name || e));
    }
    return 1;
});

// Moves the stored list to the first free "list.aside.N"; the N, or 0.
EM_JS(int, hop_songs_set_list_aside, (), {
    const S = Module.hs;
    if (!S.db) return 0;
    let n = 1;
    while (S.keys.has("list.aside." + n)) ++n;
    try {
        const t = S.db.transaction("songs", "readwrite"), store = t.objectStore("songs");
        store.put(S.list, "list.aside." + n);
        store.delete("list");
    } catch (e) {
        return 0;
    }
    S.keys.add("list.aside." + n);
    return n;
});

// The picked file becomes copy `file`: kept with the next list, and heard under its name.
EM_JS(void, hop_songs_keep, (const char* source, const char* file, const char* path), {
    const S = Module.hs, e = S.e[UTF8ToString(source)];
    if (!e) return;
    e.k = UTF8ToString(file);
    S.p[e.k] = e.f;
    S.e[UTF8ToString(path)] = e;
});

// What the page has of `path`: 0 nothing, 1 decoded (info: rate, channels, frames), 2 not
// readable (why in `why`), 3 too long to decode (info: the frames its header claims), 4 being
// read back from storage, which starts here for a kept copy.
EM_JS(int, hop_song_state, (const char* where, int* info, char* why, int whySize), {
    const S = Module.hs, path = UTF8ToString(where);
    let e = S.e[path];
    if (!e) {
        const file = path.slice(path.lastIndexOf("/") + 1);
        if (!S.db || !S.keys.has(file)) return 0;
        e = S.e[path] = { k: file, t: 0 };
        const fail = (x) => { e.x = "it could not be read back from this browser's storage (" + (x && x.name || x) + ")"; S.q.push("restore\t" + file + "\t" + e.x); };
        const get = S.db.transaction("songs").objectStore("songs").get(file);
        get.onsuccess = () => {
            if (!(get.result instanceof Blob)) return fail("its copy is gone");
            S.decode(get.result).then((b) => { e.b = b; S.trim(e); }, fail);
        };
        get.onerror = () => fail(get.error);
    }
    if (e.x) {
        stringToUTF8(e.x, why, whySize);
        return 2;
    }
    if (e.c) {
        HEAP32[info >> 2] = 44100;
        HEAP32[(info >> 2) + 1] = 2;
        HEAP32[(info >> 2) + 2] = Math.round(e.c * 44100);
        return 3;
    }
    if (!e.b) return 4;
    HEAP32[info >> 2] = e.b.sampleRate;
    HEAP32[(info >> 2) + 1] = e.b.numberOfChannels;
    HEAP32[(info >> 2) + 2] = e.b.length;
    return 1;
});

// Up to `frames` frames of `path` from `at`, interleaved into `out`; -1 while they are not
// there (still being read back, or no longer the same), else the frames written.
EM_JS(int, hop_song_read, (const char* where, double at, float* out, int frames, int channels), {
    const e = Module.hs.e[UTF8ToString(where)];
    if (!e || !e.b || e.b.numberOfChannels !== channels) return -1;
    e.t = performance.now();
    const b = e.b, n = Math.max(0, Math.min(frames, b.length - at)), o = out >> 2;
    for (let c = 0; c < channels; ++c) {
        const d = b.getChannelData(c);
        for (let i = 0; i < n; ++i) HEAPF32[o + i * channels + c] = d[at + i];
    }
    return n;
});

// Picked files handed over and done with, kept as copies or not: their samples go.
EM_JS(void, hop_songs_forget_picks, (), {
    const S = Module.hs;
    for (const p in S.e) if (S.e[p].h && !S.e[p].k) delete S.e[p];
});

// The next thing the player should hear of, "kind\tfile\twhy"; empty when there is none.
EM_JS(int, hop_songs_next_message, (char* out, int size), {
    const m = Module.hs.q.shift();
    if (m === undefined) return 0;
    stringToUTF8(m, out, size);
    return 1;
});

// Opens the browser's file chooser: called within the tap's own handler, as browsers ask. The
// file's length is read from its header first, so a file far too long is never decoded whole.
EM_JS(void, hop_songs_pick, (), {
    const S = Module.hs;
    let input = S.input;
    if (!input) {
        input = S.input = document.createElement("input");
        input.type = "file";
        input.accept = "audio/*";
        input.style.display = "none";
        document.body.appendChild(input);
        input.onchange = () => {
            const f = input.files[0];
            input.value = "";
            if (!f) return;
            const path = "/picked/" + (++S.n) + "/" + f.name, e = S.e[path] = { f: f, t: 0 };
            const ready = () => { e.h = 1; S.call(Module["_hop_web_song_picked"], path); };
            const fail = (why) => { e.x = why; ready(); };
            Module["hopNote"]("Opening " + f.name);
            if (f.size > 400 << 20) return fail("it is " + (f.size >> 20) + " MB, more than any song we take");
            const probe = new Audio(), url = URL.createObjectURL(f);
            let once = 0;
            const decode = () => {
                if (once++) return;
                URL.revokeObjectURL(url);
                if (probe.duration > 900.5 && isFinite(probe.duration)) {
                    e.c = probe.duration;
                    return ready();
                }
                S.decode(f).then((b) => { e.b = b; S.trim(e); ready(); },
                                 (x) => fail("the browser cannot decode it (" + (x && x.name || x) + ")"));
            };
            probe.preload = "metadata";
            probe.onloadedmetadata = probe.onerror = decode;
            setTimeout(decode, 3000);
            probe.src = url;
        };
    }
    input.click();
});
// clang-format on

namespace hop::app {

namespace {

constexpr const char* kCopiesFolder = "/hop/my_songs/";
// Half a second of audio a step: a few milliseconds, four times that when a slow frame catches up.
constexpr long kFramesPerStep = 22050;

struct Page {
    engine::World* world = nullptr;
    bool attached = false;
    bool saidNoStorage = false;
    bool armed = false;  // the pointer went down on the Add song button
    bool refusedWrite = false;  // the list could not be kept: the player is told after the import's own word
    std::vector<std::string> picked;  // files chosen before the library was there
};
Page page;

void Tell(engine::LogCode code, const std::string& line, const std::string& shown) {
    page.world->Log().Write(code, line);
    engine::Toast::Of(*page.world).Show(shown, 5.0f);
}

const MySong* SongWithFile(std::string_view file) {
    for (const MySong& song : MySongs::Instance->Songs()) {
        if (song.file == file) return &song;
    }
    return nullptr;
}

/// Samples the browser decoded, read a slice at a time. A copy still being read back from
/// storage plays silence meanwhile, in step with the clock, and then its samples.
class WebSongReader final : public engine::AudioFileReader {
public:
    WebSongReader(std::string path, int rate, int channels, long claimed)
        : path_(std::move(path)), rate_(rate), channels_(std::max(1, channels)), claimed_(claimed) {}
    int SampleRate() const override { return rate_; }
    int Channels() const override { return channels_; }
    long ClaimedFrames() const override { return claimed_; }
    long Read(std::span<float> out) override {
        const long frames = static_cast<long>(out.size()) / channels_;
        const int got = hop_song_read(path_.c_str(), static_cast<double>(at_), out.data(), static_cast<int>(frames), channels_);
        if (got < 0) {
            std::fill(out.begin(), out.begin() + frames * channels_, 0.0f);
            at_ += frames;
            return frames;
        }
        at_ += got;
        return got;
    }
    bool Seek(long frame) override {
        at_ = std::max(0L, frame);
        return true;
    }

private:
    std::string path_;
    int rate_;
    int channels_;
    long claimed_;
    long at_ = 0;
};

std::unique_ptr<engine::AudioFileReader> OpenWebSong(const std::string& path, std::string& error) {
    int info[3] = {0, 0, 0};
    char why[256] = {};
    switch (hop_song_state(path.c_str(), info, why, sizeof why)) {
        case 1:
        case 3: return std::make_unique<WebSongReader>(path, info[0], info[1], info[2]);
        case 2: error = why; return nullptr;
        case 4:
            // Read back from storage as it plays: it has the rate and channels it was analysed at.
            if (const MySong* song = MySongs::Instance ? SongWithFile(path.substr(path.rfind('/') + 1)) : nullptr) {
                return std::make_unique<WebSongReader>(path, song->sampleRate, song->channels, song->frames);
            }
            error = "the page holds no such song";
            return nullptr;
        default: error = "the page holds no such song"; return nullptr;
    }
}

/// The copies and the list in the browser's IndexedDB. Writes finish after the call: a
/// refusal then reaches the player through the messages the page queues.
class WebShelf final : public SongShelf {
public:
    std::string Where() const override { return "this browser's storage"; }
    std::optional<std::string> ReadList() override {
        const int size = hop_songs_list_size();
        if (size < 0) return std::nullopt;
        std::string text(static_cast<std::size_t>(size) + 1, '\0');
        hop_songs_list_read(text.data(), size);
        text.pop_back();
        return text;
    }
    bool WriteList(std::string_view text, std::string& error) override {
        if (hop_songs_write_list(std::string(text).c_str())) return true;
        error = "this browser keeps nothing for the page";
        page.refusedWrite = true;
        return false;
    }
    std::string SetListAside() override {
        const int n = hop_songs_set_list_aside();
        return n > 0 ? "list.aside." + std::to_string(n) + " in " + Where() : "nowhere (the storage refused)";
    }
    bool HasCopy(const std::string& file) override { return hop_songs_has(file.c_str()) == 1; }
    bool KeepCopy(const std::string& source, const std::string& file, std::string&) override {
        // Heard this visit whatever the storage says; kept with the list that names it.
        hop_songs_keep(source.c_str(), file.c_str(), PathOf(file).c_str());
        return true;
    }
    std::string PathOf(const std::string& file) const override { return kCopiesFolder + file; }
};

/// The Add song button's rectangle, where it is on screen now.
bool OnPickerButton(float x, float y) {
    const engine::SceneObject* button = page.world->FindPath(content::kSongPickerPath);
    const auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    return rect && button->ActiveInHierarchy() && rect->ScreenRect().Contains({x, y});
}

void TellStorageMessages() {
    char message[512];
    while (hop_songs_next_message(message, sizeof message)) {
        const std::string text = message;
        const std::size_t tab1 = text.find('\t'), tab2 = text.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos) continue;
        const std::string kind = text.substr(0, tab1), file = text.substr(tab1 + 1, tab2 - tab1 - 1),
                          why = text.substr(tab2 + 1);
        if (kind == "restore") {
            const MySong* song = MySongs::Instance ? SongWithFile(file) : nullptr;
            const std::string title = song ? song->title : file;
            Tell(my_songs_log::kCopyMissing, "My songs: \"" + title + "\" (" + file + "): " + why + "; it stays silent",
                 title + " could not be read back from this browser: it stays silent");
        } else {
            Tell(my_songs_log::kListNotSaved, "My songs: this browser's storage refused the list and its songs (" + why +
                                                  "); they play this visit only",
                 "This browser would not keep your song (" + why + "): it plays this visit only");
        }
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void hop_web_song_picked(const char* path) {
    if (MySongs::Instance) {
        MySongs::Instance->Import(path);
    } else {
        page.picked.emplace_back(path);
    }
}

void WebMySongs::Start(engine::World& world, engine::WebPlatform& platform) {
    page.world = &world;
    hop_songs_start();
    content::OfferSongPicker(true);
    platform.onPointer = [](engine::WebPlatform::PointerPhase phase, float x, float y) {
        using Phase = engine::WebPlatform::PointerPhase;
        if (phase == Phase::Down) {
            page.armed = OnPickerButton(x, y);
        } else {
            // A tap that went down and up on the button: the chooser opens within it.
            if (phase == Phase::Up && page.armed && OnPickerButton(x, y)) hop_songs_pick();
            page.armed = false;
        }
    };
}

void WebMySongs::Frame(engine::World& world) {
    if (!page.attached) {
        if (!hop_songs_ready()) return;
        page.attached = true;
        MySongs& library = content::InstallMySongs(world, OpenWebSong, std::make_shared<WebShelf>(), kFramesPerStep);
        for (const std::string& path : page.picked) library.Import(path);
        page.picked.clear();
    }
    if (!page.saidNoStorage && hop_songs_refused()) {
        page.saidNoStorage = true;
        world.Log().Write(my_songs_log::kListNotSaved,
                          "My songs: this browser keeps no songs for the page; songs brought in play this visit only");
    }
    if (page.refusedWrite) {
        page.refusedWrite = false;
        engine::Toast::Of(world).Show("This browser keeps no songs: yours plays this visit only", 5.0f);
    }
    TellStorageMessages();
    const MySongs* library = MySongs::Instance;
    if (library && !library->Importing() && library->Queued() == 0) hop_songs_forget_picks();
}

}  // namespace hop::app
