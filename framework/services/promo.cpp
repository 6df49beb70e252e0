/*
 * Shows a cross-promotion icon in listed scenes. promo_control polls on one alarm until its
 * conditions hold, then stops the alarm and creates a promo_icon. The icon takes its picture, link
 * and times from the service, plays its animations, and in destroy restarts the control's alarm
 * with its pause, which closes the loop. The control therefore depends on the icon's destroy to
 * begin checking again.
 */
#include "framework/services/promo.h"

#include <algorithm>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/services/upd.h"
#include "platform/cross_promo.h"

namespace framework {
namespace {

// A pause or life the service gives as zero or less would stop the timer for good.
int at_least_a_frame(double seconds) {
    return std::max(1, engine::frames(seconds));
}

}  // namespace

void promo_control::create() {
    Game& game = game_of(*this);
    initialize = game.device.is_desktop() ? 1 : 0;
    rooms = {room::menu};
    game.cross_promo->start(world(), 0);
}

bool promo_control::in_list() const {
    return std::find(rooms.begin(), rooms.end(), world().scene_number()) != rooms.end();
}

void promo_control::async(const engine::AsyncEvent& event) {
    if (event.type != platform::kPromoReadyEvent) return;
    initialize = 1;
    alarm[kCheckTimer] = kFirstCheckAfterReady;
}

void promo_control::room_start() {
    // Shortens or restarts whatever wait is left on the timer, so a listed scene gets its check
    // soon after it starts.
    if (in_list()) alarm[kCheckTimer] = kCheckOnSceneStart;
}

void promo_control::on_alarm(int index) {
    if (index != kCheckTimer) return;
    // Armed before the tests, so each early return below means another try after kCheckPeriod.
    alarm[kCheckTimer] = kCheckPeriod;
    Game& game = game_of(*this);
    if (initialize != 1 || !in_list() || !game.network.online || game.fw.ad != 1) return;
    if (game.device.is_phone() && game.cross_promo->validate() != 1) return;
    // Must be stopped before the icon is created: an icon that finds no promotion destroys itself
    // in create, and its destroy may set this alarm again.
    alarm[kCheckTimer] = -1;
    const engine::SceneDef& scene = world().scene();
    promo_icon* made = world().create<promo_icon>(scene.width / 2.0, scene.height / 2.0, promo_icon::kDepth);
    // An icon that ended itself during create must not leave its id here.
    icon = made->alive() ? made->id() : engine::none;
}

void promo_icon::create() {
    Game& game = game_of(*this);
    const Sprite rig = game.fw.sprites.loadSprite(std::string(assets::kPromoIcon), "promo_icon");
    if (rig.skeleton) skeleton = std::make_unique<engine::SkeletonInstance>(rig.skeleton);
    if (SpriteBackend* backend = game.fw.sprites.backend())
        icon_image = backend->placeholder("promo_icon").image;
    play(kAppear, false);
    if (game.device.is_phone()) {
        platform::CrossPromo& service = *game.cross_promo;
        // With nothing to promote the icon ends here, and time_pause keeps its default of ten
        // seconds for the next check.
        if (service.current_promo() == platform::kEmptyPromo) {
            world().destroy(this);
            return;
        }
        time_life = at_least_a_frame(service.life_seconds());
        time_pause = at_least_a_frame(service.pause_seconds());
        url = service.link();
        bundle = platform::bundle_from_link(url);
    }
    // The desktop's stand-in service has a promotion picture of its own too.
    if (const engine::ImageId image = game.cross_promo->icon_image(); image != engine::kNoImage) {
        icon_image = image;
        icon_is_placeholder = false;
    }
    if (skeleton) {
        const int slot = skeleton->data().find_slot(kIconSlot);
        // The part's image path is the key under which draw swaps in the promoted picture; it
        // stays empty if the rig lacks the slot or shows nothing in it.
        if (const engine::Attachment* a = slot >= 0 ? skeleton->shown_attachment(slot) : nullptr) icon_part_ = a->image;
    }
    alarm[1] = time_life;
}

// The name is kept because animation_end chooses the next step by it.
void promo_icon::play(std::string_view name, bool loop) {
    anim_ = std::string(name);
    if (skeleton) skeleton->set_animation(0, name, loop);
}

void promo_icon::on_alarm(int index) {
    if (index == 1) play(kLeave, false);
}

void promo_icon::animation_end(int /*track*/) {
    // Idle is not looped but started again at each end, until alarm 1 switches to kLeave, whose
    // end destroys the icon.
    if (anim_ == kAppear || anim_ == kIdle)
        play(kIdle, false);
    else if (anim_ == kLeave)
        world().destroy(this);
}

void promo_icon::room_end() {
    // Leaving the scene early takes the same way out, so destroy still frees the picture and
    // restarts the control's timer.
    world().destroy(this);
}

void promo_icon::destroy() {
    Game& game = game_of(*this);
    // The placeholder belongs to the sprite backend and is not freed here; only a picture obtained
    // from the promotion service is.
    if (!icon_is_placeholder && icon_image != kNoSprite) {
        if (SpriteBackend* backend = game.fw.sprites.backend()) backend->free_image(icon_image);
        icon_image = kNoSprite;
    }
    for (promo_control* control : world().each<promo_control>())
        if (control->icon == id() || control->icon == engine::none) {
            control->icon = engine::none;
            control->alarm[promo_control::kCheckTimer] = std::max(1, time_pause);
        }
}

// The promoted picture takes the place of the rig's icon part, so it grows and leaves with the
// animation. Without one the rig's own icon shows: never the missing-image picture.
void promo_icon::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r || !skeleton) return;
    // Any gap, be it a placeholder, an unknown part or a vanished image, falls back to the rig as
    // it is.
    if (icon_is_placeholder || icon_part_.empty() || !r->image_exists(icon_image)) {
        engine::draw_skeleton(*r, *this);
        return;
    }
    engine::draw_skeleton(*r, *this, engine::PartImages{{icon_part_, icon_image}});
}

std::optional<Box> promo_icon::touch_box() const {
    // A fixed square of 120 by 120 around the position, whatever the rig's current size.
    return Box{x - kHalfSize, y - kHalfSize, x + kHalfSize, y + kHalfSize};
}

void promo_icon::press() {
    Game& game = game_of(*this);
    // A promotion that plays ads is only logged and shown in a message box; the link is left
    // alone.
    if (game.cross_promo->plays_ads() == 1) {
        const std::string text = "promo " + bundle + " plays ads; its link is not opened";
        engine::log_info(text);
        if (game.runtime) game.runtime->message_boxes().show(text);
        return;
    }
    game.links.open(url);
}

// Kept across scenes once placed: the promotion's service reports ready only once, and each
// return to the map must start a check of its own.
void place_menu_services(engine::World& world) {
    if (!world.first<upd>()) world.create<upd>(0, 0, 0)->persistent = true;
    if (!world.first<promo_control>()) world.create<promo_control>(0, 0, 0)->persistent = true;
}

}  // namespace framework
