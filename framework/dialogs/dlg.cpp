/*
 * Builds modal dialogs from constant tables: a name picks a row of parts, and each part becomes an
 * object of its own, placed by an index into the position table of its kind. Opening a dialog
 * creates the window first; its alarm later sends the build message, which makes the parts and
 * then the close button. The close message takes the same objects down again, for every open
 * dialog at once. Buttons carry an action value, and the functions at the end of the file do the
 * work.
 */
#include "framework/dialogs/dlg.h"

#include <array>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/text/text_colours.h"
#include "framework/touch/modal_backdrop.h"

namespace framework {

namespace {

// One entry a line, each led by its table and index: the desktop layout tool rewrites them in place.
// clang-format off
constexpr LayoutPos kTextPos[] = {
    /* text 0 */ {512, 167.5},
    /* text 1 */ {512, 264.5},
    /* text 2 */ {512, 366.5},
    /* text 3 */ {512, 288.5},
};
constexpr LayoutPos kPicPos[] = {
    /* pic 0 */ {343, 311.5},
    /* pic 1 */ {512, 236.5},
    /* pic 2 */ {512, 169.5},
};
constexpr LayoutPos kBtnPos[] = {
    /* btn 0 */ {645, 346.5},
    /* btn 1 */ {639, 449.5},
    /* btn 2 */ {509, 325.5},
    /* btn 3 */ {512, 441.5},
    /* btn 4 */ {241, 458.5},
    /* btn 5 */ {512, 458.5},
    /* btn 6 */ {783, 458.5},
};
// clang-format on
constexpr double kCloseInset = 15;
constexpr std::uint32_t kLayoutTint = 0x40FF40;

// N comes from the array itself, so a row added to a table widens the accepted range by itself. An
// index outside it is logged and gives the centre of the reference area: picture index 3 with
// three rows falls back this way, while text index 3 gives {512, 288.5}.
template <std::size_t N>
LayoutPos from_table(const LayoutPos (&table)[N], int ind, const char* what) {
    if (ind >= 0 && static_cast<std::size_t>(ind) < N) return table[static_cast<std::size_t>(ind)];
    engine::log_error(std::string("no ") + what + " position " + std::to_string(ind));
    return {kRefWidth / 2, kRefHeight / 2};
}

// Returns -1 without a scene state or for an index outside spr_text. Callers test the result with
// image_exists before they use it.
std::int64_t shared_image(const engine::World& world, int index) {
    const FrameworkState* fw = scene_state(world);
    if (!fw || index < 0 || static_cast<std::size_t>(index) >= fw->texts.spr_text.size()) return -1;
    return fw->texts.spr_text[static_cast<std::size_t>(index)];
}

std::int64_t load(engine::World& world, const char* path, const char* name) {
    FrameworkState* fw = scene_state(world);
    return fw ? fw->sprites.loadSprite(path, name).image : -1;
}

void draw_own_image(const engine::Instance& inst) {
    engine::Renderer* r = renderer_of(inst.world());
    if (r && r->image_exists(inst.sprite_index)) engine::draw_self(*r, inst);
}

// One record serves all three kinds. ind counts within the table of its own kind, so text 2 and
// button 2 are different places.
struct PartSpec {
    enum Kind { button, text, picture } kind;
    int ind;
    const char* image_path;  // buttons and pictures
    const char* image_name;
    int shared;  // text image of a text, label of a button
    DlgAction use;
};

// count must match the parts written out. Unused slots are zero-initialised, which reads as a
// button at index 0 with null image paths, so the build loop has to stop before them.
struct DialogSpec {
    std::string_view name;
    std::array<PartSpec, 3> parts;
    int count;
};

const DialogSpec kDialogs[] = {
    {"no_inet",
     {{{PartSpec::text, 2, nullptr, nullptr, shared_text::no_inet, DlgAction::none},
       {PartSpec::picture, 1, "UI/dlg/spr_dlg5_6.png", "no_inet", -1, DlgAction::none}}},
     2},
    {"exit",
     {{{PartSpec::button, 2, "UI/dlg/btn_l_size.png", "spr_btn_long", shared_text::ok, DlgAction::yes_exit},
       {PartSpec::text, 1, nullptr, nullptr, shared_text::exit, DlgAction::none}}},
     2},
    {"rate_us",
     {{{PartSpec::button, 0, "UI/dlg/btn_rate.png", "spr_btn_rate", shared_text::rate_it, DlgAction::rate},
       {PartSpec::text, 0, nullptr, nullptr, shared_text::rate_game, DlgAction::none},
       {PartSpec::picture, 0, "UI/dlg/dlg_rate_sk.png", "spr_dlg_rate_sk", -1, DlgAction::none}}},
     3},
};

// Lower depths lie in front, so pictures (-3) cover texts (-2), which cover buttons (-1), whatever
// their order in the row. Positions are taken from the tables as they stand, not as offsets from
// the window.
void make_part(dlg& window, const PartSpec& p) {
    engine::World& w = window.world();
    switch (p.kind) {
        case PartSpec::button: {
            const LayoutPos at = get_btn_pos(p.ind);
            auto* b = w.create<dlg_btn>(at.x, at.y, window.depth - 1);
            b->ind = p.ind;
            b->sprite_index = load(w, p.image_path, p.image_name);
            b->label = p.shared;
            b->use = p.use;
            break;
        }
        case PartSpec::text: {
            const LayoutPos at = get_text_pos(p.ind);
            auto* t = w.create<dlg_text>(at.x, at.y, window.depth - 2);
            t->ind = p.ind;
            // This is an index into the shared text images, not an image; it is looked up again at
            // each draw.
            t->spr_text = p.shared;
            t->col = kPlateTextColour;
            break;
        }
        case PartSpec::picture: {
            const LayoutPos at = get_pic_pos(p.ind);
            auto* pic = w.create<dlg_pic>(at.x, at.y, window.depth - 3);
            pic->ind = p.ind;
            pic->sprite_index = load(w, p.image_path, p.image_name);
            break;
        }
    }
}

template <class T>
void destroy_all(engine::World& world) {
    for (T* t : world.each<T>()) world.destroy(t);
}

}  // namespace

LayoutPos get_text_pos(int ind) {
    return from_table(kTextPos, ind, "dialog text");
}
LayoutPos get_pic_pos(int ind) {
    return from_table(kPicPos, ind, "dialog picture");
}
LayoutPos get_btn_pos(int ind) {
    return from_table(kBtnPos, ind, "dialog button");
}

void dlg::create() {
    depth = kDlgDepth;
    sprite_index = load(world(), "UI/dlg/spr_base_dlg7_7.png", "spr_base_dlg7_7");
    backdrop = modal_backdrop::open(world(), *this, kDlgClose)->id();
    // The parts can't be made here: open_dialog sets the name only after the window has been
    // created, and the build needs it.
    alarm[0] = 1;
}

void dlg::on_alarm(int index) {
    if (index == 0) user(kDlgBuild);
}

// Closing one closes every dialog: a backdrop left behind would swallow every press of the scene.
void dlg::user(int message) {
    engine::World& w = world();
    if (message == kDlgClose) {
        // Backdrop and close button are known by the ids each window holds, so they go while the
        // windows can still be listed. The remaining parts are found by type.
        for (dlg* d : w.each<dlg>()) {
            w.destroy(d->backdrop);
            w.destroy(d->close_button);
        }
        destroy_all<dlg>(w);
        destroy_all<dlg_btn>(w);
        destroy_all<dlg_text>(w);
        destroy_all<dlg_pic>(w);
    } else if (message == kDlgBuild) {
        // An existing close button marks a finished build; a second build message would otherwise
        // double the parts.
        if (w.exists(close_button)) return;
        get_dialog(*this, name);
        // An unknown name has closed this window by now, and a close button made after that would
        // belong to no window.
        if (!alive()) return;
        // Without a touch box the window's own point stands in. With a box whose right is 800 and
        // top is 100, the button lands at (785, 115).
        const auto box = touch_box().value_or(Box{x, y, x, y});
        auto* c = w.create<btn_close>(box.right - kCloseInset, box.top + kCloseInset, depth - 1);
        c->sprite_index = load(w, "UI/btn_close.png", "btn_close");
        c->obj = id();
        c->ev = kDlgClose;
        close_button = c->id();
    }
}

void dlg::draw() {
    draw_own_image(*this);
}

// The window may be destroyed on return, so callers check alive() before going on.
void get_dialog(dlg& window, std::string_view name) {
    for (const DialogSpec& d : kDialogs) {
        if (d.name != name) continue;
        for (int i = 0; i < d.count; ++i) make_part(window, d.parts[static_cast<std::size_t>(i)]);
        return;
    }
    engine::log_warning("no dialog named '" + std::string(name) + "'; closing it");
    window.user(kDlgClose);
}

// The returned window has no parts yet; they appear once its alarm fires.
dlg* open_dialog(engine::World& world, std::string_view name) {
    auto* d = world.create<dlg>(world.scene().width / 2.0, world.scene().height / 2.0, kDlgDepth);
    d->name = std::string(name);
    return d;
}

void dlg_btn::press() {
    // A press that layout_press takes does not reach base_press, so it doesn't count as an
    // ordinary press of the button.
    if (!layout_press(*this, layout)) base_press();
}

void dlg_btn::step() {
    btn::step();
    layout_step(*this, layout, LayoutTable::btn, ind);
    // Set after btn::step, so this tint replaces any blend chosen there.
    image_blend = layout.on ? kLayoutTint : engine::kWhite;
}

void dlg_btn::user(int message) {
    if (message != kClickMessage) return;
    switch (use) {
        case DlgAction::yes_exit:
            yes_exit(world());
            break;
        case DlgAction::rate:
            rate(world());
            break;
        case DlgAction::none:
            break;
    }
}

void dlg_btn::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r) return;
    draw_own_image(*this);
    layout_draw_guides(*this, layout);
    const std::int64_t text = shared_image(world(), label);
    // Drawn after the button's face, with its scale and alpha so both change together, but in
    // white so the layout tint leaves the label alone.
    if (r->image_exists(text))
        r->draw_image(text, 0, x, y, image_xscale, image_yscale, 0, engine::kWhite, image_alpha);
}

