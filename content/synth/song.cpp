// Sample loops are the hot path: the build optimises this file in debug builds too.
#include "content/synth/song.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "content/synth/voices.h"

namespace hop::synth {

namespace {

using content::Genre;

enum class Part { Intro, Verse, Chorus, Break, Outro };

struct BarPlan {
    Part part;
    int index;   ///< bar within its part
    int length;  ///< bars in the part
    Part next;   ///< the part after (the intro after the outro: the song loops)
};

// Intro and outro of four bars around verses, choruses and one breakdown.
std::vector<BarPlan> PlanBars(int bars) {
    // The parts are laid end to end until the song's bars are used up, then spread into one entry
    // per bar. With 64 bars: intro 4, the body up to bar 60 with its last chorus cut from 8 bars
    // to 4, outro 4. With 32 bars the body stops before the breakdown.
    std::vector<std::pair<Part, int>> parts;
    int used = 0;
    auto add = [&](Part p, int n) {
        // Trimming here keeps the plan at exactly `bars` entries; a song of four bars or fewer is
        // all intro, and the outro's zero bars are dropped.
        n = std::min(n, bars - used);
        if (n <= 0) return;
        parts.emplace_back(p, n);
        used += n;
    };
    add(Part::Intro, 4);
    // This is the bar where the outro begins, not the body's length, because `used` already counts
    // the intro.
    const int body = bars - 4;
    constexpr std::pair<Part, int> kBody[] = {{Part::Verse, 8}, {Part::Chorus, 8}, {Part::Verse, 8}, {Part::Break, 4},
                                              {Part::Chorus, 8}, {Part::Chorus, 8}, {Part::Verse, 8}, {Part::Chorus, 8}};
    for (auto [p, n] : kBody) {
        if (used >= body) break;
        add(p, std::min(n, body - used));
    }
    // Takes whatever is left: four bars as a rule, more when the song outlasts the whole body list
    // (72 bars leave 8).
    add(Part::Outro, bars - used);
    std::vector<BarPlan> plan;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part next = parts[(k + 1) % parts.size()].first;
        for (int i = 0; i < parts[k].second; ++i) plan.push_back({parts[k].first, i, parts[k].second, next});
    }
    return plan;
}

// Semitones above the key note for the seven degrees of a scale; Deg carries them into other
// octaves.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kDorian = {0, 2, 3, 5, 7, 9, 10};

using Progression = std::array<int, 4>;  // scale degrees, one chord a bar
// Degrees count from zero, so {0, 4, 5, 3} in major is the familiar I, V, vi, IV.
constexpr Progression kPopProgs[] = {{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {3, 0, 4, 5}};
constexpr Progression kEdmProgs[] = {{0, 5, 2, 6}, {0, 6, 5, 6}, {0, 3, 5, 4}, {5, 6, 0, 0}};
constexpr Progression kRockProgs[] = {{0, 6, 5, 6}, {0, 2, 3, 0}, {0, 3, 6, 0}, {0, 5, 6, 4}};
constexpr Progression kDanceProgs[] = {{0, 3, 0, 3}, {0, 6, 5, 6}, {0, 2, 3, 4}, {3, 4, 0, 0}};

/// A two-bar tune over 32 sixteenths, in scale degrees above the bar's chord root.
struct Phrase {
    struct Note {
        int step;
        int degree;
        int length;  ///< sixteenths
    };
    std::vector<Note> notes;
};

// A random walk over the scale, one decision per eighth note. With `keep`, the notes before `from`
// are copied and the rest is drawn anew, which gives a second phrase with the same opening and
// another ending. The number of draws depends on their outcomes, so a change here alters what is
// drawn after it in the song.
Phrase MakePhrase(Rng& rng, float density, float sixteenths, int lowest, int highest, int from = 0,
                  const Phrase* keep = nullptr) {
    Phrase p;
    int degree = 2 * rng.Below(3);
    if (keep) {
        for (const Phrase::Note& n : keep->notes) {
            if (n.step < from) {
                p.notes.push_back(n);
                // The new ending walks on from the last kept note instead of leaping back to the
                // random starting degree.
                degree = n.degree;
            }
        }
    }
    for (int step = from; step < 32; step += 2) {
        const bool strong = step % 8 == 0;
        if (step >= 28 && rng.Chance(0.6f)) break;  // breathe at the phrase's end
        // Strong steps, the first and third beats of a bar, get 0.3 more. At the chorus density of
        // 0.7 that makes 1, so steps 0, 8, 16 and 24 carry a note in a chorus phrase.
        if (!rng.Chance(strong ? std::min(1.0f, density + 0.3f) : density)) continue;
        constexpr int kMoves[] = {-2, -1, -1, 0, 1, 1, 2, 3};
        degree = std::clamp(degree + kMoves[rng.Below(8)], lowest, highest);
        if (strong) {  // chord tones on the beats
            // The extra +7 turns C++'s negative remainder into 0..6. Degree -2 gives r = 5 and
            // moves to -3, the fifth of the chord an octave down. Remainders 0, 2 and 4 are chord
            // tones already and stay.
            const int r = ((degree % 7) + 7) % 7;
            if (r == 1 || r == 3 || r == 5) degree -= 1;
            if (r == 6) degree += 1;
        }
        // Splits the eighth into two sixteenths, the second a neighbour of the first; the walk
        // then continues from that second note.
        if (rng.Chance(sixteenths)) {
            p.notes.push_back({step, degree, 1});
            const int second = std::clamp(degree + (rng.Chance(0.5f) ? 1 : -1), lowest, highest);
            p.notes.push_back({step + 1, second, 1});
            degree = second;
        } else {
            p.notes.push_back({step, degree, 2});
        }
    }
    for (std::size_t k = 0; k < p.notes.size(); ++k) {  // hold each note until the next one
        const int end = k + 1 < p.notes.size() ? p.notes[k + 1].step : 32;
        // A note at step 8 followed by one at 12 grows from 2 to 4 sixteenths; one at 20 with
        // nothing after it stops at 6. Lengths going in are at most 6, even those kept from
        // another phrase, so the clamp's bounds stay in order.
        p.notes[k].length = std::clamp(end - p.notes[k].step, p.notes[k].length, 6);
    }
    return p;
}

/// The voices of a song written for a stream, per bus, in the order they were written.
struct Score {
    std::vector<ScoredVoice> main;
    std::vector<ScoredVoice> pumped;
};

// Turns a song's description and seed into voices. The random choices are made in the constructor;
// ComposeBar afterwards reads them without drawing more, so a bar can be composed in any order, or
// again, and gives the same voices. The stream depends on this when it seeks or loops. The writer
// keeps a reference to the song, which must outlive it.
class SongWriter {
public:
    /// Mixes `passes` of the song into its buffers; with a score, writes its voices there
    /// instead, a bar at a time (ComposeBar), and mixes nothing.
    SongWriter(const content::SongInfo& song, std::uint32_t seed, int sampleRate, int passes, Score* score = nullptr)
        : song_(song),
          passes_(std::max(1, passes)),
          rate_(static_cast<float>(sampleRate)),
          step_(static_cast<double>(sampleRate) * 15.0 / song.bpm),
          frames_(SongFrames(song, sampleRate)),
          main_(score ? StereoBuffer(frames_, rate_, &score->main) : StereoBuffer(frames_ * passes_, rate_, passes_ == 1)),
          pumped_(score ? StereoBuffer(frames_, rate_, &score->pumped)
                        : StereoBuffer(frames_ * passes_, rate_, passes_ == 1)),
          seed_(seed),
          rng_(seed * 7919u + static_cast<std::uint32_t>(song.bpm) * 31u + static_cast<std::uint32_t>(song.key)),
          plan_(PlanBars(song.bars)) {
        // The draws from rng_ form one sequence through this constructor. Adding, removing or
        // reordering one changes the choices after it, and with them how the songs sound and how
        // loud their peaks are.
        switch (song.genre) {
            case Genre::Pop: scale_ = kMajor; prog_ = kPopProgs[rng_.Below(4)]; break;
            case Genre::Edm: scale_ = kMinor; prog_ = kEdmProgs[rng_.Below(4)]; break;
            case Genre::Rock: scale_ = kMinor; prog_ = kRockProgs[rng_.Below(4)]; break;
            case Genre::Dance:
                scale_ = rng_.Chance(0.5f) ? kDorian : kMinor;
                prog_ = kDanceProgs[rng_.Below(4)];
                break;
        }
        // Keeps the chords in a middle register: key 5 gives 62 and stays, key 6 gives 63 and
        // drops an octave to 51.
        chordBase_ = 57 + song.key;
        if (chordBase_ > 62) chordBase_ -= 12;
        bassBase_ = chordBase_ - 12;
        leadBase_ = chordBase_ + 12;
        const bool busy = song.genre == Genre::Edm || song.genre == Genre::Dance;
        verse_[0] = MakePhrase(rng_, busy ? 0.45f : 0.4f, 0.1f, -2, 6);
        // Shares its first 24 sixteenths, a bar and a half, with the phrase before and differs in
        // the last two beats.
        verse_[1] = MakePhrase(rng_, busy ? 0.45f : 0.4f, 0.1f, -2, 6, 24, &verse_[0]);
        chorus_[0] = MakePhrase(rng_, 0.7f, busy ? 0.3f : 0.2f, 0, 9);
        chorus_[1] = MakePhrase(rng_, 0.7f, busy ? 0.3f : 0.2f, 0, 9, 24, &chorus_[0]);
        // Songs sharing genre, tempo and key still differ: where the progression starts, how
        // bright the instruments are, the kick's tuning, the intro's arpeggio.
        std::rotate(prog_.begin(), prog_.begin() + rng_.Below(4), prog_.end());
        bright_ = 0.75f + 0.55f * static_cast<float>(rng_.Below(100)) / 100.0f;
        kickHz_ = 42.0f + static_cast<float>(rng_.Below(11));
        // Entries index the notes of a triad; 3 means the root an octave higher, as Arpeggio reads
        // it.
        constexpr std::array<std::array<int, 4>, 4> kArps = {{{0, 1, 2, 1}, {0, 2, 1, 2}, {2, 1, 0, 1}, {0, 1, 2, 3}}};
        arp_ = kArps[static_cast<std::size_t>(rng_.Below(4))];
        introArp_ = rng_.Chance(0.6f);
        kickExtra_ = rng_.Chance(0.5f) ? 10 : 6;
        // Funky bass figures in scale degrees above the chord root (7 = the octave).
        constexpr std::array<std::array<int, 8>, 3> kFunk = {{{0, 7, 0, 4, 7, 0, 6, 7},
                                                              {0, 0, 7, 0, 4, 7, 3, 4},
                                                              {0, 7, 6, 7, 0, 4, 7, 2}}};
        funk_ = kFunk[static_cast<std::size_t>(rng_.Below(3))];
    }

    /// Every pass mixed, before normalising.
    std::vector<float> Render() {
        for (int pass = 0; pass < passes_; ++pass) {
            for (int bar = 0; bar < song_.bars; ++bar) ComposeBar(pass, bar);
        }
        // Mix moves the samples out of the main buffer, so Render can be used once per writer.
        return Mix();
    }

    /// Writes the voices of `bar` in `pass` (negative: before the first), each from where
    /// it starts in the performance.
    void ComposeBar(long pass, int bar) {
        // Frame reads this, so it must be set before the four parts below write their voices.
        passStart_ = pass * frames_;
        const BarPlan& b = plan_[static_cast<std::size_t>(bar)];
        // The order of these calls is the order in which the voices are added up. The stream sorts
        // its voices by the same order to round alike.
        Drums(bar, b);
        Bass(bar, b);
        Chords(bar, b);
        Lead(bar, b);
    }

    int Frames() const { return frames_; }
    int Bars() const { return song_.bars; }
    double StepFrames() const { return step_; }
    /// Where `bar` of `pass` starts in the performance.
    long BarStart(long pass, int bar) const { return pass * frames_ + std::lround(bar * 16 * step_); }

    /// The pumped bus's gain at `frame` of the song: it ducks after every beat and swells back.
    float Pump(long frame) const {
        // Pop and Rock have depth 0, which makes the gain 1 at every frame.
        const float depth = song_.genre == Genre::Edm ? 0.75f : (song_.genre == Genre::Dance ? 0.4f : 0.0f);
        const double beat = step_ * 4.0;
        const double duck = 0.004 * rate_;  // frames to reach the dip
        const double pos = static_cast<double>(frame) / beat;
        const double p = pos - std::floor(pos);
        const double since = p * beat;
        // The gain is 1 on the beat itself, dips within 4 ms and swells back along a cube. Halfway
        // through a beat at depth 0.75 it is 1 - 0.75 * 0.125, about 0.91. Since it is also 1 at
        // the beat's end, no step is heard where beats meet.
        const double recover = (1.0 - p) * (1.0 - p) * (1.0 - p);
        return static_cast<float>(1.0 - depth * recover * std::min(1.0, since / duck));
    }

private:
    FrameIndex Frame(int bar, double step) const {
        // Rounds once from the position in the pass instead of adding up rounded steps, so
        // fractions of a frame do not build up over the song. `step` may pass 16, which lands in
        // the next bar.
        return FrameIndex(passStart_ + std::lround((bar * 16 + step) * step_));
    }
    float Steps(double n) const { return static_cast<float>(n * step_ / rate_); }
    int Deg(int d) const {
        // Floors the octave for negative degrees too, so the scale index stays in 0..6. Degree -3
        // gives octave -1 and index 4: in major 7 - 12 = -5 semitones.
        const int o = d >= 0 ? d / 7 : -((-d + 6) / 7);
        return scale_[static_cast<std::size_t>(d - o * 7)] + 12 * o;
    }
    int ChordDegree(int bar, const BarPlan& b) const {
        // Counts from the start of the part, not of the song, so a verse or chorus opens on the
        // progression's first chord.
        int i = b.index % 4;
        if (b.part == Part::Break) i = (i + 2) % 4;  // the breakdown starts elsewhere in the cycle
        (void)bar;
        return prog_[static_cast<std::size_t>(i)];
    }
    /// The chord's notes folded into one octave from `low`, plus the seventh if asked.
    std::vector<float> Chord(int degree, int low, bool seventh) const {
        std::vector<float> notes;
        const int count = seventh ? 4 : 3;
        // Stacks thirds within the scale: root, third, fifth and perhaps seventh. The root stays
        // first in the list even when folding puts it above the others; Arpeggio depends on that.
        for (int k = 0; k < count; ++k) {
            const int n = chordBase_ + Deg(degree + 2 * k);
            // Folding keeps neighbouring chords close together. From low 55, the notes 64, 68 and
            // 71 become 64, 56 and 59.
            notes.push_back(static_cast<float>(low + (((n - low) % 12) + 12) % 12));
        }
        return notes;
    }
    void KickAt(FrameIndex f, float gain, float punch = 1.0f) { Kick(main_, f, gain, punch, kickHz_); }
    std::uint32_t Hash(int bar, int step, int voice) const {
        // Seeds come from the position alone, not from a running generator, so a drum hit has the
        // same noise however often its bar is composed and whichever bars came before. `voice`
        // separates the different uses at one step.
        return static_cast<std::uint32_t>(bar * 977 + step * 131 + voice * 7) + seed_ * 1000003u;
    }
    float Humanise(int bar, int step) const {
        // The product is formed before the shift, which leaves its top eight bits, 0 to 255: a
        // gain between 0.9 and 1.0.
        return 0.9f + 0.1f * static_cast<float>(Hash(bar, step, 3) * 2654435761u >> 24) / 255.0f;
    }

    void Drums(int bar, const BarPlan& b) {
        const bool last = b.index == b.length - 1;
        // Marks the bar that leads into a chorus or the breakdown; in the cases below it adds
        // snares or claps near the bar's end.
        const bool fill = last && (b.next == Part::Chorus || b.next == Part::Break);
        // Sixteen steps make a bar: multiples of 4 are the beats, 4 and 12 the backbeats, and s %
        // 4 == 2 falls between two beats.
        for (int s = 0; s < 16; ++s) {
            const FrameIndex f = Frame(bar, s);
            const float h = Humanise(bar, s);
            const std::uint32_t seed = Hash(bar, s, 1);
            switch (song_.genre) {
                case Genre::Pop: {
                    if (b.part == Part::Break) {
                        if (s % 4 == 2) Hat(main_, f, 0.15f * h, 0.3f, false, seed);
                        // Four snares lead out of the breakdown, at steps 8, 10, 12 and 14, rising
                        // from 0.2 to 0.38.
                        if (last && s >= 8 && s % 2 == 0) Snare(main_, f, 0.2f + 0.03f * static_cast<float>(s - 8), -0.1f, seed);
                        break;
                    }
                    const bool kick = s == 0 || s == 8 || (b.part == Part::Chorus && s == kickExtra_);
                    // The intro keeps the kick on the first step of the bar and drops the others.
                    if (kick && !(b.part == Part::Intro && s != 0)) KickAt(f, 0.8f * h);
                    if ((s == 4 || s == 12) && b.part != Part::Intro) Snare(main_, f, 0.45f * h, -0.1f, seed);
                    // Step 12 already has the backbeat snare; the shifted seed gives this hit
                    // different noise, so it is heard as a second stroke instead of a louder copy.
                    if (fill && s >= 12) Snare(main_, f, 0.3f * h, 0.2f, seed + 5);
                    if (s % 2 == 0) Hat(main_, f, (s % 4 == 0 ? 0.16f : 0.11f) * h, 0.35f, false, seed);
                    if (b.part == Part::Chorus && s % 2 == 1) Hat(main_, f, 0.05f * h, 0.35f, false, seed);
                    break;
                }
                case Genre::Edm: {
                    if (b.part == Part::Break) {
                        // A snare roll builds over the breakdown's last two bars.
                        const bool roll = b.index >= b.length - 2;
                        // The roll plays eighths in the bar before last and sixteenths in the last
                        // one. Its gain climbs from 0.12 to at most 0.42 and starts low again in
                        // the second bar.
                        const int every = b.index == b.length - 1 ? 1 : 2;
                        if (roll && s % every == 0) Snare(main_, f, 0.12f + 0.02f * static_cast<float>(s), 0.0f, seed);
                        break;
                    }
                    if (s % 4 == 0 && !(b.part == Part::Intro && b.index < 2)) KickAt(f, 0.95f);
                    if ((s == 4 || s == 12) && b.part != Part::Intro) Clap(main_, f, 0.4f * h, 0.05f, seed);
                    if (s % 4 == 2) Hat(main_, f, 0.22f * h, -0.25f, true, seed);
                    if (b.part == Part::Chorus && s % 2 == 1) Hat(main_, f, 0.08f * h, 0.3f, false, seed);
                    if (fill && s >= 8) Snare(main_, f, 0.12f + 0.02f * static_cast<float>(s), 0.0f, seed + 9);
                    break;
                }
                case Genre::Rock: {
                    const bool drums = !(b.part == Part::Intro && b.index < 2);
                    if (!drums) break;
                    if (b.part == Part::Break) {
                        if (s % 8 == 0) KickAt(f, 0.7f * h);
                        if (s % 4 == 0) Hat(main_, f, 0.12f * h, 0.3f, true, seed);
                        break;
                    }
                    const bool kick = s == 0 || s == 8 || s == kickExtra_ || (b.part == Part::Chorus && s == 3);
                    // During a fill the kick, and the hat further down, leave the last beat free
                    // for the four snares.
                    if (kick && !(fill && s >= 12)) KickAt(f, 0.85f * h, 1.2f);
                    if (s == 4 || s == 12) Snare(main_, f, 0.6f * h, -0.05f, seed);
                    if (fill && s >= 12) Snare(main_, f, 0.35f + 0.05f * static_cast<float>(s - 12), 0.25f, seed + 3);
                    if (s % 2 == 0 && !(fill && s >= 12)) {
                        const bool open = b.part == Part::Chorus && s % 4 == 0;
                        Hat(main_, f, (open ? 0.14f : 0.13f) * h, 0.4f, open, seed);
                    }
                    break;
                }
                case Genre::Dance: {
                    if (b.part == Part::Break) {
                        if (s % 4 == 2) Hat(main_, f, 0.16f * h, -0.3f, true, seed);
                        if (s == 4 || s == 12) Clap(main_, f, 0.3f * h, 0.1f, seed);
                        break;
                    }
                    if (s % 4 == 0) KickAt(f, 0.9f);
                    if ((s == 4 || s == 12) && b.part != Part::Intro) Clap(main_, f, 0.38f * h, 0.1f, seed);
                    if (s % 4 == 2) Hat(main_, f, 0.24f * h, -0.3f, true, seed);
                    // Sounds on all sixteen steps, so it can meet the open hat; its own seed keeps
                    // the two noises apart.
                    Hat(main_, f, (s % 2 ? 0.05f : 0.08f) * h, 0.45f, false, seed + 11);  // shaker
                    if (fill && (s == 14 || s == 15)) Clap(main_, f, 0.25f, -0.2f, seed + 2);
                    break;
                }
            }
        }
    }

    void Bass(int bar, const BarPlan& b) {
        const int degree = ChordDegree(bar, b);
        // Progression degrees lie in 0..6, so the root stays within an octave above bassBase_ and
        // the bass line does not jump registers between chords.
        const int root = bassBase_ + Deg(degree) % 12;
        // A centred single note given to PlayNote as a chord of one; `step` and `len` are in
        // sixteenths.
        auto note = [&](StereoBuffer& out, const Patch& p, double step, double len, int n, float gain) {
            const float m = static_cast<float>(n);
            PlayNote(out, p, Frame(bar, step), Steps(len), std::span<const float>(&m, 1), gain, 0.0f);
        };
        switch (song_.genre) {
            case Genre::Pop: {
                if (b.part == Part::Intro || b.part == Part::Break) return;
                Patch p;
                p.wave = Wave::Saw;
                p.wave2 = Wave::Sine;
                p.mix2 = 0.8f;
                p.ratio2 = 0.5f;
                p.cutoff = 500;
                p.envCutoff = 1400;
                p.cutoffDecay = 0.12f;
                p.s = 0.6f;
                const int every = b.part == Part::Chorus ? 2 : 4;
                for (int s = 0; s < 16; s += every) {
                    // The chorus plays eighths and jumps up an octave at steps 6 and 14, just
                    // before the next half of the bar.
                    const int n = root + ((b.part == Part::Chorus && (s == 6 || s == 14)) ? 12 : 0);
                    note(main_, p, s, every * 0.85, n, 0.42f);
                }
                break;
            }
            case Genre::Edm: {
                if (b.part == Part::Intro && b.index < 2) return;
                Patch p;
                p.wave = Wave::Saw;
                p.unison = 2;
                p.detune = 12;
                p.cutoff = b.part == Part::Chorus ? 900 : 500;
                p.envCutoff = 1800;
                p.cutoffDecay = 0.08f;
                p.s = 0.7f;
                p.r = 0.03f;
                Patch sub;
                sub.wave = Wave::Sine;
                sub.cutoff = 400;
                sub.r = 0.03f;
                // The bass fills the gaps at 2, 6, 10 and 14 while the kick holds 0, 4, 8 and 12,
                // so the two low sounds do not start together. A sine an octave below doubles it.
                for (int s = 2; s < 16; s += 4) {
                    note(pumped_, p, s, 1.6, root, 0.35f);
                    note(pumped_, sub, s, 1.6, root - 12, 0.4f);
                }
                if (b.part == Part::Chorus) {
                    for (int s = 3; s < 16; s += 4) note(pumped_, p, s, 0.7, root + 12, 0.18f);
                }
                break;
            }
            case Genre::Rock: {
                if (b.part == Part::Intro && b.index < 2) return;
                Patch p;
                p.wave = Wave::Saw;
                p.wave2 = Wave::Square;
                p.mix2 = 0.5f;
                p.ratio2 = 1.0f;
                p.drive = 2.5f;
                p.cutoff = 700;
                p.envCutoff = 900;
                p.cutoffDecay = 0.07f;
                p.s = 0.8f;
                const int every = b.part == Part::Break ? 8 : 2;
                for (int s = 0; s < 16; s += every) note(main_, p, s, every * 0.8, root, 0.4f);
                break;
            }
            case Genre::Dance: {
                if (b.part == Part::Intro && b.index < 2) return;
                Patch p;
                p.wave = Wave::Square;
                p.wave2 = Wave::Saw;
                p.mix2 = 0.6f;
                p.cutoff = 350;
                p.envCutoff = 2600;
                p.cutoffDecay = 0.06f;
                p.q = 2.5f;
                p.s = 0.5f;
                p.r = 0.04f;
                constexpr int kSteps[] = {0, 3, 6, 7, 10, 11, 13, 14};
                const bool sparse = b.part == Part::Break;
                for (std::size_t k = 0; k < 8; ++k) {
                    // The breakdown keeps the even entries, at steps 0, 6, 10 and 13, and so
                    // leaves out half the figure.
                    if (sparse && k % 2) continue;
                    // Taking the difference of two Deg values keeps the figure inside the scale.
                    // On degree 3 a figure value of 4 gives 12 - 5 = 7 semitones, a fifth, and a
                    // value of 7 gives a whole octave.
                    const int n = root + Deg(degree + funk_[k]) - Deg(degree);
                    note(pumped_, p, kSteps[k], 1.2, n, 0.4f);
                }
                break;
            }
        }
    }

    void Chords(int bar, const BarPlan& b) {
        const int degree = ChordDegree(bar, b);
        switch (song_.genre) {
            case Genre::Pop: {
                const std::vector<float> chord = Chord(degree, chordBase_ - 2, false);
                Patch keys;
                keys.wave = Wave::Saw;
                keys.wave2 = Wave::Triangle;
                keys.mix2 = 1.2f;
                keys.ratio2 = 2.0f;
                keys.cutoff = 1400 * bright_;
                keys.envCutoff = 3500;
                keys.cutoffDecay = 0.25f;
                keys.a = 0.003f;
                keys.d = 0.4f;
                keys.s = 0.35f;
                keys.r = 0.15f;
                if (b.part == Part::Chorus) {
                    constexpr int kHits[] = {0, 3, 6, 8, 11, 14};
                    for (std::size_t k = 0; k < 6; ++k) {
                        // Each chord is held for 80 % of the way to the next hit, and the last one
                        // is measured against the bar's end at 16.
                        const int next = k + 1 < 6 ? kHits[k + 1] : 16;
                        PlayNote(main_, keys, Frame(bar, kHits[k]), Steps(next - kHits[k]) * 0.8f, chord, 0.3f, -0.2f);
                    }
                    Patch pad;
                    pad.wave = Wave::Triangle;
                    pad.a = 0.3f;
                    pad.s = 1.0f;
                    pad.r = 0.4f;
                    // The same chord one octave higher than the keys, on the other side of the
                    // mix.
                    PlayNote(main_, pad, Frame(bar, 0), Steps(15), Chord(degree, chordBase_ + 10, false), 0.2f, 0.3f);
                } else {
                    PlayNote(main_, keys, Frame(bar, 0), Steps(7), chord, 0.32f, -0.2f);
                    PlayNote(main_, keys, Frame(bar, 8), Steps(7), chord, 0.28f, -0.2f);
                }
                break;
            }
            case Genre::Edm: {
                Patch pad;
                pad.wave = Wave::Saw;
                pad.a = b.part == Part::Break ? 0.6f : 0.05f;
                pad.s = 1.0f;
                pad.r = 0.5f;
                pad.cutoff = bright_ * (b.part == Part::Chorus ? 3200 : (b.part == Part::Break ? 900 : 1600));
                const std::vector<float> chord = Chord(degree, chordBase_ - 2, false);
                for (float pan : {-0.6f, 0.6f}) {
                    pad.tune = pan * 18.0f;  // the two sides detuned apart: wide and cheap
                    // The right side starts 37 frames late, about 0.8 ms at 44100 Hz. Together
                    // with the detuning this keeps the two sides from merging into one sound in
                    // the centre.
                    PlayNote(pumped_, pad, Frame(bar, 0) + (pan > 0 ? 37 : 0), Steps(15.5), chord, 0.22f, pan);
                }
                break;
            }
            case Genre::Rock: {
                const int r = bassBase_ + 12 + Deg(degree) % 12;
                // Root, fifth and octave without a third, which would turn harsh under this much
                // drive.
                const std::array<float, 3> power = {static_cast<float>(r), static_cast<float>(r + 7), static_cast<float>(r + 12)};
                Patch gtr;
                gtr.wave = Wave::Saw;
                gtr.drive = 3.0f;
                gtr.s = 0.9f;
                const bool chorus = b.part == Part::Chorus || b.part == Part::Break;
                gtr.cutoff = bright_ * (chorus ? 3200 : 1500);
                gtr.r = chorus ? 0.2f : 0.03f;
                for (float pan : {-0.7f, 0.7f}) {
                    gtr.tune = pan * 7.0f;  // double-tracked
                    if (chorus) {
                        // Chorus and breakdown let two chords ring, half a bar each. The
                        // right-hand take comes 53 frames late, about 1.2 ms at 44100 Hz, like a
                        // second player.
                        for (int s : {0, 8}) PlayNote(main_, gtr, Frame(bar, s) + (pan > 0 ? 53 : 0), Steps(7.6), power, 0.3f, pan);
                    } else {
                        // Palm-muted eighths.
                        for (int s = 0; s < 16; s += 2) PlayNote(main_, gtr, Frame(bar, s) + (pan > 0 ? 53 : 0), Steps(0.9), power, 0.3f, pan);
                    }
                }
                break;
            }
            case Genre::Dance: {
                Patch stab;
                stab.wave = Wave::Square;
                stab.wave2 = Wave::Sine;
                stab.mix2 = 1.0f;
                stab.ratio2 = 2.0f;
                stab.cutoff = 1800 * bright_;
                stab.envCutoff = 2500;
                stab.cutoffDecay = 0.08f;
                stab.d = 0.08f;
                stab.s = 0.4f;
                stab.r = 0.06f;
                // The stabs carry the seventh, so four notes sound at once here instead of three.
                const std::vector<float> chord = Chord(degree, chordBase_ - 2, true);
                if (b.part != Part::Intro || b.index >= 2) {
                    // Falls between the kicks on the beats, like the open hat.
                    for (int s : {2, 6, 10, 14}) PlayNote(main_, stab, Frame(bar, s), Steps(1.2), chord, 0.22f, 0.25f);
                }
                if (b.part == Part::Chorus || b.part == Part::Break) {
                    Patch strings;
                    strings.wave = Wave::Saw;
                    strings.unison = 2;
                    strings.detune = 15;
                    strings.a = 0.25f;
                    strings.s = 1.0f;
                    strings.r = 0.3f;
                    strings.cutoff = 2200;
                    PlayNote(pumped_, strings, Frame(bar, 0), Steps(15.5), Chord(degree, chordBase_ + 10, false), 0.16f, -0.4f);
                }
                break;
            }
        }
    }

    void Lead(int bar, const BarPlan& b) {
        const Phrase* phrase = nullptr;
        // A phrase lasts two bars, so bars 0 and 1 of a part play the first one, 2 and 3 its
        // variant, 4 and 5 the first again. Intro, breakdown and outro leave the pointer null and
        // have no tune.
        if (b.part == Part::Verse) phrase = &verse_[(b.index / 2) % 2];
        if (b.part == Part::Chorus) phrase = &chorus_[(b.index / 2) % 2];
        if (!phrase) {
            if (song_.genre == Genre::Edm && b.part == Part::Break) Arpeggio(bar, b, 0.14f);
            if (introArp_ && b.part == Part::Intro && song_.genre != Genre::Rock) Arpeggio(bar, b, 0.12f);
            return;
        }
        Patch lead;
        float gain = 0.25f;
        int octave = 0;
        switch (song_.genre) {
            case Genre::Pop:
                lead.wave = Wave::Square;
                lead.wave2 = Wave::Sine;
                lead.mix2 = 0.7f;
                lead.ratio2 = 2.0f;
                lead.cutoff = 4200;
                lead.vibrato = 0.15f;
                lead.s = 0.75f;
                break;
            case Genre::Edm:
                lead.wave = Wave::Saw;
                lead.unison = 2;
                lead.detune = 18;
                lead.cutoff = 2500;
                lead.envCutoff = 3000;
                lead.cutoffDecay = 0.15f;
                lead.s = 0.6f;
                gain = 0.22f;
                if (b.part == Part::Verse) {
                    // EDM verses have this arpeggio in place of the tune and save the lead sound
                    // for the chorus.
                    Arpeggio(bar, b, 0.18f);
                    return;
                }
                break;
            case Genre::Rock:
                lead.wave = Wave::Saw;
                lead.drive = 3.5f;
                lead.cutoff = 2800;
                lead.vibrato = 0.3f;
                lead.vibratoHz = 6.0f;
                lead.s = 0.9f;
                gain = b.part == Part::Chorus ? 0.2f : 0.14f;
                octave = b.part == Part::Chorus ? 0 : -12;
                break;
            case Genre::Dance:
                lead.wave = Wave::Saw;
                lead.wave2 = Wave::Square;
                lead.mix2 = 0.4f;
                lead.cutoff = 3000;
                lead.vibrato = 0.12f;
                lead.a = 0.01f;
                lead.s = 0.7f;
                gain = b.part == Part::Chorus ? 0.22f : 0.15f;
                break;
        }
        // Applied after the switch so that the song's brightness scales the cutoff chosen for its
        // genre.
        lead.cutoff *= bright_;
        const int chord = ChordDegree(bar, b);
        const int half = b.index % 2;  // which bar of the two-bar phrase
        for (const Phrase::Note& n : phrase->notes) {
            // The phrase spans 32 sixteenths, so a bar picks the notes of its own half: steps 0 to
            // 15 or 16 to 31.
            if (n.step / 16 != half) continue;
            // Chords on degree 4 and up bring the tune down an octave, so it stays in one range as
            // the harmony moves. In major with leadBase_ 69, chord 5 and degree 2 give 69 + 12 -
            // 12 = 69 rather than 81.
            const float m = static_cast<float>(leadBase_ + octave + Deg(chord + n.degree) - (chord >= 4 ? 12 : 0));
            const double step = n.step % 16;
            const float gate = Steps(n.length) * 0.85f;
            PlayNote(main_, lead, Frame(bar, step), gate, std::span<const float>(&m, 1), gain, 0.1f);
            // A dotted-eighth echo on the other side.
            PlayNote(main_, lead, Frame(bar, step + 3), gate, std::span<const float>(&m, 1), gain * 0.3f, -0.5f);
        }
    }

    void Arpeggio(int bar, const BarPlan& b, float gain) {
        Patch pluck;
        pluck.wave = Wave::Saw;
        pluck.cutoff = 900 * bright_;
        pluck.envCutoff = 3500 * bright_;
        pluck.cutoffDecay = 0.07f;
        pluck.d = 0.12f;
        pluck.s = 0.2f;
        pluck.r = 0.05f;
        const std::vector<float> chord = Chord(ChordDegree(bar, b), chordBase_ + 10, false);
        for (int s = 0; s < 16; s += 2) {
            const int k = arp_[static_cast<std::size_t>((s / 2) % 4)];
            // Index 3 wraps to the root and adds an octave. The four-entry pattern runs twice per
            // bar, its notes alternating between left and right.
            const float m = chord[static_cast<std::size_t>(k % 3)] + (k == 3 ? 12.0f : 0.0f);
            PlayNote(main_, pluck, Frame(bar, s), Steps(1.5), std::span<const float>(&m, 1), gain, s % 4 ? 0.4f : -0.4f);
        }
    }

    // Sidechain-like pumping: the pumped bus joins the main one at the beat's gain.
    std::vector<float> Mix() {
        std::vector<float>& out = main_.Data();
        const std::vector<float>& pumped = pumped_.Data();
        const int total = frames_ * passes_;
        for (int f = 0; f < total; ++f) {
            // The beat's phase restarts with each pass, as it does in the stream, so a beat that
            // is not a whole number of frames does not drift from pass to pass.
            const float g = Pump(f % frames_);
            out[static_cast<std::size_t>(f) * 2] += pumped[static_cast<std::size_t>(f) * 2] * g;
            out[static_cast<std::size_t>(f) * 2 + 1] += pumped[static_cast<std::size_t>(f) * 2 + 1] * g;
        }
        return std::move(out);
    }

    // Members are initialised in the order declared: the buffers need passes_, rate_ and frames_,
    // and rng_ must exist before the constructor's body draws from it.
    const content::SongInfo& song_;
    int passes_;
    long passStart_ = 0;
    float rate_;
    double step_;  ///< frames per sixteenth
    int frames_;
    StereoBuffer main_;
    StereoBuffer pumped_;
    std::uint32_t seed_;
    Rng rng_;
    std::vector<BarPlan> plan_;
    float bright_ = 1;
    float kickHz_ = 46;
    std::array<int, 4> arp_{};
    bool introArp_ = false;
    std::array<int, 7> scale_ = kMajor;
    Progression prog_{};
    int chordBase_ = 57;
    int bassBase_ = 45;
    int leadBase_ = 69;
    std::array<Phrase, 2> verse_;
    std::array<Phrase, 2> chorus_;
    int kickExtra_ = 10;
    std::array<int, 8> funk_{};
};

}  // namespace

int SongFrames(const content::SongInfo& song, int sampleRate) {
    // Four beats a bar at 60 / bpm seconds each: 64 bars at 120 bpm and 44100 Hz make 5,644,800
    // frames, or 128 seconds.
    return static_cast<int>(std::lround(static_cast<double>(song.bars) * 4.0 * 60.0 * sampleRate / song.bpm));
}

std::vector<float> RenderSong(const content::SongInfo& song, std::uint32_t seed, int sampleRate) {
    // One pass makes the buffers loop, so notes that ring past the end are mixed into the start
    // and the clip can repeat without a gap.
    std::vector<float> samples = SongWriter(song, seed, sampleRate, 1).Render();
    Normalise(samples);
    return samples;
}

std::vector<float> RenderSongPasses(const content::SongInfo& song, std::uint32_t seed, int sampleRate, int passes) {
    // With two or more passes the buffers do not loop: tails run into the pass that follows, the
    // first pass opens without any, and those of the last are cut at the end.
    std::vector<float> samples = SongWriter(song, seed, sampleRate, passes).Render();
    Normalise(samples);
    return samples;
}

float MeasureSongPeak(const content::SongInfo& song, std::uint32_t seed, int sampleRate) {
    // The peak before normalising. A stream cannot know its loudest sample in advance, so it is
    // given this number; the song, seed and rate must be those the stream will use.
    return PeakOf(SongWriter(song, seed, sampleRate, 1).Render());
}

// ---- the stream ----------------------------------------------------------------------------

namespace {

/// A written voice on its way through the stream: `order` is where the whole render adds
/// it (bar, then the order written), which a frame's sum keeps so that it rounds alike.
struct Sounding {
    ScoredVoice voice;
    std::int64_t order;
    // Equals the shape's length once the voice is finished, which is when MixBus removes it.
    int made = 0;  ///< samples made so far
};

// A voice is composed into `waiting`, moves to `sounding` when a slice reaches its start, and is
// erased after its last sample.
struct Bus {
    std::vector<Sounding> waiting;   // written, not started by the end of the last slice
    std::vector<Sounding> sounding;  // in `order`
    std::vector<float> mix;          // the slice being made
};

constexpr int kBlock = 256;

}  // namespace

// What a stream plays from. Read composes the bars that begin before the slice's end, admits their
// voices, mixes both buses and applies the pump and the gain. Seek merely moves the position and
// steps back a few bars; the work of rebuilding the voices that still ring there falls to the next
// Read or Prepare.
struct SongStream::State {
    State(const content::SongInfo& info, std::uint32_t songSeed, int sampleRate, float songPeak)
        : song(info),
          seed(songSeed),
          rate(sampleRate),
          peak(songPeak),
          writer(song, seed, rate, 1, &score),
          gain(NormalisingGain(peak)) {
        // The furthest a voice rings past its bar's start: it may start 18 sixteenths in
        // (an echo) and hold a bar with its release.
        const double reach = 34 * writer.StepFrames() + 0.6 * sampleRate;
        // At 120 bpm and 44100 Hz a sixteenth is 5512.5 frames, so the reach is 187425 + 26460 =
        // 213885 frames. A bar has 88200, which makes 2.4 bars, rounded up to a lookback of 3.
        reachFrames = std::lround(reach);
        lookbackBars = static_cast<int>(std::ceil(reach / (16 * writer.StepFrames())));
    }

