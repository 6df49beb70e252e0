#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct Game;

// The kit's analytics call: an event name and up to four values (more are logged and dropped).
void analytics_event(Game& game, std::string_view name, std::vector<std::string> values = {});

}  // namespace framework
