/*
 * Gives tests a game built around a throwaway save directory, plus the means to look at what that
 * game did. make_game turns a Boot into game options, replaces services with ones a test can
 * inspect and registers the startup scenes. LogCapture and files_in then show what was logged and
 * written. Declare a TempDir before the game made on it, so that the directory is removed last.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "framework/game.h"
#include "framework/startup/startup.h"
#include "platform/analytics.h"
#include "platform/remote_config.h"

namespace fwtest {

namespace fs = std::filesystem;

// A fresh save area per test; the shipped data of the build.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("fwtest-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal instead of throwing, because an
        // exception leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline std::set<std::string> files_in(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).generic_string());
    return out;
}

struct Boot {
    platform::System system = platform::System::desktop;
    std::string language = "en";
    bool scripted_remote = false;
    bool auto_copy_report = true;
};

inline std::unique_ptr<framework::Game> make_game(const fs::path& save_dir, const Boot& boot = {}) {
    framework::GameOptions o;
    o.paths.set_save_dir(save_dir);
    o.paths.set_data_dir(GAME_TEST_DATA_DIR);
    o.system = boot.system;
    o.device_language = boot.language;
    o.seed = 7;
    auto game = std::make_unique<framework::Game>(std::move(o));
    if (boot.scripted_remote) game->remote_config = std::make_unique<platform::ScriptedRemoteConfig>();
    game->assets_copy.report = boot.auto_copy_report;
    // In memory, so the save area holds only what the game itself writes.
    game->analytics = std::make_unique<platform::RecordingAnalytics>();
    framework::register_startup_scenes(game->world);
    return game;
}

inline platform::ScriptedRemoteConfig& scripted(framework::Game& g) {
    // A cast to a reference throws std::bad_cast on a service of another type, so make the game
    // with scripted_remote set.
    return dynamic_cast<platform::ScriptedRemoteConfig&>(*g.remote_config);
}

// Collects error lines while alive.
class LogCapture {
  public:
    LogCapture() {
        // The sink holds this pointer, so the capture must stay where it was built. Nested
        // captures have to end in reverse order, as each one puts back the sink it found.
        old_ = engine::set_log_sink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::error) errors.emplace_back(m);
        });
    }
    ~LogCapture() { engine::set_log_sink(old_); }
    bool any_contains(std::string_view needle) const {
        for (const auto& e : errors)
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> errors;

  private:
    engine::LogSink old_;
};

}  // namespace fwtest
