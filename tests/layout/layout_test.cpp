// What a player sees on every screen, at the four landscape window shapes and in every language:
// buttons inside the view and reachable at their centre, texts inside the window and their panel,
// readable, and apart. One row a screen; a new screen is one more row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/constructions/construction.h"
#include "battle/commander/skeleton.h"
#include "battle/controller/main_game_ctrl.h"
#include "battle/pause/pause_ctrl.h"
#include "battle/units/unit.h"
#include "devtools/editor/ed_objects.h"
#include "devtools/editor/editor_windows.h"
#include "devtools/editor/level_picker.h"
#include "engine/gfx/renderer.h"
#include "framework/dialogs/captcha.h"
#include "framework/dialogs/dlg.h"
#include "framework/settings/settings.h"
#include "framework/startup/startup.h"
#include "framework/touch/btn.h"
#include "framework/touch/modal_backdrop.h"
#include "progression/equipment/item_info.h"
#include "tests/progression/progression_fixture.h"

namespace {

using engine::RectD;

struct Shape {
    int w;
    int h;
};
constexpr Shape kShapes[] = {{1024, 575}, {1024, 768}, {1730, 575}, {2340, 1080}};

// Reference units: 1 at 1024 x 575.
constexpr double kMinTextSize = 12;
// Boxes are compared to the pixel: a text or button may touch an edge, not cross it.
constexpr double kSlack = 1;
constexpr int kControlsFadeIn = 20;
constexpr double kHealthBarHalf = 3;
// A text fitted smaller than this share of the largest of its peers (same style, asked for at the
// same size, on the same screen) reads as a different kind of text.
constexpr double kPeerShare = 2.0 / 3;
// Two texts on one line closer than this share of their height read as one.
constexpr double kWordGap = 0.5;
// A control whose box is covered over this share by a picture not its own is hard to see or press.
constexpr double kCoveredShare = 0.1;
// The pictures of the world map's level points.
constexpr const char* kMapPointImages[] = {"main_menu_sk_token", "main_menu_hm_token", "main_menu_shield",
                                           "main_menu_sk_flag", "main_menu_hm_flag"};

struct Drawn {
    engine::DrawnImage d;
    const engine::TextInfo* text = nullptr;
    double image_h = 0;
    double image_w = 0;
};

bool inside(const RectD& a, const RectD& b) {
    return a.x >= b.x - kSlack && a.y >= b.y - kSlack && a.x + a.w <= b.x + b.w + kSlack &&
           a.y + a.h <= b.y + b.h + kSlack;
}
bool overlap(const RectD& a, const RectD& b) {
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > kSlack &&
           std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > kSlack;
}
double overlap_area(const RectD& a, const RectD& b) {
    const double w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const double h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}
bool contains(const RectD& r, double x, double y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}
double luma(std::uint32_t rgb) {
    return 0.3 * ((rgb >> 16) & 0xFF) + 0.59 * ((rgb >> 8) & 0xFF) + 0.11 * (rgb & 0xFF);
}
std::string str(const RectD& r) {
    std::ostringstream o;
    o << "(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.w) << "x" << std::lround(r.h)
      << ")";
    return o.str();
}

class Layout : public progtest::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        devtools::register_editor_scene(world());
        battle::register_battle_scene(world());
        // Frames run to build a screen are not drawn into pixels (their draw handlers still run);
        // only the frame that is checked is.
        world().hooks.before_draw = [this, runtime_hook = world().hooks.before_draw] {
            if (runtime_hook) runtime_hook();
            gfx().set_discard(!drawing_);
        };
    }

    engine::Renderer& gfx() { return runtime->gfx(); }

    void use_shape(const Shape& s) {
        gfx().set_window_size(s.w, s.h);
        framework::setup_view(world());
    }
    void use_language(const std::string& code) {
        fw().current_mod = code;
        if (auto* g = world().first<framework::global_ctrl>()) world().send(g->id(), 2);
    }
    // A fresh scene, entered at once.
    void open(int room, int frames_after = 2) {
        world().start(world().find_scene(room)->name);
        frames(frames_after);
    }

    void own(const std::vector<std::string>& kinds) {
        engine::SavedList list;
        for (const auto& k : kinds) list.emplace_back(k);
        fw().user_params.set("avail_units", list);
        fw().selected_units = kinds;
    }
    void own_every_kind() { own(fw().all_ally_units); }
    // The battle once its cart has rolled in and the controls have faded in.
    battle::main_game_ctrl* open_battle(int level = 0) {
        fw().user_params.set("cur_lvl", level);
        open(framework::room::main_game, 1);
        battle::main_game_ctrl* ctrl = battle::battle_ctrl(world());
        for (int i = 0; ctrl && i < 600 && ctrl->state().cart_inited != 1; ++i) frames();
        frames(kControlsFadeIn);
        return battle::battle_ctrl(world());
    }
    void end_battle(int win, int level = 3) {
        if (battle::main_game_ctrl* ctrl = open_battle(level)) world().send(ctrl->id(), win ? 0 : 1);
        frames(10);
    }
    // The last level, won or lost by an army that fought it all: large numbers on every line.
    void end_last_level(int win) {
        own_every_kind();
        fw().user_params.set("skeleton_xp", 2e5);
        battle::main_game_ctrl* ctrl = open_battle(static_cast<int>(fw().level_settings.size()) - 1);
        if (!ctrl) return;
        // the commander did all the damage: "EXP: +6600" won, "+3300" lost
        ctrl->state().strct_unit_damage = {{"skeleton", 1000}};
        ctrl->state().xp_pool = 3300;
        world().send(ctrl->id(), win ? 0 : 1);
        frames(10);
    }
    // Both hands hold a spell item, so the stats screen shows two spell cards.
    void wear_spells() {
        int left = -1, right = -1;
        for (std::size_t i = 0; i < fw().item_pool.size(); ++i) {
            const framework::item_record& it = fw().item_pool[i];
            if (it.skill < 0) continue;
            if (it.type == "left_hand" && left < 0) left = static_cast<int>(i);
            if (it.type == "right_hand" && right < 0 && (left < 0 || fw().item_pool[left].skill != it.skill))
                right = static_cast<int>(i);
        }
        ASSERT_GE(left, 0);
        ASSERT_GE(right, 0);
        engine::SavedList inventory;
        inventory.emplace_back(left);
        inventory.emplace_back(right);
        fw().user_params.set("inventory", inventory);
        fw().user_params.set("left_hand", left);
        fw().user_params.set("right_hand", right);
    }
    void pause(double walked) {
        own_every_kind();
        battle::main_game_ctrl* ctrl = open_battle();
        if (!ctrl) return;
        if (walked > 0) ctrl->set_camera_x(ctrl->camera_x() + walked);
        battle::open_pause(world());
        frames(3);
    }

    // The text in the frame's picture: each drawn text image's letters, in frame pixels.
    RectD ink_of(const Drawn& t) const {
        const double kx = t.d.box.w / std::max(t.image_w, 1.0);
        const double ky = t.d.box.h / std::max(t.image_h, 1.0);
        return {t.d.box.x + t.text->ink.x * kx, t.d.box.y + t.text->ink.y * ky, t.text->ink.w * kx,
                t.text->ink.h * ky};
    }

    // Draws the frame once and lists what a player would find wrong with it.
    bool drawing_ = false;
    std::map<engine::ImageId, double> panel_luma_;

    // How light a picture is, on average over what is not transparent.
    double panel_luma(engine::ImageId id) {
        if (auto it = panel_luma_.find(id); it != panel_luma_.end()) return it->second;
        double sum = 0, weight = 0;
        if (const auto px = gfx().read_image(id))
            for (const engine::Rgba& c : px->pixels) {
                sum += c.a * (0.3 * c.r + 0.59 * c.g + 0.11 * c.b);
                weight += c.a;
            }
        return panel_luma_[id] = weight > 0 ? sum / weight : 255;
    }

    // Where a picture has paint: its box without the see-through margins (a shadow's, a glow's edge).
    std::map<engine::ImageId, RectD> paint_;
    RectD painted(const Drawn& p) {
        const double w = gfx().image_width(p.d.id), h = gfx().image_height(p.d.id);
        if (p.d.id < 0 || w <= 0 || h <= 0 || gfx().image_frames(p.d.id) != 1 ||
            std::abs(p.d.box.w / w - p.d.box.h / h) > 0.02 * p.d.box.w / w)
            return p.d.box;  // a frame of a strip, a part, a turned picture: its box
        auto it = paint_.find(p.d.id);
        if (it == paint_.end()) {
            RectD r{0, 0, w, h};
            if (const auto px = gfx().read_image(p.d.id); px && px->w == w && px->h == h) {
                int l = px->w, t = px->h, rt = -1, b = -1;
                for (int y = 0; y < px->h; ++y)
                    for (int x = 0; x < px->w; ++x)
                        if (px->at(x, y).a >= 128) {
                            l = std::min(l, x), t = std::min(t, y), rt = std::max(rt, x), b = std::max(b, y);
                        }
                r = rt < 0 ? RectD{0, 0, 0, 0} : RectD{double(l), double(t), double(rt - l + 1), double(b - t + 1)};
            }
            it = paint_.emplace(p.d.id, r).first;
        }
        const double k = p.d.box.w / w;
        return {p.d.box.x + it->second.x * k, p.d.box.y + it->second.y * k, it->second.w * k, it->second.h * k};
    }

    std::vector<std::string> check(bool scrolls) {
        std::vector<Drawn> drawn;
        gfx().on_draw = [&](const engine::DrawnImage& d) {
            Drawn x{d, gfx().text_info(d.id), double(gfx().image_height(d.id)), double(gfx().image_width(d.id))};
            drawn.push_back(x);
        };
        drawing_ = true;
        world().draw_phases();
        drawing_ = false;
        gfx().on_draw = nullptr;
        const engine::View& v = gfx().view();
        const RectD frame{0, 0, v.port_w, v.port_h};
        const double unit = v.port_w / v.camera.w;  // frame pixels per reference unit
        // a picture of a fifth of the reference screen or more is a window's
        const double window_area = 0.2 * framework::kRefWidth * framework::kRefHeight * unit * unit;
        std::vector<std::string> faults;

        // Texts: inside the window and the panel under their middle, readable, and apart.
        struct Seen {
            RectD ink;
            std::size_t at;  // in drawn
            double size;     // in reference units
        };
        std::vector<Seen> texts;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& t = drawn[i];
            if (!t.text || t.text->ink.w <= 0 || t.d.alpha <= 0.05) continue;
            const RectD ink = ink_of(t);
            // drawn scale from the area, so that a text turned on its side measures as upright
            const double drawn_scale = std::sqrt(t.d.box.w * t.d.box.h / std::max(t.image_w * t.image_h, 1.0));
            const double size = t.text->size * drawn_scale / unit;
            // a text under a window (a picture of a fifth of the view or more) drawn over it, or under
            // its edge, is the screen behind the window
            bool covered = false;
            for (std::size_t j = i + 1; j < drawn.size() && !covered; ++j) {
                const Drawn& p = drawn[j];
                covered = !p.text && p.d.alpha > 0.5 && p.d.box.w * p.d.box.h >= window_area &&
                          overlap(ink, painted(p));
            }
            if (covered) continue;
            const std::string at = "text " + str(ink);
            // any other picture drawn over the letters (a button, a badge, a figure) hides part of them
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const Drawn& p = drawn[j];
                if (p.text || p.d.alpha <= 0.5 || p.d.box.w * p.d.box.h >= window_area) continue;
                if (const RectD seen = painted(p); overlap(ink, seen)) {
                    faults.push_back(at + " lies under a picture " + str(seen));
                    break;
                }
            }
            // wholly outside is a list scrolled away, on a screen that scrolls; cut by the edge is a fault
            if (scrolls && !overlap(ink, frame)) continue;
            if (!inside(ink, frame)) faults.push_back(at + " leaves the window");
            if (size < kMinTextSize - 0.01)
                faults.push_back(at + " is " + std::to_string(std::lround(size * 10) / 10.0) + " units tall");
            if (t.text->outline > 0 && luma(t.d.rgb) < 80 && luma(t.text->outline_colour) < 80)
                faults.push_back(at + " is dark letters on a dark edge");
            const double cx = ink.x + ink.w / 2, cy = ink.y + ink.h / 2;
            for (std::size_t j = i; j-- > 0;) {
                const Drawn& p = drawn[j];
                if (p.text || p.d.alpha <= 0.05) continue;
                // the panel of a text: the last picture under its middle that is clearly larger
                if (!contains(p.d.box, cx, cy) || p.d.box.w * p.d.box.h < 1.5 * ink.w * ink.h ||
                    p.d.box.w < ink.w / 2 || p.d.box.h < ink.h / 2)
                    continue;
                if (!inside(ink, p.d.box)) faults.push_back(at + " runs out of its panel " + str(p.d.box));
                if (t.text->outline == 0 && luma(t.d.rgb) < 80 && panel_luma(p.d.id) < 80)
                    faults.push_back(at + " is dark letters on a dark panel");
                break;
            }
            texts.push_back({ink, i, size});
        }
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = a + 1; b < texts.size(); ++b) {
                const RectD& ia = texts[a].ink;
                const RectD& ib = texts[b].ink;
                // the same text twice in one place is one stacked over another (popups in a row)
                if (drawn[texts[a].at].d.id == drawn[texts[b].at].d.id || str(ia) == str(ib)) continue;
                const std::string pair = "texts " + str(ia) + " and " + str(ib);
                if (overlap(ia, ib)) {
                    faults.push_back(pair + " overlap");
                    continue;
                }
                const double lower = std::min(ia.h, ib.h);
                const double shared = std::min(ia.y + ia.h, ib.y + ib.h) - std::max(ia.y, ib.y);
                const double gap = std::max(ia.x, ib.x) - std::min(ia.x + ia.w, ib.x + ib.w);
                if (shared > lower / 2 && gap < kWordGap * lower) faults.push_back(pair + " run together");
            }
        // Fitting shrinks a text only so far below its peers.
        std::map<std::pair<int, int>, double> peer_size;
        for (const Seen& t : texts) {
            const engine::TextInfo& info = *drawn[t.at].text;
            double& largest = peer_size[{info.style, info.asked}];
            largest = std::max(largest, t.size);
        }
        for (const Seen& t : texts) {
            const engine::TextInfo& info = *drawn[t.at].text;
            const double peers = peer_size[{info.style, info.asked}];
            if (info.asked > 0 && t.size < kPeerShare * peers - 0.01)
                faults.push_back("text " + str(t.ink) + " is " + std::to_string(std::lround(t.size)) +
                                 " units tall, its peers " + std::to_string(std::lround(peers)));
        }

        // Controls not under a modal window: inside the view, and a press at the middle reaches them.
        int modal_depth = std::numeric_limits<int>::max();
        std::set<engine::InstanceId> windows;  // a modal window is a panel, not a control
        for (auto* b : world().each<framework::modal_backdrop>())
            if (b->alive()) {
                modal_depth = std::min(modal_depth, b->depth);
                windows.insert(b->obj);
            }
        const engine::Transform to_frame = gfx().scene_transform();
        std::vector<std::pair<RectD, std::string>> controls;
        for (framework::touchable* b : world().each<framework::touchable>()) {
            if (!b->alive() || !b->visible || b->depth > modal_depth || b->image_alpha <= 0.05) continue;
            if (dynamic_cast<framework::modal_backdrop*>(b) || windows.count(b->id())) continue;
            const std::optional<framework::Box> hit = b->touch_box();
            if (!hit) continue;
            // What is seen of it: its picture, in scene units; a control of the screen overlay is
            // placed in other units, and its hit box (in scene units) stands for it, as it does for
            // a control that draws a picture of its own making (a battle card).
            framework::Box box = *hit;
            if (gfx().image_exists(b->sprite_index)) {
                const engine::PointD o = gfx().origin(b->sprite_index);
                const double sx = std::abs(b->image_xscale), sy = std::abs(b->image_yscale);
                const double left = b->x - o.x * sx, top = b->y - o.y * sy;
                box = {left, top, left + gfx().image_width(b->sprite_index) * sx,
                       top + gfx().image_height(b->sprite_index) * sy};
                if (!hit->contains(b->x, b->y)) box = *hit;
            } else if (hit->right - hit->left <= 0 || hit->bottom - hit->top <= 0 ||
                       (hit->right - hit->left) * (hit->bottom - hit->top) >= 0.5 * framework::kRefWidth * framework::kRefHeight) {
                continue;  // no picture, and a hit box that is the whole screen (a map to drag) or none
            }
            const engine::PointD tl = to_frame.apply(box.left, box.top);
            const engine::PointD br = to_frame.apply(box.right, box.bottom);
            const RectD r{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
            const std::string at = std::string("control ") + typeid(*b).name() + " " + str(r);
            if (scrolls && !overlap(r, frame)) continue;  // scrolled away, as a level's objects in the editor
            if (!inside(r, frame)) faults.push_back(at + " leaves the view");
            // what is drawn over it, past its own picture, that is not its own (a badge of another,
            // another control)
            std::size_t own = drawn.size();
            for (std::size_t j = 0; j < drawn.size() && own == drawn.size(); ++j)
                if (drawn[j].d.id == b->sprite_index && overlap_area(drawn[j].d.box, r) > 0.5 * r.w * r.h) own = j;
            for (std::size_t j = own + 1; j < drawn.size(); ++j) {
                const Drawn& p = drawn[j];
                if (p.text || p.d.alpha <= 0.5 || p.d.box.w * p.d.box.h >= window_area) continue;
                const RectD seen = painted(p);
                if (inside(seen, r) || overlap_area(seen, r) <= kCoveredShare * r.w * r.h) continue;
                faults.push_back(at + " lies under a picture " + str(seen));
                break;
            }
            controls.emplace_back(own < drawn.size() ? painted(drawn[own]) : r, at);
            if (b->mt_enable != 1) continue;
            const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            if (!hit->contains(cx, cy)) continue;  // a ring or an odd shape: its middle is not its to take
            if (const engine::InstanceId got = pool->target_at(cx, cy); got != b->id()) {
                const engine::Instance* other = world().get(got);
                faults.push_back(at + ": a press at its middle goes to " + (other ? typeid(*other).name() : "nothing"));
            }
        }
        for (std::size_t a = 0; a < controls.size(); ++a)
            for (std::size_t c = a + 1; c < controls.size(); ++c) {
                const RectD& ra = controls[a].first;
                const RectD& rc = controls[c].first;
                if (overlap(ra, rc) && !inside(ra, rc) && !inside(rc, ra))
                    faults.push_back(controls[a].second + " and " + controls[c].second + " overlap");
            }
        // The world map's level points: none under a control.
        std::set<engine::ImageId> point_images;
        for (const char* name : kMapPointImages)
            if (const engine::ImageId id = fw().sprites.image(name); id >= 0) point_images.insert(id);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Drawn& p = drawn[i];
            if (p.text || !point_images.count(p.d.id) || !overlap(p.d.box, frame)) continue;
            const RectD seen = painted(p);
            // under a window opened over the map
            bool behind = false;
            for (std::size_t j = i + 1; j < drawn.size() && !behind; ++j)
                behind = !drawn[j].text && drawn[j].d.alpha > 0.5 &&
                         drawn[j].d.box.w * drawn[j].d.box.h >= window_area && overlap(seen, painted(drawn[j]));
            if (behind) continue;
            for (const auto& [r, at] : controls)
                if (overlap(seen, r)) faults.push_back("map point " + str(seen) + " lies under " + at);
        }
        // Battle units in view: the figure, up to the health bar over its head, is not cut by the
        // window's top or bottom.
        for (const battle::unit* u : world().each<battle::unit>()) {
            if (!u->alive() || u->destroyed || u->unit_height <= 0) continue;
            const engine::PointD head = to_frame.apply(u->x, u->y - u->unit_height - kHealthBarHalf);
            const engine::PointD feet = to_frame.apply(u->x, u->y);
            if (head.x < 0 || head.x > frame.w) continue;
            if (head.y < -kSlack || feet.y > frame.h + kSlack)
                faults.push_back(std::string("unit ") + u->unit_type + " at (" + std::to_string(std::lround(head.x)) +
                                 "," + std::to_string(std::lround(head.y)) + ") is cut by the window");
        }
        std::sort(faults.begin(), faults.end());
        faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
        return faults;
    }

    // Every shape and language: the row's screen opened afresh and checked. A row may name a kind of
    // fault still open on its screen (with why, in the row): those are listed, not failed.
    void check_row(const std::function<void()>& open_screen, const std::vector<std::string>& still_open = {},
                   bool scrolls = false) {
        std::vector<std::string> all;
        std::vector<std::string> open_faults;
        for (const Shape& s : kShapes)
            for (const std::string& lang : framework::game_languages()) {
                use_shape(s);
                use_language(lang);
                open_screen();
                if (const char* dir = std::getenv("LAYOUT_SHOTS")) {
                    drawing_ = true;
                    world().draw_phases();
                    drawing_ = false;
                    gfx().end_frame();
                    const std::string name = std::string(dir) + "/" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                             "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + "_" + lang +
                                             ".png";
                    engine::Renderer::save_png(gfx().read_window(), name);
                }
                for (const std::string& f : check(scrolls)) {
                    const std::string line = std::to_string(s.w) + "x" + std::to_string(s.h) + " " + lang + ": " + f;
                    const bool known = std::any_of(still_open.begin(), still_open.end(),
                                                   [&](const std::string& k) { return f.find(k) != std::string::npos; });
                    (known ? open_faults : all).push_back(line);
                }
            }
        if (!open_faults.empty()) std::cout << open_faults.size() << " known open faults, first: " << open_faults[0] << "\n";
        std::ostringstream o;
        for (const auto& f : all) o << "\n  " << f;
        EXPECT_TRUE(all.empty()) << all.size() << " faults:" << o.str();
    }
};

