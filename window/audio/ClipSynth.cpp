#include "window/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

namespace window::audio {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kRate = kSampleRate;

using Buffer = std::vector<float>;

size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// A small deterministic noise source, so every run makes the same clips.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// Harmonic tones: a square and a saw are summed from their first partials,
// which keeps them free of the aliasing a naive edge would give.
enum class Wave { Sine, Square, Saw, Soft };

double WaveAt(Wave w, double phase) {
    switch (w) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Square: {
            double s = 0;
            for (int h = 1; h <= 9; h += 2) s += std::sin(phase * h) / h;
            return s * 0.9;
        }
        case Wave::Saw: {
            double s = 0;
            for (int h = 1; h <= 10; ++h) s += std::sin(phase * h) / h;
            return s * 0.6;
        }
        case Wave::Soft:
            return std::sin(phase) * 0.8 + std::sin(phase * 2) * 0.15 + std::sin(phase * 3) * 0.05;
    }
    return 0;
}

// Adds a note with a linear attack and release; the rest holds at `amp`.
void Note(Buffer& b, double start, double length, double hz, double amp, Wave w,
          double attack = 0.01, double release = 0.05) {
    const size_t from = Frames(start);
    const size_t n = Frames(length);
    for (size_t i = 0; i < n && from + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = 1.0;
        if (t < attack) env = t / attack;
        if (t > length - release) env = std::min(env, std::max(0.0, (length - t) / release));
        b[from + i] += static_cast<float>(amp * env * WaveAt(w, kTau * hz * t));
    }
}

// A plucked note: sharp start, exponential fade.
void Pluck(Buffer& b, double start, double length, double hz, double amp, Wave w,
           double decay = 6.0) {
    const size_t from = Frames(start);
    const size_t n = Frames(length);
    for (size_t i = 0; i < n && from + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env =
            std::min(1.0, t / 0.004) * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.01);
        b[from + i] += static_cast<float>(amp * env * WaveAt(w, kTau * hz * t));
    }
}

// A burst of filtered noise: `cutoff` shapes it from a thud to a hiss.
void NoiseBurst(Buffer& b, Noise& noise, double start, double length, double amp, double cutoff,
                double decay, bool highPass = false) {
    const size_t from = Frames(start);
    const size_t n = Frames(length);
    const double k = 1.0 - std::exp(-kTau * cutoff / kRate);
    double low = 0;
    for (size_t i = 0; i < n && from + i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double x = noise.Next();
        low += k * (x - low);
        const double v = highPass ? x - low : low;
        const double env =
            std::min(1.0, t / 0.003) * std::exp(-decay * t) * std::min(1.0, (length - t) / 0.01);
        b[from + i] += static_cast<float>(amp * env * v);
    }
}

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Scales to the given peak (a fraction of full scale) and converts. Peaks
// stay near half scale so an engine, a horn and the music together seldom
// reach the mixer's clamp.
Clip Finish(const Buffer& b, double peak, bool loop) {
    float top = 0;
    for (float v : b) top = std::max(top, std::abs(v));
    const double gain = top > 0 ? peak * 32767.0 / top : 0.0;
    Clip c;
    c.loop = loop;
    c.samples.reserve(b.size());
    for (float v : b)
        c.samples.push_back(
            static_cast<int16_t>(std::clamp(std::lround(v * gain), -32767L, 32767L)));
    return c;
}

// Folds the tail of a longer take over its head so a loop has no seam.
Buffer Seamless(const Buffer& take, double seconds, double fade) {
    const size_t n = Frames(seconds);
    const size_t f = Frames(fade);
    Buffer out(take.begin(), take.begin() + static_cast<std::ptrdiff_t>(n));
    for (size_t i = 0; i < f && n + i < take.size(); ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(f);
        out[i] = out[i] * w + take[n + i] * (1.0f - w);
    }
    return out;
}

// --- the clips ---------------------------------------------------------------

