/*
 * Lets a developer drag dialog parts on a desktop build and write their positions back into the
 * source of the dialog tables. Each part owns a LayoutEdit and passes its step, press, release and
 * draw events here. layout_press() records the grip, layout_step() moves and snaps the part, and
 * layout_draw_guides() shows what it snapped to. Saving rewrites one marked line per part, and
 * since the tables are compile-time constants, new positions take effect only after a rebuild.
 */
#include "framework/dialogs/dlg_layout_tool.h"

#include <SDL_keycode.h>

#include <cmath>
#include <sstream>

#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/files/text_file.h"
#include "engine/gfx/color.h"
#include "engine/gfx/renderer.h"
#include "framework/dialogs/dlg.h"
#include "framework/game.h"
#include "framework/scenes/scene_state.h"

namespace framework {

namespace {

constexpr double kButtonSnap = 10;
constexpr double kCentreSnap = 15;
constexpr double kCentreGuideBottom = 512;
constexpr std::uint32_t kGuide = 0xFF0000;

// Rounds to one decimal and drops a trailing zero: 167.46 becomes 167.5, and 512.0 becomes 512.
std::string number(double v) {
    std::ostringstream s;
    s << std::round(v * 10) / 10;
    return s.str();
}

// Must match the comments in the tables character for character. The closing part keeps index 1
// from matching index 10.
std::string marker(LayoutTable table, int ind) {
    return std::string("/* ") + layout_table_name(table) + " " + std::to_string(ind) + " */";
}

const engine::Input* input_of(const engine::World& world) {
    const Game* game = game_if_any(world);
    return game && game->runtime ? &game->runtime->input() : nullptr;
}

}  // namespace

const char* layout_table_name(LayoutTable table) {
    switch (table) {
        case LayoutTable::text:
            return "text";
        case LayoutTable::pic:
            return "pic";
        case LayoutTable::btn:
            return "btn";
    }
    return "";
}

std::string layout_entry(LayoutTable table, int ind, LayoutPos at) {
    return marker(table, ind) + " {" + number(at.x) + ", " + number(at.y) + "},";
}

// Only the first line that starts with the marker, after blanks or tabs, is changed. Its
// indentation and line break stay, but everything from the marker to the end of the line is
// replaced, so a remark after the entry would be lost. Without a match, source is left as it was.
bool replace_layout_entry(std::string& source, LayoutTable table, int ind, LayoutPos at) {
    const std::string start = marker(table, ind);
    std::size_t line = 0;
    while (line < source.size()) {
        std::size_t end = source.find('\n', line);
        if (end == std::string::npos) end = source.size();
        const std::size_t text = source.find_first_not_of(" \t", line);
        if (text < end && source.compare(text, start.size(), start) == 0) {
            source.replace(text, end - text, layout_entry(table, ind, at));
            return true;
        }
        line = end + 1;
    }
    return false;
}

std::filesystem::path layout_source(const std::filesystem::path& project_dir) {
    return project_dir / "framework" / "dialogs" / "dlg.cpp";
}

bool save_layout_entry(const std::filesystem::path& project_dir, LayoutTable table, int ind, LayoutPos at) {
    const std::filesystem::path file = layout_source(project_dir);
    std::optional<std::string> source = engine::read_text_file(file);
    if (!source) {
        engine::log_error("layout not saved: cannot read " + file.string());
        return false;
    }
    if (!replace_layout_entry(*source, table, ind, at)) {
        engine::log_error("layout not saved: no entry " + marker(table, ind) + " in " + file.string());
        return false;
    }
    if (!engine::write_text_file(file, *source)) {
        engine::log_error("layout not saved: cannot write " + file.string());
        return false;
    }
    engine::log_info("save: " + layout_entry(table, ind, at));
    return true;
}

bool layout_tool_available(const engine::World& world) {
    const Game* game = game_if_any(world);
    return game && game->device.is_desktop() && game->runtime && !game->fw.project_directory.empty();
}

void layout_step(touchable& part, LayoutEdit& edit, LayoutTable table, int ind) {
    engine::World& w = part.world();
    if (!layout_tool_available(w)) return;
    // Not null here, because layout_tool_available() has already required a runtime.
    const engine::Input* in = input_of(w);
    if (in->key_pressed(SDLK_TAB)) {
        edit.on = !edit.on;
        edit.dragging = false;
    }
    // Each part saves itself on the same key press, so one press stores the whole open dialog, one
    // read and write of the file per part. The tool need not be switched on for this.
    if (in->key_pressed(SDLK_HOME) && w.count<dlg>() > 0)
        save_layout_entry(game_if_any(w)->fw.project_directory, table, ind, {part.x, part.y});

    edit.guides.clear();
    edit.centre_guide = false;
    if (!edit.on || !edit.dragging) return;
    // The position is taken afresh from the pointer on each step, so a snapped part comes loose
    // once the pointer moves far enough. Gripped at pointer 500 with x = 512, dx is 12, and
    // pointer 520 gives 532.
    part.x = part.mt_mouse_x + edit.dx;
    part.y = part.mt_mouse_y + edit.dy;
    if (table == LayoutTable::btn) {
        // y first, then x, so a button lines up with a row and a column at once
        for (dlg_btn* other : w.each<dlg_btn>())
            if (other != &part && std::abs(other->y - part.y) <= kButtonSnap) {
                // With another button at y = 458.5, a part dragged to 450 is 8.5 away and jumps to
                // 458.5. Later buttons in the loop are compared with the snapped value.
                part.y = other->y;
                edit.guides.push_back({other->x, other->y});
            }
        for (dlg_btn* other : w.each<dlg_btn>())
            if (other != &part && std::abs(other->x - part.x) <= kButtonSnap) {
                part.x = other->x;
                edit.guides.push_back({other->x, other->y});
            }
    } else {
        const double centre = w.scene().width / 2.0;
        if (std::abs(part.x - centre) <= kCentreSnap) {
            part.x = centre;
            edit.centre_guide = true;
        }
    }
}

// The result tells the caller whether the press was used for dragging. Keeping the offset to the
// pointer stops the part from jumping to it when gripped off-centre.
bool layout_press(touchable& part, LayoutEdit& edit) {
    if (!edit.on) return false;
    edit.dragging = true;
    edit.dx = part.x - part.mt_mouse_x;
    edit.dy = part.y - part.mt_mouse_y;
    return true;
}

void layout_release(LayoutEdit& edit) {
    edit.dragging = false;
}

void layout_draw_guides(const touchable& part, const LayoutEdit& edit) {
    engine::Renderer* r = renderer_of(part.world());
    // Guides are drawn only with the tool on, and layout_step() rebuilds them each step, so they
    // vanish on the step after a release.
    if (!r || !edit.on) return;
    for (const LayoutPos& g : edit.guides) r->draw_line(part.x, part.y, g.x, g.y, kGuide);
    if (edit.centre_guide) r->draw_line(part.x, 0, part.x, kCentreGuideBottom, kGuide);
}

}  // namespace framework
