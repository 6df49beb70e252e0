/*
 * Buttons that lead out of the level end, plus the one that asks for the triple reward and the OK
 * of a popup. The lvl_end_btn base turns a click message into click(), which for the ways out
 * fades to a scene, for some of them picked from the saved level and the selected army. The Home
 * or Leave button has two looks and gets one only on kChooseLook, so its creator sets win first
 * and sends that message next. Texts are owned by their button and freed in clean_up, while
 * pictures come from the shared sprite cache.
 */
#include "battle/level_end/level_end_buttons.h"

#include "battle/level_end/ad_requests.h"
#include "battle/state/text_styles.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"
#include "framework/text/localisation.h"

namespace battle {
namespace {

namespace room = framework::room;

// The label's centre stands this far left of the button's centre, before the button's scale.
constexpr double kLabelLeft = 20;
// The badge's centre lies this far inside the picture's top right corner, before the button's
// scale.
constexpr double kBadgeInset = 10;
constexpr std::uint32_t kBlack = 0x000000;

// Levels count from 0 and a victory stores the next one. With 10 levels, winning index 9 stores
// 10, and 10 >= 10 holds; after a defeat there it is still 9.
bool last_level_won(const framework::FrameworkState& fw) {
    return framework::keys::cur_lvl.get(fw) >= static_cast<double>(fw.level_settings.size());
}

void go(engine::World& world, int target) {
    framework::room_goto_ext(world, target, framework::kTransitionFade, 1);
}

void draw_label(engine::Renderer& r, const framework::btn& b, const OwnedText& label) {
    draw_centred(r, label.image, b.x - kLabelLeft * b.image_xscale, b.y, b.image_xscale, kBlack);
}

}  // namespace

// The last level is tested first, because after it there is nothing to play even with an army
// selected. The army can be empty here, since ending the trials takes trial kinds out of
// selected_units.
int next_target(const framework::FrameworkState& fw) {
    if (last_level_won(fw)) return room::menu;
    return fw.selected_units.empty() ? room::unit_sel : room::main_game;
}

// Needs no test for the last level: the restart button is made on a defeat, which leaves cur_lvl
// as it was.
int restart_target(const framework::FrameworkState& fw) {
    return fw.selected_units.empty() ? room::unit_sel : room::main_game;
}

int army_target(const framework::FrameworkState& fw) {
    return last_level_won(fw) ? room::menu : room::unit_sel;
}

// Drops whatever is not a click, so a subclass with a message of its own has to handle that before
// it passes the rest on.
void lvl_end_btn::user(int message) {
    if (message == framework::kClickMessage) click();
}

void lvl_end_btn::set_look(const char* path, const char* cache) {
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        sprite_index = fw->sprites.loadSprite(path, cache).image;
}

// Next ---------------------------------------------------------------------------------------------

void lvl_end_next_btn::create() {
    set_look("main_game/UI/win/forward.png", "lvl_end_forward");
}

void lvl_end_next_btn::click() {
    if (const framework::FrameworkState* fw = framework::scene_state(world())) go(world(), next_target(*fw));
}

// Start again --------------------------------------------------------------------------------------

void lvl_end_restart_btn::create() {
    set_look("main_game/UI/defeat/btn_restart.png", "lvl_end_restart");
    label.make(world(), 24, framework::localize(world(), "start again"), kInkTextStyle, 170, 40);
}

void lvl_end_restart_btn::click() {
    if (const framework::FrameworkState* fw = framework::scene_state(world()))
        go(world(), restart_target(*fw));
}

void lvl_end_restart_btn::draw() {
    btn::draw();
    if (engine::Renderer* r = framework::renderer_of(world())) draw_label(*r, *this, label);
}

void lvl_end_restart_btn::clean_up() {
    label.free(world());
}

// Army ---------------------------------------------------------------------------------------------

void lvl_end_army_btn::create() {
    set_look("main_game/UI/win/army_3.png", "lvl_end_army");
    // Loaded even when no badge is due, because draw only looks it up by its key and skips it when
    // it is missing.
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        fw->sprites.loadSprite("UI/spr_new.png", "spr_new");
}

void lvl_end_army_btn::click() {
    if (const framework::FrameworkState* fw = framework::scene_state(world())) go(world(), army_target(*fw));
}

void lvl_end_army_btn::draw() {
    btn::draw();
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    // The flag is read on every draw, so the badge appears although a victory creates this button
    // before it grants the units.
    if (!r || !fw || framework::keys::new_unit.get(*fw) == 0 || !r->image_exists(sprite_index)) return;
    const std::int64_t badge = fw->sprites.image("spr_new");
    if (badge < 0 || !r->image_exists(badge)) return;
    // x and y mark the picture's origin, not its corner. For a picture 100 wide with its origin at
    // 50 and a scale of 1.2, the right edge is x + 60 and the badge's centre x + 48.
    const engine::PointD o = r->origin(sprite_index);
    const double right = x + (r->image_width(sprite_index) - o.x) * image_xscale;
    const double top = y - o.y * image_yscale;
    draw_centred(*r, badge, right - kBadgeInset * image_xscale, top + kBadgeInset * image_yscale,
                 image_xscale);
}

// Home / Leave -------------------------------------------------------------------------------------

void lvl_end_back_btn::user(int message) {
    if (message != kChooseLook) {
        lvl_end_btn::user(message);
        return;
    }
    // The home look makes no label, so one from an earlier choice would otherwise stay over its
    // picture.
    label.free(world());
    if (win) {
        set_look("main_game/UI/win/home.png", "lvl_end_back");
    } else {
        set_look("main_game/UI/defeat/btn_leave.png", "lvl_end_back");
        label.make(world(), 24, framework::localize(world(), "leave"), kInkTextStyle, 170, 40);
    }
}

void lvl_end_back_btn::back_key() {
    click();
}

// The way home passes the end splash, where an interstitial may show.
void lvl_end_back_btn::click() {
    go(world(), room::end_splash);
}

void lvl_end_back_btn::draw() {
    btn::draw();
    if (engine::Renderer* r = framework::renderer_of(world())) draw_label(*r, *this, label);
}

void lvl_end_back_btn::clean_up() {
    label.free(world());
}

// Commander icon -----------------------------------------------------------------------------------

void lvl_end_shield::create() {
    set_look("main_game/UI/win/skeleton_icon.png", "lvl_win_skeleton_icon");
}

void lvl_end_shield::click() {
    go(world(), room::sk_stats_upgr);
}

// Triple reward ------------------------------------------------------------------------------------

void lvl_end_reward::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    // Without a skeleton the button draws nothing and touch_box gives no box.
    if (auto rig = fw->sprites.loadSprite("main_game/UI/win/victory_coins.json", "lvl_end_reward").skeleton) {
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
        skeleton->set_animation(0, "idle", true);
    }
}

