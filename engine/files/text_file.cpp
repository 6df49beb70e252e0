#include "engine/files/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string errno_text() {
    return std::strerror(errno);
}

bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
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

}  // namespace

std::optional<std::string> read_text_file(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log_warning("cannot open " + file.string());
        return std::nullopt;
    }
    std::ostringstream ss;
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
    tmp += ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log_error("cannot write " + tmp.string() + ": " + errno_text());
        return false;
    }
    bool ok = write_all(fd, bytes);
    if (ok && ::fsync(fd) != 0) ok = false;
    const std::string why = ok ? std::string() : errno_text();
    if (::close(fd) != 0 && ok) ok = false;
    if (!ok) {
        log_error("cannot write " + tmp.string() + ": " + (why.empty() ? errno_text() : why));
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        log_error("cannot replace " + file.string() + ": " + errno_text());
        ::unlink(tmp.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
}

}  // namespace engine
