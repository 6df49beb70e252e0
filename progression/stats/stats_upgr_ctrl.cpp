/*
 * Runs the stats screen, where upgrade points are spent on trained stats and the derived values
 * and equipped spells are shown. The controller's create() loads the pictures, renders the fixed
 * captions and spawns the buttons, while make_numbers() renders the values and spell cards. A
 * click on a plus button goes through spend_point(), which changes and saves the state; the button
 * then sends kStatsRefreshMessage and the controller frees and rebuilds its numbers. Text images
 * are raw handles with -1 for none, so old ones must be freed before new ones are stored. Pictures
 * from the sprite cache are not freed here.
 */
#include "progression/stats/stats_upgr_ctrl.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/state.h"
#include "framework/text/localisation.h"
#include "progression/currency/btnBack.h"
#include "progression/equipment/equip_art.h"

namespace progression {

namespace room = framework::room;

namespace {

constexpr int kSceneW = 1024;
constexpr int kSceneH = 575;
constexpr double kPlateDrop = 30;
constexpr int kTextStyle = 6;
constexpr double kLogoTop = 48;
constexpr double kLogoScale = 0.45;
constexpr double kTitleDy = -212;  // on the plates' top edge, above the first spell card
// The plate offsets count from plate_y(), while the row and cell offsets count from the centre of
// the plate they lie on. Moving a plate therefore carries its contents along.
constexpr double kStatsPlateDy = -70;
constexpr double kRowLabelDx = -160;
constexpr double kRowValueDx = 30;
constexpr double kPlusDx = 96;
constexpr double kBadgeGap = 4;
constexpr double kBadgeScale = 0.9;
constexpr double kSmallPlateDy = 110;
constexpr double kDerivedCellDx = 92;
constexpr double kDerivedCellDy = 26;
constexpr double kDerivedIconDx = -70;
constexpr double kDerivedIconScale = 0.6;
constexpr double kDerivedTextDx = -42;
constexpr double kDerivedLineDy = 11;
constexpr int kDerivedTextW = 136;
constexpr int kDerivedLabelH = 22;
constexpr int kDerivedValueH = 26;
constexpr double kPointsPlateDy = 190;
// A 120 px card drew its texts at 7 to 10 px.
constexpr double kCardH = stats_upgr_ctrl::kCardHeight;
// Distance between the centres of two cards, which leaves 10 px of space between them whatever the
// card height is.
constexpr double kCardGap = kCardH + 10;
constexpr double kFirstCardDy = -94;
constexpr double kPlateSkillH = 120;
constexpr double kItemScale = 0.3;
constexpr double kCardTextDx = 40;
// the no-spell plate holds its message and both buttons, under the right plate's title
constexpr double kSetUpPlateDy = 12;
constexpr double kSetUpTextDy = -65;
constexpr double kInventoryDy = 20;
constexpr double kShopDy = 80;

constexpr const char* kBg = "UI/base_bg.png";
constexpr const char* kLogo = "stats_screen/skeleton_logo.png";
constexpr const char* kBase = "stats_screen/base.png";
constexpr const char* kPlateStats = "stats_screen/plate_stats.png";
constexpr const char* kPlateSmall = "stats_screen/plate_stats_small.png";
constexpr const char* kPlatePoints = "stats_screen/plate_points.png";
constexpr const char* kPlateSkill = "stats_screen/plate_skill.png";
constexpr const char* kDivider = "stats_screen/divider.png";
constexpr const char* kPlateSetUp = "stats_screen/set_up/plate_set_up.png";
constexpr const char* kSetUpButton = "stats_screen/set_up/button.png";
constexpr const char* kBtnAdd = "stats_screen/btn_add.png";
constexpr const char* kBadge = "spr_new";

// The cache names are the paths: this screen's pictures are its own.
std::int64_t load(framework::FrameworkState& fw, const std::string& path) {
    return fw.sprites.loadSprite(path, path).image;
}

// Looks a picture up under the name load() gave it, so a path drawn here has to be loaded in
// create() first.
std::int64_t img(const framework::FrameworkState& fw, const std::string& path) {
    return fw.sprites.image(path);
}

// The set-up picture of the current language; a code the game does not know shows the English one.
std::string set_up_text_path(const framework::FrameworkState& fw) {
    const auto& langs = framework::kLanguageOrder;
    const bool known = std::find(langs.begin(), langs.end(), fw.current_mod) != langs.end();
    return "stats_screen/set_up/text_" + (known ? fw.current_mod : std::string("en")) + ".png";
}

// With left_origin the text starts at the given x and is centred only vertically, which keeps
// labels of different lengths flush left. Otherwise x and y mean the middle of the text.
std::int64_t text(const engine::World& w, int size, const std::string& s, int bw, int bh, bool left_origin) {
    const std::int64_t t = framework::render_text_fit(w, size, s, kTextStyle, bw, bh);
    engine::Renderer* r = framework::renderer_of(w);
    if (!r || !r->image_exists(t)) return t;
    if (left_origin)
        r->set_origin(t, 0, r->image_height(t) / 2.0);
    else
        r->center_origin(t);
    return t;
}

// A missing image is skipped without notice, so handles of -1 and pictures that failed to load may
// be passed in.
void draw_at(engine::Renderer& r, std::int64_t image, double x, double y, double scale = 1) {
    if (r.image_exists(image)) r.draw_image(image, 0, x, y, scale, scale);
}

// Beside the button, not on it: on its corner the badge hid half the "+".
void draw_badge(const engine::Instance& b, engine::Renderer& r, const framework::FrameworkState& fw) {
    // Both edges are worked out from the images' origins, so neither image needs a centred one. A
    // 40 px wide button with origin 20 at x 100 ends at 120, and the badge starts at 124. A 20 px
    // high badge at y 50 gets its top at 50 - 20 * 0.9 / 2 = 41. The scaled badge origin is added
    // back at the end because draw_image places the origin, not the corner.
    const std::int64_t badge = fw.sprites.image(kBadge);
    if (!r.image_exists(badge) || !r.image_exists(b.sprite_index)) return;
    const engine::PointD o = r.origin(b.sprite_index);
    const double right = b.x + (r.image_width(b.sprite_index) - o.x) * b.image_xscale;
    const engine::PointD bo = r.origin(badge);
    const double left = right + kBadgeGap;
    const double top = b.y - r.image_height(badge) * kBadgeScale / 2;
    r.draw_image(badge, 0, left + bo.x * kBadgeScale, top + bo.y * kBadgeScale, kBadgeScale, kBadgeScale);
}

}  // namespace

// Spending ----------------------------------------------------------------------------------------

double upgr_points(const framework::FrameworkState& fw) {
    const double p = framework::keys::upgr_points.get(fw);
    return std::isfinite(p) ? p : 0;
}

bool can_spend_point(const framework::FrameworkState& fw) {
    return upgr_points(fw) > 0;
}

bool spend_point(framework::Game& game, const std::string& stat) {
    framework::FrameworkState& fw = game.fw;
    if (!can_spend_point(fw)) return false;
    // The key is resolved before anything is written, so an unknown stat name costs no point.
    const framework::NumberKey* key = framework::trained_key(stat);
    if (!key) {
        engine::log_error("stats: no trained stat \"" + stat + "\" to spend a point on");
        return false;
    }
    // A damaged value trains on from the untrained 1, as the formulas read it.
    double cur = key->get(fw);
    if (!std::isfinite(cur) || cur < 1) cur = 1;
    // The stat goes up by one and the points go down by one before the single save, so both
    // changes are saved together. With a stat of 3 and 2 points left the result is 4 and 1. A stat
    // read as NaN becomes 2.
    key->set(fw, cur + 1);
    framework::keys::upgr_points.set(fw, upgr_points(fw) - 1);
    framework::save_change(game, {framework::Saved::sk_stats}, {framework::Saved::user_params});
    return true;
}

// Controller --------------------------------------------------------------------------------------

double stats_upgr_ctrl::left_x() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    const framework::ViewGlobals v = fw ? fw->view : framework::ViewGlobals{};
    return v.view_x + v.game_width / 4;
}

