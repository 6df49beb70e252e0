/*
 * Drives the battle's on-screen joystick, attack button and spell buttons with simulated fingers
 * and keys, and checks what reaches the commander: his walk command, his animation, the cooldowns
 * and the sounds. A test puts the commander in the world, creates the controls, sends input, and
 * then advances the world with run before it reads the result, because presses and moves act while
 * frames run. World, state, keys, user data and recorded sounds come from the shared fixture, so
 * an earlier press in a test still counts in its later sound and cooldown checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "controls_fixture.h"

namespace {

using battle::joystick2;
using battle::skelet_attack_btn;
using battle::skeleton_skill_btn;
using battle_test::ControlsFixture;

class Controls : public ControlsFixture {
  public:
    // With the view's top at 0, the expected y values below can be read as plain screen heights.
    Controls() { h.state.view_y = 0; }
};

TEST_F(Controls, CreationPlacesTheControlsOnTheScreen) {
    h.state.view_x = 100;
    h.state.game_width = 1200;
    h.state.game_height = 600;
    commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    // The list may repeat a spell, and button order follows list order: index 1 here is spell 0,
    // while buttons 0 and 2 are both spell 2.
    auto spells = battle::create_skill_btns(h.world, h.state, {2, 0, 2});
    // With the view's left edge at 100, 250 is 150 px into the screen; the attack button's 1180 is
    // 120 px short of the right edge at 1300.
    EXPECT_DOUBLE_EQ(j->x, 250);
    EXPECT_DOUBLE_EQ(j->y, 530);
    EXPECT_DOUBLE_EQ(a->x, 1180);
    EXPECT_DOUBLE_EQ(a->y, 500);
    ASSERT_EQ(spells.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(spells[i]->x, 1220);
        EXPECT_DOUBLE_EQ(spells[i]->y, 380 - 100 * i);
    }
    EXPECT_EQ(spells[1]->skill_idx, 0);
    EXPECT_EQ(spells[1]->spell_name, "heal_spell");
    EXPECT_EQ(spells[2]->spell_name, "tovask_skull_spell");
    for (const battle::battle_control* c : std::vector<const battle::battle_control*>{j, a, spells[0]})
        EXPECT_EQ(c->depth, -15000);

    // The camera scrolls; every control keeps its screen place.
    h.state.cart_inited = false;  // nothing moves the camera but the test
    // The view started at 100, so this is a scroll of 700, and each x below is the earlier one
    // plus 700: 250 becomes 950, 1180 becomes 1880, 1220 becomes 1920.
    h.state.camera_x = 100 + 700;
    run(1);
    EXPECT_DOUBLE_EQ(j->x, 950);
    EXPECT_DOUBLE_EQ(a->x, 1880);
    EXPECT_DOUBLE_EQ(spells[2]->x, 1920);
}

TEST_F(Controls, JoystickOffsetsGiveTheBucketedCommand) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    const double cx = j->x, cy = j->y;
    // The offsets sit on both sides of each bucket edge: 4 is still dead while 5 gives 0.5, 35
    // stays at 0.5 while 36 gives 0.8, and 56 stays at 0.8 while 57 gives full speed. The negative
    // half mirrors this.
    const struct {
        double offset;
        double command;
    } cases[] = {{4, 0},  {5, 0.5},   {35, 0.5},   {36, 0.8},   {56, 0.8},   {57, 1},   {200, 1},
                 {-4, 0}, {-5, -0.5}, {-35, -0.5}, {-36, -0.8}, {-56, -0.8}, {-57, -1}, {-200, -1}};
    for (const auto& k : cases) {
        EXPECT_DOUBLE_EQ(battle::joystick_command(k.offset), k.command) << k.offset;
        touch_down(0, cx, cy);
        run(1);
        ASSERT_EQ(j->pressed, 1);
        // A swinging commander gets no walk from the knob, so each case starts from idle.
        c->set_anim("idle", true);
        touch_move(0, cx + k.offset, cy);
        // 99 is no possible command, so a 0 read afterwards proves that the joystick wrote it in
        // this frame.
        c->move_direction_x = 99;
        run(1);
        EXPECT_DOUBLE_EQ(c->move_direction_x, k.command) << k.offset;
        // The release sends the centre home, so the next case can press at the same cx again.
        touch_up(0, cx + k.offset, cy);
        run(1);
    }
    // The knob follows the finger within the radius, and only horizontally.
    touch_down(0, cx, cy);
    run(1);
    touch_move(0, cx - 200, cy + 90);
    run(1);
    // The finger is 200 px to the left, but the knob stops at the radius of 70. The 90 px downward
    // move changes nothing.
    EXPECT_DOUBLE_EQ(j->stick_posx, cx - 70);
    EXPECT_DOUBLE_EQ(j->y, cy);
}

TEST_F(Controls, JoystickCentreJumpsToThePressAndGoesHomeOnAReleaseAnywhere) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    const double hx = j->x, hy = j->y;
    // The press becomes the new centre, so the offset is 0. Measured from the old centre, 40 px
    // would command 0.8.
    touch_down(0, hx + 40, hy - 20);
    run(1);
    EXPECT_DOUBLE_EQ(j->x, hx + 40);
    EXPECT_DOUBLE_EQ(j->y, hy - 20);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0) << "the finger is on the new centre";
    // The camera scrolls under a held finger: the centre keeps the screen place the press gave it.
    h.state.camera_x += 500;
    c->cam_dist_x += 500;  // he holds the camera there
    // The centre is now at hx + 540, 40 from the press and 500 from the scroll, so the finger is
    // 60 px to its right, which is past 57 and gives 1.
    touch_move(0, hx + 540 + 60, hy - 20);
    run(2);
    EXPECT_DOUBLE_EQ(j->x, hx + 540);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 1);
    // Lifted far outside the joystick: still its release.
    touch_up(0, hx + 900, hy - 300);
    run(1);
    EXPECT_EQ(j->pressed, 0);
    // Home is a screen place too: it has moved by the 500 of the scroll, while the 40 px of the
    // press is dropped.
    EXPECT_DOUBLE_EQ(j->x, hx + 500);
    EXPECT_DOUBLE_EQ(j->y, hy);
    EXPECT_DOUBLE_EQ(j->stick_posx, j->x);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0);
}

TEST_F(Controls, ArrowKeysWalkAndOverrideTheFinger) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = keyed(battle::create_joystick(h.world, h.state));
    const engine::KeyCode left = engine::key_from_name("Left"), right = engine::key_from_name("Right");
    keys.key_down(left);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, -1);
    // Left is still down here, so both arrows are held.
    keys.key_down(right);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 1) << "right wins";
    keys.key_up(right);
    touch_down(0, j->x, j->y);
    run(1);
    // An offset of 20 is worth 0.5. That value shows only once the left arrow is up, because until
    // then the arrow's -1 wins.
    touch_move(0, j->x + 20, j->y);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, -1) << "a held arrow overrides the knob";
    keys.key_up(left);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0.5);
    // A held joystick sends no walk while he swings.
    c->set_anim("attack_1", false);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0);
}

TEST_F(Controls, DeadControlsLetGoAndIgnorePresses) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    const double hx = j->x;
    touch_down(0, hx + 30, j->y);
    run(1);
    // The press moved the centre to hx + 30, so the finger is now 100 px from it and commands 1.
    touch_move(0, hx + 130, j->y);
    c->set_anim("heal_spell", false);  // casting: the held attack starts no swing
    touch_down(1, a->x, a->y);
    run(1);
    ASSERT_EQ(j->pressed, 1);
    ASSERT_EQ(a->pressed, 1);
    ASSERT_DOUBLE_EQ(c->move_direction_x, 1);

    // Both fingers stay down, so only this flag can end the two presses.
    h.state.boss_camera_move = true;
    run(1);
    EXPECT_EQ(j->pressed, 0);
    EXPECT_EQ(a->pressed, 0);
    EXPECT_DOUBLE_EQ(j->x, hx) << "sent home";
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0) << "the let-go joystick stops him";
    // From now on the joystick leaves his command alone, and presses do nothing.
    c->move_direction_x = 0.8;
    touch_up(0, 0, 0);
    touch_up(1, 0, 0);
    run(1);
    touch_down(0, hx, j->y);
    touch_down(1, a->x, a->y);
    run(3);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0.8);
    EXPECT_EQ(j->pressed, 0);
    EXPECT_EQ(a->pressed, 0);
    // The one click belongs to the first attack press; neither the joystick press nor the ignored
    // presses add to it.
    EXPECT_EQ(sounds.count("snd_low_click"), 1);
}

TEST_F(Controls, JoystickPressEndsASwingButNotASpellAndLetsGoOfAttack) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    touch_down(1, a->x, a->y);
    run(3);
    ASSERT_TRUE(c->anim_name() == "attack_1" || c->anim_name() == "attack_2");
    touch_down(0, j->x, j->y);
    run(1);
    EXPECT_EQ(c->anim_name(), "idle");
    // Finger 1 still rests on the attack button, yet the joystick press has ended its hold.
    // Otherwise the next attempt would start a new swing and block the walk.
    EXPECT_EQ(a->pressed, 0);
    touch_up(0, j->x, j->y);
    run(1);

    c->set_anim("laugh_radius_spell", false);
    touch_down(0, j->x, j->y);
    run(1);
    EXPECT_EQ(c->anim_name(), "laugh_radius_spell");
}

TEST_F(Controls, HeldAttackTriesEveryTenStepsAndStrikesOnlyWhenFree) {
    battle::skeleton* c = commander_at(1000);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    c->set_anim("heal_spell", false);
    c->move_direction_x = 1;
    touch_down(0, a->x, a->y);
    std::vector<int> attempts;
    for (int f = 0; f < 31; ++f) {
        run(1);
        // An attempt sets the counter to 10 and the same step takes one off, so a 9 after a frame
        // marks an attempt in that frame.
        if (a->pres_cntr == 9) attempts.push_back(f);
        if (f < 25) {
            EXPECT_EQ(c->anim_name(), "heal_spell") << "casting: no strike";
        }
    }
    EXPECT_EQ(attempts, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(a->combo_counter, 9) << "reopened by the attempt, one step gone";
    EXPECT_DOUBLE_EQ(a->scale, 0.95);
    c->set_anim("idle", true);
    // The last attempt was in frame 30, so these nine frames, 31 to 39, hold none. The one after
    // them is frame 40, which strikes.
    run(9);
    EXPECT_FALSE(battle::is_attack_anim(c->anim_name())) << "free, but between attempts";
    run(1);
    EXPECT_TRUE(c->anim_name() == "attack_1" || c->anim_name() == "attack_2");
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0);
    EXPECT_EQ(sounds.count("snd_low_click"), 1);

    touch_up(0, a->x, a->y);
    run(1);
    EXPECT_EQ(a->pressed, 0);
    EXPECT_DOUBLE_EQ(a->scale, 1);
    // The strike left the combo counter at 9 and the release frame took it to 8; seven more frames
    // leave 1, and the next one closes it.
    run(7);
    EXPECT_EQ(a->combo_counter, 1);
    run(1);
    EXPECT_EQ(a->combo_counter, 0);
}

// Records, in its own step, whether the commander would continue a chain now.
class WindowProbe final : public engine::Instance {
  public:
    explicit WindowProbe(battle::skeleton& c) : c_(&c) {}
    // Adds one entry per step, so the length of the list also tells how many frames the probe has
    // seen.
    void step() override { open.push_back(c_->combo_window_open()); }
    std::vector<bool> open;

  private:
    // Not owned; the commander has to outlive the probe's last step.
    battle::skeleton* c_;
};

TEST_F(Controls, HeldAttackKeepsTheComboWindowOpenForWhatStepsFirst) {
    battle::skeleton* c = commander_at(1000);
    // Made before the button, as the commander is in the battle.
    auto* probe = h.world.create<WindowProbe>(0, 0, 0, *c);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    touch_down(0, a->x, a->y);
    run(60);
    // The probe steps ahead of the button, so the window must already be open in the frame of the
    // press and must not lapse for a frame between two attempts.
    EXPECT_EQ(probe->open, std::vector<bool>(60, true));

    // Held, swings chain to the full three.
    c->set_anim("idle", true);
    // combo_cnt starts at 0, so 2 is the third swing. The limit of 80 frames makes a broken chain
    // fail instead of looping forever.
    for (int f = 0; f < 80 && c->combo_cnt < 2; ++f) run(1);
    EXPECT_EQ(c->combo_cnt, 2);
}

TEST_F(Controls, StaffStrikesWithTheShotAndTheLookFollowsTheRightHand) {
    const struct {
        int item;
        // Items 25 and 30 lie just outside the range 26 to 29 and fall back to kind 1, as do 0 and
        // a negative item.
        int kind;
    } kinds[] = {{3, 3}, {26, 2}, {27, 2}, {28, 2}, {29, 2}, {25, 1}, {31, 1}, {0, 1}, {-4, 1}, {30, 1}};
    for (const auto& k : kinds) EXPECT_EQ(battle::attack_btn_kind(k.item), k.kind) << k.item;

    // Set before the commander is made, because his attack_type is expected to be "range" before
    // any frame has run.
    user.set("right_hand", 27);
    battle::skeleton* c = commander_at(1000);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    ASSERT_EQ(c->attack_type, "range");
    touch_down(0, a->x, a->y);
    run(1);
    EXPECT_EQ(c->anim_name(), "stave_attack");
    EXPECT_EQ(sounds.count("snd_attack_wand_shot_27"), 1);
}

TEST_F(Controls, SpellButtonCoolsFromTheStartAndCastsOnlyWhenFree) {
    h.state.cart_inited = false;
    battle::skeleton* c = commander_at(1000);
    auto b = battle::create_skill_btns(h.world, h.state, {1, 1});
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->action_cd, 600);
    EXPECT_EQ(b[0]->cur_cd, 600);
    run(300);
    EXPECT_EQ(b[0]->cur_cd, 300) << "the cooldown runs before the cart arrives";
    h.state.cart_inited = true;
    c->x = 1000;
    c->set_anim("idle", true);
    touch_down(0, b[0]->x, b[0]->y);
    run(1);
    EXPECT_EQ(c->anim_name(), "idle") << "still cooling";
    touch_up(0, b[0]->x, b[0]->y);
    // The frame of the early press also cooled the button, from 300 to 299, so 299 more bring it
    // to exactly 0.
    run(299);
    ASSERT_EQ(b[0]->cur_cd, 0);

    c->set_anim("attack_2", false);
    touch_down(0, b[0]->x, b[0]->y);
    run(1);
    EXPECT_EQ(c->anim_name(), "attack_2");
    EXPECT_EQ(b[0]->cur_cd, 0) << "a refused press starts no cooldown";
    touch_up(0, b[0]->x, b[0]->y);
    // Gives the swing time to end by itself; the cast below needs him idle.
    run(20);
    ASSERT_EQ(c->anim_name(), "idle");

    sounds.played.clear();
    touch_down(0, b[0]->x, b[0]->y);
    run(1);
    EXPECT_EQ(c->anim_name(), "laugh_radius_spell");
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"snd_spell_1", "snd_low_click"}));
    // The cast sets the full 600 and the same frame already takes one off.
    EXPECT_EQ(b[0]->cur_cd, 599);
    EXPECT_NEAR(b[0]->scale, 0.91, 1e-9);
    EXPECT_EQ(b[1]->cur_cd, 0) << "a second button of the same spell cools on its own";
    // The press shrinks the button; after its first frame 0.09 is still missing, and nine more
    // frames bring it back to full size.
    run(9);
    EXPECT_NEAR(b[0]->scale, 1, 1e-9);
}

TEST_F(Controls, SpellParamsAndTheCoolingBorder) {
    auto b = battle::create_skill_btns(h.world, h.state, {0});
    skeleton_skill_btn& s = *b[0];
    // There is no spell 7, and the button still has the name and cooldown of spell 0, with which
    // it was made.
    s.get_skill_params(7);
    EXPECT_EQ(s.spell_name, "heal_spell");
    EXPECT_EQ(s.action_cd, 600);
    s.cur_cd = 0;
    EXPECT_DOUBLE_EQ(s.grey_border_y(500, 100), 501);
    s.cur_cd = 150;
    // The border rises from 501 by the share of the cooldown left: 150 of 600 is a quarter of the
    // height 100, so 501 - 25 = 476. A full cooldown gives 401.
    EXPECT_DOUBLE_EQ(s.grey_border_y(500, 100), 476);
    s.cur_cd = 600;
    EXPECT_DOUBLE_EQ(s.grey_border_y(500, 100), 401);
    EXPECT_EQ(battle::spell_name(3), "");
    EXPECT_EQ(battle::spell_name(-1), "");
    // An index without a spell gets no button, so the returned list can be shorter than the one
    // asked for.
    EXPECT_TRUE(battle::create_skill_btns(h.world, h.state, {5}).empty());
}

TEST_F(Controls, DeveloperKeysPressTheAttackAndSpellButtons) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    skelet_attack_btn* a = keyed(battle::create_attack_btn(h.world, h.state));
    auto b = battle::create_skill_btns(h.world, h.state, {2, 0});
    // Spell buttons are created with a full cooldown, which would refuse the key presses below.
    for (auto* s : b) keyed(s)->cur_cd = 0;

    keys.key_down(engine::key_from_name("F"));
    // The key goes down and up before a frame runs, and the press must still register.
    keys.key_up(engine::key_from_name("F"));
    run(1);
    EXPECT_EQ(a->pressed, 1);
    run(30);
    EXPECT_EQ(a->pressed, 1) << "stays pressed with the key up";
    touch_down(0, j->x, j->y);
    run(1);
    EXPECT_EQ(a->pressed, 0) << "a joystick press lets it go";
    touch_up(0, j->x, j->y);
    run(5);
    ASSERT_EQ(c->anim_name(), "idle");

    keys.key_down(engine::key_from_name("1"));
    run(1);
    EXPECT_EQ(c->anim_name(), "heal_spell") << "the digit of spell 0 + 1";
    // Spell 0 is second in the list {2, 0}, so the key "1" starts the cooldown of b[1] and leaves
    // b[0] alone.
    EXPECT_EQ(b[1]->cur_cd, 599);
    EXPECT_EQ(b[0]->cur_cd, 0);

    // Not on a phone.
    keys.key_up(engine::key_from_name("1"));
    c->set_anim("idle", true);
    b[0]->desktop_keys = false;
    // This is the digit of b[0], which holds spell 2. It has cooled down and he is idle, so only
    // desktop_keys can hold the cast back.
    keys.key_down(engine::key_from_name("3"));
    run(1);
    EXPECT_EQ(c->anim_name(), "idle");
}

TEST_F(Controls, PauseLetsGoOfJoystickAndAttack) {
    battle::skeleton* c = commander_at(1000);
    joystick2* j = battle::create_joystick(h.world, h.state);
    skelet_attack_btn* a = battle::create_attack_btn(h.world, h.state);
    const double hx = j->x;
    touch_down(0, hx + 50, j->y);
    run(1);
    touch_move(0, hx + 150, j->y);
    touch_down(1, a->x, a->y);
    run(1);
    // Works at once: the checks below read the controls before another frame runs, with both
    // fingers still down.
    battle::release_battle_controls(h.world);
    EXPECT_EQ(j->pressed, 0);
    EXPECT_DOUBLE_EQ(j->x, hx);
    EXPECT_EQ(a->pressed, 0);
    // Clears a swing the held attack may have begun, so the 0 read below does not come from
    // swinging.
    c->set_anim("idle", true);
    run(1);
    EXPECT_DOUBLE_EQ(c->move_direction_x, 0);
}

}  // namespace
