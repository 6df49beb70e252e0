#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

// Lenient access to game data: nothing here throws. A parse failure gives nothing (with the reason
// in `error` when asked); a missing or wrongly typed field logs "<context>: <key> ..." once and
// gives the fallback.
std::optional<nlohmann::json> parse_text(std::string_view text, std::string* error = nullptr);
std::optional<nlohmann::json> parse_file(const std::filesystem::path& file, std::string* error = nullptr);

double number(const nlohmann::json& obj, std::string_view key, double fallback, std::string_view context);
// Accepts whole-valued reals such as 3.0; other reals are refused.
long long integer(const nlohmann::json& obj, std::string_view key, long long fallback,
                  std::string_view context);
std::string string(const nlohmann::json& obj, std::string_view key, std::string fallback,
                   std::string_view context);
// Accepts numbers too (non-zero is true), as older data files write flags as 0 and 1.
bool boolean(const nlohmann::json& obj, std::string_view key, bool fallback, std::string_view context);
const nlohmann::json* array(const nlohmann::json& obj, std::string_view key, std::string_view context);
const nlohmann::json* object(const nlohmann::json& obj, std::string_view key, std::string_view context);

// Atomic, like every file write; invalid UTF-8 in strings is replaced rather than refused.
bool write_file(const std::filesystem::path& file, const nlohmann::json& value, int indent = 2);

}  // namespace engine::json
