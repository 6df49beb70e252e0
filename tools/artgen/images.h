// Image recipes: a manifest image entry becomes a cairo surface (frames side by side for strips).
#pragma once

#include "tools/artgen/canvas.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace artgen {

// What image recipes may look up: the skeleton entries, by unit key "ally:swordsman", "enemy:horseman",
// "ally:commander".
struct Library {
    std::map<std::string, nlohmann::json> units;
    static Library from_manifest(const nlohmann::json& manifest);
};

// Throws std::runtime_error for an unknown kind.
Surface render_image(const nlohmann::json& e, const Library& lib);

// Kinds by family (images_ui.cpp, images_scenery.cpp, images_pictures.cpp). Each draws one frame
// of size w x h at the origin; `frame` is the strip index.
bool draw_ui(cairo_t* cr, const nlohmann::json& e, double w, double h, int frame);
bool draw_scenery(cairo_t* cr, const nlohmann::json& e, double w, double h);
bool draw_picture(cairo_t* cr, const nlohmann::json& e, double w, double h, int frame, const Library& lib);

// The figure of a unit (setup pose of its rig), feet at (cx, base), scaled to fit box_w x box_h.
void draw_unit_figure(cairo_t* cr, const Library& lib, const std::string& key, double cx, double base, double box_w,
                      double box_h, const std::string& anim = "", double anim_frame = 0);

}  // namespace artgen
