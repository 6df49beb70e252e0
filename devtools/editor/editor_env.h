#pragma once

#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/view.h"

namespace engine {
class Input;
class SystemServices;
}  // namespace engine

namespace framework {
struct Game;
}

namespace devtools {

// What the editor reaches through its world; each is null when the world runs without a game or a
// runtime (logic tests).
framework::Game* editor_game(const engine::World& world);
engine::Renderer* editor_renderer(const engine::World& world);
engine::Input* editor_input(const engine::World& world);
engine::SystemServices* editor_system(const engine::World& world);

bool ctrl_held(const engine::World& world);

// Scene point -> the screen overlay's coordinates through the current view; unchanged without one.
engine::PointD scene_to_overlay(const engine::World& world, engine::PointD p);

// The record index the game names as current (`cur_lvl`), -1 without a game.
int current_level(const engine::World& world);

// The blocking integer prompt; nothing when cancelled (or without a runtime).
std::optional<double> prompt_number(const engine::World& world, const std::string& caption, double value);

// A message box over the editor (and the line in the log), so the developer sees it on screen.
void show_message(const engine::World& world, const std::string& text);

// A text image kept by the editor controller until the scene ends; kNoImage without one.
engine::ImageId editor_text(const engine::World& world, const std::string& text);
// Draws a text image with its top-left corner at (x, y), or centred there.
void draw_text(const engine::World& world, const std::string& text, double x, double y, bool centred = false,
               std::uint32_t rgb = engine::kWhite);

}  // namespace devtools