TEST_F(Layout, WorldMap) {
    check_row([this] { open(framework::room::menu); });
}

TEST_F(Layout, WorldMapAtTheLastLevel) {
    check_row([this] {
        fw().user_params.set("cur_lvl", static_cast<int>(fw().level_settings.size()) - 1);
        open(framework::room::menu);
    });
}

TEST_F(Layout, Settings) {
    check_row([this] {
        open(framework::room::menu);
        world().create<framework::settings>(512, 287.5, framework::kSettingsDepth);
        frames(2);
    });
}

TEST_F(Layout, ParentalGate) {
    check_row([this] {
        open(framework::room::menu);
        framework::open_parental_gate(world(), engine::none, 0);
        frames(2);
    });
}

TEST_F(Layout, ParentsArea) {
    check_row([this] { open(framework::room::parental); });
}

TEST_F(Layout, LanguageScene) {
    check_row([this] { open(framework::room::langSel); });
}

// Open: the cart's prices stand over the row or column they sell, across cells.
TEST_F(Layout, ArmySelection) {
    check_row([this] { open(framework::room::unit_sel); }, {"runs out of its panel"});
}

TEST_F(Layout, ArmyScreen) {
    check_row([this] { open(framework::room::squad_upgrade); });
}

TEST_F(Layout, Equipment) {
    check_row([this] { open(framework::room::skeleton_equip); });
}