// One second of a six-cylinder diesel: a buzzy harmonic stack on the note,
// a slow throb of the firing order, and combustion rasp riding each cycle.
// Whole cycles of every part fit the second, so the loop is seamless.
Clip Engine() {
    Buffer b(Frames(1.0));
    Noise noise(7);
    double low = 0;
    const double k = 1.0 - std::exp(-kTau * 900.0 / kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = kTau * kEngineNoteHz * t;
        double tone = 0;
        for (int h = 1; h <= 14; ++h) tone += std::sin(phase * h + h * 0.7) / std::pow(h, 0.9);
        const double throb = 0.8 + 0.2 * std::sin(kTau * 25.0 * t);
        low += k * (noise.Next() - low);
        const double pulse = std::pow(0.5 + 0.5 * std::sin(phase), 4.0);
        b[i] = static_cast<float>(tone * throb * 0.5 + low * pulse * 2.5);
    }
    return Finish(b, 0.5, true);
}

Clip Horn(double seconds, double low, double high) {
    Buffer b(Frames(seconds));
    Note(b, 0, seconds, low, 0.5, Wave::Saw, 0.03, 0.15);
    Note(b, 0, seconds, high, 0.4, Wave::Saw, 0.03, 0.15);
    return Finish(b, 0.55, false);
}

Clip Click() {
    Buffer b(Frames(0.05));
    Noise noise(3);
    Pluck(b, 0, 0.05, 2200, 0.6, Wave::Sine, 120);
    NoiseBurst(b, noise, 0, 0.02, 0.5, 6000, 250);
    return Finish(b, 0.45, false);
}

Clip Typewriter() {
    Buffer b(Frames(1.0));
    Noise noise(11);
    const double hits[] = {0.0, 0.09, 0.17, 0.27, 0.34, 0.43, 0.52, 0.59, 0.68, 0.76, 0.85, 0.92};
    for (double at : hits) {
        NoiseBurst(b, noise, at, 0.03, 0.8, 3500, 180);
        Pluck(b, at, 0.02, 1800, 0.2, Wave::Sine, 250);
    }
    return Finish(b, 0.35, true);
}

Clip Fanfare() {
    Buffer b(Frames(3.0));
    const int run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        Note(b, 0.18 * i, 0.2, Midi(run[i]), 0.35, Wave::Square, 0.01, 0.04);
    Note(b, 0.54, 1.6, Midi(84), 0.35, Wave::Square, 0.02, 0.6);
    for (int n : {60, 64, 67}) Note(b, 0.54, 1.8, Midi(n), 0.2, Wave::Soft, 0.05, 0.8);
    Pluck(b, 0.54, 2.4, Midi(48), 0.4, Wave::Saw, 2.0);
    return Finish(b, 0.6, false);
}

Clip FailJingle() {
    Buffer b(Frames(1.6));
    const int fall[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) Note(b, 0.3 * i, 0.28, Midi(fall[i]), 0.4, Wave::Saw, 0.01, 0.06);
    // The last note sags with a slow wobble.
    const size_t from = Frames(0.9);
    for (size_t i = from; i < b.size(); ++i) {
        const double t = static_cast<double>(i - from) / kRate;
        const double hz = Midi(64) * (1.0 + 0.012 * std::sin(kTau * 5.0 * t));
        const double env = std::min(1.0, t / 0.01) * std::max(0.0, 1.0 - t / 0.7);
        b[i] += static_cast<float>(0.4 * env * WaveAt(Wave::Saw, kTau * hz * t));
    }
    return Finish(b, 0.55, false);
}

Clip Beep(double seconds, double hz) {
    Buffer b(Frames(seconds));
    Note(b, 0, seconds, hz, 0.6, Wave::Soft, 0.005, 0.03);
    return Finish(b, 0.5, false);
}

Clip Rain() {
    Noise noise(23);
    Buffer take(Frames(2.25));
    NoiseBurst(take, noise, 0, 2.25, 0.6, 2500, 0.0);
    // Scattered drops on the roof.
    Noise where(29);
    for (int i = 0; i < 70; ++i) {
        const double at = (where.Next() * 0.5 + 0.5) * 2.2;
        NoiseBurst(take, noise, at, 0.025, 0.5, 5000, 150, true);
    }
    return Finish(Seamless(take, 2.0, 0.25), 0.35, true);
}

Clip ReverseBeep() {
    Buffer b(Frames(1.0));
    Note(b, 0, 0.5, 1000, 0.6, Wave::Square, 0.005, 0.01);
    return Finish(b, 0.3, true);
}

Clip GearShift() {
    Buffer b(Frames(0.45));
    Noise noise(31);
    Pluck(b, 0, 0.12, 85, 0.8, Wave::Sine, 35);
    NoiseBurst(b, noise, 0.04, 0.4, 0.5, 2000, 9, true);
    return Finish(b, 0.45, false);
}

