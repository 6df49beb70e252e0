#include "framework/scenes/attach_runtime.h"

#include "engine/app/runtime.h"
#include "framework/game.h"
#include "framework/sprites/file_sprites.h"
#include "framework/touch/touch_input.h"

namespace framework {

void attach_runtime(Game& game, engine::Runtime& runtime) {
    game.runtime = &runtime;
    engine::MessageBoxes& boxes = runtime.message_boxes();
    game.sprite_backend = std::make_unique<FileSpriteBackend>(
        runtime.gfx(), game.paths, [&boxes](const std::string& text) { boxes.show(text); });
    game.fw.sprites.set_backend(game.sprite_backend.get());
    runtime.attach(game.world);
    install_touch_dispatch(game.world, runtime.input());
}

}  // namespace framework
