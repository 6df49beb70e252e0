/*
 * Drives the commander through a battle, with the current animation acting as his state. Until the
 * cart is in, each step only walks him on; after that it moves him unless he is attacking or
 * casting, fires strikes and spells when the animation reaches their frame, and pulls the camera
 * along. The end of an attack or spell returns him to idle with a short freeze. Damage that
 * empties his health goes through the death message, which also ends his allied units, and the
 * battle is reported lost only after the "death" animation has finished.
 */
#include "battle/commander/skeleton.h"

#include <algorithm>
#include <cmath>

#include "battle/commander/frame_tables.h"
#include "battle/target/hit_area.h"
#include "battle/commander/sk_projectile.h"
#include "battle/constructions/construction.h"
#include "battle/search/target_search.h"
#include "battle/sound/battle_sounds.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
#include "battle/target/damage_numbers.h"
#include "battle/units/unit.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/files/saved_map.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"

namespace battle {
namespace {

const std::string kEmpty;
constexpr double kMixFrames = 0.4 * engine::kFps;
// Steps he stands still after an attack or spell has ended; walk() can still turn him meanwhile.
constexpr int kFreezeFrames = 5;
// red_saturation() in the header divides by a literal 15, so change both together.
constexpr int kFlashFrames = 15;
constexpr double kCritChance = 0.05;
constexpr double kHpBarAbove = 165;

double sign(double v) {
    return (v > 0) - (v < 0);
}

// The joystick's buckets: the walk, slow-run and run speeds in tenths.
int speed_tenths(double magnitude) {
    // Written as a negation so that NaN also counts as standing still. Otherwise a magnitude
    // rounds up to its bucket: 0.3 gives 5, 0.7 gives 8 and 0.9 gives 10.
    if (!(magnitude > 0)) return 0;
    if (magnitude <= 0.5) return 5;
    if (magnitude <= 0.8) return 8;
    return 10;
}

const char* move_anim(int tenths) {
    switch (tenths) {
        case 0:
            return "idle";
        case 5:
            return "walk";
        case 8:
            return "slow_run";
        default:
            return "run";
    }
}

bool runs(std::string_view anim) {
    return anim == "walk" || anim.find("run") != std::string_view::npos;
}

double saved_positive(const engine::SavedMap& m, std::string_view key, double fallback) {
    const double v = m.number(key, fallback);
    // Stricter than the check behind the stats: zero is refused here as well.
    if (std::isfinite(v) && v > 0) return v;
    engine::log_once(engine::LogLevel::warning,
                     "user_params " + std::string(key) + " is unusable: using " + std::to_string(fallback));
    return fallback;
}

}  // namespace

skeleton::skeleton(BattleState& s, const CommanderInputs& inputs)
    : BattleTarget(s, TargetKind::other), inputs_(&inputs) {}

skeleton* create_commander(engine::World& world, BattleState& state, const CommanderInputs& inputs) {
    return world.create<skeleton>(kCommanderStartX, kCommanderStartY, kCommanderDepth, state, inputs);
}

skeleton* create_commander(engine::World& world, BattleState& state, const framework::FrameworkState& fw) {
    // This CommanderInputs is a temporary that ends with the return statement, so create() must
    // have read it by then and nothing may keep a pointer to it.
    return create_commander(world, state, CommanderInputs{fw.user_params, fw.sk_stats, fw.item_pool});
}

void skeleton::create() {
    BattleState& s = state();
    const CommanderInputs& in = *inputs_;
    if (s.load_rig)
        if (auto data = s.load_rig(kCommanderRig, kCommanderRigName)) {
            Instance::skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
            remove_sk_equip_slots(*rig(), in.user_params, in.item_pool);
        }
    set_anim("idle", true);
    destroyed = 0;
    unit_type = "skeleton";
    if (rig())
        for (const char* a : {"walk", "slow_run", "run"})
            for (const char* b : {"walk", "slow_run", "run"})
                if (a != b) rig()->set_mix(a, b, kMixFrames);
    // The creation point becomes the goal of the walk-in, so it has to be kept before x is moved
    // off-screen.
    walk_in_x = x;
    x = s.view_x - 200;
    eq_params_map = get_equip_params(in.user_params, in.item_pool);
    stats = get_commander_stats(in.user_params, in.sk_stats, eq_params_map);
    attack_type = stats.attack_type;
    right_hand = worn_item(in.user_params, framework::keys::right_hand.name, in.item_pool);
    max_hp = cur_hp = stats.health;
    move_speed = 15;
    attack_radius = saved_positive(in.user_params, framework::keys::skeleton_attack_radius.name,
                                   framework::keys::skeleton_attack_radius.fallback);
    damage = saved_positive(in.user_params, framework::keys::skeleton_damage.name,
                            framework::keys::skeleton_damage.fallback);
    combo_cnt = freeze_cntr = red_cntr = 0;
    cur_direction_x = 0;
    cur_tenths_ = 0;
    // The negative of kCommanderStartX: at x 340 the camera target is 0, the value set below, so
    // the view does not jump when the walk-in ends at the start point.
    cam_dist_x = -340;
    double h = 0;
    if (rig()) {
        // The idle animation set above must be posed before its height can be measured.
        rig()->apply_pose();
        const engine::SkeletonBox box = rig()->bounds();
        if (!box.empty) h = box.bottom - box.top;
    }
    // A pose 160 high gives 40, 70 and 10; without a rig the values are 0, 30 and -30.
    attack_slots = {{0, h / 4}, {0, h / 4 + 30}, {0, h / 4 - 30}};
    s.commander = id();
    s.set_camera_x(0);
    // The inputs may not outlive creation, so the pointer is dropped.
    inputs_ = nullptr;
}

// Animation ---------------------------------------------------------------------------------

void skeleton::set_anim(std::string_view name, bool loop) {
    if (rig()) rig()->set_animation(0, name, loop);
}

void skeleton::mix_anim(std::string_view name, bool loop) {
    if (rig()) rig()->mix_animation(0, name, loop, kMixFrames);
}

// Returns a reference, so the case without a rig needs a string that outlives the call. The empty
// name matches no attack, spell or run, which leaves a commander without a rig standing once the
// walk-in is over.
const std::string& skeleton::anim_name() const {
    return rig() ? rig()->animation_name() : kEmpty;
}
double skeleton::anim_frame() const {
    return rig() ? rig()->frame() : 0;
}
double skeleton::anim_speed() const {
    return rig() ? rig()->speed() : 0;
}

// Frame step --------------------------------------------------------------------------------

void skeleton::step() {
    // Replaces the creation depth from the first step on: y 350 gives -350.
    depth = static_cast<int>(-y);
    // Runs before the destroyed test, so the flash of the fatal hit still fades during the death
    // animation. A hit sets 15, and the next step shows 14, a saturation of 140.
    if (red_cntr > 0) --red_cntr;
    image_blend = red_cntr > 0 ? engine::make_colour_hsv(0, red_saturation(), 255) : 0xFFFFFF;
    if (destroyed) return;
    dev_keys();
    if (!state().cart_inited) {
        walk_in();
        return;
    }
    // A copy, since walk() may change the animation and still needs the name this step began with.
    const std::string start_anim = anim_name();
    if (!is_attack_anim(start_anim) && !is_spell_anim(start_anim)) walk(start_anim);
    if (freeze_cntr > 0) --freeze_cntr;
    // The name is read again because walk() may have switched it. Leaving the attack animations by
    // whatever way ends the chain.
    if (is_attack_anim(anim_name()))
        attack_frames();
    else
        combo_cnt = 0;
    if (!destroyed && is_spell_anim(anim_name()) &&
        at_frame(anim_frame(), get_skeleton_spell_frame(anim_name()), anim_speed()) && do_spell)
        do_spell(*this, anim_name());
    if (!state().boss_camera_move) follow_camera();
}

void skeleton::walk_in() {
    // Half speed, 7.5 px a step: with view_x 0, the 540 px from -200 to 340 take 72 steps. The min
    // keeps him from passing the goal.
    if (x < walk_in_x) {
        if (anim_name() != "walk") set_anim("walk", true);
        x = std::min(walk_in_x, x + move_speed / 2);
    } else if (anim_name() != "idle") {
        mix_anim("idle");
    }
}

bool skeleton::blocked_at(double px, double py) const {
    // Tests a single point, not his box, against the standing walls and towers that block and have
    // an outline.
    for (const auto* list : {&state().walls, &state().towers})
        for (const construction* c : *list)
            if (c->alive() && c->blocks() && c->bounds && c->bounds->contains(px, py)) return true;
    return false;
}

void skeleton::walk(const std::string& start_anim) {
    if (freeze_cntr <= 0) {
        const int want = speed_tenths(std::abs(move_direction_x));
        const char* anim = move_anim(want);
        if (anim_name() != anim) mix_anim(anim);
        // Counted in tenths: adding 0.1 in floating point would miss 0.8 and 1 by a hair.
        cur_tenths_ += (cur_tenths_ < want) - (cur_tenths_ > want);
        // The step that leaves idle only starts the animation. From then on the speed gains a
        // tenth per step, so a walk reaches 0.5, or 7.5 px a step, five steps later. Letting go of
        // the stick drops it to 0 at once.
        if (move_direction_x == 0 || !runs(start_anim)) cur_tenths_ = 0;
        cur_direction_x = cur_tenths_ / 10.0;
        const double next_x = x + move_speed * cur_direction_x * sign(move_direction_x);
        // The probe stands 70 px to the right whichever way he walks.
        if (!blocked_at(next_x + 70, y)) {
            const double lo = state().border_left;
            const double hi = state().border_right;
            x = std::max(lo,
                         std::min(next_x, hi));  // a right border left of the left one holds him at the left
        }
    }
    // Kept at 0 input, so he goes on facing the way he last moved.
    if (move_direction_x != 0) mirror_x = sign(move_direction_x);
    image_xscale = mirror_x;
}

void skeleton::attack_frames() {
    const std::string name = anim_name();
    const double f = anim_frame();
    const double sp = anim_speed();
    // The hit comes before the chain decision, because switching animation below would leave the
    // name and frame read above out of date.
    if (at_frame(f, get_skeleton_attack_frame(name), sp)) attack();
    if (attack_type != "melee" || (name != "attack_1" && name != "attack_2")) return;
    if (at_frame(f, get_sk_attack_end(name), sp)) {
        // Two continuations at most, so a chain is three swings, such as attack_1, attack_2,
        // attack_1.
        if (combo_cnt < 2 && combo_window_open && combo_window_open()) {
            const char* other = name == "attack_1" ? "attack_2" : "attack_1";
            set_anim(other, false);
            if (rig()) rig()->set_frame(0, get_sk_attack_begin(other));
            ++combo_cnt;
            // The new swing enters at its begin frame, so its sound, due one frame later, is left
            // to a later step.
            return;
        }
        combo_cnt = 0;
    }
    if (at_frame(f, get_sk_attack_begin(name) + 1, sp))
        play_capped(state().sm, (right_hand == kMaceItem ? "snd_mace_" : "snd_") + name);
}

void skeleton::follow_camera() {
    BattleState& s = state();
    const double target = std::ceil(x + cam_dist_x);
    const double current = std::ceil(s.camera_x);
    // Closes a tenth of the gap per step, rounded up: a gap of 95 moves 10, one of 5 moves 1. To
    // the left the rounding favours staying, so -95 moves -9 and a gap smaller than 10 moves
    // nothing.
    if (target != current) s.set_camera_x(s.camera_x + std::ceil((target - current) / 10));
}

void skeleton::dev_keys() {
    framework::Game* game = framework::game_if_any(world());
    // Desktop only: holding E adds 10 health a step and holding R takes 10. It also works during
    // the walk-in, but not after death.
    if (!game || !game->runtime || !game->device.is_desktop()) return;
    static const engine::KeyCode heal_key = engine::key_from_name("E");
    static const engine::KeyCode hurt_key = engine::key_from_name("R");
    const engine::Input& in = game->runtime->input();
    // Kept within 0..max_hp; 0 reached this way is no death.
    if (in.key_held(heal_key)) cur_hp = std::min(max_hp, cur_hp + 10);
    if (in.key_held(hurt_key)) cur_hp = std::max(0.0, std::min(max_hp, cur_hp - 10));
}

void skeleton::play_once(const std::string& name) {
    // Skipped while the same sound is still playing, so quick hits do not stack it.
    SoundPlayer* sm = state().sm;
    if (sm && sm->get_play_cnt(name) == 0) sm->play(name, 0, false);
}

// Strikes -----------------------------------------------------------------------------------

void skeleton::attack() {
    if (attack_type == "range")
        ranged_strike();
    else
        melee_strike();
}

void skeleton::melee_strike() {
    BattleState& s = state();
    engine::Random& rnd = world().random();
    const double r = attack_radius;
    // The reach is a band as tall as the view, so height does not matter, only the distance along
    // x.
    const double left = x - r, right = x + r, top = s.view_y, bottom = s.view_y + s.game_height;
    // Targets are gathered before anyone is hurt, so the damage dealt below does not disturb the
    // search.
    std::vector<unit*> units;
    for (unit* u : world().each<unit>())
        if (const auto b = u->hit_box(); b && box_meets_rect(*b, left, top, right, bottom)) units.push_back(u);
    std::vector<construction*> builds;
    for (construction* c : world().each<construction>())
        if (const auto b = c->hit_box(); b && box_meets_rect(*b, left, top, right, bottom))
            builds.push_back(c);

    // One roll for the whole swing: a crit multiplies the damage by 4 for everything it hits.
    const bool crit = rnd.random_range(0, 1) <= kCritChance;
    const double swing = stats.damage * (crit ? 4 : 1);
    const double face = facing();
    double dealt = 0;
    for (unit* u : units) {
        // Tested here, not while gathering, so a unit that an earlier hit of this swing destroyed
        // is passed over. Units that have a parent are left out.
        if (u->destroyed || u->is_ally || u->parent != engine::none) continue;
        // Units up to 40 px behind him are still hit; constructions below get no such margin.
        if (sign(u->x - (x - 40 * face)) != face) continue;
        if (check_collision_wall(s, u->x, u->y, x, y)) continue;
        double d = swing * rnd.random_range(0.8, 1.2);
        // A unit turned against his own facing, so towards him, takes half as much again. With
        // stats.damage 40, a crit and a roll of 1.0 that is 40 * 4 * 1.5 = 240.
        if (sign(u->mirror_x) != face) d *= 1.5;
        if (crit)
            u->knockback(x, y, r, d, true);
        else
            u->take_damage_final(d);
        dealt += d;
    }
    for (construction* c : builds) {
        if (c->destroyed || sign(c->x - x) != face) continue;
        if (check_collision_wall(s, c->x, c->y, x, y)) continue;
        // Constructions take the plain swing, without the random or facing factor.
        c->take_damage(swing, crit);
        dealt += swing;
    }
    if (!units.empty() || !builds.empty())
        play_once((right_hand == kMaceItem ? "snd_mace_impact_" : "snd_impact_") + anim_name());
    s.strct_unit_damage["skeleton"] += dealt;
}

void skeleton::ranged_strike() {
    // attack_type and right_hand are worked out separately from the save, so a ranged attack
    // without a staff has to be handled.
    const StaffBolt* bolt = staff_bolt(right_hand);
    if (!bolt) {
        engine::log_once(engine::LogLevel::error, "a ranged commander holds no staff: no bolt");
        return;
    }
    // The bolt starts 70 px ahead of him and 70 px up, and carries the magic stat as its damage.
    world().create<sk_projectile>(x + 70 * facing(), y - 70, -10000, state(), right_hand, stats.magic,
                                  facing());
}

// Damage and death --------------------------------------------------------------------------

void skeleton::take_damage(double amount, bool) {
    const BattleState& s = state();
    if (destroyed || s.boss_camera_move || s.game_ended) return;
    // NaN would stay in cur_hp for good and never compare as 0 or less, so he could no longer die
    // from hits.
    if (!std::isfinite(amount)) {
        engine::log_once(engine::LogLevel::error, "the commander was hit by a non-finite amount: ignored");
        return;
    }
    cur_hp -= amount;
    play_capped(s.sm, "snd_damage_taken");
    red_cntr = kFlashFrames;
    damage_numbers::spawn(world(), x, y - 250, amount, false);
    // Death goes through user(), so running out of health and an outside death message share one
    // path.
    if (cur_hp <= 0) user(kDeathMessage);
}

void skeleton::user(int message) {
    if (message != kDeathMessage || destroyed) return;
    // Set before the allies are told, so a further hit or death message arriving meanwhile is
    // ignored.
    destroyed = 1;
    // The squads die with him; one already dying starts its death over, as its kind decides.
    for (unit* u : world().each<unit>())
        if (u->is_ally) u->user(kDeathMessage);
    play_capped(state().sm, "snd_skeleton_death");
    set_anim("death", false);
}

void skeleton::animation_end(int track) {
    if (track != 0) return;
    const std::string name = anim_name();
    if (name == "death") {
        // Sent at the end of the animation, not at the moment of death, so the player sees him
        // fall first.
        if (destroyed) world().send(state().controller, kDefeatMessage);
    } else if (is_attack_anim(name) || is_spell_anim(name)) {
        set_anim("idle", true);
        freeze_cntr = kFreezeFrames;
    }
}

// Drawing -----------------------------------------------------------------------------------

double skeleton::bar_width() const {
    // Covers a maximum of 0, which would divide by zero, and NaN. The clamp matters because the
    // last hit can take cur_hp below 0; 30 of 120 health gives 79 * 0.25 = 19.75.
    if (!(max_hp > 0)) return 0;
    return 79 * std::clamp(cur_hp / max_hp, 0.0, 1.0);
}

void skeleton::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    // The rig goes on drawing after his death: the "death" animation is what the player sees of it.
    if (RigTextures* rigs = state().rigs) rigs->draw(*this, engine::tint_of(*this));
    if (destroyed) return;
    const auto base = fw->sprites.image("hp_base");
    const auto fill = fw->sprites.image("hp_full");
    // Just above the rig's head (about 150 above his feet), not where a taller figure's would be.
    if (r->image_exists(base)) r->draw_image(base, 0, x, y - kHpBarAbove);
    // The fill is cropped to its width rather than scaled, and its left edge stays at x - 40, so
    // the bar empties from the right.
    if (r->image_exists(fill))
        r->draw_image_part(fill, 0, 0, 0, bar_width(), 6, x - 40, y - kHpBarAbove - 3, 1, 1,
                           engine::make_rgb(21, 221, 11));
}

}  // namespace battle
