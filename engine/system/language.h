#pragma once

#include <string>
#include <string_view>

namespace engine {

// The device's language as a lower-case code ("en", "de", "ru"): the override when given (--lang),
// else the environment's locale, else SDL's preferred locales, else "en".
std::string device_language(std::string_view override_code = {});
// "de_DE.UTF-8" -> "de"; "" when the text holds no language code ("C", "POSIX", garbage).
std::string language_from_locale(std::string_view locale);

}  // namespace engine