double stats_upgr_ctrl::right_x() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    const framework::ViewGlobals v = fw ? fw->view : framework::ViewGlobals{};
    return v.view_x + v.game_width * 3 / 4;
}

// Vertical centre of both base plates, and the point the other plate offsets start from. In the
// 575 px high scene it is 287.5 + 30 = 317.5.
double stats_upgr_ctrl::plate_y() const {
    return world().scene().height / 2.0 + kPlateDrop;
}

void stats_upgr_ctrl::create() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    engine::World& w = world();
    for (const char* p :
         {kBg, kLogo, kBase, kPlateStats, kPlateSmall, kPlatePoints, kPlateSkill, kDivider, kPlateSetUp})
        load(*fw, p);
    // Loaded under the path that draw_set_up() and right_plate() build again from the language.
    load(*fw, set_up_text_path(*fw));
    fw->sprites.loadSprite(std::string(assets::kSprEquipFrame), std::string(assets::kSprEquipFrame));
    fw->sprites.loadSprite(std::string(assets::kSprEquipItems), std::string(assets::kSprEquipItems));
    // Stored under kBadge rather than its asset name, because that is the name draw_badge() looks
    // up.
    fw->sprites.loadSprite(std::string(assets::kSprNew), kBadge);

    title_stats = text(w, 30, framework::localize(*fw, "stats"), 300, 40, false);
    title_spells = text(w, 30, framework::localize(*fw, "spells"), 300, 40, false);
    points_label = text(w, 20, framework::localize(*fw, "points"), 200, 30, false);
    for (std::size_t i = 0; i < kTrainedStats.size(); ++i) {
        stat_rows[i].label = text(w, 22, framework::localize(*fw, kTrainedStats[i]), 160, 30, true);
        // The same row formula as in draw(): row 1 lies on the plate's centre and its neighbours
        // 50 px above and below. If one of the two changes, the buttons no longer line up with
        // their labels.
        auto* plus = w.create<stats_plus_btn>(left_x() + kPlusDx,
                                              plate_y() + kStatsPlateDy + (static_cast<double>(i) - 1) * 50,
                                              kStatsButtonDepth);
        // Set after the button's own create() has run, so that method can't rely on it, and user()
        // ignores clicks while it is empty.
        plus->stat = kTrainedStats[i];
    }
    for (std::size_t i = 0; i < kDerivedStats.size(); ++i) {
        derived[i].icon = load(*fw, std::string("stats_screen/icon_") + kDerivedStats[i] + ".png");
        derived[i].label = text(w, 16, framework::localize(*fw, kDerivedStats[i]), kDerivedTextW, kDerivedLabelH, true);
    }
    make_numbers();
    // make_numbers() fills cards, so this test has to come after it. It runs once: a refresh
    // neither adds nor removes the set-up buttons.
    if (cards.empty()) {
        for (const auto& [type, dy] : {std::pair{"inventory", kInventoryDy}, std::pair{"shop", kShopDy}}) {
            auto* b = w.create<stats_set_up_btn>(right_x(), plate_y() + dy, kStatsButtonDepth);
            // The type serves twice, as the localisation key of the caption and as the value the
            // button's click handler picks the room by.
            b->type = type;
            b->spr_text = text(w, 22, framework::localize(*fw, type), 180, 40, false);
        }
    }
    btnBack::open(w, kStatsBackDepth);
}

