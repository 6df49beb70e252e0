/*
 * Runs the scrolling world map: it draws the landscape, level tokens and shield, and turns touches
 * into drags, flings and taps. map_x, the scene x of the map's left edge, ties it together: input
 * and step() change it, while drawing and hit tests add it to the level points. A press records
 * the finger, step() follows it and lets the fling run down, and the release decides whether it
 * was a tap. A tap on the shield leads to army selection, and one on another level's token glides
 * the map back to the current level. create() must fill the points before it centres the map, and
 * read the levels before it tests for the game's end.
 */
#include "progression/world_map/menu_ctrl.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/runtime.h"
#include "engine/core/easing.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/data/data_files.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/services/promo.h"
#include "framework/startup/startup.h"
#include "framework/touch/btn.h"
#include "framework/touch/mtPool.h"
#include "progression/world_map/game_end_win.h"
#include "progression/world_map/map_buttons.h"

namespace progression {

namespace room = framework::room;

namespace {

constexpr int kGameEndDepth = -15000;
// A release closer than this to the press point counts as a tap.
constexpr double kTapSlop = 5;
constexpr double kShieldRise = 110;  // hit centre above the point; the picture sits 100 above it
constexpr double kShieldDrawRise = 100;
constexpr double kShieldRadius = 60;
constexpr double kTokenRise = 20;
constexpr double kTokenRadius = 30;
constexpr int kConquestPictures = 5;
// Measured from the map's left edge, one picture for each ten levels won.
constexpr double kConquestX[kConquestPictures] = {767, 1481, 2274, 3125, 4100};
constexpr int kLandscapeParts = 4;

constexpr const char* kSkToken = "main_menu_sk_token";
constexpr const char* kHmToken = "main_menu_hm_token";
constexpr const char* kSkFlag = "main_menu_sk_flag";
constexpr const char* kHmFlag = "main_menu_hm_flag";
constexpr const char* kShield = "main_menu_shield";
constexpr const char* kShieldGlow = "main_menu_shield_glow";

std::string landscape_name(int i) {
    return "map_general_1026_" + std::to_string(i);
}
std::string conquest_name(int i) {
    return "main_menu_undead_loc" + std::to_string(i);
}

// The glide's curve, the one the battle's camera pan uses.
double glide_curve(double t) {
    return engine::ease::in_out_sine(t);
}

bool has(const engine::SavedList& list, const char* v) {
    return std::any_of(list.begin(), list.end(),
                       [&](const engine::SavedValue& e) { return e.is_string() && e.string() == v; });
}

// cur_lvl can lie outside the table: it is 50 once all 50 levels are won, and the developer keys
// can take it below 0. Here 50 becomes 49 and -1 becomes 0.
int clamp_level(int level) {
    return std::clamp(level, 0, kMapLevels - 1);
}

}  // namespace

// Geometry --------------------------------------------------------------------------------------

double menu_ctrl::min_map_x() const {
    // The leftmost scroll position, where the map's right edge meets the view's right edge. A view
    // 1024 wide starting at 0 gives 1024 - 4832 = -3808.
    const framework::FrameworkState* fw = framework::scene_state(world());
    const framework::ViewGlobals v = fw ? fw->view : framework::ViewGlobals{};
    return v.view_x + v.game_width - kMapWidth;
}

double menu_ctrl::max_map_x() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    return fw ? fw->view.view_x : 0;
}

double menu_ctrl::centred_on(int level) const {
    // In a scene and view 1024 wide, level index 9 at x 1042 gives 512 - 1042 = -530. Index 0 at x
    // 399 would give 113 and bare the space left of the map, so it is clamped to 0. std::clamp
    // needs its lower bound not to exceed the upper, which holds while the view is no wider than
    // kMapWidth.
    const double want = std::round(world().scene().width / 2.0 - arr_point_cords[clamp_level(level)].x);
    return std::clamp(want, min_map_x(), max_map_x());
}