// Open: the plates' titles stand on the plates' top edge, where the first spell card leaves no room below.
TEST_F(Layout, Stats) {
    check_row([this] { open(framework::room::sk_stats_upgr); }, {"runs out of its panel"});
}

TEST_F(Layout, StatsWithSpellCardsAndPointsToSpend) {
    check_row([this] {
        wear_spells();
        fw().user_params.set("upgr_points", 3);
        open(framework::room::sk_stats_upgr);
    }, {"runs out of its panel"});
}

TEST_F(Layout, ShopWithASpellItemsPanel) {
    check_row([this] {
        open(framework::room::crystal_shop);
        int spell_item = -1;
        for (std::size_t i = 0; i < fw().item_pool.size() && spell_item < 0; ++i)
            if (fw().item_pool[i].skill >= 0) spell_item = static_cast<int>(i);
        ASSERT_GE(spell_item, 0);
        progression::open_item_info(world(), spell_item, true);
        frames(2);
    }, {"runs out of its panel", "leaves the window"}, true);  // open: the shop's section titles lean out
                                                              // of their columns; its list is cut by the edge
}

TEST_F(Layout, BattleWithTwoKinds) {
    check_row([this] {
        own({"swordsman", "archer"});
        open_battle();
    });
}

TEST_F(Layout, BattleWithTenKinds) {
    check_row([this] {
        own_every_kind();
        open_battle();
    });
}

