/*
 * Loads the game's JSON data files into the framework state, preferring the copy in the save area.
 * The loaders share one path: read_data finds the file, read_json parses the text, and a parser
 * passed in as a lambda checks the content and builds the records. A global is replaced only after
 * a parser has returned data, so a failed load leaves the earlier data whole. Levels are parsed
 * against the enemy configuration already in the state, which fixes the order in load_game_data.
 */
#include "framework/data/data_files.h"

#include <string>

#include "engine/core/log.h"
#include "engine/files/json_file.h"
#include "engine/files/text_file.h"
#include "framework/game.h"

namespace framework {
namespace {

// rel only names the file in the log. A file that cannot be read gives nothing without a log line
// here; bad JSON is logged with the parser's error.
std::optional<nlohmann::json> read_json(const std::filesystem::path& file, std::string_view rel) {
    auto text = engine::read_text_file(file);
    if (!text) return std::nullopt;
    std::string error;
    auto doc = engine::json::parse_text(*text, &error);
    if (!doc) engine::log_error(std::string(rel) + ": " + file.string() + " is not valid JSON: " + error);
    return doc;
}

// The save area's copy, then the shipped one when the first is missing or unusable.
template <class Parse>
auto read_data(const engine::Paths& paths, std::string_view rel, Parse parse)
    -> decltype(parse(nlohmann::json{})) {
    const auto found = paths.find(rel);
    if (!found) {
        engine::log_error(std::string(rel) + " is missing; the data loaded before stays");
        return std::nullopt;
    }
    // Valid JSON can still be refused by parse, for example an object where an array is expected,
    // and then falls through to the shipped copy just as broken text does.
    if (auto doc = read_json(*found, rel))
        if (auto parsed = parse(*doc)) return parsed;
    const auto shipped = paths.data_path(rel);
    // When the file found is already the shipped one, a second read would only repeat the failure.
    if (*found != shipped && engine::read_text_file(shipped)) {
        engine::log_error(std::string(rel) +
                          ": the copy in the save area is broken; reading the shipped file");
        if (auto doc = read_json(shipped, rel))
            if (auto parsed = parse(*doc)) return parsed;
    }
    engine::log_error(std::string(rel) + " gave no usable data; the data loaded before stays");
    return std::nullopt;
}

}  // namespace

bool load_ally_unit_config(Game& game) {
    auto v = read_data(game.paths, kAllyUnitFile,
                       [](const nlohmann::json& d) { return parse_ally_unit_config(d, kAllyUnitFile); });
    if (v) game.fw.ally_unit_config = std::move(*v);
    return v.has_value();
}

bool load_enemy_unit_config(Game& game) {
    auto v = read_data(game.paths, kEnemyUnitFile,
                       [](const nlohmann::json& d) { return parse_enemy_unit_config(d, kEnemyUnitFile); });
    if (v) game.fw.enemy_unit_config = std::move(*v);
    return v.has_value();
}

bool load_level_settings(Game& game) {
    // Held by reference and read while the levels are parsed, so the enemy configuration must be
    // loaded by then.
    const UnitConfigs& enemy = game.fw.enemy_unit_config;
    auto v = read_data(game.paths, kLevelFile,
                       [&](const nlohmann::json& d) { return parse_level_settings(d, enemy, kLevelFile); });
    if (v) game.fw.level_settings = std::move(*v);
    return v.has_value();
}

bool load_item_pool(Game& game) {
    auto v = read_data(game.paths, kItemPoolFile,
                       [](const nlohmann::json& d) { return parse_item_pool(d, kItemPoolFile); });
    if (v) game.fw.item_pool = std::move(*v);
    return v.has_value();
}

std::optional<skeleton_config> load_skeleton_config(const Game& game) {
    return read_data(game.paths, kSkeletonFile,
                     [](const nlohmann::json& d) { return parse_skeleton_config(d, kSkeletonFile); });
}

std::optional<skeleton_config> load_game_data(Game& game) {
    // The results are not tested: after a failed load the global keeps its earlier content and the
    // next file is still read.
    load_ally_unit_config(game);
    load_enemy_unit_config(game);
    load_level_settings(game);
    load_item_pool(game);
    auto sk = load_skeleton_config(game);
    game.fw.all_ally_units = ally_unit_types();
    game.fw.enemy_unit_types = enemy_unit_types();
    return sk;
}

}  // namespace framework