double menu_ctrl::point_x(int level) const {
    return map_x + arr_point_cords[clamp_level(level)].x;
}

double menu_ctrl::point_y(int level) const {
    // The map scrolls sideways only, so y depends on the scene's height and not on map_x.
    return world().scene().height / 2.0 + arr_point_cords[clamp_level(level)].y;
}

// Opening ---------------------------------------------------------------------------------------

void menu_ctrl::create() {
    mt_global = 1;
    // A copy for this scene, which the developer keys can shift without touching the shared table.
    // centred_on() below reads it, so it has to be filled first.
    arr_point_cords = map_points();
    framework::FrameworkState* fw = framework::scene_state(world());
    const int level = fw ? static_cast<int>(framework::keys::cur_lvl.get(*fw)) : 0;
    // One stage per ten levels won: level 23 gives 2. It is worked out once here, so a level
    // changed by the developer keys shows its conquest pictures only when the map is next created.
    undead_stage = std::max(0, level / 10);
    load_pictures();
    map_x = centred_on(level);
    // Comes before open_game_end(), which compares the current level with the number of levels
    // loaded here.
    reload_levels();
    bar.open(world());
    place_map_buttons(world());
    framework::place_menu_services(world());
    grant_units();
    open_game_end();
}

void menu_ctrl::load_pictures() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    engine::Renderer* r = framework::renderer_of(world());
    // Cached images keep the centre origin unless moved here; `origin` gets the image's size.
    auto load = [&](const std::string& path, const std::string& name, auto origin) {
        // The picture enters the cache even when there is no renderer; only the origin is skipped
        // then.
        const std::int64_t image = fw->sprites.loadSprite(path, name).image;
        if (!r || !r->image_exists(image)) return;
        const engine::PointD o =
            origin(static_cast<double>(r->image_width(image)), static_cast<double>(r->image_height(image)));
        r->set_origin(image, o.x, o.y);
    };
    auto centre = [](double w, double h) { return engine::PointD{w / 2, h / 2}; };
    auto bottom_centre = [](double w, double h) { return engine::PointD{w / 2, h}; };
    for (int i = 1; i <= kLandscapeParts; ++i)
        load("main_menu/map_general_1026_" + std::to_string(i) + ".png", landscape_name(i),
             [](double, double h) {
                 // A left-edge origin lets draw() lay the parts end to end by adding up their
                 // widths.
                 return engine::PointD{0, h / 2};
             });
    for (int i = 1; i <= kConquestPictures; ++i)
        load("main_menu/undead_location_" + std::to_string(i) + ".png", conquest_name(i), centre);
    // Tokens have their origin at the bottom centre, so they stand on their level's point.
    load("main_menu/skeleton_token.png", kSkToken, bottom_centre);
    load("main_menu/token.png", kHmToken, bottom_centre);
    // The flags are anchored on their bottom edge too, but 60 px from the left here and 11 px for
    // the human one, so those columns stand on the point.
    load("main_menu/skeleton_flag.png", kSkFlag, [](double, double h) { return engine::PointD{60, h}; });
    load("main_menu/human_flag.png", kHmFlag, [](double, double h) { return engine::PointD{11, h}; });
    load("main_menu/shield.png", kShield, centre);
    load("main_menu/shield_glow.png", kShieldGlow, centre);
}

