/*
 * Turns text keys into strings of the current language and draws strings into images.
 * init_loc_text has to come first: it fills the key list and its index, reads the table once and
 * lets change_loc build the values. localize then goes from key to index to value, and gives the
 * key itself while nothing is loaded. reload_texts repeats the language step and remakes the
 * shared images. The drawing functions need a runtime and give -1 without one.
 */
#include "framework/text/localisation.h"

#include <algorithm>
#include <cmath>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"

namespace framework {

namespace {

constexpr std::string_view kTableFile = "lang/texts.tsv";
constexpr std::string_view kPlaceholder = "$_";
constexpr int kSharedTextStyle = 2;

struct SharedTextSpec {
    const char* key;
    int size;
    int box_w;
    int box_h;
};

// Row order must match the indexes in shared_text, because reload_texts stores the images in this
// order: row 3 is "rate_game", read back as shared_text::rate_game. A missing row would still
// compile but leave a null key, which cannot become a string_view.
constexpr std::array<SharedTextSpec, shared_text::count> kSharedTexts = {{
    {"ok", 28, 130, 50},
    {"no_inet", 24, 380, 100},
    {"exit", 24, 380, 100},
    {"rate_game", 48, 240, 50},
    {"rate_it", 48, 190, 50},
}};

// The parts add up to kLocKeyCount: 23 item names, 35 item descriptions, 3 spell names, 3 spell
// descriptions, 72 single words and 2 labels make 138. Here the constant only sizes the
// reservation.
std::vector<std::string> make_text_keys() {
    std::vector<std::string> keys;
    keys.reserve(kLocKeyCount);
    // Names exist for 0, 5, 10 and 15 to 34 only, while descriptions cover 0 to 34, so
    // "item_desc_1" is a key and "item_name_1" is not.
    for (int id : {0, 5, 10}) keys.push_back("item_name_" + std::to_string(id));
    for (int id = 15; id <= 34; ++id) keys.push_back("item_name_" + std::to_string(id));
    for (int id = 0; id <= 34; ++id) keys.push_back("item_desc_" + std::to_string(id));
    for (int n = 0; n <= 2; ++n) keys.push_back("spell_name_" + std::to_string(n));
    for (int n = 0; n <= 2; ++n) keys.push_back("spell_desc_" + std::to_string(n));
    for (const char* key : {"stats",        "health",         "strength",
                            "magic",        "distance",       "melee",
                            "range",        "damage",         "points",
                            "spells",       "new_item",       "exp",
                            "rewards",      "victory",        "defeat",
                            "reach",        "forever",        "try",
                            "squad",        "trial",          "retreat",
                            "start again",  "continue",       "left_hand",
                            "right_hand",   "head",           "body",
                            "setleft_hand", "setright_hand",  "sethead",
                            "setbody",      "sethelmet",      "cuirass",
                            "setcuirass",   "legs",           "boots",
                            "setlegs",      "setboots",       "privacy",
                            "terms",        "diamonds",       "body_parts",
                            "best_choice",  "balanced",       "small",
                            "big",          "medium",         "huge",
                            "massive",      "commander",      "army",
                            "shop",         "start",          "pause",
                            "music",        "no_inet",        "exit",
                            "inventory",    "description",    "cart",
                            "leave",        "magical_damage", "magical_support",
                            "ok",           "reserve_camp",   "new_unit",
                            "rate_game",    "rate_it",        "congrats",
                            "completed",    "equip",          "heal"})
        keys.emplace_back(key);
    // Labels the game chose itself where the pictures carry none.
    for (const char* key : {"more_games", "parents"}) keys.emplace_back(key);
    return keys;
}

engine::Renderer* gfx(const Game& game) {
    return game.runtime ? &game.runtime->gfx() : nullptr;
}

}  // namespace

bool is_game_language(std::string_view code) {
    return std::find(kLanguageOrder.begin(), kLanguageOrder.end(), code) != kLanguageOrder.end();
}

const std::vector<std::string>& text_keys() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> keys = make_text_keys();
    return keys;
}

// Can be called again: the keys and the index are rebuilt, but the table is not read a second
// time.
void init_loc_text(Game& game) {
    TextState& t = game.fw.texts;
    t.loc_key = text_keys();
    t.key_index.clear();
    for (std::size_t i = 0; i < t.loc_key.size(); ++i) t.key_index.emplace(t.loc_key[i], static_cast<int>(i));
    if (!t.table_read) {
        const auto path = game.paths.find(kTableFile);
        if (path)
            t.table = load_text_table(*path);
        else
            engine::log_error("text table not found: " + std::string(kTableFile));
        // Set even when the file was not found, so a failed search is not repeated; the texts then
        // fall back to their keys.
        t.table_read = true;
    }
    // Must come last, as it needs both loc_key and the table.
    change_loc(game.fw);
}