    long BarStart(long bar) const {
        const long bars = writer.Bars();
        // Floors for bars before the first pass: with 64 bars, bar -1 is bar 63 of pass -1, where
        // plain division would give pass 0 and a negative bar.
        const long pass = bar >= 0 ? bar / bars : -((-bar + bars - 1) / bars);
        return writer.BarStart(pass, static_cast<int>(bar - pass * bars));
    }

    void Compose(long bar) {
        const long bars = writer.Bars();
        const long pass = bar >= 0 ? bar / bars : -((-bar + bars - 1) / bars);
        const int inPass = static_cast<int>(bar - pass * bars);
        writer.ComposeBar(pass, inPass);
        const long barStart = BarStart(bar);
        auto take = [&](std::vector<ScoredVoice>& written, Bus& bus) {
            for (std::size_t k = 0; k < written.size(); ++k) {
                // Seek goes back just lookbackBars, so a voice longer than the reach would be
                // missing after a seek though it should still ring. Longer gates or releases in
                // SongWriter have to keep within it.
                assert(written[k].start + written[k].shape.length <= barStart + reachFrames && "a voice outlasts the lookback");
                (void)barStart;
                // The key uses the bar within its pass. The looping render adds bar 63's tail to
                // the opening after bar 0's voices, and the tail of bar -1 here likewise sorts
                // behind bar 0. Counting bars absolutely would reverse that sum and could change
                // its rounding.
                bus.waiting.push_back({std::move(written[k]), (std::int64_t{inPass} << 32) + static_cast<std::int64_t>(k)});
            }
            // ComposeBar appends to the score, so it has to be empty before the next bar is
            // written.
            written.clear();
        };
        take(score.main, buses[0]);
        take(score.pumped, buses[1]);
    }

