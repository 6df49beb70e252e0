/*
 * Checks how worn item ids in a saved map become stat multipliers, a list of skills, final
 * commander stats and visible pieces on the rig. The plain tests build a save with one helper and
 * read a small test item pool. The fixture tests load the game's own skeleton and pool, dress the
 * rig, then ask which groups still have attachments. Dressing only hides pieces, so a rig that is
 * dressed again must first be reset.
 */
#include "battle/equipment/equipment.h"

#include <gtest/gtest.h>

#include <set>

#include "battle/commander/commander_stats.h"
#include "battle/commander/frame_tables.h"
#include "commander_fixture.h"
#include "engine/files/json_file.h"
#include "engine/skeleton/skeleton_instance.h"

namespace {

using battle_test::test_item_pool;
using framework::kNone;

// Fills every equipment slot with kNone before applying the given items, so a test names only the
// slots it cares about and the save still has them all. The overrides have to come second or the
// defaults would wipe them out.
engine::SavedMap worn(std::map<std::string, double> items) {
    engine::SavedMap m;
    for (auto slot : battle::kEquipSlotOrder) m.set(std::string(slot), kNone);
    for (const auto& [slot, id] : items) m.set(slot, id);
    // Base stats that the commander formulas scale: 1000 is the expected health and 40 the
    // expected damage and magic of an untrained commander with no items.
    m.set("skeleton_hp", 1000);
    m.set("skeleton_damage", 40);
    return m;
}

TEST(EquipParams, SumsThePercentagesOfTheWornItems) {
    const auto pool = test_item_pool();
    // Expected values are multipliers around 1, so 1.35 means 35 percent more.
    struct Case {
        std::map<std::string, double> items;
        double health, damage, magical_damage;
    };
    // Percentages are added to 1 and not multiplied together. Head item 0 gives 20 percent health
    // and legs item 4 gives 15, so both give 1 + 0.20 + 0.15 = 1.35, where compounding would give
    // 1.38.
    const std::vector<Case> cases{
        {{}, 1, 1, 1},
        {{{"head", 0}, {"legs", 4}}, 1.35, 1.1, 1},
        {{{"right_hand", 31}}, 1, 0.8, 1},              // negative percentages lower it
        {{{"right_hand", 99}, {"head", -7}}, 1, 1, 1},  // ids outside the pool are nothing worn
        {{{"left_hand", 17}}, 1, 1, 1.15},              // an unknown key adds nothing
    };
    for (const Case& c : cases) {
        const battle::equip_params p = battle::get_equip_params(worn(c.items), pool);
        EXPECT_DOUBLE_EQ(p.health, c.health);
        EXPECT_DOUBLE_EQ(p.damage, c.damage);
        EXPECT_DOUBLE_EQ(p.magical_damage, c.magical_damage);
        // No row wears anything that changes this field, so it has to keep its neutral value of 1
        // throughout.
        EXPECT_DOUBLE_EQ(p.magical_support, 1);
    }
}

TEST(EquipSkills, InSlotOrderWithRepeats) {
    const auto pool = test_item_pool();
    // Empty slots add no placeholder entries. Skill 0 is a real entry in the next check, so 0
    // can't be used to mean "no skill".
    EXPECT_TRUE(battle::get_equip_skills(worn({}), pool).empty());
    // body (2) and head (0): head comes first whatever the saved order.
    EXPECT_EQ(battle::get_equip_skills(worn({{"body", 6}, {"head", 0}}), pool), (std::vector<int>{0, 2}));
    // left hand before right hand; two items with the same spell give two entries; no skill, no entry.
    EXPECT_EQ(battle::get_equip_skills(worn({{"right_hand", 26}, {"left_hand", 17}, {"legs", 4}}), pool),
              (std::vector<int>{2, 2}));
}

TEST(CommanderStats, FormulasOverTrainingAndItems) {
    const auto pool = test_item_pool();
    // The training values go into a separate saved map, while the base stats and items come from
    // the worn save.
    struct Case {
        std::map<std::string, double> items;
        double t_health, t_damage, t_magic;
        double health, damage, magic;
        const char* type;
    };
    // Each stat is base * sqrt(training) * item multiplier. Health training 4 gives 1000 * 2 =
    // 2000, and damage training 9 gives 40 * 3 = 120. Magic starts from the same 40 as damage, so
    // training 16 gives 160. The right-hand item also decides the attack type, and an empty hand
    // means melee.
    const std::vector<Case> cases{
        {{}, 1, 1, 1, 1000, 40, 40, "melee"},
        {{}, 4, 9, 16, 2000, 120, 160, "melee"},
        {{{"head", 0}}, 1, 1, 1, 1200, 44, 40, "melee"},
        {{{"right_hand", 27}}, 1, 1, 4, 1000, 40, 40 * 2 * 1.15, "range"},
        {{{"right_hand", 29}}, 1, 1, 1, 900, 50, 40, "range"},
        {{{"right_hand", 3}}, 1, 1, 1, 1000, 40 * 1.12, 40, "melee"},
        // Damaged training values count as untrained rather than NaN or a shrunken stat.
        {{}, -3, std::nan(""), 0.25, 1000, 40, 40, "melee"},
    };
    for (const Case& c : cases) {
        engine::SavedMap sk;
        sk.set("health", c.t_health);
        sk.set("damage", c.t_damage);
        sk.set("magic", c.t_magic);
        const battle::commander_stats s = battle::get_commander_stats(worn(c.items), sk, pool);
        EXPECT_DOUBLE_EQ(s.health, c.health);
        EXPECT_DOUBLE_EQ(s.damage, c.damage);
        EXPECT_DOUBLE_EQ(s.magic, c.magic);
        EXPECT_EQ(s.attack_type, c.type);
    }
}

// One row drives four separate lookups by animation name. A name that a table doesn't hold reads
// as 0, which is why stave_attack has a hit frame but zero begin and end, and attack_3 is zero in
// all four.
TEST(FrameTables, HitBeginAndDecisionFrames) {
    struct Row {
        const char* name;
        int hit, begin, end, spell;
    };
    for (const Row& r : std::vector<Row>{{"attack_1", 13, 7, 15, 0},
                                         {"attack_2", 7, 3, 11, 0},
                                         {"stave_attack", 15, 0, 0, 0},
                                         {"hell_effect", 9, 0, 0, 0},
                                         {"druid_effect", 2, 0, 0, 0},
                                         {"dark_effect", 10, 0, 0, 0},
                                         {"madman_effect", 2, 0, 0, 0},
                                         {"heal_spell", 0, 0, 0, 57},
                                         {"laugh_radius_spell", 0, 0, 0, 7},
                                         {"tovask_skull_spell", 0, 0, 0, 10},
                                         {"attack_3", 0, 0, 0, 0}}) {
        EXPECT_EQ(battle::get_skeleton_attack_frame(r.name), r.hit) << r.name;
        EXPECT_EQ(battle::get_sk_attack_begin(r.name), r.begin) << r.name;
        EXPECT_EQ(battle::get_sk_attack_end(r.name), r.end) << r.name;
        EXPECT_EQ(battle::get_skeleton_spell_frame(r.name), r.spell) << r.name;
    }
    // A fatal assertion, because the next lines dereference the pointer. Items that fire no bolt,
    // such as 3, give null.
    ASSERT_NE(battle::staff_bolt(26), nullptr);
    EXPECT_EQ(battle::staff_bolt(26)->type, "hell_effect");
    EXPECT_EQ(battle::staff_bolt(26)->burst_radius, 130);
    EXPECT_EQ(battle::staff_bolt(29)->type, "madman_effect");
    EXPECT_EQ(battle::staff_bolt(29)->burst_radius, 75);
    EXPECT_EQ(battle::staff_bolt(3), nullptr);
}

// The shipped rig and item pool, dressed as the battle and the equipment screen dress them.
class RigDressing : public ::testing::Test {
  protected:
    // A failed ASSERT here leaves SetUp at once and gtest then skips the test body, so the tests
    // don't go on with a placeholder skeleton or an unparsed pool.
    void SetUp() override {
        const std::string dir = std::string(GAME_TEST_DATA_DIR) + "/main_game/";
        data = engine::load_skeleton_data(dir + "skeleton/skeleton.json");
        ASSERT_FALSE(data->placeholder);
        auto doc = engine::json::parse_file(dir + "item_pool.json");
        ASSERT_TRUE(doc);
        auto p = framework::parse_item_pool(*doc, "item_pool.json");
        ASSERT_TRUE(p);
        pool = *p;
        rig = std::make_unique<engine::SkeletonInstance>(data);
    }

