/*
 * Runs the language scene: a grid of language buttons, the download of a missing voice pack and
 * the switch to the chosen language. `lang_control` lists the packs, builds one `btn_lang` per
 * language and refreshes their online state by alarm. A click on a language that is ready or
 * current switches and leaves at once; otherwise, when online, it goes to `start_download`, which
 * removes the buttons and sets `load`. While `load` is 1, `async` follows the download and `draw`
 * shows the bar; completion switches to `pending_loc` and leaves, an error brings the buttons
 * back.
 */
#include "framework/lang_scene/lang_scene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/gfx/renderer.h"
#include "framework/dialogs/dlg.h"
#include "framework/game.h"
#include "framework/global/global_ctrl.h"
#include "framework/saved/saved_keys.h"
#include "framework/saved/saved_state.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/scenes.h"
#include "framework/startup/startup.h"
#include "framework/text/localisation.h"
#include "framework/view/setup_view.h"
#include "platform/voice_packs.h"

namespace framework {

namespace {

constexpr int kOnlineTimer = 0;
// A listing that never ends would hang the scene; there are seven languages.
constexpr int kMaxListed = 32;
constexpr double kGridX = 145;
constexpr double kGridDx = 245;
constexpr double kGridY = 170;
constexpr double kGridDy = 90;
constexpr int kRowsPerColumn = 5;
constexpr double kMarkDx = 80;
constexpr double kNoWifiScale = 0.7;
constexpr double kBarX = 512;
constexpr double kBarY = 288;

std::int64_t load_image(engine::World& world, const std::string& path, const std::string& name) {
    FrameworkState* fw = scene_state(world);
    return fw ? fw->sprites.loadSprite(path, name).image : -1;
}

std::int64_t cached(const engine::World& world, const char* name) {
    const FrameworkState* fw = scene_state(world);
    return fw ? fw->sprites.image(name) : -1;
}

// A one-time analytics flag of `metrica`, saved at once.
void set_first(Game& game, const NumberKey& key) {
    if (key.get(game.fw) == 1) return;
    key.set(game.fw, 1);
    save(game, Saved::metrica);
}

std::string reply_r(const std::string& reply) {
    // With exceptions off, text that is not JSON parses to a discarded value, which is no object
    // and so gives an empty string, like a reply without a string `r`.
    const auto doc = nlohmann::json::parse(reply, nullptr, false);
    if (!doc.is_object() || !doc.contains("r") || !doc["r"].is_string()) return {};
    return doc["r"].get<std::string>();
}

double number_or_zero(const nlohmann::json& data, const char* key) {
    const auto it = data.find(key);
    return it != data.end() && it->is_number() ? it->get<double>() : 0;
}

void switch_language(Game& game, const std::string& code) {
    // The code is set first, because the reload message makes the texts in the current language.
    game.fw.current_mod = code;
    store_settings(game);
    if (auto* g = game.world.first<global_ctrl>()) game.world.send(g->id(), kReloadTexts);
}

void leave(engine::World& world) {
    room_goto_ext(world, room::menu, kTransitionFade, 1);
}

}  // namespace

void lang_control::create() {
    Game& game = game_of(*this);
    platform::VoicePacks& packs = *game.voice_packs;
    std::string name = packs.find_first("./sound/");
    // Names skipped by `continue` count toward the limit too, since it still runs the loop's
    // increment and fetches the next name.
    for (int n = 0; !name.empty() && n < kMaxListed; ++n, name = packs.find_next()) {
        if (!is_game_language(name)) {
            dlog(game, "voice packs: not a language of the game: " + name);
            continue;
        }
        if (std::find(lang_list.begin(), lang_list.end(), name) == lang_list.end()) lang_list.push_back(name);
    }
    user(kLangBuild);
    // The drawing code finds these five through `cached`, so each cache name here must match the
    // one used there.
    load_image(world(), "lang/spr_no_wifi.png", "wifi");
    load_image(world(), "lang/spr_check.png", "spr_sel");
    load_image(world(), "lang/spr_download.png", "spr_download");
    load_image(world(), "lang/progress_full.png", "spr_bar");
    load_image(world(), "lang/progress_empty.png", "spr_back");
    alarm[kOnlineTimer] = engine::frames(5);
}

bool lang_control::pack_ready(const std::string& code) const {
    // English needs no pack, so it can be chosen offline and is never offered for download.
    if (code == "en") return true;
    const std::string pack = platform::voice_pack_name(code);
    if (pack.empty()) return false;
    const std::string reply = game_of(*this).voice_packs->check(pack);
    const auto doc = nlohmann::json::parse(reply, nullptr, false);
    // `r` has to be the only member: {"r":"ready"} passes, while the same reply with a second
    // field counts as not ready.
    return doc.is_object() && doc.size() == 1 && reply_r(reply) == "ready";
}

// The current language comes first, then those with a ready pack, then the missing ones, each
// group in listing order. With the list A, B, en, where B is current and A is missing, the result
// is B, en, A; `add` drops the second B.
std::vector<std::string> lang_control::ordered_codes() const {
    std::vector<std::string> out;
    auto add = [&out](const std::string& code) {
        if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    };
    const std::string& current = game_of(*this).fw.current_mod;
    if (is_game_language(current)) add(current);
    std::vector<std::string> missing;
    for (const auto& code : lang_list) {
        if (pack_ready(code))
            add(code);
        else
            missing.push_back(code);
    }
    for (const auto& code : missing) add(code);
    return out;
}

void lang_control::user(int message) {
    if (message != kLangBuild) return;
    engine::World& w = world();
    Game& game = game_of(*this);
    if (std::find(lang_list.begin(), lang_list.end(), "en") == lang_list.end()) lang_list.push_back("en");
    // A rebuild replaces the buttons; a second set over the first would answer every tap twice.
    for (auto* b : w.each<btn_lang>()) w.destroy(b);
    const auto codes = ordered_codes();
    for (std::size_t k = 0; k < codes.size(); ++k) {
        // Columns fill from the top, five rows each: `k` = 7 gives column 7 / 5 = 1 and row 7 % 5
        // = 2, so the button stands at 145 + 245 = 390, 170 + 2 * 90 = 350. The division must stay
        // between integers, before the cast.
        const double bx = kGridX + kGridDx * static_cast<double>(k / kRowsPerColumn);
        const double by = kGridY + kGridDy * static_cast<double>(k % kRowsPerColumn);
        auto* b = w.create<btn_lang>(bx, by, -1);
        b->locale = codes[k];
        b->online = game.network.online ? 1 : 0;
        b->sel = codes[k] == game.fw.current_mod ? 1 : 0;
        b->sprite_index = load_image(w, "lang/spr_lang_" + codes[k] + ".png", "spr_lang_" + codes[k]);
        b->download = pack_ready(codes[k]) ? 0 : 1;
    }
}

void lang_control::on_alarm(int index) {
    if (index != kOnlineTimer) return;
    const int online = game_of(*this).network.online ? 1 : 0;
    for (auto* b : world().each<btn_lang>()) b->online = online;
    alarm[kOnlineTimer] = engine::frames(5);
}

void lang_control::start_download(const std::string& code) {
    Game& game = game_of(*this);
    const std::string reply = game.voice_packs->download(platform::voice_pack_name(code));
    dlog(game, reply);
    // Any answer but `start` leaves the buttons and `load` as they were, so the player can choose
    // again.
    if (reply_r(reply) != "start") {
        open_dialog(world(), "no_inet");
        return;
    }
    // `code` refers to the clicked button's own `locale`, so it is copied before that button is
    // destroyed below.
    pending_loc = code;
    load = 1;
    set_first(game, keys::first_press_lang);
    // With the buttons gone, no second download can be started while this one runs.
    for (auto* b : world().each<btn_lang>()) world().destroy(b);
}

void lang_control::finish_download() {
    Game& game = game_of(*this);
    set_first(game, keys::first_success_lang);
    // The success flag above is set even when `load` is not 1; the language changes only for a
    // download this scene started.
    if (load != 1) return;
    switch_language(game, pending_loc);
    dl = 0;
    load = 0;
    leave(world());
}

void lang_control::async(const engine::AsyncEvent& event) {
    if (event.type != platform::kRemoteAssetsEvent) return;
    const auto status = event.data.find("status");
    if (status == event.data.end() || !status->is_string()) return;
    const std::string s = status->get<std::string>();
    if (s == "download") {
        dl_size = number_or_zero(event.data, "total_size");
        dl = number_or_zero(event.data, "downloaded_size");
    } else if (s == "complete") {
        // Only the pack this scene asked for may switch the language.
        const auto pack = event.data.find("pack");
        // A completion that names no pack is taken as the awaited one; a different name is ignored
        // and the wait goes on.
        if (load == 1 && pack != event.data.end() && pack->is_string() &&
            pack->get<std::string>() != platform::voice_pack_name(pending_loc))
            return;
        finish_download();
    } else if (s == "error") {
        // Clearing `load` stops the bar, and the rebuild restores the buttons that
        // `start_download` removed, so another try is possible.
        dl = 0;
        load = 0;
        user(kLangBuild);
        open_dialog(world(), "no_inet");
    }
}

void lang_control::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r || load != 1) return;
    const std::int64_t back = cached(world(), "spr_back");
    const std::int64_t bar = cached(world(), "spr_bar");
    if (!r->image_exists(back)) return;
    r->draw_image(back, 0, kBarX, kBarY);
    if (!r->image_exists(bar)) return;
    // A total of 0 or more bytes than the total must not draw outside the bar.
    const double part = dl_size > 0 ? std::clamp(dl / dl_size, 0.0, 1.0) : 0.0;
    // The bar is cut, not stretched: 50 of 200 bytes on a back 400 wide shows the left 100.
    // Subtracting the back's origin lines up their top left corners.
    const double w = r->image_width(back) * part;
    const engine::PointD o = r->origin(back);
    r->draw_image_part(bar, 0, 0, 0, w, r->image_height(bar), kBarX - o.x, kBarY - o.y);
}

