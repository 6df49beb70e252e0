/*
 * Turns the commander's computed stats and the spells of the worn items into display texts and
 * ready-made cards. The text functions read a FrameworkState and compute the stats anew on each
 * call; nothing is cached here. get_skills_arr builds on them: it asks the battle code for the
 * equipped spells, renders name, description and stat pairs into text images, and adds the icon
 * and the id of an item that grants the spell. Those text images live until free_skill_cards is
 * called, so it must run before a card vector is dropped or refilled.
 */
#include "progression/stats/stat_values.h"

#include <cmath>

#include "battle/commander/commander_stats.h"
#include "battle/equipment/equipment.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/state.h"
#include "framework/text/localisation.h"

namespace progression {

namespace {

constexpr int kSpellCount = 3;
constexpr int kNameSize = 26;
constexpr int kDescSize = 18;
constexpr int kPairLabelSize = 18;
constexpr int kPairValueSize = 18;
constexpr int kCardTextStyle = 6;

// Halves round away from zero, so 12.5 prints as "13". The value must be finite and fit a long
// long.
std::string whole(double v) {
    return std::to_string(static_cast<long long>(std::llround(v)));
}

battle::commander_stats stats_of(const framework::FrameworkState& fw) {
    return battle::get_commander_stats(fw.user_params, fw.sk_stats, fw.item_pool);
}

// The centred origin lets a caller place the image by its middle. Without a renderer or an
// existing image the handle is returned as it came.
std::int64_t text_image(const engine::World& world, int size, const std::string& text, int w, int h) {
    const std::int64_t img = framework::render_text_fit(world, size, text, kCardTextStyle, w, h);
    if (engine::Renderer* r = framework::renderer_of(world); r && r->image_exists(img)) r->center_origin(img);
    return img;
}

}  // namespace

std::string get_stat_value(const framework::FrameworkState& fw, std::string_view key) {
    if (key == "health") return whole(stats_of(fw).health);
    if (key == "damage") return whole(stats_of(fw).damage);
    if (key == "magic") return whole(stats_of(fw).magic);
    if (key == "distance") return framework::localize(fw, stats_of(fw).attack_type);
    return "";
}

std::vector<std::pair<std::string, std::string>> get_skill_stats(const framework::FrameworkState& fw,
                                                                 int spell) {
    if (spell < 0 || spell >= kSpellCount) return {};
    const battle::commander_stats s = stats_of(fw);
    // The heal reads the trained points as the battle does: a damaged value counts as untrained.
    double m = framework::keys::stat_magic.get(fw);
    if (!std::isfinite(m) || m < 1) m = 1;
    const std::string distance = framework::localize(fw, "distance");
    switch (spell) {
        case 0:
            // With 4 trained points the heal shows 25 + 2 * 4 = "33%"; untrained it shows "27%".
            // Only this spell uses the trained points, the damage spells use the derived magic.
            return {{distance, framework::localize(fw, "melee")},
                    {framework::localize(fw, "heal"), whole(25 + 2 * m) + "%"}};
        case 1:
            return {{distance, framework::localize(fw, "melee")},
                    {framework::localize(fw, "damage"), whole(4 * s.magic)}};
        default:
            return {{distance, framework::localize(fw, "range")},
                    {framework::localize(fw, "damage"), whole(3 * s.magic)}};
    }
}

std::optional<int> get_skill_item(const framework::FrameworkState& fw, int spell) {
    for (std::size_t id = 0; id < fw.item_pool.size(); ++id)
        if (fw.item_pool[id].skill == spell) return static_cast<int>(id);
    return std::nullopt;
}

std::vector<skill_card> get_skills_arr(engine::World& world) {
    framework::FrameworkState* fw = framework::scene_state(world);
    if (!fw) return {};
    std::vector<skill_card> cards;
    for (const int spell : battle::get_equip_skills(fw->user_params, fw->item_pool)) {
        skill_card c;
        c.spell = spell;
        const std::string n = std::to_string(spell);
        c.icon =
            fw->sprites
                .loadSprite("main_game/skeleton/skills/skeleton_skill_" + n + ".png", "skeleton_skill_" + n)
                .image;
        c.name = text_image(world, kNameSize, framework::localize(*fw, "spell_name_" + n), 250, 34);
        c.desc = text_image(world, kDescSize, framework::localize(*fw, "spell_desc_" + n), 254, 80);
        // A spell outside 0 to 2 yields no pairs, so its card keeps just the name and description.
        for (const auto& [label, value] : get_skill_stats(*fw, spell))
            c.stats.emplace_back(text_image(world, kPairLabelSize, label, 124, 24),
                                 text_image(world, kPairValueSize, value, 124, 34));
        c.item = get_skill_item(*fw, spell);
        cards.push_back(std::move(c));
    }
    return cards;
}

void free_skill_cards(const engine::World& world, std::vector<skill_card>& cards) {
    // The handles inside the cards are not reset one by one; clearing the vector at the end is
    // what keeps a second call from freeing them again.
    for (skill_card& c : cards) {
        framework::free_text_image(world, c.name);
        framework::free_text_image(world, c.desc);
        for (const auto& [label, value] : c.stats) {
            framework::free_text_image(world, label);
            framework::free_text_image(world, value);
        }
    }
    cards.clear();
}

}  // namespace progression
