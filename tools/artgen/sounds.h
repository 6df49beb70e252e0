// Sound recipes: short effects and music loops synthesized into 16-bit mono WAV. A music entry's
// "seconds" is its least length: the loop is whole four-bar phrases and joins its start seamlessly.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

inline constexpr int kSampleRate = 22050;
// Peaks of the generated sounds, well below full scale so that a crowded battle mixes without clipping.
inline constexpr float kEffectPeak = 0.5f;
inline constexpr float kMusicPeak = 0.45f;

// Samples in [-1, 1]; throws std::runtime_error for an unknown synth.
std::vector<float> synthesize(const nlohmann::json& e);

// A complete RIFF/WAVE file: PCM, mono, 16 bits, kSampleRate.
std::vector<std::uint8_t> encode_wav(const std::vector<float>& samples);

}  // namespace artgen
