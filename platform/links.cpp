/*
 * Decides which addresses may leave the game and hands those on. LinkOpener::open puts an address
 * through is_openable_link first, which matches a scheme and then checks the remaining characters,
 * with a stricter check for the host of a web page.
 */
#include "platform/links.h"

#include <array>

#include "engine/core/log.h"

namespace platform {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"https://", "market://", "itms-apps://"};

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool is_plain_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    return c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\' && c != '`';
}

}  // namespace

const LinkTable& game_links() {
    static const LinkTable table;
    return table;
}

bool is_openable_link(std::string_view url) {
    for (std::string_view scheme : kSchemes) {
        if (url.substr(0, scheme.size()) != scheme) continue;
        const std::string_view rest = url.substr(scheme.size());
        if (rest.empty()) return false;
        for (char c : rest)
            if (!is_plain_char(c)) return false;
        if (scheme != "https://") return true;
        const std::size_t end = rest.find_first_of("/?#");
        const std::string_view host = rest.substr(0, end);
        if (host.empty()) return false;
        for (char c : host)
            if (!is_host_char(c)) return false;
        return true;
    }
    return false;
}

bool LinkOpener::open(std::string_view url) {
    if (!is_openable_link(url)) {
        engine::log_error("link refused (only https and store links open): " + std::string(url));
        return false;
    }
    // Recorded before the sink runs, so a link stays listed even when the sink reports failure.
    opened_.emplace_back(url);
    return sink_ ? sink_(url) : true;
}

}  // namespace platform