// Stores new handles over the old ones without freeing them. Apart from the first call in
// create(), free_numbers() must run first or the old images leak.
void stats_upgr_ctrl::make_numbers() {
    framework::FrameworkState* fw = framework::scene_state(world());
    if (!fw) return;
    engine::World& w = world();
    for (std::size_t i = 0; i < kTrainedStats.size(); ++i) {
        // The key is used without a null check, so each name in kTrainedStats has to be one that
        // trained_key() knows.
        double v = framework::trained_key(kTrainedStats[i])->get(*fw);
        if (!std::isfinite(v)) v = 1;
        stat_rows[i].value =
            text(w, 24, std::to_string(static_cast<long long>(std::llround(v))), 80, 30, false);
    }
    // Rounded down, so a fraction of a point is not shown as a whole one: 2.7 prints as "2".
    points_value =
        text(w, 22, std::to_string(static_cast<long long>(std::floor(upgr_points(*fw)))), 80, 30, false);
    for (std::size_t i = 0; i < kDerivedStats.size(); ++i)
        derived[i].value = text(w, 20, get_stat_value(*fw, kDerivedStats[i]), kDerivedTextW, kDerivedValueH, true);
    cards = get_skills_arr(w);
}

// Frees exactly what make_numbers() creates. Each handle goes back to -1 so that a later free or
// draw doesn't use an image that is gone; cards ends up empty.
void stats_upgr_ctrl::free_numbers() {
    const engine::World& w = world();
    for (StatRow& r : stat_rows) {
        framework::free_text_image(w, r.value);
        r.value = -1;
    }
    framework::free_text_image(w, points_value);
    points_value = -1;
    for (DerivedIcon& d : derived) {
        framework::free_text_image(w, d.value);
        d.value = -1;
    }
    free_skill_cards(w, cards);
}

