#include "tools/artgen/sounds.h"

#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

using nlohmann::json;

namespace {

constexpr double kTau = 2 * M_PI;

struct Buffer {
    std::vector<float> s;
    explicit Buffer(double seconds) : s(static_cast<std::size_t>(std::max(0.01, seconds) * kSampleRate), 0.f) {}
    double t(std::size_t i) const { return double(i) / kSampleRate; }
    double length() const { return double(s.size()) / kSampleRate; }
};

double env(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Adds a tone whose frequency glides from f0 to f1, with an attack/decay envelope, starting at `at`.
// In a looping buffer (`wrap`) what rings on past the end is heard at the start.
void tone(Buffer& b, double at, double dur, double f0, double f1, double gain, double attack, double decay,
          bool square = false, bool wrap = false) {
    double phase = 0;
    const std::size_t i0 = std::size_t(at * kSampleRate);
    const std::size_t n = std::size_t(dur * kSampleRate);
    for (std::size_t k = 0; k < n && (wrap || i0 + k < b.s.size()); ++k) {
        const double t = double(k) / kSampleRate;
        const double f = f0 + (f1 - f0) * t / dur;
        phase += kTau * f / kSampleRate;
        double v = std::sin(phase);
        if (square) v = v > 0 ? 0.6 : -0.6;
        b.s[(i0 + k) % b.s.size()] += float(v * gain * env(t, attack, decay));
    }
}

// Adds filtered noise (one-pole low-pass with coefficient `smooth`, 0 = white).
void noise(Buffer& b, Rng& rng, double at, double dur, double gain, double attack, double decay, double smooth,
           bool wrap = false) {
    double y = 0;
    const std::size_t i0 = std::size_t(at * kSampleRate);
    const std::size_t n = std::size_t(dur * kSampleRate);
    for (std::size_t k = 0; k < n && (wrap || i0 + k < b.s.size()); ++k) {
        const double t = double(k) / kSampleRate;
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1);
        b.s[(i0 + k) % b.s.size()] += float(y * gain * env(t, attack, decay) * (1 + smooth * 2));
    }
}

double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

// The length of a music loop: whole four-bar phrases, at least `seconds` long.
std::size_t music_samples(const json& e) {
    const double bar = 4 * 60.0 / e.value("tempo", 110.0);
    const double phrases = std::ceil(e.value("seconds", 45.0) / (4 * bar));
    return std::size_t(std::lround(phrases * 4 * bar * kSampleRate));
}

// A loop in A in phrases of four bars: the main progression twice, an answer, the main again, with
// bass, pad, arpeggio, a tune built from two motifs and drums. Every note rings on across the loop
// point into the start, so the loop has no seam.
void music(Buffer& b, const json& e, Rng& rng) {
    const double beat = 60.0 / e.value("tempo", 110.0);
    const bool minor = e.value("mode", "minor") == "minor";
    const int third = minor ? 3 : 4;
    const int scale_minor[] = {0, 2, 3, 5, 7, 8, 10}, scale_major[] = {0, 2, 4, 5, 7, 9, 11};
    const int* scale = minor ? scale_minor : scale_major;
    // chord roots in semitones from A4, a bar each: i VI iv V, then the answer VI VII i V
    const int main_roots[] = {-12, minor ? -16 : -15, -19, -17};
    const int answer_roots[] = {minor ? -16 : -15, minor ? -14 : -13, -12, -17};
    const int bars = int(std::lround(double(b.s.size()) / kSampleRate / (4 * beat)));
    // two one-bar motifs of eighth notes (scale steps; -1 rests), varied by phrase
    int motif[2][8];
    for (auto& m : motif)
        for (int& n : m) n = rng.uniform() < 0.25 ? -1 : int(rng.uniform(0, 7));
    for (int bar = 0; bar < bars; ++bar) {
        const int phrase = bar / 4, in_phrase = bar % 4;
        const bool answer = phrase % 4 == 2;
        const int root = (answer ? answer_roots : main_roots)[in_phrase];
        const double at = bar * 4 * beat;
        const int chord[] = {0, root == -17 ? 4 : third, 7};
        // pad: the chord held through the bar
        for (int c : chord) tone(b, at, 4.4 * beat, note(root + c), note(root + c), 0.05, beat, 2.5 * beat, false, true);
        for (int q = 0; q < 4; ++q) {
            const double t = at + q * beat;
            // bass on the beat, its octave on the off-beat in the answer
            tone(b, t, beat * 0.9, note(root - 12), note(root - 12), 0.15, 0.01, beat * 0.45, false, true);
            if (answer) tone(b, t + beat / 2, beat * 0.4, note(root), note(root), 0.08, 0.01, beat * 0.2, false, true);
            // drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths
            if (q % 2 == 0) tone(b, t, 0.18, 110, 40, 0.2, 0.002, 0.08, false, true);
            else noise(b, rng, t, 0.14, 0.14, 0.002, 0.05, 0.45, true);
            for (int h = 0; h < 2; ++h) noise(b, rng, t + h * beat / 2, 0.04, h ? 0.03 : 0.05, 0.001, 0.012, 0, true);
        }
        // arpeggio up and down the chord, eighth notes, an octave up
        for (int k = 0; k < 8; ++k) {
            const int step[] = {0, 1, 2, 1};
            const int n = root + 12 + chord[step[k % 4]];
            tone(b, at + k * beat / 2, beat * 0.45, note(n), note(n), 0.055, 0.005, beat * 0.25, true, true);
        }
        // the tune: motif A on even bars, B on odd, moved up a step in the second half of each phrase
        if (phrase % 2 == 1 || answer) {
            const int* m = motif[bar % 2];
            const int lift = in_phrase >= 2 ? 1 : 0;
            for (int k = 0; k < 8; ++k) {
                if (m[k] < 0) continue;
                const int deg = m[k] + lift;
                const int n = root + 24 + scale[deg % 7] + 12 * (deg / 7);
                tone(b, at + k * beat / 2, beat * 0.6, note(n - 12), note(n - 12), 0.1, 0.01, beat * 0.35, false, true);
            }
        }
    }
}

}  // namespace

