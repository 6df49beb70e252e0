/*
 * Builds the game's context with its platform services and finds it again from a world or an
 * instance. The constructor puts its own address in world.context, which game_of casts back.
 */
#include "framework/game.h"

#include "framework/assets/asset_names.h"
#include "platform/desktop_ads.h"

namespace framework {

Game::Game(GameOptions options)
    : paths(std::move(options.paths)), seed(options.seed), world(options.seed.value_or(1)) {
    world.context = this;
    device.system = options.system;
    device.language =
        options.device_language.empty() ? platform::detect_device_language() : options.device_language;
    remote_config = std::make_unique<platform::LocalRemoteConfig>(paths);
    breadcrumbs = std::make_unique<platform::MemoryBreadcrumbs>();
    // With no save folder there is nowhere to put a log, so events go to the recording service.
    if (paths.save_dir().empty())
        analytics = std::make_unique<platform::RecordingAnalytics>();
    else
        analytics = std::make_unique<platform::FileAnalytics>(paths.save_dir() / kAnalyticsLog);
    network.online = !options.offline;
    voice_packs = std::make_unique<platform::FolderVoicePacks>(world, network, paths.data_dir() / "voice_packs",
                                                               paths.save_dir() / "sound");
    // The runtime is still null here, so the ads get a function that reads it when called.
    auto current_runtime = [this] { return runtime; };
    ads = std::make_unique<platform::DesktopAds>(network, current_runtime);
    update_prompt = std::make_unique<platform::DesktopUpdatePrompt>();
    cross_promo = std::make_unique<platform::DesktopCrossPromo>(network, [this] {
        return sprite_backend ? sprite_backend->load_image(std::string(assets::kPromoImage)) : engine::kNoImage;
    });
}

Game& game_of(const engine::World& world) {
    // Unchecked: the world must belong to a Game. Code that may run without one uses game_if_any.
    return *static_cast<Game*>(world.context);
}

Game& game_of(const engine::Instance& inst) {
    return game_of(inst.world());
}

}  // namespace framework
