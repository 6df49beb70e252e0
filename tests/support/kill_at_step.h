#pragma once

// Runs a piece of game code in a child process that is killed at its n-th write, fsync or rename
// of a file, as a phone may kill the game at any instant.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "engine/files/text_file.h"

namespace test_support {

namespace detail {
inline int kill_at = 0;  // 0: never
inline int steps = 0;
inline void count_step(engine::WriteStep, const std::filesystem::path&) {
    if (++steps == kill_at) ::raise(SIGKILL);
}
}  // namespace detail

// `action` in a child stopped at step `kill_at` (0: run to its end). Gives the child's exit code
// (the steps it took), or -signal when it was killed.
template <class Action>
int run_killed_at(int kill_at, Action&& action) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        detail::kill_at = kill_at;
        detail::steps = 0;
        engine::set_write_step_hook(detail::count_step);
        std::forward<Action>(action)();
        ::_exit(detail::steps);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

inline void copy_folder(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

}  // namespace test_support
