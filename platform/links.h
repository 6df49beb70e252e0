#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}

namespace platform {

// Only web pages over https and the two app stores may be opened; a link from an outside service
// could name anything else (files, app intents, scripts).
bool is_allowed_link(std::string_view url);

// The platform's link opener; a refused link is logged and not opened.
class Links {
  public:
    virtual ~Links() = default;
    bool open(std::string_view url);

  protected:
    virtual bool launch(std::string_view url) = 0;
};

// Opens with the system's browser or store through the runtime (a logic run only logs it).
class SystemLinks final : public Links {
  public:
    explicit SystemLinks(std::function<engine::Runtime*()> runtime) : runtime_(std::move(runtime)) {}

  protected:
    bool launch(std::string_view url) override;

  private:
    std::function<engine::Runtime*()> runtime_;
};

// Test double: the links that were opened.
class RecordingLinks final : public Links {
  public:
    std::vector<std::string> opened;

  protected:
    bool launch(std::string_view url) override {
        opened.emplace_back(url);
        return true;
    }
};

}  // namespace platform
