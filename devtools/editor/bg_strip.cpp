/*
 * Shows and edits the row of backgrounds of one level in the editor. create() loads the back and
 * front images and picks the level; the three buttons then change that level's background list in
 * place through selected_bgs(). Drawing reads the same list anew each time, so an edit shows at
 * the next draw. Backs and level ends are drawn in draw(), fronts in draw_end(), and the buttons
 * in draw_gui() in overlay units, the space global_press() converts the pointer to.
 */
#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_ctrl.h"
#include "devtools/editor/editor_env.h"
#include "devtools/editor/editor_windows.h"
#include "engine/core/world.h"
#include "framework/game.h"

namespace devtools {

namespace {

constexpr double kButtonY = 50;
constexpr double kButtonHalf = 32;
constexpr double kButtonSpacing = 70;
constexpr double kFrontDrop = 513;
constexpr double kGeneratorStart = 1500;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kMagenta = 0xFF00FF;
constexpr std::uint32_t kCyan = 0x00FFFF;
// Indexed like button_box(): 0 removes the last background, 1 opens the chooser, 2 appends the
// selected one.
const char* const kLabels[] = {"-", "BG", "+"};

std::string back_name(const std::string& bg) {
    return "spr_bg_" + bg;
}

engine::ImageId image(const engine::World& world, const std::string& name) {
    const framework::Game* g = editor_game(world);
    return g ? g->fw.sprites.image(name) : engine::kNoImage;
}

// Centres of the strips as the battle lays them: the first at the scene's middle, each next one
// half its own width and half the previous one's further right.
std::vector<double> strip_centres(const engine::World& world, const std::vector<std::string>& bgs) {
    std::vector<double> out;
    const engine::Renderer* r = editor_renderer(world);
    double prev_w = 0;
    for (const auto& bg : bgs) {
        const engine::ImageId img = image(world, back_name(bg));
        const double w = r && r->image_exists(img) ? r->image_width(img) : 0;
        out.push_back(out.empty() ? world.scene().width / 2.0 : out.back() + prev_w / 2 + w / 2);
        prev_w = w;
    }
    return out;
}

}  // namespace

void editor_bg_ctrl::create() {
    mt_global = 1;
    arr_bgs = framework::background_names();
    if (framework::Game* g = editor_game(world())) {
        engine::Renderer* r = editor_renderer(world());
        for (const auto& bg : arr_bgs) {
            g->fw.sprites.loadSprite("main_game/backgrounds/" + back_name(bg) + ".png", back_name(bg));
            const auto front = g->fw.sprites.loadSprite(
                "main_game/backgrounds/" + back_name(bg) + "_front.png", back_name(bg) + "_front");
            // Puts the front image's origin at its bottom centre, which draw_end() relies on to
            // place it by its lower edge. Backgrounds without a front image are passed over.
            if (r && r->image_exists(front.image))
                r->set_origin(front.image, r->image_width(front.image) / 2.0, r->image_height(front.image));
        }
    }
    selected = "cemetery";
    const editor_ctrl* c = editor_of(world());
    lvl = c ? c->edit_lvl : current_level(world());
}

// Points into the level settings themselves, so callers edit the real list. Null when there is no
// game or lvl is out of range. Fetch it anew rather than keep it, as resizing the settings would
// leave it dangling.
std::vector<std::string>* editor_bg_ctrl::selected_bgs() const {
    framework::Game* g = editor_game(world());
    if (!g || lvl < 0 || lvl >= static_cast<int>(g->fw.level_settings.size())) return nullptr;
    return &g->fw.level_settings[static_cast<std::size_t>(lvl)].backgrounds;
}

framework::Box editor_bg_ctrl::button_box(int i) const {
    // On an overlay 1000 wide the centres are 430, 500 and 570. Each box is 64 wide, which leaves
    // a gap of 6 between neighbours.
    const double cx = overlay_width(world()) / 2 + (i - 1) * kButtonSpacing;
    return {cx - kButtonHalf, kButtonY - kButtonHalf, cx + kButtonHalf, kButtonY + kButtonHalf};
}

void editor_bg_ctrl::remove_last() {
    if (auto* bgs = selected_bgs(); bgs && !bgs->empty()) bgs->pop_back();
}

void editor_bg_ctrl::append_selected() {
    if (auto* bgs = selected_bgs()) bgs->push_back(selected);
}

void editor_bg_ctrl::global_press() {
    // The pointer comes in scene units while the buttons lie in overlay units; without the
    // conversion the hits would drift as the camera moves or zooms.
    const engine::PointD o = scene_to_overlay(world(), {mt_mouse_x, mt_mouse_y});
    if (button_box(0).contains(o.x, o.y)) {
        remove_last();
    } else if (button_box(1).contains(o.x, o.y)) {
        auto* c = world().create<parameter_window_bg>(overlay_width(world()) / 2, overlay_height(world()) / 2,
                                                      kChooserDepth);
        // The chooser is tied to this object by id, and the message is sent once the parent is
        // set.
        c->parent = id();
        c->user(kApplyLevelMessage);
    } else if (button_box(2).contains(o.x, o.y)) {
        append_selected();
    }
}

void editor_bg_ctrl::draw() {
    engine::Renderer* r = editor_renderer(world());
    const auto* bgs = selected_bgs();
    if (!r) return;
    const auto centres = bgs ? strip_centres(world(), *bgs) : std::vector<double>{};
    const double cy = world().scene().height / 2.0;
    for (std::size_t i = 0; bgs && i < bgs->size(); ++i) {
        const engine::ImageId img = image(world(), back_name((*bgs)[i]));
        // A missing image is skipped, but its centre stays in the list, so the strips after it
        // keep their places.
        if (!r->image_exists(img)) continue;
        const double hw = r->image_width(img) / 2.0;
        r->draw_image(img, 0, centres[i], cy);
        r->draw_line(centres[i] - hw, 210, centres[i] + hw, 210, kRed);
        r->draw_line(centres[i] - hw, 470, centres[i] + hw, 470, kRed);
        r->draw_rect(centres[i] - hw, 345, centres[i] + hw, 355, kMagenta);
    }
    // The ends of the level: under the objects, so they never hide one.
    const double end = 340 + (centres.size() > 1 ? centres.back() - centres.front() : 0);
    r->draw_rect(320, 0, 340, world().scene().height, kRed);
    r->draw_rect(end, 0, end + 20, world().scene().height, kRed);
}

void editor_bg_ctrl::draw_end() {
    engine::Renderer* r = editor_renderer(world());
    const auto* bgs = selected_bgs();
    if (!r) return;
    const double sh = world().scene().height;
    std::vector<double> centres;
    if (bgs) {
        // Centres come from the back images' widths, so a front lines up with its back even when
        // their widths differ.
        centres = strip_centres(world(), *bgs);
        for (std::size_t i = 0; i < bgs->size(); ++i) {
            const engine::ImageId img = image(world(), back_name((*bgs)[i]) + "_front");
            if (!r->image_exists(img)) continue;
            const double hw = r->image_width(img) / 2.0;
            // The origin is at the bottom centre, so this sets the lower edge: in a scene 600 high
            // it lies at 300 + 513 = 813.
            r->draw_image(img, 0, centres[i], sh / 2 + kFrontDrop);
            // The guide lines are drawn again here, as the front image may cover those from
            // draw().
            r->draw_line(centres[i] - hw, 210, centres[i] + hw, 210, kRed);
            r->draw_line(centres[i] - hw, 470, centres[i] + hw, 470, kRed);
        }
    }
    r->draw_line(kGeneratorStart, 0, kGeneratorStart, 575, kCyan);
}

void editor_bg_ctrl::draw_gui() {
    engine::Renderer* r = editor_renderer(world());
    framework::Game* g = editor_game(world());
    if (!r || !g) return;
    const engine::ImageId img = g->fw.sprites.loadSprite("editor/spr_lvl_btn.png", "spr_lvl_btn").image;
    const engine::PointD p = pointer_overlay(world());
    for (int i = 0; i < 3; ++i) {
        const framework::Box b = button_box(i);
        const double cx = (b.left + b.right) / 2;
        if (r->image_exists(img)) r->draw_image(img, 0, cx, kButtonY);
        // Uses the same box as the press test, so the shaded button is the one a press would hit.
        if (b.contains(p.x, p.y)) r->draw_rect(b.left, b.top, b.right, b.bottom, 0x808080, 0.5);
        draw_text(world(), kLabels[i], cx, kButtonY, true);
    }
    draw_text(world(), selected, overlay_width(world()) / 2, 100, true);
}

}  // namespace devtools
