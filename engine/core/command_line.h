#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
    bool headless = false;
    bool no_draw = false;      // headless only: frames are stepped, drawn only when a picture is asked for
    std::int64_t frames = -1;  // -1: run until closed
    std::string save_dir;
    std::string data_dir;
    std::optional<std::uint64_t> seed;
    int window_w = 1024;
    int window_h = 575;
    std::string script;
    std::string screenshot;
    std::string lang;
    bool offline = false;
    std::optional<int> battle;  // developer start: a battle of this level (0-based)
    std::vector<std::string> errors;
    bool help = false;
};

// Parses the game's flags; unknown or malformed flags are collected in `errors`, never thrown.
CommandLine parse_command_line(const std::vector<std::string>& args);
std::string command_line_usage();

}  // namespace engine
