#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Renderer;
class TextRenderer;

// Small services of the desktop or phone the game runs on.
class SystemServices {
  public:
    SystemServices(Renderer& renderer, TextRenderer& text, bool headless);

    // Clipboard; headless keeps the text here only.
    void set_clipboard(std::string_view text);
    std::string clipboard() const;

    // Opens a link in the system's browser; headless only records it.
    bool open_url(std::string_view url);
    const std::string& last_url() const { return last_url_; }

    void request_quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

    // Desktop: the screen saver and screen blanking; phones: the device's power saving.
    void set_power_saving(bool on);
    bool power_saving() const { return power_saving_; }
    // We deliver every press as a press; this only records the wish, for the phone builds.
    void set_double_click_detection(bool on) { double_click_ = on; }
    bool double_click_detection() const { return double_click_; }

    // A blocking prompt for the developer tools: its own modal loop until Enter (the number) or
    // Escape (nothing). Answers queued here are taken first, so tests and headless runs never block.
    std::optional<long long> prompt_integer(std::string_view title, long long initial);
    void queue_prompt_answer(std::optional<long long> answer) { answers_.push_back(answer); }

  private:
    Renderer& renderer_;
    TextRenderer& text_;
    bool headless_;
    std::string clipboard_;
    std::string last_url_;
    bool quit_ = false;
    bool power_saving_ = true;
    bool double_click_ = true;
    std::deque<std::optional<long long>> answers_;
};

}  // namespace engine
