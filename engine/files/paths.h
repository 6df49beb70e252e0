#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/command_line.h"

namespace engine {

// A name the game may turn into a path: relative, '/'-separated, no "." or ".." parts, no empty
// parts, no backslash or NUL. Anything else could reach outside the save area or the data folder.
bool is_safe_relative(std::string_view rel);

// The one place file names become paths. Reads and existence tests look in the save area first,
// so a written file takes the place of a shipped file of the same name.
class Paths {
  public:
    void set_save_dir(std::filesystem::path dir);  // creates it if missing
    void set_data_dir(std::filesystem::path dir);
    const std::filesystem::path& save_dir() const { return save_dir_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }

    // An unsafe name gives an empty path (logged), which every file function refuses.
    std::filesystem::path save_path(std::string_view rel) const;
    std::filesystem::path data_path(std::string_view rel) const;
    std::optional<std::filesystem::path> find(std::string_view rel) const;
    bool exists(std::string_view rel) const;

    // --save-dir, else $GAME_SAVE_DIR, else the platform's preferences folder;
    // --data, else "data" next to the executable.
    static Paths from_command_line(const CommandLine& cl, const char* argv0);

  private:
    std::filesystem::path save_dir_;
    std::filesystem::path data_dir_;
};

}  // namespace engine
