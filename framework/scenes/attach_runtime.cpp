#include "framework/scenes/attach_runtime.h"

#include "engine/app/runtime.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/game.h"
#include "framework/sprites/file_sprites.h"
#include "framework/touch/touch_input.h"

namespace framework {

void attach_runtime(Game& game, engine::Runtime& runtime) {
    game.runtime = &runtime;
    engine::MessageBoxes& boxes = runtime.message_boxes();
    auto files = std::make_unique<FileSpriteBackend>(runtime.gfx(), game.paths,
                                                     [&boxes](const std::string& text) { boxes.show(text); });
    files->set_skeleton_loader(
        [](const std::filesystem::path& file,
           const std::filesystem::path& image_dir) -> std::shared_ptr<const engine::SkeletonData> {
            auto data = engine::load_skeleton_data(file, image_dir);
            // the loader stands in for a bad file by itself; here that counts as a failure to report
            return data && !data->placeholder ? data : nullptr;
        },
        [](const std::string& path) { return engine::placeholder_skeleton(path); });
    files->serve_skeleton_images(game.fw.sprites);
    game.sprite_backend = std::move(files);
    engine::SystemServices& system = runtime.system();
    game.links.set_sink([&system](std::string_view url) { return system.open_url(url); });
    game.fw.sprites.set_backend(game.sprite_backend.get());
    runtime.attach(game.world);
    // An ad's own screen takes the touches before the game's dispatch sees them.
    game.world.hooks.input = [polled = game.world.hooks.input, &game, &runtime] {
        if (polled) polled();
        if (game.ads) game.ads->take_input(runtime.input());
    };
    install_touch_dispatch(game.world, runtime.input());
}

}  // namespace framework
