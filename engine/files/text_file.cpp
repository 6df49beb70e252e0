/*
 * Reads files whole and replaces them whole, so that a reader finds either the previous content or
 * the next one. A write goes through one chain: create the parent folder, fill a temporary
 * sibling, fsync it, rename it over the target, then sync the folder. The pid at the end of the
 * temporary name links that chain to the cleanup, which reads it back to tell leftovers from
 * writes in progress. The state shared between calls is the step hook, an atomic pointer consulted
 * on the way.
 */
#include "engine/files/text_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMark = ".tmp-";

std::atomic<WriteStepHook> write_step_hook{nullptr};

void step(WriteStep s, const fs::path& file) {
    // The pointer is loaded once into a local, so clearing the hook from another thread cannot
    // null it between the test and the call.
    if (WriteStepHook hook = write_step_hook.load(std::memory_order_relaxed)) hook(s, file);
}

std::string errno_text() {
    return std::strerror(errno);
}

bool write_all(int fd, std::string_view bytes, const fs::path& file) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        step(WriteStep::write, file);
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before any byte was written: p and left are unchanged, so the same
            // range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than asked for; the loop goes on from the first byte not yet
        // taken.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; some file systems cannot sync a folder, which is harmless.
void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A pid of a process that exists, whoever owns it.
bool process_running(pid_t pid) {
    // Signal 0 delivers nothing and only checks whether the pid can be signalled.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// The pid of "<name>.tmp-<pid>" when `name` is one of `names`; 0 for any other file name.
pid_t temp_owner(const std::string& file_name, const std::vector<std::string>& names) {
    // The last mark counts, so a name that contains the mark itself is still split before its pid.
    const auto cut = file_name.rfind(kTempMark);
    if (cut == std::string::npos) return 0;
    if (std::find(names.begin(), names.end(), file_name.substr(0, cut)) == names.end()) return 0;
    const std::string digits = file_name.substr(cut + kTempMark.size());
    // Nine digits at most keep the number within a 32-bit pid: 999999999 still fits.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

}  // namespace

void set_write_step_hook(WriteStepHook hook) {
    write_step_hook.store(hook, std::memory_order_relaxed);
}

std::vector<fs::path> remove_stale_temp_files(const fs::path& folder, const std::vector<std::string>& names) {
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = temp_owner(it->path().filename().string(), names);
        // A file with this process's own pid counts as stale, left by an earlier process with the
        // same number. Call this while no write of this process is under way, or its temporary
        // file goes too.
        if (owner <= 0 || (owner != ::getpid() && process_running(owner))) continue;
        std::error_code type_ec;
        // symlink_status does not follow links, so a link or folder with a matching name stays.
        // Paths are collected first and unlinked after the walk, which keeps the folder unchanged
        // while it is iterated.
        if (it->symlink_status(type_ec).type() == fs::file_type::regular) stale.push_back(it->path());
    }
    std::vector<fs::path> removed;
    for (const fs::path& p : stale) {
        if (::unlink(p.c_str()) == 0)
            removed.push_back(p);
        else
            log_warning("cannot remove the leftover " + p.string() + ": " + errno_text());
    }
    return removed;
}

std::optional<std::string> read_text_file(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_warning("cannot open " + file.string());
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file inserts nothing and sets failbit on ss, which is not tested: the result is an
    // empty string, not nullopt.
    ss << in.rdbuf();
    if (in.bad()) {
        log_warning("cannot read " + file.string());
        return std::nullopt;
    }
    return std::move(ss).str();
}

bool write_text_file(const fs::path& file, std::string_view text) {
    return write_file_atomic(file, text);
}

bool write_file_atomic(const fs::path& file, std::string_view bytes) {
    if (file.empty() || !file.has_filename()) {
        log_error("cannot write a file without a name");
        return false;
    }
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            log_error("cannot create " + folder.string() + ": " + ec.message());
            return false;
        }
    }
    // One temporary name per process, so two running copies never write into each other's file.
    fs::path tmp = file;
    tmp += std::string(kTempMark) + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log_error("cannot write " + tmp.string() + ": " + errno_text());
        return false;
    }
    bool ok = write_all(fd, bytes, file);
    if (ok) step(WriteStep::fsync, file);
    if (ok && ::fsync(fd) != 0) ok = false;
    // The reason is taken before close, which may overwrite errno. If close itself is what fails,
    // why is empty and the log reads errno afresh.
    const std::string why = ok ? std::string() : errno_text();
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        log_error("cannot write " + tmp.string() + ": " + (why.empty() ? errno_text() : why));
        ::unlink(tmp.c_str());
        return false;
    }
    // The data has been fsynced by now. Renaming earlier could leave the final name on incomplete
    // content after a crash.
    step(WriteStep::rename, file);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        log_error("cannot replace " + file.string() + ": " + errno_text());
        ::unlink(tmp.c_str());
        return false;
    }
    step(WriteStep::sync_folder, file);
    // The new content is already in place, so a folder that cannot be synced does not turn the
    // result into a failure.
    sync_folder(folder);
    return true;
}

}  // namespace engine
