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
void tone(Buffer& b, double at, double dur, double f0, double f1, double gain, double attack, double decay,
          bool square = false) {
    double phase = 0;
    const std::size_t i0 = std::size_t(at * kSampleRate);
    const std::size_t n = std::size_t(dur * kSampleRate);
    for (std::size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
        const double t = double(k) / kSampleRate;
        const double f = f0 + (f1 - f0) * t / dur;
        phase += kTau * f / kSampleRate;
        double v = std::sin(phase);
        if (square) v = v > 0 ? 0.6 : -0.6;
        b.s[i0 + k] += float(v * gain * env(t, attack, decay));
    }
}

// Adds filtered noise (one-pole low-pass with coefficient `smooth`, 0 = white).
void noise(Buffer& b, Rng& rng, double at, double dur, double gain, double attack, double decay, double smooth) {
    double y = 0;
    const std::size_t i0 = std::size_t(at * kSampleRate);
    const std::size_t n = std::size_t(dur * kSampleRate);
    for (std::size_t k = 0; k < n && i0 + k < b.s.size(); ++k) {
        const double t = double(k) / kSampleRate;
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1);
        b.s[i0 + k] += float(y * gain * env(t, attack, decay) * (1 + smooth * 2));
    }
}

double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

void music(Buffer& b, const json& e, Rng& rng) {
    const double tempo = e.value("tempo", 110.0);
    const double beat = 60.0 / tempo;
    const bool minor = e.value("mode", "minor") == "minor";
    const int third = minor ? 3 : 4;
    // i - VI - iv - V in the key of A: a loop that returns to its start exactly at the end
    const int roots[] = {-12, minor ? -16 : -15, -19, -17};
    const int beats = int(b.length() / beat);
    const int per_chord = std::max(1, beats / 4);
    for (int i = 0; i < beats; ++i) {
        const int root = roots[(i / per_chord) % 4];
        const double at = i * beat;
        tone(b, at, beat * 0.95, note(root - 12), note(root - 12), 0.22, 0.01, beat * 0.5);
        if (i % 2 == 0) noise(b, rng, at, 0.08, 0.12, 0.002, 0.03, 0.7);
        const int chord[] = {0, third, 7};
        const int pick = int(rng.uniform(0, 3)) % 3;
        tone(b, at, beat * 0.9, note(root + chord[pick] + 12), note(root + chord[pick] + 12), 0.12, 0.02, beat * 0.4, true);
        for (int c : chord) tone(b, at, beat, note(root + c), note(root + c), 0.05, 0.05, beat);
    }
}

}  // namespace

std::vector<float> synthesize(const json& e) {
    const std::string kind = e.value("synth", "");
    const double p = e.value("pitch", 1.0);
    Buffer b(e.value("seconds", 0.3));
    Rng rng(hash(e.value("name", "")) ^ std::uint64_t(e.value("seed", 0)));
    const double L = b.length();
    if (kind == "click") {
        tone(b, 0, L, 1800 * p, 900 * p, 0.6, 0.001, 0.012);
        noise(b, rng, 0, 0.01, 0.3, 0.0005, 0.004, 0);
    } else if (kind == "swing" || kind == "whoosh") {
        const bool loop = kind == "whoosh";
        noise(b, rng, 0, L, 0.7, loop ? L * 0.2 : L * 0.35, loop ? L : L * 0.2, 0.85);
        tone(b, 0, L, 300 * p, 150 * p, 0.1, L * 0.3, L * 0.3);
    } else if (kind == "hit") {
        tone(b, 0, L, 180 * p, 60 * p, 0.8, 0.002, L * 0.3);
        noise(b, rng, 0, L, 0.5, 0.001, L * 0.15, 0.4);
    } else if (kind == "death") {
        tone(b, 0, L, 420 * p, 90 * p, 0.45, 0.02, L * 0.5, true);
        noise(b, rng, 0, L, 0.25, 0.01, L * 0.4, 0.9);
        for (int i = 0; i < 4; ++i) tone(b, L * (0.45 + 0.1 * i), 0.05, 900 * p, 500 * p, 0.3, 0.001, 0.02);  // bones
    } else if (kind == "steps") {
        for (int i = 0; i < 2; ++i) {
            noise(b, rng, L * i / 2, 0.12, 0.6, 0.002, 0.04, 0.8);
            tone(b, L * i / 2, 0.08, 120 * p, 70 * p, 0.4, 0.002, 0.03);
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
        music(b, e, rng);
    } else {
        throw std::runtime_error("unknown synth '" + kind + "'");
    }
    float peak = 0;
    for (float v : b.s) peak = std::max(peak, std::abs(v));
    if (peak > 0.95f)
        for (float& v : b.s) v *= 0.95f / peak;
    // short fades so no clip starts or ends with a click
    const std::size_t fade = std::min<std::size_t>(b.s.size() / 4, 64);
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
