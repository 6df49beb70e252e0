/*
 * Implements the desktop and scripted promotion services and extracts a bundle name from a store
 * link. Both announce readiness with the same event: the desktop one by itself on its first start,
 * the scripted one on request.
 */
#include "platform/cross_promo.h"

#include "engine/core/log.h"

namespace platform {
namespace {

engine::AsyncEvent ready_event() {
    return {std::string(kPromoReadyEvent), {{"id", kPromoReadyEvent}}};
}

}  // namespace

std::string bundle_from_link(std::string_view link) {
    // The separator is part of the key, so a parameter such as appid= does not match.
    for (std::string_view key : {"?id=", "&id="}) {
        const auto at = link.find(key);
        if (at == std::string_view::npos) continue;
        const auto begin = at + key.size();
        // Without a later '&' the count is huge and substr stops at the end of the link.
        return std::string(link.substr(begin, link.find('&', begin) - begin));
    }
    // With no id, apps/foo/?a=1 is cut to apps/foo and gives foo.
    std::string_view path = link.substr(0, link.find('?'));
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void DesktopCrossPromo::start(engine::World& world, int arg) {
    if (started_) return;
    started_ = true;
    engine::log_info("cross-promotion: started (" + std::to_string(arg) + ")");
    world.post_async_later(ready_event());
}

std::string DesktopCrossPromo::current_promo() {
    return std::string(network_.online ? kPromo : kEmptyPromo);
}

void ScriptedCrossPromo::start(engine::World& world, int /*arg*/) {
    ++starts;
    world_ = &world;
}

engine::ImageId ScriptedCrossPromo::icon_image() {
    ++images_given;
    return image;
}

void ScriptedCrossPromo::deliver_ready() {
    if (world_) world_->post_async(ready_event());
}

}  // namespace platform