// The developer tools rewrite the level file while the game runs; the map reads it again.
void menu_ctrl::reload_levels() {
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    const auto file = game->paths.find(framework::kLevelFile);
    if (!file) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    const auto changed = std::filesystem::last_write_time(*file, ec);
    // Path, size and write time together identify the file's state. If the time cannot be read the
    // stamp stays empty, and an empty stamp does not count as unchanged, so the file is loaded.
    const std::string stamp = ec ? std::string() :
        file->string() + "|" + std::to_string(size) + "|" + std::to_string(changed.time_since_epoch().count());
    if (!stamp.empty() && stamp == game->fw.level_file_stamp) return;
    // Copied before the load, so the old levels can be put back if the new list turns out empty.
    auto before = game->fw.level_settings;
    if (!framework::load_level_settings(*game)) return;
    // Stored only after a successful load, so a failed one is tried again when the map next opens.
    // It is stored for an empty list as well, which is then not read again until the file changes.
    game->fw.level_file_stamp = stamp;
    // an empty list would leave every profile past its last level, with no way to play on
    if (game->fw.level_settings.empty() && !before.empty()) {
        engine::log_error(std::string(framework::kLevelFile) +
                          " holds no levels; the levels read before stay");
        game->fw.level_settings = std::move(before);
    }
}

// The level end grants these kinds with a save and a badge; a profile that missed it gets them here.
void menu_ctrl::grant_units() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    const int level = static_cast<int>(framework::keys::cur_lvl.get(*fw));
    engine::SavedList& avail = framework::keys::avail_units.edit(*fw);
    const engine::SavedList trial = framework::keys::trial_units.get(*fw);
    auto grant = [&](const char* type) {
        // A kind already available is not added twice, and one held as a trial unit is not made
        // permanent here.
        if (!has(avail, type) && !has(trial, type)) avail.emplace_back(type);
    };
    // Level 1 grants archers; level 2 and above grants both, so a profile that skipped a step
    // catches up in one visit.
    if (level > 0) grant("archer");
    if (level > 1) grant("spearman");
}

void menu_ctrl::open_game_end() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    const int level = static_cast<int>(framework::keys::cur_lvl.get(*fw));
    // The overlay needs both a level past the last and arrival straight from the battle room;
    // coming back from the shop, say, does not show it again.
    if (level < static_cast<int>(fw->level_settings.size()) || fw->room_pre != room::main_game) return;
    world().create<game_end_win>(world().scene().width / 2.0, world().scene().height / 2.0, kGameEndDepth);
}

void menu_ctrl::clean_up() {
    bar.close();
}

// Touch -----------------------------------------------------------------------------------------

bool menu_ctrl::finger(double& fx, double& fy) const {
    // Follows the touch that began the press, so a second finger cannot pull the map. Without a
    // pool or a valid held touch, the mouse position is used.
    if (const auto* pool = world().first<framework::mtPool>();
        pool && hold_touch_ >= 0 && hold_touch_ < framework::kTouchCount) {
        const framework::TouchPoint& t = pool->snapshot().touch[static_cast<std::size_t>(hold_touch_)];
        // The held finger is neither down nor just lifted: there is no position, and fx and fy are
        // left unchanged.
        if (!t.down && !t.released) return false;
        fx = t.x;
        fy = t.y;
        return true;
    }
    fx = mt_mouse_x;
    fy = mt_mouse_y;
    return true;
}

bool menu_ctrl::on_button(double px, double py) const {
    for (const framework::btn* b : world().each<framework::btn>())
        if (b->touch_hit(px, py)) return true;
    return false;
}

void menu_ctrl::global_press() {
    // While one press is held, further fingers are ignored, so the drag keeps its first owner.
    if (modal_window_open(world()) || pressed) return;
    // A press stops a running glide, even when it lands on the currency bar.
    move = -1;
    const double px = mt_mouse_x;
    const double py = mt_mouse_y;
    // The crystal counter reacts on the press itself and starts no drag.
    if (bar.crystal_hit(px, py)) {
        bar.crystal_tap(*this);
        return;
    }
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (py < (fw ? fw->view.view_y : 0) + kBarHeight) return;
    pressed = 1;
    // pres_x moves along with the finger in step(), while pres2_x and pres2_y keep the starting
    // point for the tap test.
    pres_x = px;
    pres2_x = px;
    pres2_y = py;
    has_press_point_ = true;
    // Touching the map halts a fling still running.
    pulse = 0;
    hold_touch_ = mt_globalDevId;
}

