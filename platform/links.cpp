#include "platform/links.h"

#include <algorithm>
#include <cctype>

#include "engine/app/runtime.h"
#include "engine/core/log.h"

namespace platform {

bool is_allowed_link(std::string_view url) {
    const auto bad = [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) || c == ' '; };
    if (std::any_of(url.begin(), url.end(), bad)) return false;
    for (std::string_view scheme : {"https://", "market://", "itms-apps://"})
        if (url.size() > scheme.size() && url.starts_with(scheme)) return true;
    return false;
}

bool Links::open(std::string_view url) {
    if (!is_allowed_link(url)) {
        engine::log_error("link refused (only https and store links open): " + std::string(url));
        return false;
    }
    return launch(url);
}

bool SystemLinks::launch(std::string_view url) {
    if (engine::Runtime* rt = runtime_ ? runtime_() : nullptr) return rt->system().open_url(url);
    engine::log_info("open link: " + std::string(url));
    return true;
}

}  // namespace platform
