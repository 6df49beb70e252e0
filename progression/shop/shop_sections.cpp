/*
 * Builds and draws the pieces of the shop's strip: the diamonds section, the body-parts section
 * with its item buttons, and the slider that scrolls them. Titles are rendered while building and
 * freed in clean_up(), whereas plates and dividers are shared sprites found by name at draw time.
 * The body-parts section keeps its layout in the coordinates it was built at and adds the distance
 * moved since, so scrolling needs no new layout. The slider turns the pointer's position into a
 * value from 0 to 1 and hands it to the controller.
 */
#include "progression/shop/shop_sections.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"
#include "progression/shop/crystal_shop_ctrl.h"
#include "progression/shop/shop_item_btn.h"

namespace progression {

namespace {

constexpr double kCrystalPlateW = 300;
constexpr double kDividerLeft = 30;
constexpr double kSlotTitleInset = 10;
constexpr double kSlotTitleTop = 6;  // a descender ("Körper") stays clear of the cards under it
constexpr const char* kDivider = "unit_sel_divider";

// The image gets a centred origin, which draw_divider() relies on to turn the title about its
// middle. The caller keeps the handle and frees it.
std::int64_t text(engine::World& w, int size, const char* key, int box_w, int box_h) {
    const std::int64_t image = framework::render_text_fit(w, size, framework::localize(w, key), 6, box_w, box_h);
    if (engine::Renderer* r = framework::renderer_of(w); r && r->image_exists(image)) r->center_origin(image);
    return image;
}

// The divider with its title along it, reading upward.
void draw_divider(engine::World& w, double x, double y, std::int64_t title) {
    engine::Renderer* r = framework::renderer_of(w);
    const framework::FrameworkState* fw = framework::scene_state(w);
    if (!r || !fw) return;
    const std::int64_t divider = fw->sprites.image(kDivider);
    if (r->image_exists(divider)) r->draw_image(divider, 0, x, y);
    if (r->image_exists(title)) r->draw_image(title, 0, x, y, 1, 1, 90);
}

// Both sections call this for themselves, so either works without the other. The names must match
// those used in draw_divider() and draw_shop_plate().
void load_art(engine::World& w) {
    if (framework::FrameworkState* fw = framework::scene_state(w)) {
        fw->sprites.loadSprite("crystal_shop/plate_left.png", "crystal_shop_plate_left");
        fw->sprites.loadSprite("crystal_shop/plate_middle.png", "crystal_shop_plate_middle");
        fw->sprites.loadSprite("crystal_shop/plate_right.png", "crystal_shop_plate_right");
        fw->sprites.loadSprite("crystal_shop/divider.png", kDivider);
    }
}

}  // namespace

// The plate is three pieces, and x and top are its upper left corner. The ends keep their own
// width and the middle is stretched between them: with ends of 20 and w of 300 the middle is 260
// wide and the right end starts at x + 280. If w is less than both ends together, the middle
// shrinks to 0 instead of going negative.
void draw_shop_plate(engine::World& world, double x, double top, double w) {
    engine::Renderer* r = framework::renderer_of(world);
    const framework::FrameworkState* fw = framework::scene_state(world);
    if (!r || !fw) return;
    const std::int64_t left = fw->sprites.image("crystal_shop_plate_left");
    const std::int64_t middle = fw->sprites.image("crystal_shop_plate_middle");
    const std::int64_t right = fw->sprites.image("crystal_shop_plate_right");
    // A plate with a piece missing is not drawn at all.
    if (!r->image_exists(left) || !r->image_exists(middle) || !r->image_exists(right)) return;
    const double lw = r->image_width(left);
    const double rw = r->image_width(right);
    const double h = r->image_height(middle);
    r->draw_image_stretched(left, 0, x, top, lw, r->image_height(left));
    r->draw_image_stretched(middle, 0, x + lw, top, std::max(0.0, w - lw - rw), h);
    r->draw_image_stretched(right, 0, x + w - rw, top, rw, r->image_height(right));
}

// Diamonds section -------------------------------------------------------------------------------

void shop_section_crystal::build() {
    load_art(world());
    start_x = x;
    title = text(world(), 28, "diamonds", 300, 40);
}

// Here x is the middle of the section: the plate spans x - 150 to x + 150 and the divider stands
// at x - 180.
void shop_section_crystal::draw() {
    const double left = x - kCrystalPlateW / 2;
    draw_shop_plate(world(), left, y - kPlateTopAbove, kCrystalPlateW);
    draw_divider(world(), left - kDividerLeft, y, title);
}

void shop_section_crystal::clean_up() {
    framework::free_text_image(world(), title);
    title = -1;
}

// Body-parts section -----------------------------------------------------------------------------

bool shop_section_items::build() {
    engine::World& w = world();
    const framework::FrameworkState* fw = framework::scene_state(w);
    start_x = x;
    // Here x is the section's left edge. The layout is a snapshot of what is not yet owned, so an
    // item bought later keeps its place on the strip until the next build.
    if (fw) layout = layout_shop_items(fw->item_pool, framework::keys::inventory.get(*fw), x, y);
    // With no state or nothing left to sell the section removes itself; false tells the caller not
    // to use it any further.
    if (!fw || layout.empty()) {
        w.destroy(this);
        return false;
    }
    load_art(w);
    title = text(w, 28, "body_parts", 300, 40);
    for (const ShopLayout::Group& g : layout.groups) {
        std::int64_t image = framework::render_text_fit(w, 22, framework::localize(w, g.slot), 6, 140, 30);
        // Added even if rendering gave no image, so that slot_titles[i] keeps belonging to
        // layout.groups[i]. These titles are not centred, as draw() sets them in from the plate's
        // upper left corner.
        slot_titles.push_back(image);
    }
    for (const ShopLayout::Item& item : layout.items) {
        auto* b = w.create<shop_item_btn>(item.x, item.y, kShopButtonDepth);
        b->start_x = item.x;
        // Must be set before the build message, which looks the item up by idx. A button whose
        // item is not found destroys itself there, so b is not used afterwards.
        b->idx = item.id;
        b->user(shop_item_btn::kBuild);
    }
    return true;
}

void shop_section_items::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    // Plates follow the section by the distance it has moved: built at 900 and now at 650, the
    // shift is -250 and a plate laid out at 940 is drawn at 690.
    const double shift = x - start_x;
    const double top = y - kPlateTopAbove;
    for (std::size_t i = 0; i < layout.groups.size(); ++i) {
        const ShopLayout::Group& g = layout.groups[i];
        draw_shop_plate(world(), g.plate_x + shift, top, g.plate_w);
        // The titles can be fewer than the groups, since clean_up() empties them and leaves the
        // layout; such a plate is drawn without a title.
        const std::int64_t t = i < slot_titles.size() ? slot_titles[i] : -1;
        if (r && r->image_exists(t))
            r->draw_image(t, 0, g.plate_x + shift + kSlotTitleInset, top + kSlotTitleTop);
    }
    draw_divider(world(), x, y, title);
}

