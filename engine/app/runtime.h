#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/command_line.h"
#include "engine/gfx/renderer.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/system/message_box.h"
#include "engine/system/system_services.h"
#include "engine/text/text_renderer.h"

namespace engine {

class World;
class Instance;

// Posted to the world when the app comes back to the foreground.
inline constexpr const char* kResumeEvent = "afterResume";

// Everything around the World on this machine: a window (or the headless software renderer), text
// images, sound, input, the small system services, and the loop that runs frames.
class Runtime {
  public:
    // Opens the window or the headless surface; check ok() before use.
    Runtime(const CommandLine& cl, std::filesystem::path data_dir);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    bool headless() const { return headless_; }
    Renderer& gfx() { return *renderer_; }
    TextRenderer& text() { return *text_; }
    Audio& audio() { return *audio_; }
    Input& input() { return input_; }
    SystemServices& system() { return *system_; }
    MessageBoxes& message_boxes() { return *boxes_; }
    const std::string& language() const { return language_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    // F12 screenshots go here.
    void set_save_dir(std::filesystem::path dir) { save_dir_ = std::move(dir); }

    // Installs the frame hooks; run() does it too.
    void attach(World& world);
    // Runs until --frames, a quit request or the window closes: as fast as possible headless, at a
    // fixed 60 frames a second in a window.
    void run(World& world);
    // Writes the window's current picture.
    bool screenshot(const std::filesystem::path& file);

  private:
    void poll_events();
    void on_present();
    // Whether this frame's picture is made: always, but with --no-draw only when one is asked for.
    bool frame_drawn(std::int64_t frame) const;
    bool final_shot_due(std::int64_t frame) const;

    CommandLine cl_;
    std::filesystem::path data_dir_;
    std::filesystem::path save_dir_;
    bool headless_ = false;
    std::string language_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextRenderer> text_;
    std::unique_ptr<Audio> audio_;
    Input input_;
    std::unique_ptr<SystemServices> system_;
    std::unique_ptr<MessageBoxes> boxes_;
    InputScript script_;
    World* world_ = nullptr;
    bool window_closed_ = false;
    bool f12_ = false;
    bool final_shot_written_ = false;
    bool force_draw_ = false;
};

}  // namespace engine
