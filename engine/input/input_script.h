#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace engine {

// A headless run's input, one event a line: `<frame> down|move <touch> <x> <y>`, `<frame> up <touch>`,
// `<frame> key <NAME>`, `<frame> screenshot <FILE>`. Coordinates are window pixels; `#` starts a
// comment; bad lines are logged with their number and skipped.
struct ScriptEvent {
    enum class Kind { down, move, up, key, screenshot };
    std::int64_t frame = 0;
    Kind kind = Kind::down;
    int touch = 0;
    double x = 0;
    double y = 0;
    KeyCode key = 0;
    std::string file;
};

// A script longer than this is no script the game's runs were written in; the cap keeps a file
// with no end (a device, a growing log) from taking all memory.
inline constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;

// Why this file cannot be a script ("" when it can): missing, not a regular file, or too long.
std::string script_file_problem(const std::filesystem::path& file);

class InputScript {
  public:
    // A file that script_file_problem refuses is logged and leaves the script empty.
    bool load(const std::filesystem::path& file);
    void parse(std::string_view text, std::string_view source = "script");
    // Applies the events of this frame; a key is held for exactly this frame.
    void apply(std::int64_t frame, Input& input);
    // Screenshots asked for at this frame, to be written once it is drawn.
    std::vector<std::string> screenshots(std::int64_t frame) const;
    const std::vector<ScriptEvent>& events() const { return events_; }

  private:
    std::vector<ScriptEvent> events_;
    std::vector<KeyCode> keys_to_release_;
};

}  // namespace engine
