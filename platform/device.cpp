/*
 * Derives a two-letter language code from the first usable locale variable; unset, empty or
 * non-alphabetic values fall through to the next one.
 */
#include "platform/device.h"

#include <cctype>
#include <cstdlib>

namespace platform {

std::string detect_device_language() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string_view s(v);
        // The C locale ends the search: LC_ALL=C wins over LANG=de_DE.UTF-8, which alone would
        // give "de".
        if (s == "C" || s.starts_with("C.") || s == "POSIX") return "en";
        if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
            std::isalpha(static_cast<unsigned char>(s[1]))) {
            std::string code;
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(s[1])));
            return code;
        }
    }
    return "en";
}

}  // namespace platform