// Adds the fixed captions to what free_numbers() releases. The derived icons are left out because
// they came from the sprite cache.
void stats_upgr_ctrl::free_texts() {
    free_numbers();
    const engine::World& w = world();
    for (std::int64_t* t : {&title_stats, &title_spells, &points_label}) {
        framework::free_text_image(w, *t);
        *t = -1;
    }
    for (StatRow& r : stat_rows) {
        framework::free_text_image(w, r.label);
        r.label = -1;
    }
    for (DerivedIcon& d : derived) {
        framework::free_text_image(w, d.label);
        d.label = -1;
    }
}

void stats_upgr_ctrl::user(int message) {
    if (message != kStatsRefreshMessage) return;
    // The order matters, since make_numbers() overwrites the handles. Both run within this one
    // message, so draw() doesn't meet the emptied cards in between and show the set-up plate by
    // mistake.
    free_numbers();
    make_numbers();
}

void stats_upgr_ctrl::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const framework::ViewGlobals& v = fw->view;
    // Later images cover earlier ones, so the order runs from the background through the base
    // plates to the smaller plates and their texts.
    const std::int64_t bg = img(*fw, kBg);
    if (r->image_exists(bg)) r->draw_image_stretched(bg, 0, v.view_x, v.view_y, v.game_width, v.game_height);
    draw_at(*r, img(*fw, kLogo), v.view_x + v.game_width / 2, v.view_y + kLogoTop, kLogoScale);
    const double lx = left_x();
    const double rx = right_x();
    const double py = plate_y();
    draw_at(*r, img(*fw, kBase), lx, py);
    draw_at(*r, img(*fw, kBase), rx, py);
    draw_at(*r, title_stats, lx, py + kTitleDy);
    draw_at(*r, title_spells, rx, py + kTitleDy);

    const double rows_y = py + kStatsPlateDy;
    draw_at(*r, img(*fw, kPlateStats), lx, rows_y);
    for (std::size_t i = 0; i < stat_rows.size(); ++i) {
        const double ry = rows_y + (static_cast<double>(i) - 1) * 50;
        draw_at(*r, stat_rows[i].label, lx + kRowLabelDx, ry);
        draw_at(*r, stat_rows[i].value, lx + kRowValueDx, ry);
    }
    const double small_y = py + kSmallPlateDy;
    draw_at(*r, img(*fw, kPlateSmall), lx, small_y);
    // two by two, an icon left of its label and value: four columns left the words too little room
    for (std::size_t i = 0; i < derived.size(); ++i) {
        // Odd indexes go to the right column and indexes from 2 on to the lower row. Index 3 gets
        // its cell centre at lx + 92, small_y + 26; its icon lands at lx + 22 and its texts start
        // at lx + 50, the label 11 px above the cell's centre and the value 11 px below.
        const double cx = lx + (i % 2 ? kDerivedCellDx : -kDerivedCellDx);
        const double cy = small_y + (i < 2 ? -kDerivedCellDy : kDerivedCellDy);
        draw_at(*r, derived[i].icon, cx + kDerivedIconDx, cy, kDerivedIconScale);
        draw_at(*r, derived[i].label, cx + kDerivedTextDx, cy - kDerivedLineDy);
        draw_at(*r, derived[i].value, cx + kDerivedTextDx, cy + kDerivedLineDy);
    }
    // The same condition hides the plus buttons, so the points plate and the buttons appear and
    // vanish together.
    if (can_spend_point(*fw)) {
        const double pp = py + kPointsPlateDy;
        draw_at(*r, img(*fw, kPlatePoints), lx, pp);
        draw_at(*r, points_label, lx - 30, pp);
        draw_at(*r, points_value, lx + 100, pp);
    }
    if (cards.empty()) {
        draw_set_up();
        return;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) draw_card(cards[i], card_y(i));
}