float peak_of(std::string_view synth) {
    if (synth == "music") return kMusicPeak;
    if (synth == "swing") return kBlowPeak;
    if (synth == "steps") return kStepsPeak;
    return kEffectPeak;
}

std::vector<float> synthesize(const json& e) {
    const std::string kind = e.value("synth", "");
    const double p = e.value("pitch", 1.0);
    Buffer b(e.value("seconds", 0.3));
    Rng rng(hash(e.value("name", "")) ^ std::uint64_t(e.value("seed", 0)));
    const double L = b.length();
    if (kind == "click") {
        tone(b, 0, L, 1800 * p, 900 * p, 0.6, 0.001, 0.012);
        noise(b, rng, 0, 0.01, 0.3, 0.0005, 0.004, 0);
    } else if (kind == "swing") {
        // a dark swish and a pitched knock: a crowd of these stays a patter, not a hiss
        noise(b, rng, 0, L * 0.7, 0.45, L * 0.2, L * 0.15, 0.94);
        tone(b, L * 0.18, L * 0.5, 520 * p, 220 * p, 0.35, 0.002, L * 0.12);
        tone(b, L * 0.18, L * 0.4, 160 * p, 90 * p, 0.3, 0.002, L * 0.15);
    } else if (kind == "whoosh") {
        noise(b, rng, 0, L, 0.7, L * 0.2, L, 0.85);
        tone(b, 0, L, 300 * p, 150 * p, 0.1, L * 0.3, L * 0.3);
    } else if (kind == "hit") {
        tone(b, 0, L, 180 * p, 60 * p, 0.8, 0.002, L * 0.3);
        noise(b, rng, 0, L, 0.5, 0.001, L * 0.15, 0.4);
    } else if (kind == "death") {
        tone(b, 0, L, 420 * p, 90 * p, 0.45, 0.02, L * 0.5, true);
        noise(b, rng, 0, L, 0.25, 0.01, L * 0.4, 0.9);
        for (int i = 0; i < 4; ++i) tone(b, L * (0.45 + 0.1 * i), 0.05, 900 * p, 500 * p, 0.3, 0.001, 0.02);  // bones
    } else if (kind == "steps") {  // soft low footfalls: under a march they are felt more than heard
        for (int i = 0; i < 2; ++i) {
            noise(b, rng, L * i / 2, 0.1, 0.3, 0.004, 0.03, 0.93);
            tone(b, L * i / 2, 0.08, 120 * p, 70 * p, 0.5, 0.003, 0.03);
        }
    } else if (kind == "explosion" || kind == "crash") {
        noise(b, rng, 0, L, 0.9, 0.003, L * 0.3, kind == "crash" ? 0.6 : 0.92);
        tone(b, 0, L, 90 * p, 35 * p, 0.6, 0.005, L * 0.35);
        if (kind == "crash")
            for (int i = 0; i < 6; ++i) noise(b, rng, L * rng.uniform(0.1, 0.7), 0.08, 0.4, 0.001, 0.03, 0.3);
    } else if (kind == "rumble") {
        noise(b, rng, 0, L, 0.5, L * 0.2, L * 0.6, 0.97);
        for (int i = 0; i < 8; ++i) tone(b, i * L / 8, 0.06, 200, 120, 0.2, 0.002, 0.02);
    } else if (kind == "magic") {
        for (int i = 0; i < 4; ++i) tone(b, i * 0.05, L - i * 0.05, 600 * p * (1 + 0.25 * i), 1200 * p, 0.2, 0.02, L * 0.3);
        noise(b, rng, 0, L, 0.15, L * 0.2, L * 0.3, 0.5);
    } else if (kind == "chime" || kind == "coin") {
        const int steps = kind == "coin" ? 3 : 2;
        for (int i = 0; i < steps; ++i) tone(b, i * 0.08, L - i * 0.08, note(12 + i * 5) * p, note(12 + i * 5) * p, 0.35, 0.002, 0.12);
    } else if (kind == "growl") {
        tone(b, 0, L, 90 * p, 70 * p, 0.5, L * 0.2, L * 0.5, true);
        noise(b, rng, 0, L, 0.3, L * 0.2, L * 0.5, 0.95);
    } else if (kind == "fanfare" || kind == "jingle") {
        const bool minor = e.value("mode", "major") == "minor";
        const int major[] = {0, 4, 7, 12}, sad[] = {7, 3, 0, -5};
        const double step = L / 6;
        for (int i = 0; i < 4; ++i) {
            const int n = minor ? sad[i] : major[i];
            tone(b, i * step, i == 3 ? L - i * step : step * 1.1, note(n), note(n), 0.3, 0.01, i == 3 ? step * 2 : step, true);
            tone(b, i * step, i == 3 ? L - i * step : step * 1.1, note(n - 12), note(n - 12), 0.2, 0.01, step * 2);
        }
    } else if (kind == "music") {
        b.s.assign(music_samples(e), 0.f);
        music(b, e, rng);
        // a gentle saturation takes the drum peaks down, so the loop can sit louder under a battle
        float peak = 0;
        for (float v : b.s) peak = std::max(peak, std::abs(v));
        constexpr double kDrive = 1.5;
        if (peak > 0)
            for (float& v : b.s) v = float(std::tanh(kDrive * v / peak) / std::tanh(kDrive));
    } else {
        throw std::runtime_error("unknown synth '" + kind + "'");
    }
    const float ceiling = peak_of(kind);
    float peak = 0;
    for (float v : b.s) peak = std::max(peak, std::abs(v));
    // effects only ever come down to their ceiling; the music is brought to it, its level is the mix's
    if (peak > ceiling || (kind == "music" && peak > 0))
        for (float& v : b.s) v *= ceiling / peak;
    // short fades so no effect starts or ends with a click; a music loop joins its own start instead
    const std::size_t fade = kind == "music" ? 0 : std::min<std::size_t>(b.s.size() / 4, 64);
    for (std::size_t i = 0; i < fade; ++i) {
        b.s[i] *= float(i) / fade;
        b.s[b.s.size() - 1 - i] *= float(i) / fade;
    }
    return b.s;
}

std::vector<std::uint8_t> encode_wav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.push_back(std::uint8_t(v)); out.push_back(std::uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(t[i])); };
    const std::uint32_t data = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (float v : samples) u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767))));
    return out;
}

}  // namespace artgen
