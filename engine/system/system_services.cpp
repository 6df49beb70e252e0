/*
 * Gives the game clipboard, link, screen saver and number prompt services on top of SDL, with a
 * headless mode that avoids the system clipboard, the browser and the prompt window. Clipboard
 * text and the last link are also kept in members, so they are recorded in either mode. The number
 * prompt takes queued answers first, then falls back to the initial value when headless, and
 * otherwise blocks in its own event and drawing loop.
 */
#include "engine/system/system_services.h"

#include <SDL.h>

#include <charconv>

#include "engine/core/log.h"
#include "engine/gfx/renderer.h"
#include "engine/text/text_renderer.h"

namespace engine {
namespace {

// The whole text has to be one number: "12a" stops early and gives nothing, as do an empty text, a
// lone "-" and a value too large for long long.
std::optional<long long> parse_integer(std::string_view s) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

SystemServices::SystemServices(Renderer& renderer, TextRenderer& text, bool headless)
    : renderer_(renderer), text_(text), headless_(headless) {}

void SystemServices::set_clipboard(std::string_view text) {
    // The copy also supplies the terminating zero that SDL needs and a string_view doesn't
    // promise.
    clipboard_ = std::string(text);
    if (!headless_ && SDL_SetClipboardText(clipboard_.c_str()) != 0)
        log_warning(std::string("clipboard not set: ") + SDL_GetError());
}

std::string SystemServices::clipboard() const {
    // The kept copy answers when the system clipboard has no text, for instance after a failed
    // set.
    if (headless_ || !SDL_HasClipboardText()) return clipboard_;
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    // SDL hands over ownership of the text, so it is copied out before being freed here.
    SDL_free(t);
    return out;
}

bool SystemServices::open_url(std::string_view url) {
    last_url_ = std::string(url);
    log_info("open link: " + last_url_);
    if (headless_) return true;
    if (SDL_OpenURL(last_url_.c_str()) != 0) {
        log_error(std::string("link not opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SystemServices::set_power_saving(bool on) {
    power_saving_ = on;
    if (on)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

std::optional<long long> SystemServices::prompt_integer(std::string_view title, long long initial) {
    if (!answers_.empty()) {
        auto a = answers_.front();
        answers_.pop_front();
        return a;
    }
    if (headless_) {
        log_warning("integer prompt '" + std::string(title) + "' without an answer; using " +
                    std::to_string(initial));
        return initial;
    }
    std::string typed = std::to_string(initial);
    std::optional<long long> result;
    bool done = false;
    // SDL sends typed characters as SDL_TEXTINPUT only while text input is on; the stop after the
    // loop pairs with this.
    SDL_StartTextInput();
    while (!done) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                request_quit();
                done = true;
            } else if (e.type == SDL_TEXTINPUT) {
                // A minus is taken only as the first character, so with 5 prefilled, -3 is typed
                // as backspace, minus, 3.
                for (const char* c = e.text.text; *c; ++c)
                    if ((*c >= '0' && *c <= '9') || (*c == '-' && typed.empty())) typed.push_back(*c);
            } else if (e.type == SDL_KEYDOWN) {
                const SDL_Keycode k = e.key.keysym.sym;
                if (k == SDLK_BACKSPACE && !typed.empty()) typed.pop_back();
                if (k == SDLK_ESCAPE) done = true;
                if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
                    // Text that doesn't parse, such as a lone "-", keeps the prompt open for
                    // correction.
                    result = parse_integer(typed);
                    done = result.has_value();
                }
            }
        }
        renderer_.end_frame();
        renderer_.draw_rect(0, 0, renderer_.window_width(), renderer_.window_height(), 0x000000, 0.6);
        const double cx = renderer_.window_width() / 2.0, cy = renderer_.window_height() / 2.0;
        renderer_.draw_rect(cx - 260, cy - 80, cx + 260, cy + 80, 0xF0F0F0);
        // Both texts are rendered anew on each pass, as typed may have changed, and freed after
        // present so images don't pile up.
        const ImageId t = text_.render_text_fit(24, title, 2, 500, 60);
        const ImageId v = text_.render_text_fit(32, typed + "_", 2, 500, 50);
        renderer_.draw_image(t, 0, cx - renderer_.image_width(t) / 2.0, cy - 70, 1, 1, 0, 0x000000);
        renderer_.draw_image(v, 0, cx - renderer_.image_width(v) / 2.0, cy + 5, 1, 1, 0, 0x000000);
        renderer_.present();
        renderer_.free_image(t);
        renderer_.free_image(v);
        SDL_Delay(16);
    }
    SDL_StopTextInput();
    return result;
}

}  // namespace engine
