/*
 * Draws a volume slider, turns a drag along its track into a gain, and applies it at once to the
 * sound types it governs. Creation only loads the pictures; the init message then reads the saved
 * gain and makes the label, and until it comes presses do nothing. A press starts the drag, step
 * follows the pointer while pressed is 1, and the release or the removal saves. The subclasses
 * supply only the pictures and measures through look().
 */
#include "framework/sound/volume_slider.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"
#include "framework/text/text_colours.h"

namespace framework {

namespace {

constexpr int kMusicSlider = 0;
constexpr int kEffectsSlider = 1;
constexpr int kLabelSize = 22;
constexpr int kLabelStyle = 0;
constexpr int kLabelBoxW = 150;
constexpr int kLabelBoxH = 45;
constexpr double kLabelOffset = 200;
constexpr double kLabelGap = 6;
constexpr std::uint32_t kLabelColour = kPlateTextColour;
constexpr double kZoneMargin = 10;
// Height of the base image when it cannot be asked (no renderer): the art's height.
constexpr double kDefaultBaseHeight = 10;

}  // namespace

void volume_slider::create() {
    FrameworkState& fw = game_of(*this).fw;
    const Look& l = look();
    sprite_index = fw.sprites.loadSprite(l.base_path, l.base_name).image;
    knob_ = fw.sprites.loadSprite(l.knob_path, l.knob_name).image;
}

double volume_slider::track_left() const {
    return x - look().track / 2;
}

double volume_slider::base_top() const {
    const engine::Renderer* r = renderer_of(world());
    const double h = r && r->image_exists(sprite_index) ? r->image_height(sprite_index) : kDefaultBaseHeight;
    return y - h / 2;
}

// The far corner is measured from the track's left and the base's top, not from the near corner.
// With a track of 280 and zone_right 290 the zone reaches 10 past each end.
std::optional<Box> volume_slider::touch_box() const {
    const double left = track_left();
    const double top = base_top();
    const Look& l = look();
    return Box{left - kZoneMargin, top - kZoneMargin, left + l.zone_right, top + l.zone_bottom};
}

void volume_slider::make_label() {
    free_text_image(world(), label);
    label = -1;
    const std::string text = type == kMusicSlider ? localize(world(), "music") : std::string("SFX");
    // A label with a reach limit is fitted to the room between that limit and the track.
    const double reach = look().label_reach;
    // With a reach of 227 and a track of 254, the track starts 127 left of the centre, which
    // leaves 227 - 127 - 6 = 94 for the label instead of 150.
    const double room = reach - (x - track_left()) - kLabelGap;
    const int box_w = reach > 0 ? static_cast<int>(std::min<double>(kLabelBoxW, room)) : kLabelBoxW;
    label = render_text_fit(world(), kLabelSize, text, kLabelStyle, std::max(1, box_w), kLabelBoxH);
    if (engine::Renderer* r = renderer_of(world()); r && label >= 0) r->center_origin(label);
}

void volume_slider::user(int message) {
    const FrameworkState& fw = game_of(*this).fw;
    if (message == kSliderInitMessage) {
        if (type == kMusicSlider) {
            // Types 1 and 2 share the music settings, 0 and 3 below the effect settings, so a drag
            // must move both of its pair.
            arr_sound_types = {1, 2};
            value = std::clamp(keys::music_gain.get(fw), 0.0, 1.0);
        } else if (type == kEffectsSlider) {
            arr_sound_types = {0, 3};
            value = std::clamp(keys::effect_gain.get(fw), 0.0, 1.0);
        } else {
            world().destroy(this);
            return;
        }
        make_label();
    } else if (message == kSliderRelabelMessage && (type == kMusicSlider || type == kEffectsSlider)) {
        make_label();
    }
}

void volume_slider::press() {
    if (pressed == 1 || arr_sound_types[0] < 0) return;
    pressed = 1;
    game_of(*this).fw.sm.play("click");
}

void volume_slider::step() {
    if (pressed != 1) return;
    FrameworkState& fw = game_of(*this).fw;
    // On a track of 280, a pointer 70 right of its start gives 0.25; past either end the value
    // holds at 0 or 1.
    value = std::clamp((mt_mouse_x - track_left()) / look().track, 0.0, 1.0);
    // The switch follows the gain: 0 turns it off, and a drag back above 0 turns it on again.
    const bool music = type == kMusicSlider;
    (music ? keys::music_gain : keys::effect_gain).set(fw, value);
    (music ? keys::music_on : keys::effect_on).set(fw, value > 0 ? 1 : 0);
    for (int t : arr_sound_types) fw.sm.chnage_volume_with_type(t, value);
}

void volume_slider::global_release() {
    if (pressed != 1) return;
    pressed = 0;
    save(game_of(*this), Saved::sound_settings);
}

double volume_slider::label_x() const {
    const double centred = x - kLabelOffset;
    const engine::Renderer* r = renderer_of(world());
    if (look().label_reach <= 0 || !r || !r->image_exists(label)) return centred;
    // With a reach of 227, a label 94 wide is centred at x - 180 and ends at x - 133, 6 short of
    // the track; one 40 wide stays at x - 200.
    return std::max(centred, x - look().label_reach + r->image_width(label) / 2.0);
}

void volume_slider::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r) return;
    const double left = track_left();
    const double top = base_top();
    if (r->image_exists(sprite_index)) {
        const engine::PointD o = r->origin(sprite_index);
        // draw_image places an image by its origin; adding the origin puts the top left corner at
        // left, top.
        r->draw_image(sprite_index, 0, left + o.x, top + o.y);
    }
    if (r->image_exists(label)) r->draw_image(label, 0, label_x(), y, 1, 1, 0, kLabelColour);
    if (r->image_exists(knob_)) {
        const engine::PointD o = r->origin(knob_);
        // The knob's middle sits on the value, so at 0 and 1 half of it hangs over the track's
        // end.
        const double kx = left + look().track * value - r->image_width(knob_) / 2.0;
        const double ky = y - r->image_height(knob_) / 2.0;
        r->draw_image(knob_, 0, kx + o.x, ky + o.y);
    }
}

void volume_slider::clean_up() {
    // Removed mid-drag (the back key closes its window): keep the volume the player was shown.
    if (pressed == 1) {
        pressed = 0;
        save(game_of(*this), Saved::sound_settings);
    }
    free_text_image(world(), label);
    label = -1;
}

const volume_slider::Look& sett_Volume_slider::look() const {
    static const Look l{
        "settings/slider_base.png", "sett_slider_base", "settings/slider.png", "sett_slider", 280, 290, 20};
    return l;
}

const volume_slider::Look& pVolume_slider::look() const {
    static const Look l{"main_game/UI/pause/slider_base.png",
                        "pause_slider_base",
                        "main_game/UI/pause/slider.png",
                        "pause_slider",
                        254,
                        264,
                        19,
                        // The pause plate's inner edge lies 233 left of the slider's centre.
                        227};
    return l;
}

}  // namespace framework
