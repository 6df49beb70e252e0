#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Analytics event reporter.
class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void event(std::string_view name, std::string_view value) = 0;
};

// Keeps every event in memory and writes it as a debug line; a file-backed reporter can take
// its place without touching the callers.
class RecordingAnalytics final : public Analytics {
  public:
    struct Event {
        std::string name;
        std::string value;
    };
    void event(std::string_view name, std::string_view value) override;
    const std::vector<Event>& events() const { return events_; }

  private:
    std::vector<Event> events_;
};

}  // namespace platform