    /// Starts the waiting voices that begin before `end`, in order; drops those already over.
    void Admit(Bus& bus, long end) const {
        auto over = [&](const Sounding& s) { return s.voice.start + s.voice.shape.length <= position; };
        for (Sounding& s : bus.waiting) {
            if (s.voice.start >= end || over(s)) continue;
            // Bars arrive in playing order, but across the seam the last bar's tails sort after
            // the new first bar, so a voice may belong in the middle of the list.
            auto at = std::upper_bound(bus.sounding.begin(), bus.sounding.end(), s.order,
                                       [](std::int64_t order, const Sounding& t) { return order < t.order; });
            bus.sounding.insert(at, std::move(s));
            // An empty sound marks the entry for the erase below; removing it here would upset the
            // loop.
            s.voice.sound = nullptr;  // taken
        }
        std::erase_if(bus.waiting, [&](const Sounding& s) { return !s.voice.sound || over(s); });
    }

    /// Plays the voices that started before `position` (after a seek) silently up to it.
    void CatchUp(Bus& bus) const {
        float block[kBlock];
        for (Sounding& s : bus.sounding) {
            // The number of the voice's samples that lie before `position`, or zero if it starts
            // later. In steady playing they are already made and the loop does nothing.
            const auto from = static_cast<int>(std::max(position, s.voice.start) - s.voice.start);
            while (s.made < from) {
                const int n = std::min(kBlock, from - s.made);
                // The samples are made and thrown away because oscillators, filters and noise
                // carry their state from one to the next; there is no jumping ahead.
                s.voice.sound->Fill(block, n);
                s.made += n;
            }
        }
    }

