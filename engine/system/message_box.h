#pragma once

#include <deque>
#include <string>

#include "engine/gfx/renderer.h"

namespace engine {

class Input;
class TextRenderer;

// Non-blocking message boxes, drawn over the game's own overlay (SDL's message box blocks). The game
// keeps running; a press anywhere closes the front box and is not seen by the game.
class MessageBoxes {
  public:
    MessageBoxes(Renderer& renderer, TextRenderer& text);
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;

    void show(std::string text);
    bool open() const { return !queue_.empty(); }
    const std::string& front() const;
    std::size_t count() const { return queue_.size(); }

    void handle_input(Input& input);
    // In overlay coordinates, after the game's overlay.
    void draw();

  private:
    Renderer& renderer_;
    TextRenderer& text_;
    std::deque<std::string> queue_;
    ImageId image_ = kNoImage;
};

}  // namespace engine
