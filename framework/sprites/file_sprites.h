#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "framework/sprites/sprite_cache.h"

namespace engine {
class Paths;
class Renderer;
}  // namespace engine

namespace framework {

// The cache's files: images and skeletons found through the game's paths (save area first, then the
// shipped data), the renderer's images, and the runtime's non-blocking message box.
class FileSpriteBackend final : public SpriteBackend {
  public:
    using ShowMessage = std::function<void(const std::string&)>;
    // Null when the file cannot be used; the skeleton library plugs in here. Part images are named
    // relative to image_dir, the skeleton's folder as the game names it.
    using LoadSkeleton = std::function<std::shared_ptr<const engine::SkeletonData>(
        const std::filesystem::path& file, const std::filesystem::path& image_dir)>;
    using SkeletonStandIn =
        std::function<std::shared_ptr<const engine::SkeletonData>(const std::string& path)>;
    FileSpriteBackend(engine::Renderer& renderer, const engine::Paths& paths, ShowMessage show);
    void set_skeleton_loader(LoadSkeleton load, SkeletonStandIn stand_in);
    // Lets the renderer draw skeleton parts with the cache's images (by part image path), until
    // this backend goes.
    void serve_skeleton_images(const SpriteCache& cache);
    ~FileSpriteBackend() override;
    FileSpriteBackend(const FileSpriteBackend&) = delete;
    FileSpriteBackend& operator=(const FileSpriteBackend&) = delete;

    ImageHandle load_image(const std::string& path) override;
    std::shared_ptr<const engine::SkeletonData> load_skeleton(const std::string& path) override;
    bool image_exists(ImageHandle image) const override;
    void free_image(ImageHandle image) override;
    Sprite placeholder(const std::string& path) override;
    void show_message(const std::string& text) override;

  private:
    engine::Renderer& renderer_;
    const engine::Paths& paths_;
    ShowMessage show_;
    LoadSkeleton load_skeleton_;
    SkeletonStandIn skeleton_stand_in_;
    ImageHandle placeholder_ = kNoSprite;
    bool serving_skeleton_images_ = false;
};

}  // namespace framework
