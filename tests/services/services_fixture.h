/*
 * Base fixture for the service tests: it builds a game in a temporary directory, loads its
 * settings and then replaces the ads, update prompt and cross promotion with scripted versions.
 * The game owns those objects, while the fixture keeps plain pointers for scripting and inspecting
 * them. Tests advance the world frame by frame and read results from recorded events or from the
 * saved files.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../framework/game_fixture.h"
#include "engine/files/saved_map.h"
#include "framework/saved/saved_state.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/cross_promo.h"
#include "platform/links.h"
#include "platform/update_prompt.h"

namespace svctest {

// A game with its saved state loaded and every outside service swapped for its double.
class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override { make(platform::System::desktop); }

    void make(platform::System system) {
        // Ends the old game before the new one is built on the same directory; assignment alone
        // would let both exist for a moment.
        g.reset();
        g = fwtest::make_game(dir.path(), {.system = system});
        framework::get_setting(*g);
        analytics().clear();  // start-up's run count
        g->fw.ad = 1;
        auto a = std::make_unique<platform::ScriptedAds>();
        // The pointer is taken before ownership moves to the game, and it dangles once make() runs
        // again.
        ads = a.get();
        g->ads = std::move(a);
        auto u = std::make_unique<platform::ScriptedUpdatePrompt>();
        prompt = u.get();
        g->update_prompt = std::move(u);
        auto p = std::make_unique<platform::ScriptedCrossPromo>();
        promo = p.get();
        g->cross_promo = std::move(p);
        links = &g->links;
        links->set_sink([](std::string_view) { return true; });
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) g->world.run_frame();
    }
    platform::RecordingAnalytics& analytics() {
        // A cast to a reference throws if the game holds another kind of analytics.
        return dynamic_cast<platform::RecordingAnalytics&>(*g->analytics);
    }
    // Each event as "name v1 v2 ...".
    std::vector<std::string> event_lines(const std::string& only = "") {
        std::vector<std::string> out;
        for (const auto& e : analytics().events()) {
            if (!only.empty() && e.name != only) continue;
            std::string line = e.name;
            for (const auto& v : e.values) line += " " + v;
            out.push_back(line);
        }
        return out;
    }
    engine::SavedMap on_disk(framework::Saved which) {
        return engine::load_saved_map(g->paths.save_path(framework::saved_file(which))).map;
    }
    bool file_exists(framework::Saved which) {
        return std::filesystem::exists(g->paths.save_path(framework::saved_file(which)));
    }

    // Declared before the game, so the directory is destroyed after it.
    fwtest::TempDir dir;
    std::unique_ptr<framework::Game> g;
    platform::ScriptedAds* ads = nullptr;
    platform::ScriptedUpdatePrompt* prompt = nullptr;
    platform::ScriptedCrossPromo* promo = nullptr;
    platform::LinkOpener* links = nullptr;
};

}  // namespace svctest
