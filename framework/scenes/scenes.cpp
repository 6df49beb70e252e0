/*
 * Registers the numbered scenes and carries out scene changes in one or two passes. A clearing
 * change first makes a free_res_ctrl, whose hop leads through `free_res` and calls room_goto_ext
 * again from there; that second pass frees the file images, enters the target and lays a swap_room
 * over it.
 */
#include "framework/scenes/scenes.h"

#include "engine/core/world.h"
#include "framework/scenes/load_screen.h"
#include "framework/scenes/scene_state.h"
#include "framework/scenes/swap_room.h"
#include "framework/state.h"

namespace framework {

namespace {

constexpr int kSwapRoomDepth = -1;

struct NumberedScene {
    int number;
    const char* name;
};

constexpr NumberedScene kScenes[] = {
    {room::generator, "generator"},
    {room::pause, "pause"},
    {room::loading, "loading"},
    {room::main_game, "main_game"},
    {room::squad_upgrade, "squad_upgrade"},
    {room::skeleton_equip, "skeleton_equip"},
    {room::unit_sel, "unit_sel"},
    {room::sk_stats_upgr, "sk_stats_upgr"},
    {room::crystal_shop, "crystal_shop"},
    {room::langSel, "langSel"},
    {room::menu, "menu"},
    {room::parental, "parental"},
};

// In a scene of 1024 by 575 the load_screen lands at 512, 287.5.
void place_loading(engine::World& world) {
    world.create<load_screen>(world.scene().width / 2.0, world.scene().height / 2.0, 0);
}

// A newer change replaces one still on its way, so two never draw by hand at once.
template <class T>
void end_all(engine::World& world) {
    for (T* t : world.each<T>()) world.destroy(t);
}

}  // namespace

void register_scenes(engine::World& world) {
    world.add_scene({kFreeResScene, -1, 1024, 575, nullptr});
    for (const auto& s : kScenes)
        world.add_scene({s.name, s.number, 1024, 575, s.number == room::loading ? place_loading : nullptr});
}

void room_goto_ext(engine::World& world, int target, int type, int clear) {
    if (FrameworkState* s = scene_state(world)) s->room_next_ = target;
    if (clear == 1 && world.scene_name() != kFreeResScene) {
        end_all<free_res_ctrl>(world);
        auto* hop = world.create<free_res_ctrl>(0, 0, 0);
        hop->rmm = target;
        hop->type = type;
        return;
    }
    // With clear 1 this point is reached only from `free_res`; from elsewhere the hop above has
    // already returned.
    if (clear == 1)
        if (FrameworkState* s = scene_state(world)) s->sprites.FreeRes();
    if (!world.goto_scene(target)) return;
    // Running transitions are ended only once goto_scene has accepted the target, so a failed
    // change leaves them alone.
    end_all<swap_room>(world);
    auto* swap = world.create<swap_room>(0, 0, kSwapRoomDepth);
    // The start message reads the type, so the type has to be set first.
    swap->type = type;
    swap->user(kSwapStartMessage);
}

}  // namespace framework