    /// Adds what the bus's voices play in [position, position + frames) to its mix.
    void MixBus(Bus& bus, int frames) {
        // Must come first: it brings each voice's `made` up to `position`, without which the index
        // into the mix below could be negative.
        CatchUp(bus);
        bus.mix.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
        const long end = position + frames;
        float block[kBlock];
        for (Sounding& s : bus.sounding) {
            const VoiceShape& shape = s.voice.shape;
            const long start = s.voice.start;
            // Counted in the voice's own samples: where the slice ends or the voice does,
            // whichever comes first.
            const auto to = static_cast<int>(std::min(end, start + shape.length) - start);
            while (s.made < to) {
                const int n = std::min(kBlock, to - s.made);
                s.voice.sound->Fill(block, n);
                for (int k = 0; k < n; ++k) {
                    const int i = s.made + k;
                    const float x = shape.Faded(block[k], i);
                    const auto j = static_cast<std::size_t>(start + i - position) * 2;
                    // The same fade, multiplication and addition as in StereoBuffer::Voice, so
                    // that the stream equals the whole render.
                    bus.mix[j] += x * shape.left;
                    bus.mix[j + 1] += x * shape.right;
                }
                s.made += n;
            }
        }
        std::erase_if(bus.sounding, [](const Sounding& s) { return s.made == s.voice.shape.length; });
    }