    // Strict check: true only if each slot of the group has an attachment. An unknown or empty
    // group counts as not shown.
    bool shown(const std::string& group) const {
        const auto* slots = data->find_group(group);
        if (!slots) return false;
        for (int s : *slots)
            if (rig->slot_attachment(data->slots[static_cast<std::size_t>(s)].name).empty()) return false;
        return !slots->empty();
    }
    // Loose check: one remaining piece is enough. Testing for hidden groups relies on this, since
    // a set that was only partly removed still counts as visible.
    bool any_shown(const std::string& group) const {
        const auto* slots = data->find_group(group);
        if (!slots) return false;
        for (int s : *slots)
            if (!rig->slot_attachment(data->slots[static_cast<std::size_t>(s)].name).empty()) return true;
        return false;
    }
    // The groups of a slot that show anything.
    std::vector<std::string> visible(std::string_view slot) const {
        std::vector<std::string> out;
        for (auto set : battle::sk_set_groups(slot))
            if (any_shown(battle::sk_group_name(slot, set))) out.emplace_back(set);
        return out;
    }

    // Declared before the rig, so that the rig, built from this data, is destroyed first.
    std::shared_ptr<const engine::SkeletonData> data;
    std::vector<framework::item_record> pool;
    std::unique_ptr<engine::SkeletonInstance> rig;
};

TEST_F(RigDressing, TheRigAndThePoolAgreeOnTheGroups) {
    // The visibility helpers report a missing group as merely not shown, so a misspelled group
    // name could pass for a hidden one. This loop rules that out by looking up each slot and set
    // pair.
    for (auto slot : battle::kEquipSlotOrder)
        for (auto set : battle::sk_set_groups(slot))
            EXPECT_NE(data->find_group(battle::sk_group_name(slot, set)), nullptr) << slot << ":" << set;
    // An item's type is used as its slot name, and its set must be one of the sets known for that
    // slot.
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const auto& sets = battle::sk_set_groups(pool[i].type);
        EXPECT_NE(std::find(sets.begin(), sets.end(), pool[i].set), sets.end()) << "item " << i;
    }
    for (int id : {3, 26, 27, 28, 29}) EXPECT_EQ(pool[static_cast<std::size_t>(id)].type, "right_hand") << id;
}