// The commander walked up to the first tower: its garrison stands on top, in view.
TEST_F(Layout, BattleAtATowerWithItsGarrison) {
    check_row([this] {
        battle::main_game_ctrl* ctrl = open_battle(19);
        battle::skeleton* commander = world().first<battle::skeleton>();
        battle::tower* first = world().first<battle::tower>();
        if (!ctrl || !commander || !first) return;
        for (int i = 0; i < 90; ++i) {
            commander->x = first->x - framework::kRefWidth / 2.0;
            frames();
        }
    });
}

TEST_F(Layout, PauseBeforeTheCameraMoved) {
    check_row([this] { pause(0); });
}

TEST_F(Layout, PauseAfterTheCameraMoved) {
    check_row([this] { pause(400); });
}

TEST_F(Layout, LevelEndWonWithNewUnits) {
    check_row([this] {
        own({"swordsman"});
        end_battle(1);
    });
}

TEST_F(Layout, LevelEndWonWithTenKinds) {
    check_row([this] {
        own_every_kind();
        end_battle(1);
    });
}

TEST_F(Layout, LevelEndLost) {
    check_row([this] {
        own({"swordsman"});
        end_battle(0);
    });
}

TEST_F(Layout, LevelEndWonTheLastLevelWithAnItem) {
    check_row([this] { end_last_level(1); });
}

TEST_F(Layout, LevelEndLostTheLastLevel) {
    check_row([this] { end_last_level(0); });
}

TEST_F(Layout, EditorWithAWindowOpen) {
    check_row([this] {
        open(framework::room::generator, 3);
        devtools::ed_object* unit = nullptr;
        for (auto* o : world().each<devtools::ed_object>())
            if (!unit && o->alive()) unit = o;
        if (unit) devtools::open_parameter_window(*unit);
        frames(2);
    }, {}, true);
}

TEST_F(Layout, NoInternetDialog) {
    check_row([this] {
        open(framework::room::menu);
        framework::open_dialog(world(), "no_inet");
        frames(2);
    });
}

}  // namespace
