/*
 * Supplies the sprite cache by resolving each path through the game's paths and handing the file
 * to the renderer or to the plugged-in skeleton loader. Failures come back as kNoSprite or null,
 * and the cache answers them with show_message and placeholder. It can also lend the renderer a
 * lookup into the cache for skeleton parts, which the destructor withdraws.
 */
#include "framework/sprites/file_sprites.h"

#include "engine/core/log.h"
#include "engine/files/paths.h"
#include "engine/gfx/renderer.h"
#include "framework/assets/asset_names.h"

namespace framework {

namespace {

constexpr int kPlaceholderSize = 64;
constexpr int kChecker = 16;

}  // namespace

FileSpriteBackend::FileSpriteBackend(engine::Renderer& renderer, const engine::Paths& paths, ShowMessage show)
    : renderer_(renderer), paths_(paths), show_(std::move(show)) {}

FileSpriteBackend::~FileSpriteBackend() {
    // The hook refers to the cache, so it must not outlast this backend; the flag leaves alone a
    // hook this backend did not set. The renderer must still be alive here.
    if (serving_skeleton_images_) renderer_.skeleton_image = nullptr;
    if (placeholder_ != kNoSprite) renderer_.free_image(placeholder_);
}

ImageHandle FileSpriteBackend::load_image(const std::string& path) {
    const auto file = paths_.find(path);
    if (!file) return kNoSprite;
    // The frame count is looked up by the game's own path, not by the resolved file.
    const ImageHandle image = renderer_.load_image(*file, assets::image_frames_of(path));
    if (image != engine::kNoImage) renderer_.center_origin(image);
    return image == engine::kNoImage ? kNoSprite : image;
}

void FileSpriteBackend::set_skeleton_loader(LoadSkeleton load, SkeletonStandIn stand_in) {
    load_skeleton_ = std::move(load);
    skeleton_stand_in_ = std::move(stand_in);
}

std::shared_ptr<const engine::SkeletonData> FileSpriteBackend::load_skeleton(const std::string& path) {
    const auto file = paths_.find(path);
    if (!file) return nullptr;
    if (!load_skeleton_) {
        engine::log_error("no skeleton loader for " + path);
        return nullptr;
    }
    // The folder comes from the game's path, not the resolved file: "a/b/hero.json" gives "a/b",
    // so part names can go through paths_ again.
    return load_skeleton_(*file, std::filesystem::path(path).parent_path());
}

void FileSpriteBackend::serve_skeleton_images(const SpriteCache& cache) {
    // Captured by reference: the cache must live as long as the hook is set.
    renderer_.skeleton_image = [&cache](const std::string& path) { return cache.image(path); };
    serving_skeleton_images_ = true;
}

bool FileSpriteBackend::image_exists(ImageHandle image) const {
    return renderer_.image_exists(image);
}

void FileSpriteBackend::free_image(ImageHandle image) {
    renderer_.free_image(image);
}

Sprite FileSpriteBackend::placeholder(const std::string& path) {
    // One image serves all failed paths, made on first need and again if its handle has gone.
    if (!renderer_.image_exists(placeholder_)) {
        engine::PixelBuffer px;
        px.w = kPlaceholderSize;
        px.h = kPlaceholderSize;
        px.pixels.resize(static_cast<std::size_t>(px.w) * px.h);
        for (int yy = 0; yy < px.h; ++yy)
            for (int xx = 0; xx < px.w; ++xx) {
                // Squares of 16 pixels: (20, 5) gives 1 + 0, odd and bright, while (20, 20) gives
                // 1 + 1, even and dark.
                const bool dark = ((xx / kChecker) + (yy / kChecker)) % 2 == 0;
                px.at(xx, yy) = dark ? engine::Rgba{40, 0, 40, 255} : engine::Rgba{255, 0, 255, 255};
            }
        placeholder_ = renderer_.image_from_pixels(px);
        renderer_.center_origin(placeholder_);
    }
    Sprite s;
    s.image = placeholder_;
    if (skeleton_stand_in_ && path.ends_with(".json")) s.skeleton = skeleton_stand_in_(path);
    return s;
}

void FileSpriteBackend::show_message(const std::string& text) {
    engine::log_warning(text);
    if (show_) show_(text);
}

}  // namespace framework
