#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/files/paths.h"
#include "framework/saved/saved_state.h"
#include "framework/sprites/sprite_cache.h"
#include "framework/state.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/assets_copy.h"
#include "platform/breadcrumbs.h"
#include "platform/cross_promo.h"
#include "platform/device.h"
#include "platform/links.h"
#include "platform/network.h"
#include "platform/remote_config.h"
#include "platform/voice_packs.h"
#include "platform/update_prompt.h"

namespace engine {
class Runtime;
}

namespace framework {

// The analytics log of the desktop build, in the save area.
inline constexpr std::string_view kAnalyticsLog = "logs/analytics.jsonl";

struct GameOptions {
    engine::Paths paths;
    platform::System system = platform::System::desktop;
    std::string device_language;        // empty: the environment's locale
    std::optional<std::uint64_t> seed;  // none: start-up seeds from the clock
    bool offline = false;               // the network starts switched off
};

// The game's context: the world, the file paths, the platform services and the framework's
// globals. Everything reaches it through game_of(instance); tests build one per case with a
// temporary save area and may swap any service for a double before the first frame.
struct Game final : engine::WorldContext {
    explicit Game(GameOptions options);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    engine::Paths paths;
    platform::Device device;
    std::optional<std::uint64_t> seed;
    std::unique_ptr<platform::RemoteConfig> remote_config;
    std::unique_ptr<platform::Breadcrumbs> breadcrumbs;
    std::unique_ptr<platform::Analytics> analytics;
    std::unique_ptr<platform::Ads> ads;
    std::unique_ptr<platform::UpdatePrompt> update_prompt;
    std::unique_ptr<platform::CrossPromo> cross_promo;
    platform::AssetsCopy assets_copy;
    platform::NetworkState network;
    platform::LinkOpener links;
    // Offered from the shipped data's "voice_packs/", installed into the save area's "sound/".
    std::unique_ptr<platform::VoicePacks> voice_packs;
    FrameworkState fw;
    // The window, sound and input around the world; null when a test runs the logic alone.
    engine::Runtime* runtime = nullptr;
    std::unique_ptr<SpriteBackend> sprite_backend;
    // Told after every saved map written, in the order of the writes (tests follow the order).
    std::function<void(Saved)> on_saved;
    // Last, so it goes first: instances may still reach the state above while they are cleaned up.
    engine::World world;
};

Game& game_of(const engine::Instance& inst);
Game& game_of(const engine::World& world);

}  // namespace framework
