#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/touch/touchable.h"

namespace framework {

struct LayoutPos {
    double x = 0;
    double y = 0;
};

// Desktop only: Tab puts every dialog part in layout mode, a part is then dragged with snapping,
// and Home writes each part's position back into its layout table in the project's source.
enum class LayoutTable { text, pic, btn };

const char* layout_table_name(LayoutTable table);
// The table's entry line, as the source holds it: "/* text 0 */ {512, 167.5},".
std::string layout_entry(LayoutTable table, int ind, LayoutPos at);
// Replaces the first line that starts the entry of `ind`; false, leaving the text alone, when none does.
bool replace_layout_entry(std::string& source, LayoutTable table, int ind, LayoutPos at);
// The source file of the tables, below the project folder.
std::filesystem::path layout_source(const std::filesystem::path& project_dir);
// Reads the source, rewrites the entry and writes it back atomically. Nothing is written when the
// source cannot be read or holds no such entry, so a failed read never empties the file.
bool save_layout_entry(const std::filesystem::path& project_dir, LayoutTable table, int ind, LayoutPos at);

// One dialog part's share of the tool.
struct LayoutEdit {
    bool on = false;
    bool dragging = false;
    double dx = 0;
    double dy = 0;
    std::vector<LayoutPos> guides;  // ends of the red guide lines from the part
    bool centre_guide = false;
};

bool layout_tool_available(const engine::World& world);
// Each frame: the keys, and the drag following the pointer.
void layout_step(touchable& part, LayoutEdit& edit, LayoutTable table, int ind);
// A press in layout mode picks the part up; true when layout mode took the press.
bool layout_press(touchable& part, LayoutEdit& edit);
void layout_release(LayoutEdit& edit);
void layout_draw_guides(const touchable& part, const LayoutEdit& edit);

}  // namespace framework
