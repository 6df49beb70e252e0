#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole file as bytes; nothing when it is missing or cannot be read (a read error is logged).
std::optional<std::string> read_text_file(const std::filesystem::path& file);
// Atomic: the old content stays until the new one is complete on disk.
bool write_text_file(const std::filesystem::path& file, std::string_view text);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over `file`,
// so a crash leaves either the old or the new content. Missing parent folders are created.
bool write_file_atomic(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine
