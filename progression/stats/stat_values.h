#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class World;
}
namespace framework {
struct FrameworkState;
}

namespace progression {

// The commander's derived values as the stats screen prints them: "health", "damage", "magic"
// (rounded), "distance" ("melee" or "range" text); "" for any other key.
std::string get_stat_value(const framework::FrameworkState& fw, std::string_view key);

// A spell's numbers as [label, value] texts; empty for a spell the game does not know.
std::vector<std::pair<std::string, std::string>> get_skill_stats(const framework::FrameworkState& fw,
                                                                 int spell);

// The lowest item id of the pool that grants the spell; none when no item does.
std::optional<int> get_skill_item(const framework::FrameworkState& fw, int spell);

// One spell card: the cached icon and the text images the card owns.
struct skill_card {
    int spell = -1;
    std::int64_t icon = -1;  // shared through the sprite cache, not owned
    std::int64_t name = -1;
    std::int64_t desc = -1;
    std::vector<std::pair<std::int64_t, std::int64_t>> stats;  // label, value
    std::optional<int> item;
};

// One card per spell the worn items grant, in slot order; the caller frees them with free_skill_cards.
std::vector<skill_card> get_skills_arr(engine::World& world);
void free_skill_cards(const engine::World& world, std::vector<skill_card>& cards);

}  // namespace progression