    void Read(std::span<float> out) {
        const auto frames = static_cast<int>(out.size() / 2);
        // No voice starts before its own bar, so composing the bars that begin before this frame
        // yields whatever the slice can contain.
        const long end = position + frames;
        while (BarStart(nextBar) < end) Compose(nextBar++);
        for (Bus& bus : buses) {
            Admit(bus, end);
            MixBus(bus, frames);
        }
        const std::vector<float>& main = buses[0].mix;
        const std::vector<float>& pumped = buses[1].mix;
        const long songFrames = writer.Frames();
        for (int k = 0; k < frames; ++k) {
            long f = position + k;
            // One subtraction is enough as long as a slice is no longer than the song; the wrap of
            // `position` below counts on the same.
            if (f >= songFrames) f -= songFrames;
            const float g = writer.Pump(f);
            const auto i = static_cast<std::size_t>(k) * 2;
            // Main first, then pumped times the pump, then the gain: the sequence Mix and
            // Normalise follow, kept so that rounding agrees.
            float left = main[i];
            left += pumped[i] * g;
            float right = main[i + 1];
            right += pumped[i + 1] * g;
            out[i] = left * gain;
            out[i + 1] = right * gain;
        }
        position = end;
        // One pass on, the same frames again: the numbers stay small however long it loops.
        if (position >= songFrames) {
            position -= songFrames;
            // Position, bar counter and voice starts move back by the same pass, so their
            // distances hold and playing goes on undisturbed. `order` needs no change, as it
            // counts bars within the pass.
            nextBar -= writer.Bars();
            for (Bus& bus : buses) {
                for (Sounding& s : bus.waiting) s.voice.start -= songFrames;
                for (Sounding& s : bus.sounding) s.voice.start -= songFrames;
            }
        }
    }