void shop_section_items::clean_up() {
    framework::free_text_image(world(), title);
    title = -1;
    for (std::int64_t t : slot_titles) framework::free_text_image(world(), t);
    slot_titles.clear();
}

// Slider -----------------------------------------------------------------------------------------

void crystal_shop_slider::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world())) {
        sprite_index = fw->sprites.loadSprite("crystal_shop/slider_base.png", "crystal_shop_slider_base").image;
        fw->sprites.loadSprite("crystal_shop/slider.png", "crystal_shop_slider");
    }
}

// Measured from the image's upper left corner, found through its origin, with fixed distances that
// don't follow the image's size. With x at 512 and an origin 470 px in, left is 42 and the box
// runs from 32 to 990. Without the image there is nothing to measure from, so no box is given.
std::optional<framework::Box> crystal_shop_slider::touch_box() const {
    const engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(sprite_index)) return std::nullopt;
    const engine::PointD o = r->origin(sprite_index);
    const double left = x - o.x;
    const double top = y - o.y;
    return framework::Box{left - 10, top - 10, left + 948, top + 14};
}

// Merely starts the drag; step() then follows the pointer until pressed is set to false from
// elsewhere, as an item button does when it opens its info panel.
void crystal_shop_slider::press() {
    pressed = true;
    framework::play_effect(world(), "click");
}

void crystal_shop_slider::step() {
    if (!pressed) return;
    // The track is centred on x. If it were 800 long with x at 512, a pointer at 312 would give
    // (312 - 112) / 800 = 0.25. The clamp holds the value at 0 or 1 when the pointer leaves the
    // track's ends.
    value = std::clamp((mt_mouse_x - (x - kSliderTrack / 2)) / kSliderTrack, 0.0, 1.0);
    if (auto* ctrl = world().first<crystal_shop_ctrl>()) {
        ctrl->scroll_value = value;
        ctrl->pulse = 0;
    }
}

void crystal_shop_slider::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (!r || !fw) return;
    if (r->image_exists(sprite_index)) r->draw_image(sprite_index, 0, x, y);
    const std::int64_t knob = fw->sprites.image("crystal_shop_slider");
    // The reverse of the sum in step(), so the knob sits under the pointer while it is dragged
    // within the track.
    if (r->image_exists(knob)) r->draw_image(knob, 0, x - kSliderTrack / 2 + kSliderTrack * value, y);
}

}  // namespace progression
