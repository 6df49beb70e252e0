#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace platform {

// Crash reporter's breadcrumb log: the last lines before a crash, sent with its report.
class Breadcrumbs {
  public:
    virtual ~Breadcrumbs() = default;
    virtual void add(std::string_view line) = 0;
};

// Desktop and tests: keeps the most recent lines in memory.
class MemoryBreadcrumbs final : public Breadcrumbs {
  public:
    static constexpr std::size_t kKept = 200;
    void add(std::string_view line) override;
    const std::deque<std::string>& lines() const { return lines_; }

  private:
    std::deque<std::string> lines_;
};

}  // namespace platform
