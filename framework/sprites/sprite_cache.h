#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class SkeletonData;
}

namespace framework {

using ImageHandle = std::int64_t;
inline constexpr ImageHandle kNoSprite = -1;

// What a cache name stands for: an image, or a skeletal animation (with no image of its own).
struct Sprite {
    ImageHandle image = kNoSprite;
    std::shared_ptr<const engine::SkeletonData> skeleton;
    bool placeholder = false;
    bool empty() const { return image == kNoSprite && !skeleton; }
};

// Where the cache gets its files from and how it tells the player about a failure.
class SpriteBackend {
  public:
    virtual ~SpriteBackend() = default;
    // An image with its origin at its centre; kNoSprite on failure.
    virtual ImageHandle load_image(const std::string& path) = 0;
    // Null on failure.
    virtual std::shared_ptr<const engine::SkeletonData> load_skeleton(const std::string& path) = 0;
    virtual bool image_exists(ImageHandle image) const = 0;
    virtual void free_image(ImageHandle image) = 0;
    // The built-in stand-in for a file that failed; never freed.
    virtual Sprite placeholder(const std::string& path) = 0;
    // Non-blocking: the game keeps running under it.
    virtual void show_message(const std::string& text) = 0;
};

// Images and skeletons loaded from files by name, kept until the next free-resources pass.
class SpriteCache {
  public:
    void set_backend(SpriteBackend* backend) { backend_ = backend; }
    SpriteBackend* backend() const { return backend_; }

    // Loads "*.png" as an image and "*.json" as a skeleton, once per name; a name whose file failed
    // keeps the placeholder for the rest of the run. A skeleton's part images load with it, each
    // under its own path as the name.
    Sprite loadSprite(const std::string& path, const std::string& name);
    // Frees everything loaded since the previous call; placeholders and images made by other means
    // (text images, screenshots) are left alone.
    void FreeRes();

    // The cache name read as a global: empty when never loaded or freed since.
    Sprite get(const std::string& name) const;
    ImageHandle image(const std::string& name) const { return get(name).image; }
    std::size_t load_res_size() const { return load_res_.size(); }

  private:
    bool still_exists(const Sprite& s) const;

    SpriteBackend* backend_ = nullptr;
    std::unordered_map<std::string, Sprite> table_;
    std::vector<Sprite> load_res_;
};

}  // namespace framework
