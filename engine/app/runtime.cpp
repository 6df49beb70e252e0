/*
 * Builds the window or headless surface with its text, sound, input and message box services, and
 * steps a World through its frames. attach() puts lambdas on the world's hooks, so input, drawing
 * and presenting happen inside world.run_frame(), while run() decides when to call that and when
 * to stop. Screenshots are read in the present hook, and frame_drawn() uses the same conditions
 * beforehand so that a wanted picture really gets drawn. If the renderer cannot be created, the
 * constructor returns early and the other services stay null.
 */
#include "engine/app/runtime.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/gfx/draw_self.h"
#include "engine/system/language.h"

namespace engine {
namespace {

constexpr int kRefW = 1024;
constexpr int kRefH = 575;
constexpr std::int64_t kHeadlessDefaultFrames = kFps * 10;
// At 60 frames a second, five frames are about 83 ms of lost time made up in one go.
constexpr int kMaxCatchUp = 5;

}  // namespace

Runtime::Runtime(const CommandLine& cl, std::filesystem::path data_dir)
    : cl_(cl), data_dir_(std::move(data_dir)), headless_(cl.headless) {
    renderer_ = headless_ ? Renderer::create_headless(cl.window_w, cl.window_h)
                          : Renderer::create_window("Skeleton Lord", cl.window_w, cl.window_h);
    if (!renderer_) return;
    // Stepped frames draw nothing: pictures are decoded only if a screenshot draws them.
    renderer_->set_defer_decoding(cl.no_draw);
    // Until the game sets up its view: the reference layout, letterboxed into the window.
    const double k = std::min(static_cast<double>(renderer_->window_width()) / kRefW,
                              static_cast<double>(renderer_->window_height()) / kRefH);
    renderer_->set_camera(0, 0, kRefW, kRefH);
    // One scale for both axes keeps the picture's proportions. A 1280x720 window gives k =
    // min(1.25, 1.252) = 1.25, so the port is 1280 by 718.75.
    renderer_->set_port(kRefW * k, kRefH * k);
    renderer_->set_overlay_size(kRefW, kRefH);
    text_ = std::make_unique<TextRenderer>(*renderer_, TextRenderer::default_font_dirs(data_dir_));
    audio_ = std::make_unique<Audio>(headless_);
    audio_->add_search_dir(data_dir_);
    input_.set_view(&renderer_->view());
    system_ = std::make_unique<SystemServices>(*renderer_, *text_, headless_);
    boxes_ = std::make_unique<MessageBoxes>(*renderer_, *text_);
    language_ = device_language(cl.lang);
    if (!cl.script.empty()) script_.load(cl.script);
}

Runtime::~Runtime() {
    // Users go before what they use: the boxes and system services were built on the text and the
    // renderer, and the text on the renderer.
    boxes_.reset();
    system_.reset();
    audio_.reset();
    text_.reset();
    renderer_.reset();
}

void Runtime::attach(World& world) {
    world_ = &world;
    // Scripted input goes in after begin_frame() and before the real events; the message boxes
    // come last, so they see all of the frame's input.
    world.hooks.input = [this] {
        input_.begin_frame();
        script_.apply(world_->frame(), input_);
        poll_events();
        audio_->update();
        boxes_->handle_input(input_);
    };
    world.hooks.before_draw = [this] {
        // Decided anew for each frame before drawing starts; on_present() switches it off again.
        renderer_->set_discard(!frame_drawn(world_->frame()));
        renderer_->begin_frame();
    };
    world.hooks.before_gui = [this] { renderer_->begin_overlay(); };
    world.hooks.after_draw = [this] {
        boxes_->draw();
        renderer_->end_frame();
    };
    world.hooks.present = [this] { on_present(); };
    if (!world.hooks.animate) world.hooks.animate = animate_hook(renderer_.get());
}

void Runtime::poll_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) window_closed_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            renderer_->window_resized(e.window.data1, e.window.data2);
        // Key repeats are ignored, so holding F12 asks for one picture. The flag waits for
        // on_present(), when the frame is complete.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F12 && !e.key.repeat) f12_ = true;
        // A phone's return from the background; on the desktop, a window brought back from minimised.
        if (world_ && (e.type == SDL_APP_DIDENTERFOREGROUND ||
                       (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED)))
            world_->post_async({kResumeEvent, {}});
        // Events handled above are passed on to the input as well.
        input_.handle_event(e);
    }
}