void change_loc(FrameworkState& fw) {
    TextState& t = fw.texts;
    // Only a code of the seven is ever looked up; anything else reads the English column.
    std::string_view code = kFallbackLanguage;
    for (std::string_view lang : kLanguageOrder)
        if (fw.current_mod == lang) code = lang;
    // Two fallbacks follow each other: a code such as "XX" has already become "en", and a known
    // language without a column also takes the English one. If that is absent too, texts stays
    // null and each key stands for itself.
    const std::vector<std::string>* texts = t.table.language(code);
    if (!texts) texts = t.table.language(kFallbackLanguage);
    std::vector<std::string> vals;
    vals.reserve(t.loc_key.size());
    for (const auto& key : t.loc_key) {
        // This is the key's row in the table file, not its position in loc_key; the two orders may
        // differ, so the number must not be mixed with TextState::key_index.
        const int i = t.table.key_index(key);
        if (texts && i >= 0 && static_cast<std::size_t>(i) < texts->size()) {
            vals.push_back((*texts)[static_cast<std::size_t>(i)]);
        } else {
            engine::log_once(engine::LogLevel::error, "text key missing from the text table: " + key);
            // A value is pushed even for a missing key. Skipping it would shift the later entries,
            // and localize would return the texts of other keys.
            vals.push_back(key);
        }
    }
    t.loc_val = std::move(vals);
}

std::string localize(const FrameworkState& fw, std::string_view key, std::optional<std::string_view> value) {
    const TextState& t = fw.texts;
    auto it = t.key_index.find(std::string(key));
    // The second test covers an index filled before the values were built.
    if (it == t.key_index.end() || static_cast<std::size_t>(it->second) >= t.loc_val.size()) {
        engine::log_once(engine::LogLevel::error, "text key not in the text table: " + std::string(key));
        return std::string(key);
    }
    std::string text = t.loc_val[static_cast<std::size_t>(it->second)];
    if (!value) return text;
    // The search resumes behind the inserted value, so a value that itself contains "$_" cannot
    // loop forever. With "$_ / $_" and "12", the first hit is at 0, the search goes on from 2,
    // finds the second at 5 and ends with "12 / 12".
    for (std::size_t at = text.find(kPlaceholder); at != std::string::npos;
         at = text.find(kPlaceholder, at + value->size()))
        text.replace(at, kPlaceholder.size(), *value);
    return text;
}

std::string localize(const engine::World& world, std::string_view key,
                     std::optional<std::string_view> value) {
    const FrameworkState* fw = scene_state(world);
    if (!fw) return std::string(key);
    return localize(*fw, key, value);
}

std::int64_t render_text_fit(const engine::World& world, int size, std::string_view text, int style,
                             int box_w, int box_h) {
    const Game* game = game_if_any(world);
    if (!game || !game->runtime) return -1;
    return game->runtime->text().render_text_fit(size, text, style, box_w, box_h);
}

// Works in two passes: the first draws each text at the requested size and notes the smallest size
// that came out, the second redraws those that ended up larger.
std::vector<std::int64_t> render_peers_fit(const engine::World& world, int size,
                                           const std::vector<std::string>& texts, int style, int box_w,
                                           int box_h) {
    std::vector<std::int64_t> out;
    const Game* game = game_if_any(world);
    // One -1 per text, so the caller can index the result like its input even without a renderer.
    if (!game || !game->runtime) return std::vector<std::int64_t>(texts.size(), -1);
    engine::TextRenderer& tr = game->runtime->text();
    engine::Renderer& r = game->runtime->gfx();
    int common = size;
    for (const std::string& t : texts) {
        out.push_back(tr.render_text_fit(size, t, style, box_w, box_h));
        // Rounded down because the second pass takes a whole size, and rounding up could exceed
        // the box. Results of 30, 24.7 and 28 give 24, and all three are then drawn again.
        if (const engine::TextInfo* info = r.text_info(out.back()))
            common = std::min(common, static_cast<int>(std::floor(info->size)));
    }
    // each again at the smallest size one of them needed, so none stands larger than another
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const engine::TextInfo* info = r.text_info(out[i]);
        if (!info || info->size <= common) continue;
        // The first image is freed before its id is overwritten, as nothing else holds that id.
        r.free_image(out[i]);
        out[i] = tr.render_text_fit(common, texts[i], style, box_w, box_h);
    }
    return out;
}

void free_text_image(const engine::World& world, std::int64_t image) {
    engine::Renderer* r = renderer_of(world);
    if (r && image >= 0 && r->image_exists(image)) r->free_image(image);
}

void free_shared_texts(Game& game) {
    engine::Renderer* r = gfx(game);
    for (auto& image : game.fw.texts.spr_text) {
        if (r && image >= 0 && r->image_exists(image)) r->free_image(image);
        // The id is cleared but the slot stays, so shared_text indexes remain in range and a
        // second call frees nothing twice.
        image = -1;
    }
}

void reload_texts(Game& game) {
    // The order matters: localize below reads the values made here, and the old images must be
    // freed while spr_text still holds their ids.
    change_loc(game.fw);
    free_shared_texts(game);
    std::vector<std::int64_t> images;
    images.reserve(kSharedTexts.size());
    engine::Renderer* r = gfx(game);
    for (const auto& s : kSharedTexts) {
        const std::int64_t image =
            render_text_fit(game.world, s.size, localize(game.fw, s.key), kSharedTextStyle, s.box_w, s.box_h);
        if (r && image >= 0) r->center_origin(image);
        // A failed image is stored as -1 too, which keeps the later ones at their shared_text
        // index.
        images.push_back(image);
    }
    game.fw.texts.spr_text = std::move(images);
}

}  // namespace framework
