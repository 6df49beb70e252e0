/*
 * Checks the equipment screen, where one roll per body slot lists the owned items and wears the
 * one it stops on. The key and step rules are tested alone first; the screen tests then store an
 * inventory, enter the scene and drag or tap the rolls by window coordinates. Results are read
 * from the saved parameters, the roll's selection and the rig's attachments. The item panel is
 * opened both from a roll and directly, and must take its backdrop and buttons with it when it
 * closes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/scenes/scene_state.h"
#include "framework/touch/btn.h"
#include "framework/touch/modal_backdrop.h"
#include "progression/equipment/eq_item_roll.h"
#include "progression/equipment/equip_rules.h"
#include "progression/equipment/item_info.h"
#include "progression/equipment/sk_equip_ctrl.h"
#include "progression_fixture.h"

namespace {

using namespace progression;
constexpr double kMidY = 287.5;
constexpr int kNone = framework::kNone;

// Ids below 15 come in sets of five that share the name of their first id, so 9 gives item_name_5;
// from 15 on the name uses the item's own id. The set line changes at the same limit: the slot
// with a set prefix below 15, the slot alone from there.
TEST(EquipRules, NameAndSetLineKeys) {
    const struct {
        int id;
        const char* slot;
        const char* name;
        const char* set;
    } cases[] = {{0, "head", "item_name_0", "sethead"},
                 {4, "legs", "item_name_0", "setlegs"},
                 {6, "body", "item_name_5", "setbody"},
                 {9, "legs", "item_name_5", "setlegs"},
                 {11, "body", "item_name_10", "setbody"},
                 {14, "right_hand", "item_name_10", "setright_hand"},
                 {15, "head", "item_name_15", "head"},
                 {34, "right_hand", "item_name_34", "right_hand"}};
    for (const auto& c : cases) {
        EXPECT_EQ(item_name_key(c.id), c.name) << c.id;
        EXPECT_EQ(item_set_key(c.id, c.slot), c.set) << c.id;
    }
    EXPECT_EQ(percent_text(15), "+15%");
    EXPECT_EQ(percent_text(-5), "-5%");
}

TEST(EquipRules, DragReleaseAndTapSteps) {
    // (offset, selection, size) -> whole steps while dragging, rounded steps at release
    const struct {
        double offset;
        int sel;
        int size;
        int drag;
        int release;
    } cases[] = {{180, 2, 3, 1, 2},  {68, 1, 3, 0, 1},     {336, 2, 3, 3, 3},   {200, 0, 3, 0, 0},
                 {-200, 2, 3, 0, 0}, {-111, 0, 3, 0, -1}, {-112, 0, 3, -1, -1}, {55, 1, 3, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(drag_steps(c.offset, c.sel, c.size).steps, c.drag) << c.offset;
        EXPECT_EQ(release_steps(c.offset, c.sel, c.size).steps, c.release) << c.offset;
    }
    EXPECT_EQ(drag_steps(150, 0, 3).offset, 0) << "the cells stop at the end";
    // Taps count the other way: the argument is the height of the press, and +1 means the next
    // entry, below the frame.
    EXPECT_EQ(tap_steps(344), 1);
    EXPECT_EQ(tap_steps(224), 0);
    EXPECT_EQ(tap_steps(112), -1);
}

class EquipScreenTest : public progtest::GameFixture {
  protected:
    // The inventory must be stored before the scene is entered, since the rolls are filled from it
    // as the scene opens; ids are saved as doubles.
    void open(const std::vector<int>& inventory) {
        engine::SavedList list;
        for (int id : inventory) list.emplace_back(static_cast<double>(id));
        fw().user_params.set("inventory", list);
        enter("skeleton_equip");
        frames();
    }
    eq_item_roll* roll(std::string_view slot) {
        for (eq_item_roll* r : world().each<eq_item_roll>())
            if (r->type == slot) return r;
        return nullptr;
    }
    double worn(std::string_view slot) { return fw().user_params.number(slot, -100); }
    // Looks only at the first slot of the group and calls it shown if it holds an attachment. A
    // missing controller, rig or group also gives false, so a false result means more next to a
    // true one from the same rig.
    bool slot_shown(std::string_view group) {
        auto* ctrl = world().first<sk_equip_ctrl>();
        if (!ctrl || !ctrl->skeleton) return false;
        const auto* slots = ctrl->skeleton->data().find_group(group);
        if (!slots || slots->empty()) return false;
        const auto& name = ctrl->skeleton->data().slots[static_cast<std::size_t>(slots->front())].name;
        return !ctrl->skeleton->slot_attachment(name).empty();
    }
};

TEST_F(EquipScreenTest, RollsHoldNoneThenTheSlotsOwnedItemsAndSelectWhatIsWorn) {
    fw().user_params.set("right_hand", 3);
    fw().user_params.set("head", 5);  // worn but not owned
    fw().mark_new.set("item", 1);
    // Item 3 is owned twice and gets two entries, 17 belongs to the left hand, and 99 appears in
    // none of the lists checked.
    open({3, 17, 3, 99});
    ASSERT_EQ(world().count<eq_item_roll>(), 5);
    const double xs[] = {476, 588, 700, 812, 924};
    for (std::size_t i = 0; i < kRollSlotOrder.size(); ++i) {
        ASSERT_NE(roll(kRollSlotOrder[i]), nullptr);
        EXPECT_DOUBLE_EQ(roll(kRollSlotOrder[i])->x, xs[i]);
        EXPECT_DOUBLE_EQ(roll(kRollSlotOrder[i])->y, kMidY);
    }
    EXPECT_EQ(roll("right_hand")->list, (std::vector<int>{kNone, 3, 3}));
    EXPECT_EQ(roll("right_hand")->sel_idx, 1);
    EXPECT_EQ(roll("left_hand")->list, (std::vector<int>{kNone, 17}));
    EXPECT_EQ(roll("legs")->list, (std::vector<int>{kNone}));
    // An item worn but not owned has no entry, so the roll stands on none while the saved value
    // stays.
    EXPECT_EQ(roll("head")->sel_idx, 0);
    EXPECT_EQ(worn("head"), 5) << "opening changes nothing";
    EXPECT_EQ(fw().mark_new.number("item", 1), 0);
}

TEST_F(EquipScreenTest, DragsWearWholeStepsAndTheRemainderAtRelease) {
    open({22, 23, 24});
    eq_item_roll* r = roll("right_hand");
    ASSERT_NE(r, nullptr);
    // a slow drag upward of 180 px: one wear at 112, one more for the 68 px left at release
    down(604, 400);
    // At y 280 the finger has gone 120, which wears item 22 and leaves 8; by y 220 the rest is 68.
    for (double y = 380; y >= 220; y -= 20) move(604, y);
    EXPECT_EQ(r->sel_idx, 1);
    EXPECT_EQ(worn("right_hand"), 22);
    up();
    EXPECT_EQ(r->sel_idx, 2);
    EXPECT_EQ(worn("right_hand"), 23);
    EXPECT_EQ(r->add_y, 0);

    // three whole steps in one frame, clamped to the last entry
    down(604, 450);
    // Three steps from entry 2 would be 5, but the list ends at 3.
    move(604, 450 - 336);
    EXPECT_EQ(r->sel_idx, 3);
    EXPECT_EQ(worn("right_hand"), 24);
    // past the last entry nothing follows the finger
    move(604, 20);
    EXPECT_EQ(r->add_y, 0);
    up();
    EXPECT_EQ(r->sel_idx, 3);
}

TEST_F(EquipScreenTest, TapsAndArrowZones) {
    fw().user_params.set("head", 5);  // worn but not owned
    open({0, 10, 22});
    eq_item_roll* head = roll("head");
    ASSERT_NE(head, nullptr);
    tap(476, 224);  // the frame itself
    EXPECT_EQ(head->sel_idx, 0);
    tap(476, 30);  // up zone at the first entry: no move, no wear
    // Nothing was chosen, so the unowned item stays worn instead of being replaced by none.
    EXPECT_EQ(worn("head"), 5);
    tap(476, 344);  // the cell below the frame
    EXPECT_EQ(head->sel_idx, 1);
    EXPECT_EQ(worn("head"), 0);
    tap(476, 540);  // down zone
    EXPECT_EQ(head->sel_idx, 2);
    EXPECT_EQ(worn("head"), 10);
    tap(476, 30);
    EXPECT_EQ(head->sel_idx, 1);
    EXPECT_EQ(worn("head"), 0);
}

TEST_F(EquipScreenTest, InfoZoneOpensThePanelWhichTakesEveryPressUntilClosed) {
    fw().user_params.set("right_hand", 22);
    open({22});
    tap(700 + 35, 259);  // body roll: none selected
    EXPECT_EQ(world().count<item_info>(), 0);
    tap(588 + 35, 259);
    ASSERT_EQ(world().count<item_info>(), 1);
    EXPECT_EQ(world().first<item_info>()->item_idx, 22);
    // Opened from a roll, the panel has no equip button, hence one button here and two when it is
    // opened with true.
    EXPECT_EQ(world().first<item_info>()->btn_equip, engine::none);
    EXPECT_EQ(world().count<item_info_btn>(), 1);
    tap(588, 344);  // beside the panel: the backdrop closes it, the roll stays
    EXPECT_EQ(roll("right_hand")->sel_idx, 1);
    EXPECT_EQ(world().count<item_info>(), 0);
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 0);
    EXPECT_EQ(world().count<item_info_btn>(), 0);
}

TEST_F(EquipScreenTest, PanelColumnsSpellBlockAndEquip) {
    open({});
    // health +20, damage -5: the first two columns only
    item_info* p = open_item_info(world(), 16, true);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->stat_labels.size(), 4u);
    EXPECT_GE(p->stat_labels[0], 0);
    EXPECT_GE(p->stat_values[1], 0);
    EXPECT_EQ(p->stat_labels[2], -1);
    EXPECT_EQ(p->stat_values[3], -1);
    EXPECT_EQ(p->spell_name_text, -1);
    EXPECT_EQ(world().count<item_info_btn>(), 2);
    // The message wears the item, saves the profile and closes the panel together with its
    // backdrop.
    p->user(kItemInfoEquip);
    frames();
    EXPECT_EQ(worn("body"), 16);
    EXPECT_TRUE(progtest::fs::exists(dir / "save" / "user_params.json"));
    EXPECT_EQ(world().count<item_info>(), 0);
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 0);

    p = open_item_info(world(), 17, false);  // grants spell 2
    ASSERT_NE(p, nullptr);
    EXPECT_GE(p->spell_name_text, 0);
    EXPECT_GE(p->spell_desc_text, 0);
    // the scene's end closes it
    enter("menu");
    EXPECT_EQ(world().count<item_info>(), 0);
}

TEST_F(EquipScreenTest, AnIdOutsideThePoolLeavesNoPanelAndNoBackdrop) {
    open({});
    EXPECT_EQ(open_item_info(world(), 999, true), nullptr);
    // An object created without open_item_info can still be given a bad id; kItemInfoBuild must
    // then remove it, backdrop included.
    auto* p = world().create<item_info>(512, kMidY, kItemInfoDepth);
    p->item_idx = 999;
    p->user(kItemInfoBuild);
    frames();
    EXPECT_EQ(world().count<item_info>(), 0);
    EXPECT_EQ(world().count<framework::modal_backdrop>(), 0) << "the screen's buttons stay usable";
}

TEST_F(EquipScreenTest, TheRigShowsTheBareGroupAgainOnceTheItemIsTakenOff) {
    open({3});
    EXPECT_TRUE(slot_shown("right_hand:bare"));
    EXPECT_FALSE(slot_shown("right_hand:ent"));
    tap(588, 344);
    EXPECT_EQ(worn("right_hand"), 3);
    EXPECT_FALSE(slot_shown("right_hand:bare"));
    EXPECT_TRUE(slot_shown("right_hand:ent"));
    // The tap above the frame goes back to none. The rig must then put the bare group's attachment
    // back, and not just clear the item's.
    tap(588, 112);
    EXPECT_EQ(worn("right_hand"), kNone);
    EXPECT_TRUE(slot_shown("right_hand:bare"));
    EXPECT_FALSE(slot_shown("right_hand:ent"));
}

}  // namespace

// The corner buttons' badges once covered the left level label.
TEST_F(EquipScreenTest, TheLevelLabelsStayClearOfTheButtonsAndTheirBadges) {
    fw().user_params.set("upgr_points", 2);
    open({0, 5});
    // Set after open(), because entering the screen clears this badge.
    fw().mark_new.set("item", 1);
    frames();
    auto* ctrl = world().first<sk_equip_ctrl>();
    ASSERT_NE(ctrl, nullptr);
    engine::Renderer* r = framework::renderer_of(world());
    ASSERT_NE(r, nullptr);
    const std::int64_t badge = fw().sprites.image("spr_new");
    ASSERT_TRUE(r->image_exists(badge));
    const double bw = r->image_width(badge) / 2.0;
    const double bh = r->image_height(badge) / 2.0;
    int buttons = 0;
    for (std::int64_t label : {ctrl->lvl_text_left, ctrl->lvl_text_right}) {
        const std::optional<framework::Box> l = ctrl->label_box(label);
        ASSERT_TRUE(l);
        for (const framework::btn* b : world().each<framework::btn>()) {
            const std::optional<framework::Box> t = b->touch_box();
            if (!t) continue;
            ++buttons;
            // a badge sits on the top-right corner, at most half its size beyond it
            const framework::Box reach{t->left, t->top - bh, t->right + bw, t->bottom};
            // Two boxes are apart when one ends before the other starts on either axis; edges that
            // just meet are allowed.
            const bool apart = l->right <= reach.left || l->left >= reach.right || l->bottom <= reach.top ||
                               l->top >= reach.bottom;
            EXPECT_TRUE(apart) << "a level label under a button at " << b->x << ", " << b->y;
        }
    }
    // Each button counts twice, once per label, so 6 means three buttons; the check also fails if
    // the loop found none to compare.
    EXPECT_GE(buttons, 6);  // back, stats and shop, seen from each label
}
