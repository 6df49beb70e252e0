#pragma once

#include <string>
#include <string_view>

namespace platform {

// Which system the game behaves as. The desktop build is the default; tests run as a phone to
// reach the logo wait, the packaged-assets report and the first-run waits.
enum class System { desktop, android, ios };

// Settings and facts of the device the game runs on.
struct Device {
    System system = System::desktop;
    std::string language = "en";  // two-letter code of the device's language

    bool is_desktop() const { return system == System::desktop; }
    bool is_phone() const { return !is_desktop(); }
    bool is_android() const { return system == System::android; }
};

// Two-letter language code from the environment's locale (LC_ALL, LC_MESSAGES, LANG); "en" when
// none is set or it names no language ("C", "POSIX").
std::string detect_device_language();

}  // namespace platform
