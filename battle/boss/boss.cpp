/*
 * Runs the enemy commander from set-up to flight. create_boss picks the kind from the level, and
 * the set-up message then builds his palisade and loads his skeleton. Each step he either defends,
 * in a cycle of idle, attack and cooldown whose hit frame calls the kind's make_attack, or runs
 * off, once the palisade's fall has set running. Passing the right edge of the view sends the
 * controller the win message. Without a skeleton the attack cycle still works, only with no pose.
 */
#include "battle/boss/boss.h"

#include <cmath>
#include <memory>

#include "battle/boss/boss_palisade.h"
#include "battle/boss/boss_shots.h"
#include "battle/boss/boss_world.h"
#include "battle/rules/battle_rules.h"
#include "battle/state/battle_state.h"
#include "battle/state/rig_textures.h"
#include "battle/units/unit.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_instance.h"

namespace battle {
namespace {

constexpr double kReach = 1000;
constexpr double kMixFrames = 0.4 * engine::kFps;
constexpr double kRunSpeed = 10;
constexpr double kWinMargin = 100;
constexpr double kPalisadeDx = -250;
constexpr double kPalisadeY = 310;
constexpr double kPalisadeHp = 450;
constexpr int kSergantArrows = 40;
const std::string kEmpty;

// Damage and palisade health grow with the square root of the level index plus one: index 0 gives
// a factor of 1 and index 3 gives 2, so a sergant there deals 20 and his palisade holds 900.
double lvl_root(int cur_lvl) {
    return std::sqrt(static_cast<double>(cur_lvl) + 1);
}

}  // namespace

// Battle surroundings --------------------------------------------------------------------------

bool camera_moving(const BattleState& state) {
    return state.camera_move;
}

double camera_right(const BattleState& state) {
    return state.camera_x + state.cur_game_width();
}

double battle_view_y(const BattleState& state) {
    return state.cur_view_y();
}

// Returns a list of its own, so callers can damage the units they visit without walking the
// world's instances at the same time.
std::vector<unit*> living_allies(const engine::World& world) {
    std::vector<unit*> out;
    for (unit* u : world.each<unit>())
        if (u->is_ally == 1 && !u->destroyed) out.push_back(u);
    return out;
}

BattleTarget* commander_of(const engine::World& world, const BattleState& state) {
    return world.get<BattleTarget>(state.commander);
}

// The kinds -------------------------------------------------------------------------------------

int get_boss_attack_frame(std::string_view type) {
    if (type == "sergant" || type == "nobleman") return 20;
    if (type == "leiutenant") return 25;
    return 0;
}

boss* create_boss(engine::World& world, BattleState& state, double x, double y, int cur_lvl) {
    const std::string kind = boss_kind(cur_lvl);
    boss* b = nullptr;
    if (kind == "sergant")
        b = world.create<sergant>(x, y, 0, state, cur_lvl);
    else if (kind == "leiutenant")
        b = world.create<leiutenant>(x, y, 0, state, cur_lvl);
    else if (kind == "nobleman")
        b = world.create<nobleman>(x, y, 0, state, cur_lvl);
    if (!b) {
        engine::log_info("error boss type!!!");
        return nullptr;
    }
    // Set-up is a separate message because it builds the skeleton's path from type, which the
    // kind's create fills in through set_kind.
    b->user(kBossSetUpMessage);
    return b;
}

void boss::create() {
    depth = static_cast<int>(-y);
    cur_cd = 0;
    running = 0;
    idle_sound = kNoSound;
}

void boss::set_kind(std::string_view kind, double damage_base) {
    damage = damage_base * lvl_root(cur_lvl_);
    attack_cd = engine::frames(5);
    type = std::string(kind);
    move_speed = kRunSpeed;
}

void sergant::create() {
    boss::create();
    set_kind("sergant", 10);
}
void leiutenant::create() {
    boss::create();
    set_kind("leiutenant", 40);
}
void nobleman::create() {
    boss::create();
    set_kind("nobleman", 70);
}

// Messages and animation -----------------------------------------------------------------------

void boss::user(int message) {
    if (message == kBossSetUpMessage) {
        if (type.empty()) type = "sergant";
        auto* p = world().create<boss_palisade>(x + kPalisadeDx, kPalisadeY, -10, state());
        p->lvl = 0;
        p->max_hp = p->cur_hp = kPalisadeHp * lvl_root(cur_lvl_);
        p->death_xp = 0;
        if (state().load_rig)
            if (auto rig = state().load_rig("main_game/constructions/walls/boss_palisade.json",
                                            "spr_boss_palisade")) {
                p->skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
                p->skeleton->set_animation(0, "idle_1", true);
            }
        p->depth = -10;
        palisade = p->id();
        if (state().load_rig)
            if (auto rig =
                    state().load_rig("main_game/units/enemy/enemy_" + type + ".json", "spr_enemy_" + type)) {
                skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
                skeleton->set_animation(0, "idle", true);
            }
    } else if (message == kBossRunMessage) {
        // A repeated message does not restart the run or its sound while the run animation plays.
        if (anim_name() != "run") {
            mix_anim("run", true);
            if (state().sm) state().sm->play("snd_" + type + "_run", 0, false);
        }
        mirror_x = -1;
    }
}

// Returns a reference, so the case without a skeleton needs a string that outlives the call.
const std::string& boss::anim_name() const {
    return skeleton ? skeleton->animation_name() : kEmpty;
}

void boss::set_anim(std::string_view name, bool loop) {
    if (skeleton) skeleton->set_animation(0, name, loop);
}

void boss::mix_anim(std::string_view name, bool loop) {
    if (skeleton) skeleton->mix_animation(0, name, loop, kMixFrames);
}

// Going back to idle is what frees defend to attack again, since it starts nothing during
// "attack_1".
void boss::animation_end(int track) {
    if (track == 0 && anim_name() == "attack_1") set_anim("idle", true);
}

bool boss::in_camera_zone() const {
    return state().in_camera_zone(x);
}

void boss::play_in_zone(const std::string& name) {
    if (in_camera_zone()) play_capped(state().sm, name);
}

bool boss::something_in_reach() const {
    for (const unit* u : living_allies(world()))
        if (std::abs(u->x - x) <= kReach) return true;
    const BattleTarget* c = commander_of(world(), state());
    return c && std::abs(c->x - x) <= kReach;
}

// Steps -----------------------------------------------------------------------------------------

void boss::step() {
    if (running)
        run_off();
    else
        defend();
}

void boss::defend() {
    SoundPlayer* sm = state().sm;
    if (anim_name() == "idle" && in_camera_zone() && sm && !sm->is_playing(idle_sound))
        idle_sound = play_capped(sm, "snd_" + type + "_idle");
    if (anim_name() == "attack_1" && skeleton) {
        // The window is one step's advance wide, so the shot is made once per attack. With hit
        // frame 20 and speed 0.5, frame 20.25 fires and 20.75 does not.
        const double p = skeleton->frame() - get_boss_attack_frame(type);
        if (p >= 0 && p < skeleton->speed()) make_attack();
    }
    // The cooldown runs down even with nobody in reach, so the first target to come near after a
    // long wait is attacked at once.
    if (cur_cd > 0) --cur_cd;
    if (!something_in_reach() || anim_name() == "attack_1") return;
    if (cur_cd != 0) {
        if (anim_name() != "idle") mix_anim("idle", true);
        return;
    }
    // Counted from the start of the attack, not its end: two attacks start at least attack_cd
    // steps apart.
    cur_cd = attack_cd;
    set_anim("attack_1", false);
    if (sm && idle_sound != kNoSound) sm->stop(idle_sound);
    idle_sound = kNoSound;
    play_in_zone("snd_" + type + "_attack");
    // Without a pose there is no hit frame to wait for.
    if (!skeleton) make_attack();
}

void boss::run_off() {
    if (camera_moving(state())) return;
    x += move_speed;
    depth = static_cast<int>(-y);
    // For a view whose right edge is at 3000, the message goes out once x is past 3100, and again
    // on each further step he takes.
    if (x > camera_right(state()) + kWinMargin) world().send(state().controller, kWinMessage);
}

void boss::draw() {
    image_xscale = mirror_x;
    if (RigTextures* rigs = state().rigs) rigs->draw(*this);
}

// Attacks ---------------------------------------------------------------------------------------

void sergant::make_attack() {
    // The shift to the right makes up for the arrows' drift to the left as they fall. With the
    // view's y at 0, yy is -100, fly_dist is 460 and the shift about 167, which is close to the
    // drift of 1.1 / 3 * 460. The arrows so come down between about 200 and 1000 px left of him,
    // the far end matching kReach.
    const double yy = battle_view_y(state()) - 100;
    const double fly_dist = 360 - yy;
    const double xx = x - 200 + fly_dist * std::tan(20 * M_PI / 180);
    engine::Random& rnd = world().random();
    for (int i = 0; i < kSergantArrows; ++i) {
        const double ax = xx - rnd.irandom_range(0, 800);
        const double ay = yy - rnd.irandom_range(0, 160);
        auto* a = world().create<sergant_arrow>(ax, ay, -1500, state());
        a->fly_dist = fly_dist;
        a->damage = damage;
    }
}

void leiutenant::make_attack() {
    auto* a = world().create<leiutenant_arrow>(x - 60, y - 80, static_cast<int>(-(y - 80)), state());
    a->damage = damage;
}

void nobleman::make_attack() {
    const BattleTarget* best = nullptr;
    double best_d = 0;
    auto consider = [&](const BattleTarget* t) {
        const double d = std::abs(t->x - x);
        // Only a strictly nearer target replaces the best one, so on a tie the earlier unit stays,
        // and a unit goes before the commander.
        if (d > kReach || (best && d >= best_d)) return;
        best = t;
        best_d = d;
    };
    for (const unit* u : living_allies(world())) consider(u);
    if (const BattleTarget* c = commander_of(world(), state())) consider(c);
    // The attack began with a target in reach, but it may be gone by the hit frame; then no bomb
    // is thrown.
    if (!best) return;
    auto* b = world().create<nobleman_bomb>(x - 140, y - 100, -10000, state());
    b->damage = damage;
    b->target = best->id();
    // Must come last: it reads target to fix the curve.
    b->launch();
}

}  // namespace battle
