/*
 * Reads the arguments from left to right into a CommandLine. A bad argument does not stop the
 * parsing: each problem becomes a line in cl.errors, so the caller can report them together and
 * decide what to do. Options with a value take the next argument through one shared lambda, and
 * when an option is repeated the later good value replaces the earlier one.
 */
#include "engine/core/command_line.h"

#include <charconv>
#include <cstdio>

namespace engine {
namespace {

// The whole text must be the number: "12x", " 12", "+5" and an empty string all fail. Check the
// result before using out, since for "12x" it already holds 12.
template <class T>
bool parse_number(const std::string& s, T& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

// Accepts 1 to 16384 on each side and writes w and h only when both are good. "800x600x2" fails
// because "600x2" is not a number.
bool parse_size(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    int a = 0, b = 0;
    if (!parse_number(s.substr(0, x), a) || !parse_number(s.substr(x + 1), b)) return false;
    if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty value is never meant: an empty --save-dir would quietly become the home folder.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                cl.errors.push_back(a + " needs a value");
                return false;
            }
            if (args[i + 1].empty()) {
                cl.errors.push_back(a + " needs a value, got an empty one");
                // Steps over the empty argument, which would otherwise be reported again as an
                // unknown option.
                ++i;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--no-draw") {
            cl.no_draw = true;
        } else if (a == "--offline") {
            cl.offline = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--frames") {
            // Negative counts are refused because a negative cl.frames is how the run loop knows
            // that no limit was given.
            if (value(v) && (!parse_number(v, cl.frames) || cl.frames < 0))
                cl.errors.push_back("--frames needs a whole number >= 0, got " + v);
        } else if (a == "--seed") {
            // Unsigned, so "-1" is refused rather than wrapped to a huge seed.
            std::uint64_t s = 0;
            if (value(v)) {
                if (parse_number(v, s))
                    cl.seed = s;
                else
                    cl.errors.push_back("--seed needs a whole number, got " + v);
            }
        } else if (a == "--window") {
            if (value(v) && !parse_size(v, cl.window_w, cl.window_h))
                cl.errors.push_back("--window needs WxH, got " + v);
        } else if (a == "--save-dir") {
            // The result can be ignored: on failure the error is already recorded and the field
            // keeps its default.
            value(cl.save_dir);
        } else if (a == "--data") {
            value(cl.data_dir);
        } else if (a == "--script") {
            value(cl.script);
        } else if (a == "--screenshot") {
            value(cl.screenshot);
        } else if (a == "--lang") {
            value(cl.lang);
        } else if (a == "--battle") {
            // Parsed into a local first, so a bad level leaves cl.battle as it was.
            int level = 0;
            if (value(v)) {
                if (parse_number(v, level) && level >= 0)
                    cl.battle = level;
                else
                    cl.errors.push_back("--battle needs a level number >= 0, got " + v);
            }
        } else {
            // Plain words without dashes end up here too, as there are no positional arguments.
            cl.errors.push_back("unknown option " + a);
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (cl.no_draw && !cl.headless) cl.errors.push_back("--no-draw needs --headless");
    return cl;
}

std::string command_line_usage() {
    return "usage: game [options]\n"
           "  --headless         run without a window, as fast as possible\n"
           "  --no-draw          with --headless: draw only the frames a screenshot asks for\n"
           "  --frames N         stop after N frames\n"
           "  --save-dir DIR     save area (default: the platform's preferences folder)\n"
           "  --data DIR         shipped data folder (default: data next to the binary)\n"
           "  --seed N           seed of the game's random numbers\n"
           "  --window WxH       window size in pixels\n"
           "  --script FILE      input script for headless runs\n"
           "  --screenshot FILE  write the last frame as PNG\n"
           "  --lang CODE        device language code\n"
           "  --offline          no network: ads, promotion and downloads are unavailable\n"
           "  --battle LEVEL     open a battle of level LEVEL (from 0) with the owned units\n";
}

}  // namespace engine
