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
    double lowest_hp = 1;  // the commander's, a fraction of his maximum
};

// How quickly the player's hands move. Instant: every ready card and spell at once, the sword
// held beside them. Human: a reaction delay before each press, one press at a time by the thumb
// that holds the sword, a moment's pause before walking on, a spell now and then forgotten.
enum class Pace { instant, human };

struct CampaignOptions {
    std::uint64_t seed = 1;
    Pace pace = Pace::instant;
    int first_level = 1;  // 1-based, inclusive
    int last_level = 50;
    int max_tries = 10;   // a level still lost after this many tries ends the campaign
    bool tap_cards = true;  // off: the player only walks and strikes (no card, no spell)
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
    std::string end;       // "won", "timeout" or "killed"
    double time_left = 0;  // seconds on the clock when the battle ended
    double lowest_hp = 1;  // the commander's lowest health, a fraction of his maximum
    int allies_lost = 0;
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
    void press_cards(engine::World& w);
    void press_cards_human(engine::World& w);
    int draw_frames(double lo_s, double hi_s);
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
    // Human pace: when each ready card or spell (by instance) gets pressed, the frame from which
    // the next press may start, the thumb's way to a button and back, the pause before walking on.
    struct Press {
        std::int64_t button = 0;
        int stage = 0;  // 0 on its way, 1 pressed, 2 let go and on its way back
        std::int64_t down = 0, up = 0, back = 0;
    };
    std::vector<std::pair<std::int64_t, std::int64_t>> noticed_;
    std::optional<Press> press_;
    std::int64_t next_press_ = 0;
    std::int64_t walk_on_ = 0;
    bool was_in_reach_ = false;
    // The last army selection left an owned kind off the cart.
    bool cart_short_ = false;
    // Money waits for the cart's next cells.
    bool saving_ = false;
};

}  // namespace devtools
