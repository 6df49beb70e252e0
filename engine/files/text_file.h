#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole file as bytes; nothing when it is missing or cannot be read (a read error is logged).
std::optional<std::string> read_text_file(const std::filesystem::path& file);
// Atomic: the old content stays until the new one is complete on disk.
bool write_text_file(const std::filesystem::path& file, std::string_view text);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over `file`,
// so a crash leaves either the old or the new content. Missing parent folders are created.
bool write_file_atomic(const std::filesystem::path& file, std::string_view bytes);

// Removes "<name>.tmp-<pid>" files that write_file_atomic left in `folder` for the given names
// when a process died before its rename. A file of a process still running is its write in
// progress and stays. Gives the paths removed.
std::vector<std::filesystem::path> remove_stale_temp_files(const std::filesystem::path& folder,
                                                           const std::vector<std::string>& names);

// Test hook: called before each write, fsync and rename of write_file_atomic, so a test can stop
// the process at any one of them. None is set in the game.
enum class WriteStep { write, fsync, rename, sync_folder };
using WriteStepHook = void (*)(WriteStep step, const std::filesystem::path& file);
void set_write_step_hook(WriteStepHook hook);

}  // namespace engine
