/*
 * Plays the closing splash and the intro comic, two skeleton animations that lead to the world
 * map. The splash freezes at its hold frame and decides there whether to ask for an interstitial.
 * The ad's answer, the fallback alarm and the no-ad path all meet in the kGoOn message, which
 * releases the animation and changes the room once. The comic has no such stop and changes the
 * room when its track ends.
 */
#include "battle/level_end/end_splash.h"

#include "battle/level_end/ad_requests.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"

namespace battle {
namespace {

constexpr int kSplashDepth = -99999;
// The longest the splash stays held for an ad that does not answer.
constexpr int kFallbackSeconds = 5;
constexpr const char* kSplashFile = "UI/win_end/zastavka.json";

void to_world_map(engine::World& world) {
    framework::room_goto_ext(world, framework::room::menu, framework::kTransitionFade, 1);
}

framework::SpriteBackend* backend_of(engine::World& world) {
    framework::FrameworkState* fw = framework::scene_state(world);
    return fw ? fw->sprites.backend() : nullptr;
}

// Used as the scenes' setup function: in a 1024 by 575 scene the instance stands at (512, 287.5).
template <class T>
void place_at_centre(engine::World& w) {
    w.create<T>(w.scene().width / 2.0, w.scene().height / 2.0, 0);
}

}  // namespace

// End splash -------------------------------------------------------------------------------------

void win_end::create() {
    depth = kSplashDepth;
    framework::SpriteBackend* backend = backend_of(world());
    std::shared_ptr<const engine::SkeletonData> data = backend ? backend->load_skeleton(kSplashFile) : nullptr;
    if (!data) return;
    // Must come before data is moved into the skeleton below. An image that fails to load is left
    // out of the map, so every handle in it is one to free.
    for (const std::string& image : data->images())
        if (const framework::ImageHandle h = backend->load_image(image); h != framework::kNoSprite)
            images_.emplace(image, h);
    skeleton = std::make_unique<engine::SkeletonInstance>(std::move(data));
    skeleton->set_animation(0, "action", false);
}

void win_end::step() {
    // held lets decide run only once, although the frame stays at the hold value for many steps.
    if (held || !skeleton || skeleton->frame(0) < kHoldFrame) return;
    held = true;
    // A step may pass frame 38, so the pose is set back to it before the animation stops.
    skeleton->set_frame(0, kHoldFrame);
    skeleton->set_speed(0, 0);
    decide();
}

void win_end::draw() {
    if (engine::Renderer* r = framework::renderer_of(world()); r && skeleton) engine::draw_skeleton(*r, *this, images_);
}

// Goes on at once when ads are off, during the cool-down or with nothing loaded. Only the unloaded
// case orders a new ad, so a loaded one waits for the next splash.
void win_end::decide() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw || fw->ad == 0) {
        user(kGoOn);
        return;
    }
    const InterstitialGate gate = interstitial_gate(world());
    if (gate.time_inter == 0 || gate.int_load == 0) {
        if (gate.int_load == 0) load_interstitial_soon(world());
        user(kGoOn);
        return;
    }
    // Set before the request, so the splash also goes on if no answer comes.
    alarm[0] = engine::frames(kFallbackSeconds);
    show_interstitial(world(), id(), kGoOn);
}

void win_end::user(int message) {
    // The ad's answer and the alarm can both arrive; the first one wins and the other does
    // nothing.
    if (message != kGoOn || gone_on_) return;
    gone_on_ = true;
    // Stops the fallback, which is no longer needed when the ad answered first.
    alarm[0] = -1;
    stop_waiting_for_interstitial(world());
    // The rest of the animation plays while the room change is under way.
    if (skeleton) skeleton->set_speed(0, 1);
    to_world_map(world());
}

void win_end::on_alarm(int index) {
    if (index == 0) user(kGoOn);
}

void win_end::animation_end(int track) {
    if (track != 0) return;
    free_images();
    world().destroy(this);
}

// Reached from animation_end, destroy and clean_up, possibly in turn. Emptying the map makes a
// second call harmless, so no handle is freed twice.
void win_end::free_images() {
    skeleton.reset();
    framework::SpriteBackend* backend = backend_of(world());
    for (const auto& [path, image] : images_)
        if (backend) backend->free_image(image);
    images_.clear();
}

void win_end::destroy() {
    free_images();
}

void win_end::clean_up() {
    free_images();
}

// Intro comic ------------------------------------------------------------------------------------

void comics::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    if (auto rig = fw->sprites.loadSprite("UI/comics/comic_cadre_1.json", "comic_cadre_1").skeleton) {
        // The rig comes from the shared cache here, so unlike the splash there are no own images
        // to free.
        skeleton = std::make_unique<engine::SkeletonInstance>(std::move(rig));
        skeleton->set_animation(0, "action", false);
    }
    fw->sm.stop_sound(fw->background_sound);
}

// The scene's music is started after the comic is placed; it stays off while the comic plays.
void comics::room_start() {
    if (framework::FrameworkState* fw = framework::scene_state(world())) fw->sm.stop_sound(fw->background_sound);
}

void comics::draw() {
    if (engine::Renderer* r = framework::renderer_of(world()); r && skeleton)
        engine::draw_skeleton(*r, *this);
}

void comics::animation_end(int track) {
    // Other tracks do not end the comic.
    if (track == 0) to_world_map(world());
}

void register_end_splash_scenes(engine::World& world) {
    world.add_scene({"intro", framework::room::intro, 1024, 575, place_at_centre<comics>});
    world.add_scene({"end_splash", framework::room::end_splash, 1024, 575, place_at_centre<win_end>});
}

}  // namespace battle