void menu_ctrl::global_release() {
    if (!pressed) return;
    double px = mt_mouse_x;
    double py = mt_mouse_y;
    if (const auto* pool = world().first<framework::mtPool>();
        pool && hold_touch_ >= 0 && hold_touch_ < framework::kTouchCount) {
        const framework::TouchPoint& t = pool->snapshot().touch[static_cast<std::size_t>(hold_touch_)];
        if (!t.released) return;  // another finger ended
        px = t.x;
        py = t.y;
    }
    pressed = 0;
    hold_touch_ = framework::kNoTouch;
    // The last frame's movement becomes the fling, so its speed is limited in both directions.
    pulse = std::clamp(pulse, -kMaxFling, kMaxFling);
    // Only the start and end points count: from (300, 400) to (303, 402) is about 3.6 px and a
    // tap, and so is a long drag that returns to where it began.
    if (has_press_point_ && std::hypot(px - pres2_x, py - pres2_y) < kTapSlop) tap(px, py);
    has_press_point_ = false;
}

void menu_ctrl::tap(double px, double py) {
    framework::Game* game = framework::game_if_any(world());
    if (!game) return;
    const int level = static_cast<int>(framework::keys::cur_lvl.get(game->fw));
    // With no current level on the map there is no shield to tap and no level to glide to.
    if (level < 0 || level >= kMapLevels) return;
    // a tap on a button is the button's: the shield must not open army selection under it
    if (on_button(px, py)) return;
    // The shield is tested before the tokens, so it wins where their circles overlap. The tap is
    // used up even when no level data exists for this index.
    if (std::hypot(px - point_x(level), py - (point_y(level) - kShieldRise)) < kShieldRadius) {
        if (level < static_cast<int>(game->fw.level_settings.size()))
            framework::room_goto_ext(world(), room::unit_sel, framework::kTransitionFade, 1);
        return;
    }
    for (int i = 0; i < kMapLevels; ++i) {
        if (i == level) continue;
        if (std::hypot(px - point_x(i), py - (point_y(i) - kTokenRise)) >= kTokenRadius) continue;
        framework::dlog(*game, "click_lvl", i);
        // The glide goes to the current level, not to the token that was tapped.
        start_move = map_x;
        finish_move = centred_on(level);
        move = kGlideFrames;
        return;
    }
}

// Frames ----------------------------------------------------------------------------------------

void menu_ctrl::step() {
    developer_keys();
    const bool window = modal_window_open(world());
    if (pressed && !window) {
        double fx = 0;
        double fy = 0;
        if (finger(fx, fy)) {
            // While the finger is held, pulse is its movement since the previous step, so drag and
            // fling share the code below. A finger held still gives 0 and leaves no fling on
            // release.
            pulse = fx - pres_x;
            pres_x = fx;
        }
    }
    // An open window stops the fling, so the map does not slide beneath it.
    if (window) pulse = 0;
    if (pulse != 0) {
        map_x = std::clamp(std::round(map_x + pulse), min_map_x(), max_map_x());
        // Each step takes kFlingDrag off the speed, copysign keeping the direction, and a
        // remainder smaller than that ends it. If the drag were 2, a pulse of 7 would move the map
        // by 7, 5 and 3, then stop.
        pulse = std::abs(pulse) <= kFlingDrag ? 0 : pulse - std::copysign(kFlingDrag, pulse);
        if (std::abs(pulse) < kFlingDrag) pulse = 0;
    }
    // move counts the frames left, and -1 means no glide. It runs from t = 0 at kGlideFrames up to
    // just below 1, and the step with move at 0 sets the exact target. Since map_x is computed
    // from start_move, the glide overrides any fling applied above.
    if (move >= 0) {
        if (move == 0) {
            map_x = finish_move;
            move = -1;
        } else {
            const double t = (kGlideFrames - move) / static_cast<double>(kGlideFrames);
            map_x = std::round(start_move + glide_curve(t) * (finish_move - start_move));
            --move;
        }
    }
}

