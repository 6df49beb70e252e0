#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace test_support {

// What a shell command printed, and whether it exited with 0.
struct CommandOutput {
    std::string out;
    bool ok = false;
};
inline CommandOutput run_command(const std::string& cmd) {
    CommandOutput r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// The real game with the given arguments; the last line of its output (the exit line) as JSON.
// A run that does not exit with 0 fails the calling test.
inline nlohmann::json run_game(const std::string& args) {
    const CommandOutput r = run_command(std::string("'") + GAME_BINARY + "' " + args + " 2>/dev/null");
    EXPECT_TRUE(r.ok) << r.out;
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const auto nl = out.rfind('\n');
    return nlohmann::json::parse(nl == std::string::npos ? out : out.substr(nl + 1), nullptr, false);
}

}  // namespace test_support
