// Sound recipes: short effects and music loops synthesized into 16-bit mono WAV.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

inline constexpr int kSampleRate = 22050;

// Samples in [-1, 1]; throws std::runtime_error for an unknown synth.
std::vector<float> synthesize(const nlohmann::json& e);

// A complete RIFF/WAVE file: PCM, mono, 16 bits, kSampleRate.
std::vector<std::uint8_t> encode_wav(const std::vector<float>& samples);

}  // namespace artgen
