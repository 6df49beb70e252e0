#include "framework/sprites/sprite_cache.h"

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_data.h"

namespace framework {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool SpriteCache::still_exists(const Sprite& s) const {
    if (s.placeholder || s.skeleton) return true;
    return s.image != kNoSprite && backend_ && backend_->image_exists(s.image);
}

Sprite SpriteCache::loadSprite(const std::string& path, const std::string& name) {
    if (auto it = table_.find(name); it != table_.end() && still_exists(it->second)) return it->second;
    if (!backend_) {
        // a game run without a runtime (logic tests) has no files to load
        engine::log_once(engine::LogLevel::warning, "sprite cache has no backend: " + path);
        return {};
    }
    Sprite loaded;
    if (ends_with(path, ".json"))
        loaded.skeleton = backend_->load_skeleton(path);
    else
        loaded.image = backend_->load_image(path);
    if (loaded.empty()) {
        backend_->show_message("sprite load error: " + path);
        Sprite stand_in = backend_->placeholder(path);
        stand_in.placeholder = true;
        table_[name] = stand_in;
        return stand_in;
    }
    table_[name] = loaded;
    load_res_.push_back(loaded);
    // Part images load with their skeleton, once per path, and FreeRes frees them with it.
    if (loaded.skeleton)
        for (const std::string& image : loaded.skeleton->images()) loadSprite(image, image);
    return loaded;
}

void SpriteCache::FreeRes() {
    auto queue = std::move(load_res_);
    load_res_.clear();
    for (const Sprite& s : queue)
        if (s.image != kNoSprite && backend_) backend_->free_image(s.image);
    // A freed name must load its file again rather than resolve to whatever reuses the handle.
    std::erase_if(table_, [](const auto& entry) { return !entry.second.placeholder; });
}

Sprite SpriteCache::get(const std::string& name) const {
    auto it = table_.find(name);
    if (it == table_.end() || !still_exists(it->second)) return {};
    return it->second;
}

}  // namespace framework