// Centre of card i, counted from the top. In the 575 px high scene the first one is at 317.5 - 94
// = 223.5.
double stats_upgr_ctrl::card_y(std::size_t i) const {
    return plate_y() + kFirstCardDy + kCardGap * static_cast<double>(i);
}

std::vector<stats_upgr_ctrl::Placed> stats_upgr_ctrl::card_texts(const skill_card& c, double cy) const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    const double rx = right_x();
    // top to bottom within the card: name, description, divider, the stat pairs
    std::vector<Placed> out{{c.name, rx + kCardTextDx, cy - 74, 1}, {c.desc, rx + kCardTextDx, cy - 16, 1}};
    if (fw) out.push_back({img(*fw, kDivider), rx + kCardTextDx, cy + 28, 0.8});
    for (std::size_t j = 0; j < c.stats.size(); ++j) {
        // Columns are 130 px apart and the pair texts at most 124 px wide, which leaves 6 px
        // between neighbours. The first column is centred at rx - 50, the second at rx + 80.
        const double col = rx - 50 + 130 * static_cast<double>(j);
        out.push_back({c.stats[j].first, col, cy + 43, 1});
        out.push_back({c.stats[j].second, col, cy + 75, 1});  // two lines for words ("melee")
    }
    return out;
}

// Gives the screen area an entry covers, with origin and scale applied as in drawing. A 100 px
// wide image with origin 50, placed at x 200 with scale 0.8, spans 160 to 240. There is no box
// when the image doesn't exist.
std::optional<framework::Box> stats_upgr_ctrl::placed_box(const Placed& p) const {
    const engine::Renderer* r = framework::renderer_of(world());
    if (!r || !r->image_exists(p.image)) return std::nullopt;
    const engine::PointD o = r->origin(p.image);
    const double left = p.x - o.x * p.scale;
    const double top = p.y - o.y * p.scale;
    return framework::Box{left, top, left + r->image_width(p.image) * p.scale,
                          top + r->image_height(p.image) * p.scale};
}

void stats_upgr_ctrl::draw_card(const skill_card& c, double cy) const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    const double rx = right_x();
    if (const std::int64_t plate = img(*fw, kPlateSkill); r->image_exists(plate)) {
        const double h = r->image_height(plate), w = r->image_width(plate);
        // Only the height is stretched to the card's; the horizontal scale stays 1, so the plate
        // keeps its own width.
        r->draw_image(plate, 0, rx - w / 2 + r->origin(plate).x, cy - kCardH / 2 + r->origin(plate).y * kCardH / h, 1,
                      kCardH / kPlateSkillH);
    }
    draw_at(*r, c.icon, rx - 130, cy - 30, 0.8);
    // Draws the list from card_texts() as it is, so positions are changed there and placed_box()
    // measures the same values.
    for (const Placed& p : card_texts(c, cy)) draw_at(*r, p.image, p.x, p.y, p.scale);
    // A spell no item of the pool carries has no picture to show.
    if (!c.item) return;
    const int item = *c.item;
    // An id past the end of the pool counts as rarity 0, and the clamp below keeps an odd rarity
    // from picking a frame the sheet doesn't have.
    const int rarity =
        static_cast<std::size_t>(item) < fw->item_pool.size() ? fw->item_pool[item].rare_lvl : 0;
    const double ix = rx - 130;
    const double iy = cy + 55;
    draw_art(*r, img(*fw, std::string(assets::kSprEquipFrame)), assets::kSprEquipFrameFrames,
             std::clamp(rarity, 0, assets::kSprEquipFrameFrames - 1), ix, iy, kItemScale);
    // Drawn after the frame at the same spot so that the item lies on top of it. The item id
    // itself is the frame number in the sheet.
    draw_art(*r, img(*fw, std::string(assets::kSprEquipItems)), assets::kSprEquipItemsFrames, item, ix, iy,
             kItemScale);
}

// Draws only the plate and its message; the two buttons are instances of their own that create()
// placed over it.
void stats_upgr_ctrl::draw_set_up() const {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return;
    draw_at(*r, img(*fw, kPlateSetUp), right_x(), plate_y() + kSetUpPlateDy);
    draw_at(*r, img(*fw, set_up_text_path(*fw)), right_x(), plate_y() + kSetUpTextDy);
}