TEST_F(RigDressing, EachSlotShowsItsWornSetOrItsBareGroup) {
    // Nothing worn: every slot shows its bare group alone.
    battle::remove_sk_equip_slots(*rig, worn({}), pool);
    for (auto slot : battle::kEquipSlotOrder)
        EXPECT_EQ(visible(slot), std::vector<std::string>{"bare"}) << slot;

    // Worn sets show alone; a set with no group in that slot leaves it without any piece.
    rig->reset_all_slots();
    // One item in each of five slots, so a set chosen for one slot would show up if it leaked into
    // another.
    const auto items = worn({{"head", 0}, {"left_hand", 17}, {"right_hand", 26}, {"body", 6}, {"legs", 14}});
    battle::remove_sk_equip_slots(*rig, items, pool);
    EXPECT_EQ(visible("head"), std::vector<std::string>{"ent"});
    // The check above passes with a single visible piece; this one needs the whole head group.
    EXPECT_TRUE(shown("head:ent"));
    EXPECT_EQ(visible("left_hand"), std::vector<std::string>{"tovask"});
    EXPECT_EQ(visible("right_hand"), std::vector<std::string>{"volcano"});
    EXPECT_EQ(visible("body"), std::vector<std::string>{"imp"});
    EXPECT_EQ(visible("legs"), std::vector<std::string>{"spires"});

    // The previous dressing hid the other head groups, bare included. Without the reset, an empty
    // head would prove nothing about item 17.
    rig->reset_all_slots();
    battle::remove_sk_equip_slots(*rig, worn({{"head", 17}}), pool);  // a left-hand set worn on the head
    EXPECT_TRUE(visible("head").empty());
}

// Dressing with the imp head hides the bare group, and undressing then hides the imp group without
// bringing bare back. The reset restores the attachments, after which the same call leaves bare
// alone.
TEST_F(RigDressing, ReDressingNeedsTheResetFirst) {
    battle::remove_sk_equip_slots(*rig, worn({{"head", 5}}), pool);
    EXPECT_EQ(visible("head"), std::vector<std::string>{"imp"});
    // Taken off without a reset: the rule only hides, so the head stays bare of everything.
    battle::remove_sk_equip_slots(*rig, worn({}), pool);
    EXPECT_TRUE(visible("head").empty());
    rig->reset_all_slots();
    battle::remove_sk_equip_slots(*rig, worn({}), pool);
    EXPECT_EQ(visible("head"), std::vector<std::string>{"bare"});
}

}  // namespace