void btn_lang::user(int message) {
    if (message != kClickMessage) return;
    Game& game = game_of(*this);
    // the current language is chosen again even when its pack is missing (the settings allow that)
    if (download == 0 || sel == 1) {
        set_first(game, keys::first_press_lang);
        switch_language(game, locale);
        leave(world());
    } else if (online == 1) {
        if (auto* ctrl = world().first<lang_control>()) ctrl->start_download(locale);
    } else {
        open_dialog(world(), "no_inet");
    }
}

void btn_lang::draw() {
    engine::Renderer* r = renderer_of(world());
    if (!r || !r->image_exists(sprite_index)) return;
    // Grey marks a pack that is missing and cannot be fetched without a network; the current
    // language, if grey, still answers a click.
    const bool greyed = online == 0 && download == 1;
    const std::int64_t flag = greyed ? r->grey_copy(sprite_index) : sprite_index;
    r->draw_image(flag, 0, x, y, image_xscale, image_yscale);
    if (greyed)
        if (const auto wifi = cached(world(), "wifi"); r->image_exists(wifi))
            r->draw_image(wifi, 0, x, y, kNoWifiScale, kNoWifiScale);
    // Both marks share one place, so when the current language lacks its pack the download mark is
    // drawn over the check.
    for (const auto& [on, name] :
         {std::pair{sel == 1, "spr_sel"}, std::pair{download == 1, "spr_download"}}) {
        const std::int64_t mark = on ? cached(world(), name) : -1;
        if (r->image_exists(mark)) r->draw_image(mark, 0, x + kMarkDx, y);
    }
}

void btn_loc_back::create() {
    sprite_index = load_image(world(), "lang/btn_back.png", "btn_loc_back");
}

void btn_loc_back::user(int message) {
    if (message != kClickMessage) return;
    game_of(*this).voice_packs->cancel();
    leave(world());
}

void register_lang_scene(engine::World& world) {
    world.add_scene({"langSel", room::langSel, 1024, 575, [](engine::World& w) {
                         setup_view(w);
                         if (Game* game = game_if_any(w)) set_first(*game, keys::first_enter_lang);
                         w.create<lang_control>(0, 0, 0);
                         // The back button is created apart from the language buttons, so it
                         // outlasts their rebuilds and can cancel a running download.
                         w.create<btn_loc_back>(60, 60, -1);
                     }});
}

}  // namespace framework