// There is no sprite to take a size from, so the touch area is the skeleton's bounds at this
// instance's placement, worked out anew on each call.
std::optional<framework::Box> lvl_end_reward::touch_box() const {
    if (!skeleton) return std::nullopt;
    const engine::SkeletonBox b = skeleton->bounds(engine::placement_of(*this));
    if (b.empty) return std::nullopt;
    return framework::Box{b.left, b.top, b.right, b.bottom};
}

void lvl_end_reward::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    if (r && skeleton) engine::draw_skeleton(*r, *this);
}

// Pays nothing itself: the controller's triple_reward does, once, and then removes this button.
void lvl_end_reward::click() {
    // Shown on the desktop whether or not a video is there; only a video pays.
    if (rewarded_video_available(world())) request_triple_reward(world());
}

// OK -----------------------------------------------------------------------------------------------

void lvl_end_ok_btn::user(int message) {
    if (message != framework::kClickMessage) return;
    // With no callback or with its receiver gone, a click could do nothing, so the button takes
    // itself off the screen.
    if (ev < 0 || !world().exists(obj)) {
        world().destroy(this);
        return;
    }
    // Sending comes last because the receiver may destroy this button while it answers, as the new
    // unit popup does.
    world().send(obj, ev);
}

void lvl_end_ok_btn::draw() {
    btn::draw();
    if (engine::Renderer* r = framework::renderer_of(world()))
        draw_centred(*r, spr_text.image, x + text_add_x, y + text_add_y, image_xscale, text_col);
}

// The popup fills spr_text, but the button owns it and frees it here.
void lvl_end_ok_btn::clean_up() {
    spr_text.free(world());
}

}  // namespace battle
