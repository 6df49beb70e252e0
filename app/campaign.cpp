// The campaign player: plays the levels from an empty save area through the game's own scenes,
// headless, and prints a JSON line per battle and a summary line last.
//
//   campaign [--seed S] [--save-dir DIR] [--data DIR] [--from N] [--levels N] [--max-tries T]
//            [--no-cards] [--idle-check]

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "devtools/campaign/campaign_player.h"
#include "app/game_scenes.h"
#include "engine/app/runtime.h"
#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/files/paths.h"
#include "framework/game.h"
#include "framework/scenes/attach_runtime.h"

namespace {

namespace fs = std::filesystem;

struct Args {
    std::uint64_t seed = 1;
    std::string save_dir;
    std::string data_dir;
    int from = 1;
    int levels = 50;
    int max_tries = 10;
    bool no_cards = false;
    bool idle_check = false;
    std::vector<std::string> errors;
};

Args parse(int argc, char** argv) {
    Args a;
    auto number = [&](int& i, const std::string& flag) -> std::optional<long long> {
        if (i + 1 >= argc) {
            a.errors.push_back(flag + " needs a value");
            return std::nullopt;
        }
        try {
            return std::stoll(argv[++i]);
        } catch (...) {
            a.errors.push_back(flag + ": not a number");
            return std::nullopt;
        }
    };
    for (int i = 1; i < argc; ++i) {
        const std::string f = argv[i];
        if (f == "--seed") {
            if (auto v = number(i, f)) a.seed = static_cast<std::uint64_t>(*v);
        } else if (f == "--from") {
            if (auto v = number(i, f)) a.from = static_cast<int>(*v);
        } else if (f == "--levels") {
            if (auto v = number(i, f)) a.levels = static_cast<int>(*v);
        } else if (f == "--max-tries") {
            if (auto v = number(i, f)) a.max_tries = static_cast<int>(*v);
        } else if ((f == "--save-dir" || f == "--data") && i + 1 < argc) {
            (f == "--save-dir" ? a.save_dir : a.data_dir) = argv[++i];
        } else if (f == "--no-cards") {
            a.no_cards = true;
        } else if (f == "--idle-check") {
            a.idle_check = true;
        } else {
            a.errors.push_back("unknown flag " + f);
        }
    }
    if (a.from < 1 || a.levels < a.from || a.max_tries < 1) a.errors.push_back("bad level range or tries");
    return a;
}

// A save area of its own, removed at the end, unless one was given.
struct TempDir {
    fs::path path;
    bool owned = false;
    ~TempDir() {
        std::error_code ec;
        if (owned) fs::remove_all(path, ec);
    }
};

fs::path fresh_temp(const std::string& stem) {
    std::random_device rd;
    return fs::temp_directory_path() / (stem + "-" + std::to_string(rd()) + std::to_string(rd()));
}

// The same player on a copy of the save area, one battle with no card tapped: did it win?
std::optional<devtools::IdleBattle> idle_battle(const std::string& self, const Args& a, const fs::path& save, int level) {
    TempDir copy{fresh_temp("campaign-idle"), true};
    std::error_code ec;
    fs::copy(save, copy.path, fs::copy_options::recursive, ec);
    if (ec) return std::nullopt;
    std::string cmd = "'" + self + "' --no-cards --max-tries 1 --seed " + std::to_string(a.seed) + " --from " +
                      std::to_string(level) + " --levels " + std::to_string(level) + " --save-dir '" +
                      copy.path.string() + "'";
    if (!a.data_dir.empty()) cmd += " --data '" + a.data_dir + "'";
    cmd += " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    const auto first = nlohmann::json::parse(out.substr(0, out.find('\n')), nullptr, false);
    if (!first.is_object() || !first.contains("won") || !first.contains("frames")) return std::nullopt;
    return devtools::IdleBattle{first["won"].get<bool>(), first["frames"].get<std::int64_t>()};
}

}  // namespace

int main(int argc, char** argv) {
    const Args a = parse(argc, argv);
    if (!a.errors.empty()) {
        for (const auto& e : a.errors) std::cerr << "campaign: " << e << "\n";
        std::cerr << "usage: campaign [--seed S] [--save-dir DIR] [--data DIR] [--from N] [--levels N] "
                     "[--max-tries T] [--no-cards] [--idle-check]\n";
        return 2;
    }
    // Only errors reach the terminal: the report is standard output.
    engine::set_log_sink([](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::error) std::cerr << m << "\n";
    });
    TempDir save{a.save_dir.empty() ? fresh_temp("campaign") : fs::path(a.save_dir), a.save_dir.empty()};
    fs::create_directories(save.path);

    engine::CommandLine cl;
    cl.headless = true;
    // Frames are stepped, never drawn: the screens still load their pictures, so touches find them.
    cl.no_draw = true;
    cl.save_dir = save.path.string();
    cl.data_dir = a.data_dir;
    cl.seed = a.seed;
    cl.lang = "en";
    framework::GameOptions options;
    options.paths = engine::Paths::from_command_line(cl, argv[0]);
    options.device_language = "en";
    options.seed = a.seed;
    options.offline = true;
    engine::Runtime runtime(cl, options.paths.data_dir());
    if (!runtime.ok()) return 1;
    // Nothing here reads the window's events, so an interrupt must end the run as it would any tool.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    runtime.set_save_dir(options.paths.save_dir());
    framework::Game game(std::move(options));
    framework::attach_runtime(game, runtime);
    engine::World& world = game.world;
    app::register_game_scenes(world, false);
    world.start("start");

    devtools::CampaignOptions o;
    o.seed = a.seed;
    o.first_level = a.from;
    o.last_level = a.levels;
    o.max_tries = a.max_tries;
    o.tap_cards = !a.no_cards;
    // For balance work: what the player had after each battle, on the error stream.
    if (std::getenv("CAMPAIGN_PROFILE")) o.profile_log = &std::cerr;
    if (a.idle_check) {
        const std::string self = fs::canonical("/proc/self/exe").string();
        o.idle_probe = [self, &a, &save](int level) { return idle_battle(self, a, save.path, level); };
    }
    devtools::CampaignPlayer player(runtime, game, o);
    const devtools::CampaignSummary s = player.play(std::cout);
    return s.levels_won == a.levels - a.from + 1 ? 0 : 3;
}
