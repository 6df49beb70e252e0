/*
 * Cuts locale text down to a bare language code and tries several sources in turn, taking the
 * first that yields one.
 */
#include "engine/system/language.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace engine {

std::string language_from_locale(std::string_view locale) {
    const auto end = locale.find_first_of("_.@-:");
    const std::string_view code = locale.substr(0, end);
    // "C" has one letter and "POSIX" five, so both fail here by length and device_language moves
    // on to its next source.
    if (code.size() < 2 || code.size() > 3) return {};
    std::string out;
    for (char c : code) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

std::string device_language(std::string_view override_code) {
    if (!override_code.empty()) {
        const std::string code = language_from_locale(override_code);
        if (!code.empty()) return code;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string code = language_from_locale(v);
        if (!code.empty()) return code;
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // Only the first, most preferred entry is read, and its code is copied out because
        // SDL_free releases the whole list.
        std::string code = locales[0].language ? language_from_locale(locales[0].language) : "";
        SDL_free(locales);
        if (!code.empty()) return code;
    }
    return "en";
}

}  // namespace engine