Clip AirBrake() {
    Buffer b(Frames(0.9));
    Noise noise(37);
    NoiseBurst(b, noise, 0, 0.9, 1.0, 1500, 4.5, true);
    return Finish(b, 0.5, false);
}

// Eight seconds at 120 beats a minute: four bars of A minor, F, C and G
// with bass, off-beat chords and a light kit; the last beat rings into the
// first, so the loop is folded.
Clip DriveMusic() {
    constexpr double beat = 0.5;
    Buffer take(Frames(9.0));
    Noise noise(41);
    const int roots[] = {57, 53, 60, 55};
    const int thirds[] = {3, 4, 4, 4};
    for (int bar = 0; bar < 4; ++bar) {
        const int r = roots[bar];
        for (int i = 0; i < 4; ++i) {
            const double at = (bar * 4 + i) * beat;
            Pluck(take, at, 0.45, Midi(r - 24), 0.5, Wave::Saw, 5);
            for (int n : {r, r + thirds[bar], r + 7})
                Pluck(take, at + beat / 2, 0.22, Midi(n), 0.12, Wave::Square, 12);
            if (i % 2 == 0) Pluck(take, at, 0.15, 55, 0.9, Wave::Sine, 25);      // kick
            if (i % 2 == 1) NoiseBurst(take, noise, at, 0.12, 0.35, 3000, 30);   // snare
            NoiseBurst(take, noise, at + beat / 2, 0.05, 0.15, 8000, 80, true);  // hat
        }
    }
    return Finish(Seamless(take, 8.0, 0.3), 0.4, true);
}

// Adds `src` into `dst` from `at` seconds on, scaled by `gain`.
void MixIn(Buffer& dst, const Buffer& src, double at, float gain) {
    const size_t from = Frames(at);
    for (size_t i = 0; i < src.size() && from + i < dst.size(); ++i) dst[from + i] += src[i] * gain;
}

