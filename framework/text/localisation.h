#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/text/text_table.h"

namespace engine {
class World;
}

namespace framework {

struct Game;
struct FrameworkState;

inline constexpr int kLocKeyCount = 138;

// Indexes of the shared text images.
namespace shared_text {
inline constexpr int ok = 0;
inline constexpr int no_inet = 1;
inline constexpr int exit = 2;
inline constexpr int rate_game = 3;
inline constexpr int rate_it = 4;
inline constexpr int count = 5;
}  // namespace shared_text

// The order of the seven languages when the texts of `current_mod` are looked for.
inline constexpr std::array<std::string_view, 7> kLanguageOrder = {"ru", "en", "de", "es", "fr", "pt", "tr"};
bool is_game_language(std::string_view code);

// The text keys, in the fixed order every language's text list is aligned with.
const std::vector<std::string>& text_keys();

// The texts of the current language and the images every dialog shares.
struct TextState {
    std::vector<std::string> loc_key;
    std::vector<std::string> loc_val;  // replaced whole on every reload
    // Image ids, one per shared text once built; -1 where nothing could be rendered.
    std::vector<std::int64_t> spr_text;
    // Every language, read once from the shipped table.
    TextTable table;
    bool table_read = false;
    std::unordered_map<std::string, int> key_index;
};

// Keys, then the texts of `current_mod`.
void init_loc_text(Game& game);
// New texts of `current_mod`; a code outside the seven ("XX" before any choice) gets English.
void change_loc(FrameworkState& fw);
// change_loc, then the shared images made again from the new texts; the old ones are freed.
void reload_texts(Game& game);
// Frees the shared images; safe on an empty or partly built set.
void free_shared_texts(Game& game);

// The text of a key in the current language, with "$_" replaced by `value` when one is given. A key
// not in the table gives the key itself (logged once), so a screen stays readable.
std::string localize(const FrameworkState& fw, std::string_view key,
                     std::optional<std::string_view> value = {});
std::string localize(const engine::World& world, std::string_view key,
                     std::optional<std::string_view> value = {});

// A new text image fitted into the box; the caller owns it. -1 without a renderer.
std::int64_t render_text_fit(const engine::World& world, int size, std::string_view text, int style,
                             int box_w = 0, int box_h = 0);
// Texts that stand side by side as equals (a screen's links), each fitted into the box and all at
// the size the longest needs; one image each, in order, owned by the caller.
std::vector<std::int64_t> render_peers_fit(const engine::World& world, int size,
                                           const std::vector<std::string>& texts, int style, int box_w,
                                           int box_h);
// Frees an image made by render_text_fit (or any image); -1 and stale ids are ignored.
void free_text_image(const engine::World& world, std::int64_t image);

}  // namespace framework
