/*
 * Reads a text script of timed input events and replays it into Input frame by frame. load checks
 * and reads the file, then hands the text to parse, which cuts it into lines, turns the good ones
 * into events and keeps them sorted by frame. During the run, apply sends one frame's touches and
 * keys to Input, while screenshots tells separately which pictures that frame asks for. A key
 * pressed by one apply call is let go by the next, so apply has to be called on frames without
 * events too.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

// The result is a view into the caller's text and must not outlive it. Stripping \r lets lines
// ending in CRLF parse, since load reads in binary mode.
std::string_view trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool read_touch(std::istringstream& in, int& touch) {
    return static_cast<bool>(in >> touch) && touch >= 0 && touch < kMaxTouches;
}

bool read_point(std::istringstream& in, double& x, double& y) {
    return static_cast<bool>(in >> x >> y) && std::isfinite(x) && std::isfinite(y);
}

// Tries to read one more word: trailing blanks still count as the end, while "3 up 0 x" is refused
// for its x.
bool at_end(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}

// One line to an event; an error text when the line is bad.
std::string parse_line(std::string_view line, ScriptEvent& ev) {
    // ev may be half filled when an error text comes back, so the caller has to drop it then.
    std::istringstream in{std::string(line)};
    long long frame = -1;
    std::string cmd;
    if (!(in >> frame) || frame < 0) return "expected a frame number";
    if (!(in >> cmd)) return "expected an event after the frame number";
    ev.frame = frame;
    if (cmd == "down" || cmd == "move") {
        ev.kind = cmd == "down" ? ScriptEvent::Kind::down : ScriptEvent::Kind::move;
        if (!read_touch(in, ev.touch)) return "expected a touch number 0 to 4";
        if (!read_point(in, ev.x, ev.y)) return "expected x and y";
        return at_end(in) ? "" : "unexpected text after the event";
    }
    if (cmd == "up") {
        ev.kind = ScriptEvent::Kind::up;
        if (!read_touch(in, ev.touch)) return "expected a touch number 0 to 4";
        return at_end(in) ? "" : "unexpected text after the event";
    }
    // key and screenshot take the whole rest of the line, so names with blanks inside work, as in
    // "12 key Left Shift".
    std::string rest;
    std::getline(in, rest);
    rest = std::string(trim(rest));
    if (cmd == "key") {
        ev.kind = ScriptEvent::Kind::key;
        ev.key = key_from_name(rest);
        return ev.key != 0 ? "" : "unknown key name '" + rest + "'";
    }
    if (cmd == "screenshot") {
        ev.kind = ScriptEvent::Kind::screenshot;
        ev.file = rest;
        return rest.empty() ? "expected a file name" : "";
    }
    return "unknown event '" + cmd + "'";
}

}  // namespace

std::string script_file_problem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // The overloads taking ec report a failure through it instead of throwing, so it can be turned
    // into a message.
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (!fs::exists(st)) return file.string() + " does not exist";
    if (fs::is_directory(st)) return file.string() + " is a folder, not a script file";
    // Tested before the size is asked for, as a device or pipe has no length to hold against the
    // cap.
    if (!fs::is_regular_file(st)) return file.string() + " is not a regular file";
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return file.string() + " cannot be read: " + ec.message();
    if (size > kMaxScriptBytes)
        return file.string() + " holds " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kMaxScriptBytes) + " a script may";
    return "";
}

bool InputScript::load(const std::filesystem::path& file) {
    if (const std::string why = script_file_problem(file); !why.empty()) {
        log_error("input script refused: " + why);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_error("input script not readable: " + file.string());
        return false;
    }
    // Read up to the cap and one byte more, for a file that grew after it was measured.
    std::string text(kMaxScriptBytes + 1, '\0');
    // A file shorter than the buffer puts the stream in its fail state, so gcount tells how much
    // arrived. 4194304 bytes pass; one more is refused.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        log_error("input script refused: " + file.string() + " grew beyond " +
                  std::to_string(kMaxScriptBytes) + " bytes while it was read");
        return false;
    }
    // Bad lines do not make load fail: true means the file was read, not that each line was used.
    parse(text, file.string());
    return true;
}

// Adds to the events already held rather than replacing them; the sort at the end covers old and
// new together.
void InputScript::parse(std::string_view text, std::string_view source) {
    int number = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++number;
        // Cut before the line is parsed, so a screenshot's file name cannot contain '#'.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptEvent ev;
        const std::string err = parse_line(line, ev);
        if (!err.empty()) {
            log_error(std::string(source) + ":" + std::to_string(number) + ": " + err + "; line skipped");
            continue;
        }
        events_.push_back(ev);
    }
    // Stable, so events of one frame keep their written order: a down and an up both on frame 5
    // reach Input in that order.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

void InputScript::apply(std::int64_t frame, Input& input) {
    // Releases come before this frame's events, so a key named on frames 7 and 8 goes up and down
    // again on frame 8.
    for (KeyCode k : keys_to_release_) input.key_up(k);
    keys_to_release_.clear();
    for (const ScriptEvent& ev : events_) {
        if (ev.frame != frame) continue;
        switch (ev.kind) {
            case ScriptEvent::Kind::down:
                input.touch_down(ev.touch, ev.x, ev.y);
                break;
            case ScriptEvent::Kind::move:
                input.touch_move(ev.touch, ev.x, ev.y);
                break;
            case ScriptEvent::Kind::up:
                input.touch_up(ev.touch);
                break;
            case ScriptEvent::Kind::key:
                input.key_down(ev.key);
                keys_to_release_.push_back(ev.key);
                break;
            case ScriptEvent::Kind::screenshot:
                break;
        }
    }
}

std::vector<std::string> InputScript::screenshots(std::int64_t frame) const {
    std::vector<std::string> out;
    for (const ScriptEvent& ev : events_)
        if (ev.frame == frame && ev.kind == ScriptEvent::Kind::screenshot) out.push_back(ev.file);
    return out;
}

}  // namespace engine
