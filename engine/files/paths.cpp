/*
 * Turns names used by the game into full paths under a save folder or a data folder. Names pass
 * through checked, which logs a refusal, before they are joined to either folder.
 * from_command_line chooses both folders at startup, going from the most explicit setting to the
 * most general.
 */
#include "engine/files/paths.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

bool checked(std::string_view rel) {
    if (is_safe_relative(rel)) return true;
    log_error("refused unsafe file name \"" + std::string(rel) + "\"");
    return false;
}

bool is_file(const fs::path& p) {
    // The error_code form makes a failed lookup count as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Takes ownership of a string allocated by SDL: it is copied, then released with SDL_free. Null
// gives an empty path.
fs::path take_sdl_path(char* p) {
    if (!p) return {};
    fs::path out(p);
    SDL_free(p);
    return out;
}

}  // namespace

bool is_safe_relative(std::string_view rel) {
    if (rel.empty() || rel.front() == '/') return false;
    if (rel.find('\\') != std::string_view::npos || rel.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The test includes rel.size() so that a trailing slash is caught: for "a/" the second turn
    // starts at 2, finds an empty part and refuses the name.
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos) end = rel.size();
        const std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void Paths::set_save_dir(fs::path dir) {
    save_dir_ = std::move(dir);
    std::error_code ec;
    if (!save_dir_.empty() && !fs::exists(save_dir_, ec)) {
        fs::create_directories(save_dir_, ec);
        if (ec) log_error("cannot create save folder " + save_dir_.string() + ": " + ec.message());
    }
}

void Paths::set_data_dir(fs::path dir) {
    data_dir_ = std::move(dir);
}

fs::path Paths::save_path(std::string_view rel) const {
    if (!checked(rel)) return {};
    return save_dir_ / fs::path(rel);
}

fs::path Paths::data_path(std::string_view rel) const {
    if (!checked(rel)) return {};
    return data_dir_ / fs::path(rel);
}

std::optional<fs::path> Paths::find(std::string_view rel) const {
    if (!checked(rel)) return std::nullopt;
    fs::path saved = save_dir_ / fs::path(rel);
    if (is_file(saved)) return saved;
    fs::path shipped = data_dir_ / fs::path(rel);
    if (is_file(shipped)) return shipped;
    return std::nullopt;
}

bool Paths::exists(std::string_view rel) const {
    return find(rel).has_value();
}

Paths Paths::from_command_line(const CommandLine& cl, const char* argv0) {
    Paths paths;
    fs::path save;
    if (!cl.save_dir.empty()) {
        save = cl.save_dir;
    } else if (const char* env = std::getenv("GAME_SAVE_DIR"); env && *env) {
        // A variable that is set but empty counts as unset.
        save = env;
    } else {
        save = take_sdl_path(SDL_GetPrefPath("skeleton_lord", "skeleton_lord"));
        if (save.empty()) {
            save = "save";
            log_warning(std::string("no preferences folder (") + SDL_GetError() + "); saving in ./save");
        }
    }
    paths.set_save_dir(save);

    if (!cl.data_dir.empty()) {
        paths.set_data_dir(cl.data_dir);
    } else {
        fs::path base = take_sdl_path(SDL_GetBasePath());
        // "bin/game" leads to "bin/data". A bare "game" has no parent folder, so the result is
        // "data" in the working directory.
        if (base.empty() && argv0) base = fs::path(argv0).parent_path();
        paths.set_data_dir(base / "data");
    }
    return paths;
}

}  // namespace engine
