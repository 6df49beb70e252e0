/*
 * Queues messages and shows the oldest over a dimmed screen until a press closes it. The text
 * becomes an image only in draw, and image_ caches that image for the front message alone. Closing
 * a box therefore frees the image, and the next draw renders the next text.
 */
#include "engine/system/message_box.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/text/text_renderer.h"

namespace engine {
namespace {

const std::string kEmpty;

}  // namespace

MessageBoxes::MessageBoxes(Renderer& renderer, TextRenderer& text) : renderer_(renderer), text_(text) {}

MessageBoxes::~MessageBoxes() {
    renderer_.free_image(image_);
}

void MessageBoxes::show(std::string text) {
    log_info("message: " + text);
    queue_.push_back(std::move(text));
}

const std::string& MessageBoxes::front() const {
    return queue_.empty() ? kEmpty : queue_.front();
}

void MessageBoxes::handle_input(Input& input) {
    if (queue_.empty()) return;
    for (int i = 0; i < kMaxTouches; ++i) {
        if (!input.touch_pressed(i)) continue;
        input.consume_touch_press(i);
        // Presses left over after the last box closes are still consumed.
        if (queue_.empty()) continue;
        queue_.pop_front();
        renderer_.free_image(image_);
        image_ = kNoImage;
    }
}

void MessageBoxes::draw() {
    if (queue_.empty()) return;
    const View& v = renderer_.view();
    // Leaves a margin of 20 on each side: an overlay 500 wide gives a box of 460 and text of at
    // most 420.
    const double w = std::min(600.0, v.overlay_w - 40), h = 160;
    if (!renderer_.image_exists(image_))
        image_ =
            text_.render_text_fit(26, queue_.front(), 0, static_cast<int>(w - 40), static_cast<int>(h - 40));
    const double x = (v.overlay_w - w) / 2, y = (v.overlay_h - h) / 2;
    renderer_.draw_rect(0, 0, v.overlay_w, v.overlay_h, 0x000000, 0.35);
    renderer_.draw_rect(x, y, x + w, y + h, 0xF4F4F4, 0.97);
    renderer_.draw_rect(x, y, x + w, y + h, 0x303030, 1, true);
    renderer_.draw_image(image_, 0, x + (w - renderer_.image_width(image_)) / 2,
                         y + (h - renderer_.image_height(image_)) / 2, 1, 1, 0, 0x000000);
}

}  // namespace engine
