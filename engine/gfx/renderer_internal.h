#pragma once

// Records behind the renderer's handles; shared by its source files only.
#include <optional>
#include <string>

#include "engine/gfx/renderer.h"

namespace engine {

struct Renderer::Record {
    SDL_Texture* tex = nullptr;
    int w = 0;  // one frame
    int h = 0;
    int frames = 1;
    double ox = 0;
    double oy = 0;
    bool target = false;
    bool opaque = false;  // no alpha channel: blending it at full alpha is a plain copy
    bool live = false;
    std::uint32_t generation = 0;
    ImageId grey = kNoImage;
    // The copy turned and scaled once for draw_image_turned, and what it was made for.
    ImageId turned = kNoImage;
    double turned_angle = 0;
    double turned_scale = 0;
    ImageId id = kNoImage;  // this record's own handle
    std::optional<TextInfo> text;
    // A loaded file: its path, and the bytes its pixels take.
    std::string source;
    std::size_t bytes = 0;
    // A loaded file not decoded yet: its size came from the file's header (see set_defer_decoding).
    bool deferred = false;
};

// A loaded file's texture kept after its image was freed, ready for the next load of that file.
struct Renderer::Kept {
    SDL_Texture* tex = nullptr;
    int w = 0;
    int h = 0;
    std::size_t bytes = 0;
    int loads = 1;
    std::uint64_t used = 0;
};

struct Renderer::TargetState {
    SDL_Texture* target = nullptr;
    DrawSpace space = DrawSpace::window;
    Transform transform;
    std::optional<RectD> clip;
};

}  // namespace engine
