#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Analytics event reporter: an event name and up to four values.
class Analytics {
  public:
    static constexpr std::size_t kMaxValues = 4;
    virtual ~Analytics() = default;
    virtual void event(std::string_view name, const std::vector<std::string>& values) = 0;
    void event(std::string_view name, std::string_view value) {
        event(name, std::vector<std::string>{std::string(value)});
    }
};

// Desktop: one JSON object a line, appended to a log file; the folder is made on the first event.
class FileAnalytics final : public Analytics {
  public:
    explicit FileAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
    using Analytics::event;
    void event(std::string_view name, const std::vector<std::string>& values) override;
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::ofstream out_;
    bool failed_ = false;
};

// Test double: keeps every event in memory and writes it as a debug line.
class RecordingAnalytics final : public Analytics {
  public:
    struct Event {
        std::string name;
        std::string value;  // the first value, or empty
        std::vector<std::string> values;
    };
    using Analytics::event;
    void event(std::string_view name, const std::vector<std::string>& values) override;
    const std::vector<Event>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Events of one name, in order.
    std::vector<Event> named(std::string_view name) const;

  private:
    std::vector<Event> events_;
};

}  // namespace platform