// The origin is subtracted because x and y place the image's origin, not its corner: a 200 by 60
// image with origin (100, 30) at (512, 264.5) spans 412 to 612 and 234.5 to 294.5. Scale is left
// out, as draw() uses 1.
std::optional<Box> dlg_text::touch_box() const {
    const engine::Renderer* r = renderer_of(world());
    const std::int64_t image = shared_image(world(), spr_text);
    if (!r || !r->image_exists(image)) return std::nullopt;
    const engine::PointD o = r->origin(image);
    const double left = x - o.x;
    const double top = y - o.y;
    return Box{left, top, left + r->image_width(image), top + r->image_height(image)};
}

void dlg_text::draw() {
    engine::Renderer* r = renderer_of(world());
    const std::int64_t image = shared_image(world(), spr_text);
    if (r && r->image_exists(image)) r->draw_image(image, 0, x, y, 1, 1, 0, col, image_alpha);
    layout_draw_guides(*this, layout);
}

void dlg_pic::draw() {
    draw_own_image(*this);
    layout_draw_guides(*this, layout);
}

void yes_exit(engine::World& world) {
    Game* game = game_if_any(world);
    engine::log_info("exit confirmed: the game ends");
    if (game && game->runtime) game->runtime->system().request_quit();
}

void rate(engine::World& world) {
    // This destroys the button whose click led here, so nothing after it may use that button; the
    // world reference stays good.
    if (dlg* d = world.first<dlg>()) d->user(kDlgClose);
    Game* game = game_if_any(world);
    if (!game) return;
    if (game->device.is_android()) game->links.open(platform::game_links().android_app_page());
    // The flag is set on every platform, though the link opens on Android only, and must be set
    // before save() to be written.
    keys::rate.set(game->fw, 1);
    save(*game, Saved::setting);
}

}  // namespace framework
