#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/saved/saved_keys.h"
#include "framework/touch/touchable.h"

namespace engine {
class Runtime;
class Input;
}  // namespace engine
namespace framework {
struct Game;
}

namespace devtools {

// A battle fought without card taps: its result and length.
struct IdleBattle {
    bool won = false;
    std::int64_t frames = 0;
};

struct CampaignOptions {
    std::uint64_t seed = 1;
    int first_level = 1;  // 1-based, inclusive
    int last_level = 50;
    int max_tries = 10;   // a level still lost after this many tries ends the campaign
    bool tap_cards = true;
    // Before each level's first try from level 2 on, a battle without card taps from a copy of the
    // save area; printed as "idle_won" and "idle_frames".
    std::function<std::optional<IdleBattle>(int level)> idle_probe;
    // When set, the army, stats, items and cart after each battle, a JSON line each.
    std::ostream* profile_log = nullptr;
};

// One battle as the campaign report shows it.
struct BattleLine {
    int level = 0;
    int attempt = 0;
    bool won = false;
    std::int64_t frames = 0;
    double money = 0;
    double crystals = 0;
    double commander_hp = 0;
    std::optional<IdleBattle> idle;
};

struct CampaignSummary {
    int levels_won = 0;
    int battles = 0;
    int max_tries = 0;
    std::int64_t frames = 0;
};

// A plain player of the whole game, headless: it goes through the real scenes by touches, spends
// what the screens let it spend, fights by walking, striking, tapping ready cards and casting ready
// spells, and tries a lost level again.
class CampaignPlayer {
  public:
    CampaignPlayer(engine::Runtime& runtime, framework::Game& game, CampaignOptions options);
    ~CampaignPlayer();

    // Plays the levels of the options, a line per battle to `out`; the summary line last.
    CampaignSummary play(std::ostream& out);

  private:
    struct Touch {
        int id;
        bool down;
        double x, y;  // window pixels
        bool move;
    };

    // A number of the saved user parameters (money, crystals, the level).
    double saved(const framework::NumberKey& key) const;

    // Frames ---------------------------------------------------------------------------------
    void frame();
    void frames(int n);
    std::string scene() const;
    bool settled() const;
    bool settle(int limit = 600);
    bool reach(const std::string& name, int limit = 900);

    // Touches in scene units -----------------------------------------------------------------
    void press_at(int touch, double x, double y);
    void move_to(int touch, double x, double y);
    void release(int touch);
    void tap_at(double x, double y, int touch = 0);
    bool tap(const framework::touchable* t, int touch = 0);
    void drag(double fx, double fy, double tx, double ty);
    void back_key();

    // Screens --------------------------------------------------------------------------------
    bool to_map();
    void dismiss_popups();
    void spend();
    void train_stats();
    void buy_squads();
    void shop();
    void equip();
    bool fill_cart();
    bool to_army_selection();
    bool start_battle();
    BattleLine fight(int level, int attempt);
    void battle_frame();
    void leave_level_end();
    nlohmann::ordered_json profile() const;

    engine::Runtime& runtime_;
    framework::Game& game_;
    CampaignOptions options_;
    std::mt19937_64 rng_;
    std::vector<Touch> queued_;
    // Battle hands.
    bool walking_ = false;
    bool striking_ = false;
    int card_wait_ = 0;
    // The last army selection left an owned kind off the cart.
    bool cart_short_ = false;
    // Money waits for the cart's next cells.
    bool saving_ = false;
};

}  // namespace devtools
