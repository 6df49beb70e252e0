// Pictograms drawn on buttons and icons: one name each, drawn in a square box.
#pragma once

#include "tools/artgen/canvas.h"

#include <string_view>

namespace artgen {

// Draws symbol `name` centred on (cx, cy) inside a box of side `size`; returns false for an unknown name.
bool draw_symbol(cairo_t* cr, std::string_view name, double cx, double cy, double size);

}  // namespace artgen
