// Sound recipes: short effects and music loops synthesized into 16-bit mono WAV. A music entry's
// "seconds" is its least length: the loop is whole four-bar phrases and joins its start seamlessly.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace artgen {

inline constexpr int kSampleRate = 22050;
// Peaks of the generated sounds. A crowded battle sums many effects over its music: effects are made
// well below full scale, the blows and footsteps a crowd repeats all the time lower still, and the
// music near full scale with a gentle crest, so that it carries over the crowd.
inline constexpr float kEffectPeak = 0.5f;
inline constexpr float kBlowPeak = 0.3f;
inline constexpr float kStepsPeak = 0.12f;
inline constexpr float kMusicPeak = 0.75f;
float peak_of(std::string_view synth);

// Samples in [-1, 1]; throws std::runtime_error for an unknown synth.
std::vector<float> synthesize(const nlohmann::json& e);

// A complete RIFF/WAVE file: PCM, mono, 16 bits, kSampleRate.
std::vector<std::uint8_t> encode_wav(const std::vector<float>& samples);

}  // namespace artgen