    /// Does now what the next Read would first do to reach `position`.
    void Prepare() {
        while (BarStart(nextBar) < position) Compose(nextBar++);
        for (Bus& bus : buses) {
            // With `position` as the end, this admits the voices that began earlier; those
            // starting exactly there are left to Read.
            Admit(bus, position);
            CatchUp(bus);
        }
    }

    /// Takes on where `other` stands, its voices copied as they sound.
    void CopyPlay(const State& other) {
        // Both states must be built from the same song, seed, rate and peak. The play position and
        // the voices are then the whole difference: the score is empty between calls, and the mix
        // is refilled for each slice.
        position = other.position;
        nextBar = other.nextBar;
        for (std::size_t b = 0; b < buses.size(); ++b) {
            auto copy = [](const std::vector<Sounding>& from, std::vector<Sounding>& to) {
                to.clear();
                for (const Sounding& s : from) {
                    // Clone gives the copy its own oscillator and filter state, so the two streams
                    // advance independently from here.
                    to.push_back({ScoredVoice{s.voice.start, s.voice.shape, s.voice.sound->Clone()}, s.order, s.made});
                }
            };
            copy(other.buses[b].waiting, buses[b].waiting);
            copy(other.buses[b].sounding, buses[b].sounding);
        }
    }

    void Seek(long frame) {
        const long songFrames = writer.Frames();
        frame %= songFrames;
        // The remainder keeps the sign in C++, so frame -100 becomes 100 frames before the end.
        if (frame < 0) frame += songFrames;
        for (Bus& bus : buses) {
            bus.waiting.clear();
            bus.sounding.clear();
        }
        position = frame;
        long bar = 0;
        while (bar + 1 < writer.Bars() && BarStart(bar + 1) <= frame) ++bar;
        // May be negative: after a seek to 0 with a lookback of 3 it is -3, the third bar from the
        // end of the pass before, whose tails ring into the opening.
        nextBar = bar - lookbackBars;
    }