// Measures the right plate's pictures at the positions draw() and draw_set_up() use, so an offset
// changed there must change here too. It doesn't look at cards: set_up and message are filled even
// while spell cards are shown. A part whose image is missing stays empty.
stats_upgr_ctrl::RightPlate stats_upgr_ctrl::right_plate() const {
    RightPlate out;
    const framework::FrameworkState* fw = framework::scene_state(world());
    const engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r) return out;
    auto box = [&](std::int64_t image, double cy) -> std::optional<framework::Box> {
        if (!r->image_exists(image)) return std::nullopt;
        const engine::PointD o = r->origin(image);
        const double left = right_x() - o.x;
        const double top = cy - o.y;
        return framework::Box{left, top, left + r->image_width(image), top + r->image_height(image)};
    };
    out.base = box(img(*fw, kBase), plate_y());
    out.title = box(title_spells, plate_y() + kTitleDy);
    out.set_up = box(img(*fw, kPlateSetUp), plate_y() + kSetUpPlateDy);
    out.message = box(img(*fw, set_up_text_path(*fw)), plate_y() + kSetUpTextDy);
    return out;
}

// Buttons -----------------------------------------------------------------------------------------

void stats_plus_btn::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world())) sprite_index = load(*fw, kBtnAdd);
}

// Without a point to spend the press is dropped here, since the button is not drawn then but still
// exists.
void stats_plus_btn::press() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    if (fw && can_spend_point(*fw)) base_press();
}

void stats_plus_btn::user(int message) {
    if (message != framework::kClickMessage || stat.empty()) return;
    framework::Game* game = framework::game_if_any(world());
    // spend_point() checks the points again, and only a successful spend triggers the rebuild of
    // the controller's texts.
    if (!game || !spend_point(*game, stat)) return;
    world().send_all<stats_upgr_ctrl>(kStatsRefreshMessage);
}

void stats_plus_btn::draw() {
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    if (!fw || !r || !can_spend_point(*fw)) return;
    btn::draw();
    draw_badge(*this, *r, *fw);
}

void stats_set_up_btn::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world()))
        sprite_index = load(*fw, kSetUpButton);
}

// The controller rendered the caption, but the button owns it and frees it. Resetting the handle
// keeps clean_up() from freeing the same image again if it runs after this.
void stats_set_up_btn::destroy() {
    framework::free_text_image(world(), spr_text);
    spr_text = -1;
    btn::destroy();
}

void stats_set_up_btn::clean_up() {
    framework::free_text_image(world(), spr_text);
    spr_text = -1;
}

void stats_set_up_btn::user(int message) {
    if (message != framework::kClickMessage) return;
    // A type other than these two leads nowhere, so a new button needs its own branch here.
    if (type == "inventory")
        framework::room_goto_ext(world(), room::skeleton_equip, framework::kTransitionFade, 1);
    else if (type == "shop")
        framework::room_goto_ext(world(), room::crystal_shop, framework::kTransitionFade, 1);
}

void stats_set_up_btn::draw() {
    btn::draw();
    if (engine::Renderer* r = framework::renderer_of(world())) draw_at(*r, spr_text, x, y);
}

void btn_stats::create() {
    if (framework::FrameworkState* fw = framework::scene_state(world())) {
        sprite_index = load(*fw, "sk_equip/btn_upgrade.png");
        // draw_badge() only looks the badge up, and this button can't count on the stats
        // controller having loaded it.
        fw->sprites.loadSprite(std::string(assets::kSprNew), kBadge);
    }
}

void btn_stats::user(int message) {
    if (message == framework::kClickMessage)
        framework::room_goto_ext(world(), room::sk_stats_upgr, framework::kTransitionFade, 1);
}

void btn_stats::draw() {
    btn::draw();
    const framework::FrameworkState* fw = framework::scene_state(world());
    engine::Renderer* r = framework::renderer_of(world());
    // Unlike the plus buttons, this one is drawn without points too; only the badge depends on
    // them.
    if (fw && r && upgr_points(*fw) > 0) draw_badge(*this, *r, *fw);
}

// The scene itself creates just the controller, whose create() spawns the buttons.
void register_stats_scene(engine::World& world) {
    world.add_scene({"sk_stats_upgr", room::sk_stats_upgr, kSceneW, kSceneH,
                     [](engine::World& w) { w.create<stats_upgr_ctrl>(0, 0, kStatsDepth); }});
}

}  // namespace progression
