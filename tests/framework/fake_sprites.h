/*
 * Replaces the real sprite backend with one that needs no files or graphics and records what is
 * asked of it. A test fills `missing` to make image loads fail, then reads the load counts,
 * messages and freed handles.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/sprites/sprite_cache.h"

namespace test {

using framework::ImageHandle;
using framework::Sprite;

// Hands out handles that are never reused, so a stale handle is plainly stale.
class FakeBackend final : public framework::SpriteBackend {
  public:
    std::set<std::string> missing;
    std::map<std::string, int> loads;
    std::vector<std::string> messages;
    std::set<ImageHandle> live;
    std::vector<ImageHandle> freed;
    // Lies below the first handle given out, 100, so the two cannot clash. It is never entered in
    // `live`, so image_exists accepts it separately.
    static constexpr ImageHandle kPlaceholder = 7;

    ImageHandle load_image(const std::string& path) override {
        ++loads[path];
        // Checked after counting, so failed attempts show up in `loads` too.
        if (missing.count(path)) return framework::kNoSprite;
        live.insert(next_);
        return next_++;
    }
    std::shared_ptr<const engine::SkeletonData> load_skeleton(const std::string& path) override {
        ++loads[path];
        // Skeletons always come back null, whatever `missing` holds.
        return nullptr;
    }
    bool image_exists(ImageHandle image) const override { return image == kPlaceholder || live.count(image); }
    void free_image(ImageHandle image) override {
        freed.push_back(image);
        live.erase(image);
    }
    Sprite placeholder(const std::string&) override { return Sprite{kPlaceholder, nullptr, false}; }
    void show_message(const std::string& text) override { messages.push_back(text); }

  private:
    ImageHandle next_ = 100;
};

}  // namespace test