    // `song` and `score` stand before `writer`, which refers to both from its constructor on. For
    // that reason a State is not copied member by member; a copy would point into the original.
    content::SongInfo song;
    std::uint32_t seed;
    int rate;
    float peak;
    Score score;
    SongWriter writer;
    // NormalisingGain divides by the peak, so it must be above zero.
    float gain;
    long reachFrames = 0;
    int lookbackBars = 1;
    long position = 0;  // the performance's frame the next Read starts at, within the first pass
    long nextBar = 0;   // the bar composed next, counted from the first pass's first
    std::array<Bus, 2> buses;  // main and pumped
};

SongStream::SongStream(const content::SongInfo& song, std::uint32_t seed, int sampleRate, float peak)
    : state_(std::make_unique<State>(song, seed, sampleRate, peak)) {
    // Sets the bar counter back by the lookback; with its default of 0 the opening would lack the
    // tails of the song's last bars.
    state_->Seek(0);
}

// Builds a fresh State with its own writer, then takes over the playing voices. Copying a prepared
// stream therefore spares the copy the silent catching up.
SongStream::SongStream(const SongStream& other)
    : state_(std::make_unique<State>(other.state_->song, other.state_->seed, other.state_->rate, other.state_->peak)) {
    state_->CopyPlay(*other.state_);
}

SongStream::~SongStream() = default;
// A moved-from stream holds no State, so it can be destroyed or assigned to, but not played.
SongStream::SongStream(SongStream&&) noexcept = default;
SongStream& SongStream::operator=(SongStream&&) noexcept = default;

int SongStream::Frames() const { return state_->writer.Frames(); }
void SongStream::Seek(long frame) { state_->Seek(frame); }
void SongStream::Prepare() { state_->Prepare(); }
void SongStream::Read(std::span<float> out) { state_->Read(out); }

}  // namespace hop::synth