bool Runtime::screenshot(const std::filesystem::path& file) {
    const PixelBuffer px = renderer_->read_window();
    const bool ok = Renderer::save_png(px, file);
    if (ok) log_info("screenshot: " + file.string());
    return ok;
}

bool Runtime::final_shot_due(std::int64_t frame) const {
    // A negative --frames means no limit in a window but the default count when headless. With
    // --frames 100, frame 99 is the first that is due.
    const std::int64_t limit = headless_ && cl_.frames < 0 ? kHeadlessDefaultFrames : cl_.frames;
    return !cl_.screenshot.empty() && limit >= 0 && frame + 1 >= limit && !final_shot_written_;
}

bool Runtime::frame_drawn(std::int64_t frame) const {
    return !cl_.no_draw || force_draw_ || !script_.screenshots(frame).empty() || final_shot_due(frame);
}

void Runtime::on_present() {
    const std::int64_t frame = world_->frame();
    if (!force_draw_) {  // a frame drawn again is not a new one
        for (const std::string& f : script_.screenshots(frame)) screenshot(f);
        if (f12_) {
            f12_ = false;
            if (save_dir_.empty())
                log_error("no save area for the screenshot");
            else
                screenshot(save_dir_ / ("screenshot_" + std::to_string(frame) + ".png"));
        }
        // A failed write leaves the flag false, so run() tries once more after its loop.
        if (final_shot_due(frame)) final_shot_written_ = screenshot(cl_.screenshot);
    }
    renderer_->present();
    renderer_->set_discard(false);
}

void Runtime::run(World& world) {
    // Attached already: keep the hooks the game chained onto ours.
    if (world_ != &world) attach(world);
    // Checked between frames: poll_events() sets window_closed_ during a frame, and that frame
    // still finishes.
    auto stop = [&] { return window_closed_ || system_->quit_requested(); };
    if (headless_) {
        const std::int64_t limit = cl_.frames < 0 ? kHeadlessDefaultFrames : cl_.frames;
        while (world.frame() < limit && !stop()) world.run_frame();
    } else {
        using clock = std::chrono::steady_clock;
        const auto step =
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / kFps));
        auto next = clock::now();
        while (!stop() && (cl_.frames < 0 || world.frame() < cl_.frames)) {
            int steps = 0;
            while (clock::now() >= next && steps < kMaxCatchUp && !stop() &&
                   (cl_.frames < 0 || world.frame() < cl_.frames)) {
                world.run_frame();
                // The schedule moves by a fixed step, not from the current time, so lateness is
                // made up: 40 ms behind, the frames due at 0, 16.7 and 33.3 ms all run before the
                // next sleep.
                next += step;
                ++steps;
            }
            // Too far behind (a breakpoint, a blocking prompt): drop the backlog, do not race.
            if (steps == kMaxCatchUp) next = clock::now();
            std::this_thread::sleep_until(next);
        }
    }
    if (!cl_.screenshot.empty() && !final_shot_written_) {
        // Stopped early without drawing its last frame: draw it now, as it stands.
        if (cl_.no_draw) {
            // Makes frame_drawn() true for this frame and keeps on_present() from writing its
            // script and F12 pictures a second time.
            force_draw_ = true;
            world.draw_phases();
            force_draw_ = false;
        }
        final_shot_written_ = screenshot(cl_.screenshot);
    }
}

}  // namespace engine
