/*
 * Shows a hit's amount as text that floats up and fades. The text image is made once at spawn,
 * reused by each draw and freed in clean_up.
 */
#include "battle/target/damage_numbers.h"

#include <cmath>

#include "battle/state/text_styles.h"
#include "engine/core/world.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/localisation.h"

namespace battle {

damage_numbers* damage_numbers::spawn(engine::World& world, double x, double y, double amount, bool crit) {
    auto* d = world.create<damage_numbers>(x, y, -15000);
    // Infinity and NaN become 0, because converting them to an integer is undefined. An amount of
    // 12.5 shows as "- 13".
    const double shown = std::isfinite(amount) ? std::round(amount) : 0;
    d->text = "- " + std::to_string(static_cast<long long>(shown));
    d->size = crit ? 32 : 20;
    d->red = crit;
    d->image = framework::render_text_fit(world, d->size, d->text, kBattleTextStyle);
    // With the origin in the middle, the text is centred on (x, y) whatever its length.
    if (engine::Renderer* r = framework::renderer_of(world); r && r->image_exists(d->image))
        r->center_origin(d->image);
    return d;
}

void damage_numbers::step() {
    y -= 5;
    image_alpha -= 0.05;
    // Counted in frames: twenty steps of 0.05 need not reach below 0 in floating point.
    if (++age_ >= 20) world().destroy(id());
}

void damage_numbers::draw() {
    engine::Renderer* r = framework::renderer_of(world());
    if (!r || image < 0 || !r->image_exists(image)) return;
    r->draw_image(image, 0, x, y, 1, 1, 0, red ? 0xFF0000 : engine::kWhite, image_alpha);
}

void damage_numbers::clean_up() {
    framework::free_text_image(world(), image);
    // A negative image makes draw return early, so the freed image is not drawn.
    image = -1;
}

}  // namespace battle