// A minute and a quarter that does not wear thin on a long stay in the
// garage: 36 two-second bars in four sections (a quiet opening, a tune over
// the first run of chords, a second tune over the relative minor, a return
// that thins out into the loop). Each chord's arpeggio, pad and bass are
// played once into a stem and the bars mix the stems, so the clip costs a
// few seconds of synthesis rather than a full render of every bar.
Clip MenuMusic() {
    constexpr double kBar = 2.0, kEighth = 0.25, kStemTail = 1.6;
    constexpr int kBars = 36;
    struct Chord {
        int root, third;
    };
    // C, G, A minor, F, D minor, E minor: the six the sections use.
    constexpr Chord kChords[] = {{60, 4}, {55, 4}, {57, 3}, {53, 4}, {62, 3}, {64, 3}};
    enum Stem { ArpUp, ArpBroken, Pad, Bass, kStems };
    std::vector<std::array<Buffer, kStems>> stems(std::size(kChords));
    for (size_t c = 0; c < std::size(kChords); ++c) {
        const int r = kChords[c].root, t = r + kChords[c].third;
        const int up[] = {r, t, r + 7, r + 12, r + 7, t, r, r + 7};
        const int broken[] = {r + 12, r + 7, t + 12, r + 7, r + 12, t, r + 7, t};
        for (Buffer& b : stems[c]) b.assign(Frames(kBar + kStemTail), 0.0f);
        for (int i = 0; i < 8; ++i) {
            Pluck(stems[c][ArpUp], i * kEighth, 0.6, Midi(up[i] + 12), 0.22, Wave::Soft, 5);
            Pluck(stems[c][ArpBroken], i * kEighth, 0.5, Midi(broken[i] + 12), 0.2, Wave::Soft, 6);
        }
        for (int n : {r - 12, t - 12, r - 5})
            Note(stems[c][Pad], 0, kBar + 0.2, Midi(n), 0.1, Wave::Soft, 0.3, 0.6);
        Pluck(stems[c][Bass], 0, 1.9, Midi(r - 24), 0.35, Wave::Sine, 1.5);
        Pluck(stems[c][Bass], 1.0, 0.9, Midi(r - 24), 0.2, Wave::Sine, 2.5);
    }
    // A soft kick and a brushed off-beat, one bar of each.
    Noise noise(23);
    Buffer drums(Frames(kBar + 0.3));
    for (int beat = 0; beat < 4; ++beat) {
        if (beat % 2 == 0) Pluck(drums, beat * 0.5, 0.2, 52, 0.55, Wave::Sine, 22);
        NoiseBurst(drums, noise, beat * 0.5 + 0.25, 0.06, 0.08, 7000, 70, true);
    }

    // The chords bar by bar (indices into kChords) and the two tunes, one
    // MIDI note per beat (0 rests), four beats a bar over eight bars.
    constexpr int kFirstRun[] = {0, 1, 2, 3, 0, 1, 3, 1};
    constexpr int kSecondRun[] = {2, 3, 0, 1, 2, 4, 5, 1};
    constexpr int kTuneA[32] = {76, 0, 74, 72, 74, 0, 71, 0, 72, 0,  76, 0, 77, 76, 74, 0,
                                76, 0, 79, 77, 76, 0, 74, 0, 72, 74, 76, 0, 74, 0,  0,  0};
    constexpr int kTuneB[32] = {72, 0, 76, 0, 77, 0,  76, 74, 72, 0, 71, 0, 72, 0, 0, 0,
                                69, 0, 72, 0, 74, 76, 77, 0,  76, 0, 74, 0, 71, 0, 0, 0};
    Buffer take(Frames(kBars * kBar + kStemTail));
    for (int bar = 0; bar < kBars; ++bar) {
        // 0 the opening, 1 tune A, 2 tune B, 3 the return (twelve bars).
        const int section = std::min(bar / 8, 3);
        const int inRun = bar % 8;
        const int chord = section == 2 ? kSecondRun[inRun] : kFirstRun[inRun];
        const double at = bar * kBar;
        const auto& s = stems[static_cast<size_t>(chord)];
        MixIn(take, s[Pad], at, 1.0f);
        MixIn(take, s[Bass], at, section == 0 && inRun < 2 ? 0.6f : 1.0f);
        // The return alternates the two arpeggios, keeps the drums for its
        // first eight bars and then thins out towards the quiet opening.
        const Stem arp = section == 2 || (section == 3 && bar % 2 == 1) ? ArpBroken : ArpUp;
        MixIn(take, s[arp], at, section == 0 ? 0.7f : 1.0f);
        if (section == 3 && bar < 32) MixIn(take, drums, at, 0.8f);
        if (section == 1 || section == 2) {
            MixIn(take, drums, at, 1.0f);
            const int* tune = section == 1 ? kTuneA : kTuneB;
            for (int beat = 0; beat < 4; ++beat)
                if (const int n = tune[inRun * 4 + beat]; n > 0)
                    Pluck(take, at + beat * 0.5, 0.7, Midi(n), 0.16, Wave::Square, 3.5);
        }
    }
    return Finish(Seamless(take, kBars * kBar, 0.6), 0.4, true);
}

const std::map<std::string, std::function<Clip()>, std::less<>>& Makers() {
    static const std::map<std::string, std::function<Clip()>, std::less<>> makers = {
        {"truck_engine", Engine},
        {"truck_horn", [] { return Horn(1.2, 185, 233); }},
        {"air_horn_low", [] { return Horn(1.2, 140, 175); }},
        {"air_horn_high", [] { return Horn(1.0, 311, 392); }},
        {"ui_click", Click},
        {"click", Click},
        {"typewriter", Typewriter},
        {"fanfare", Fanfare},
        {"fail_jingle", FailJingle},
        {"countdown_beep", [] { return Beep(0.18, 880); }},
        {"countdown_go", [] { return Beep(0.6, 1320); }},
        {"rain_loop", Rain},
        {"reverse_beep", ReverseBeep},
        {"gear_shift", GearShift},
        {"air_brake", AirBrake},
        {"drive_music", DriveMusic},
        {"menu_music", MenuMusic},
    };
    return makers;
}

}  // namespace

const std::vector<std::string>& ClipNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, make] : Makers()) out.push_back(name);
        return out;
    }();
    return names;
}

Clip Synthesize(std::string_view name) {
    auto it = Makers().find(name);
    return it == Makers().end() ? Clip{} : it->second();
}

bool IsMusic(std::string_view clip) { return clip.find("music") != std::string_view::npos; }

}  // namespace window::audio
