#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"
#include "framework/data/game_data.h"
#include "framework/touch/touchable.h"

namespace framework {
struct Game;
}

namespace devtools {

class ed_object;

inline constexpr int kSaveMessage = 1;
inline constexpr int kOverlayDepth = -10000;

// The level editor's controller: builds the scene, keeps the selection, the rubber band and the
// drag switches, moves and zooms the view, runs the editor's keys and saves the level.
class editor_ctrl final : public framework::touchable, public framework::BackKeyOwner {
  public:
    std::vector<engine::InstanceId> selected_objs;
    int x_axis = 1;
    int y_axis = 1;
    bool band = false;
    engine::PointD band_start;
    // The record this scene edits: the current level when the scene started. Choosing another level
    // meanwhile does not redirect the editor's saves into that record.
    int edit_lvl = -1;
    // The scene's view (camera rectangle in scene coordinates).
    engine::RectD view{0, 0, 1024, 575};

    void create() override;
    void destroy() override;
    void clean_up() override;
    void begin_step() override;
    void step() override;
    void user(int message) override;
    void global_press() override;
    void global_release() override;
    void draw() override;
    void draw_gui() override;
    void back_key() override;

    // Selection ---------------------------------------------------------------------------------
    bool is_selected(engine::InstanceId id) const;
    void select(engine::InstanceId id);
    void deselect(engine::InstanceId id);
    void clear_selection() { selected_objs.clear(); }

    // Keys and wheel, also reachable without a runtime.
    void delete_selected();
    void duplicate_selected();
    void wheel(int notches, bool ctrl, bool shift);
    // Save (user message 1): the level's record from the scene, then the whole file.
    bool save();
    // The autosave: units and rewards into the record, then the whole file.
    bool autosave();

    // Images owned until the scene ends.
    engine::ImageId text_image(const std::string& text);
    engine::ImageId skeleton_texture(const std::string& path);

  private:
    void set_up();
    void apply_view();
    void pan_step();
    void keys_step();
    void right_press_step();
    bool store_units();
    void free_images();

    std::optional<engine::PointD> pan_from_;
    std::map<std::string, engine::ImageId> texts_;
    std::map<std::string, engine::ImageId> textures_;
};

editor_ctrl* editor_of(const engine::World& world);

// The entries of the scene's objects in the saved order: free units and the boss marker, then
// walls, then towers; garrison units only inside their tower's `childs`.
std::vector<framework::placement_entry> scene_entries(const engine::World& world);

// The whole level table as the level file, written atomically into the save area; false (logged)
// when it could not be written, with the file as it was.
bool write_level_file(framework::Game& game);

}  // namespace devtools