void menu_ctrl::developer_keys() {
    framework::Game* game = framework::game_if_any(world());
    // Desktop only. The arrows shift the current level's point by 10 px, or 1 with Ctrl, in this
    // scene's copy; the keypad changes the level without a range check, so readers of cur_lvl must
    // check or clamp it.
    if (!game || !game->device.is_desktop() || !game->runtime) return;
    const engine::Input& in = game->runtime->input();
    const int level = static_cast<int>(framework::keys::cur_lvl.get(game->fw));
    MapPoint& p = arr_point_cords[clamp_level(level)];
    const double d = in.ctrl() ? 1 : 10;
    if (in.key_pressed(SDLK_LEFT)) p.x -= d;
    if (in.key_pressed(SDLK_RIGHT)) p.x += d;
    if (in.key_pressed(SDLK_UP)) p.y -= d;
    if (in.key_pressed(SDLK_DOWN)) p.y += d;
    if (in.key_pressed(SDLK_KP_PLUS)) framework::keys::cur_lvl.set(game->fw, level + 1);
    if (in.key_pressed(SDLK_KP_MINUS)) framework::keys::cur_lvl.set(game->fw, level - 1);
}

void menu_ctrl::on_alarm(int index) {
    if (index == kShopAlarm) go_to_shop(world());
}

void menu_ctrl::draw_level(int i, bool shield) const {
    // The caller must have checked the renderer and the scene state, as draw() does, and pass an
    // index from 0 to kMapLevels - 1; neither is tested here.
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    const int level = static_cast<int>(framework::keys::cur_lvl.get(*fw));
    const double px = map_x + arr_point_cords[static_cast<std::size_t>(i)].x;
    const double py = world().scene().height / 2.0 + arr_point_cords[static_cast<std::size_t>(i)].y;
    auto put = [&](const char* name, double x, double y) {
        const std::int64_t image = fw->sprites.image(name);
        if (r->image_exists(image)) r->draw_image(image, 0, x, y);
    };
    // The current level itself is not yet won, so it still shows the human token.
    const bool won = i < level;
    if (shield) {
        put(kShieldGlow, px, py - kShieldDrawRise);
        put(kShield, px, py - kShieldDrawRise);
        return;
    }
    // Indices 9, 19, 29, 39 and 49 carry a flag, drawn first so that the token lies over its foot.
    if ((i + 1) % 10 == 0) put(won ? kSkFlag : kHmFlag, px, py);
    put(won ? kSkToken : kHmToken, px, py);
}

void menu_ctrl::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (r && fw) {
        const double cy = world().scene().height / 2.0;
        double lx = map_x;
        for (int i = 1; i <= kLandscapeParts; ++i) {
            const std::int64_t image = fw->sprites.image(landscape_name(i));
            if (!r->image_exists(image)) continue;
            r->draw_image(image, 0, lx, cy);
            lx += r->image_width(image);
        }
        // The cap keeps the index inside kConquestX should the stage exceed the number of
        // pictures.
        for (int i = 1; i <= std::min(undead_stage, kConquestPictures); ++i) {
            const std::int64_t image = fw->sprites.image(conquest_name(i));
            if (r->image_exists(image)) r->draw_image(image, 0, map_x + kConquestX[i - 1], cy);
        }
        for (int i = 0; i < kMapLevels; ++i) draw_level(i, false);
        // the current level's shield over every token, the next level's among them
        const int level = static_cast<int>(framework::keys::cur_lvl.get(*fw));
        if (level >= 0 && level < kMapLevels) draw_level(level, true);
    }
    // Drawn last, so the map passes beneath the bar, and outside the check above, so it is drawn
    // even when the map cannot be.
    bar.draw();
}

}  // namespace progression
