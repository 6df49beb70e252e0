#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/dialogs/dlg_layout_tool.h"
#include "framework/touch/btn.h"
#include "framework/touch/touchable.h"

namespace framework {

inline constexpr int kDlgDepth = -14000;

// Dialog messages.
inline constexpr int kDlgClose = 0;
inline constexpr int kDlgBuild = 1;

// Positions of the parts' centres by index, in the reference space. An index outside its table is
// logged and gives the scene's centre.
LayoutPos get_text_pos(int ind);
LayoutPos get_pic_pos(int ind);
LayoutPos get_btn_pos(int ind);

// The one modal dialog window. Its creator sets `name` in the same step; a frame later it builds
// the named dialog and its close button.
class dlg final : public touchable, public BackKeyOwner {
  public:
    std::string name;
    engine::InstanceId backdrop = engine::none;
    engine::InstanceId close_button = engine::none;

    void create() override;
    void on_alarm(int index) override;
    void user(int message) override;
    void draw() override;
    void back_key() override { user(kDlgClose); }
};

// What a dialog button does when clicked.
enum class DlgAction { none, yes_exit, rate };

// Its label is the shared text image of index `label` (btn::spr stays unused).
class dlg_btn final : public btn {
  public:
    int ind = 0;
    int label = -1;
    DlgAction use = DlgAction::none;
    LayoutEdit layout;
    void press() override;
    void global_release() override { layout_release(layout); }
    void step() override;
    void user(int message) override;
    void draw() override;
};

// The shared text image of index `spr_text`, read when drawn so that a language switch shows at
// once; not owned. Its touch area is the image.
class dlg_text final : public touchable {
  public:
    int ind = 0;
    int spr_text = -1;
    std::uint32_t col = 0xFFFFFF;
    LayoutEdit layout;
    std::optional<Box> touch_box() const override;
    void press() override { layout_press(*this, layout); }
    void global_release() override { layout_release(layout); }
    void step() override { layout_step(*this, layout, LayoutTable::text, ind); }
    void draw() override;
};

class dlg_pic final : public touchable {
  public:
    int ind = 0;
    LayoutEdit layout;
    void press() override { layout_press(*this, layout); }
    void global_release() override { layout_release(layout); }
    void step() override { layout_step(*this, layout, LayoutTable::pic, ind); }
    void draw() override;
};

// Opens a dialog at the scene's centre.
dlg* open_dialog(engine::World& world, std::string_view name);
// Builds the named dialog's parts around the window; an unknown name closes it.
void get_dialog(dlg& window, std::string_view name);

// Actions, also used by the buttons outside the dialogs.
void yes_exit(engine::World& world);
void rate(engine::World& world);

}  // namespace framework
