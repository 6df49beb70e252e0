/*
 * Owns the SDL window, its renderer and a table of images, and hands out ids that stop matching
 * once their image is freed. A frame runs begin_frame, scene draws, begin_overlay, overlay draws,
 * end_frame, present: drawing goes into an off-screen image of the port's size, which end_frame
 * centres in the window. Each stage also picks the transform that the drawing calls apply.
 * Textures of loaded files are counted in bytes, and some are held after a free for the next load.
 * A Record pointer lasts only until another image is adopted, so look the id up again after
 * creating one.
 */
#include "engine/gfx/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/files/text_file.h"
#include "engine/gfx/renderer_internal.h"

namespace engine {

namespace {

// An id holds the slot in its low 32 bits and the slot's generation in the high 32. Slot 5 in
// generation 2 is 2 * 2^32 + 5 = 8589934597; once that slot is reused the generation is 3, and
// find() no longer accepts the old id.
constexpr std::uint32_t slot_of(ImageId id) {
    return static_cast<std::uint32_t>(id & 0xFFFFFFFF);
}
constexpr std::uint32_t generation_of(ImageId id) {
    return static_cast<std::uint32_t>(id >> 32);
}
constexpr ImageId make_id(std::uint32_t slot, std::uint32_t gen) {
    return (static_cast<ImageId>(gen) << 32) | static_cast<ImageId>(slot);
}

// How many successful acquire_sdl() calls have not been released yet. The first starts SDL_image
// and the last release shuts it down.
int init_count = 0;

// How far loaded and kept pixels together may pass the most ever loaded at once: room for the
// world map's pictures while a battle runs.
constexpr std::size_t kKeptMargin = std::size_t{16} << 20;

// A PNG file's width and height from its header, without decoding it.
std::optional<std::pair<int, int>> png_size(const std::string& path) {
    // Just enough for the fields read here: the 8-byte signature, the length and type of the first
    // chunk, then width at byte 16 and height at byte 20. A shorter file fails the read and gives
    // nothing.
    std::array<unsigned char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(kSignature, kSignature + 8, head.begin()) ||
        !std::equal(head.begin() + 12, head.begin() + 16, "IHDR"))
        return std::nullopt;
    // PNG numbers have their highest byte first: the bytes 0, 0, 1, 64 are 1 * 256 + 64 = 320.
    auto be32 = [&](std::size_t at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // The same size limits as create_image(). Without a size load_image() decodes the file at
    // once.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
    return std::pair{static_cast<int>(w), static_cast<int>(h)};
}

bool acquire_sdl(bool headless) {
    // The hint has to come before the video start, since that is when SDL chooses its driver.
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // On failure nothing has been counted, so the caller must not call release_sdl().
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log_error(std::string("video init failed: ") + SDL_GetError());
        return false;
    }
    if (init_count++ == 0) IMG_Init(IMG_INIT_PNG);
    return true;
}

// Without a GPU the accelerated renderer is a software GL driver (Mesa's llvmpipe on Linux): some
// 70 MB of driver and compiler loaded for no gain over SDL's own software renderer.
bool gpu_present() {
#ifdef __linux__
    // With an error code a folder that does not exist gives an empty loop, not an exception, and
    // the answer is then false.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("render") || name.starts_with("card")) return true;
    }
    return false;
#else
    return true;
#endif
}

// Undoes one successful acquire_sdl(). SDL keeps its own count for the subsystems, so other
// renderers keep theirs.
void release_sdl() {
    if (--init_count == 0) IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace

std::unique_ptr<Renderer> Renderer::create_window(const std::string& title, int w, int h) {
    std::unique_ptr<Renderer> r(new Renderer());
    // A failed init() has already undone its own steps, and the destructor does nothing while
    // renderer_ is null.
    if (!r->init(false, title, w, h)) return nullptr;
    return r;
}

std::unique_ptr<Renderer> Renderer::create_headless(int w, int h) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->init(true, "", w, h)) return nullptr;
    return r;
}

// Takes SDL, a window and a renderer in that order, and on failure gives back what it has taken so
// far. Headless mode uses a hidden window on the dummy driver and goes straight to the software
// renderer.
bool Renderer::init(bool headless, const std::string& title, int w, int h) {
    headless_ = headless;
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (!acquire_sdl(headless)) return false;
    const Uint32 flags = headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log_error(std::string("window failed: ") + SDL_GetError());
        release_sdl();
        return false;
    }
    if (!headless) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // A renderer asked for by name (SDL_RENDER_DRIVER) is SDL's to pick.
        if (gpu_present() || SDL_GetHint(SDL_HINT_RENDER_DRIVER))
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        else  // and the software window shown as it is, not through a GL texture
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    // Reached in three cases: headless, no GPU found, or an accelerated renderer that could not be
    // created.
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log_error(std::string("renderer failed: ") + SDL_GetError());
        // Cleaned up here because the destructor returns early without a renderer.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        release_sdl();
        return false;
    }
    // The real size may differ from the one asked for, so it is read back. The port starts out
    // equal to the window.
    SDL_GetWindowSize(window_, &view_.window_w, &view_.window_h);
    view_.port_w = view_.window_w;
    view_.port_h = view_.window_h;
    // Room for 256 images before the table first has to grow and move its records.
    records_.reserve(256);
    return true;
}

Renderer::~Renderer() {
    if (!renderer_) return;
    // Textures go before the renderer: SDL_DestroyRenderer frees those that are left, and
    // destroying one after that would touch freed memory. A texture is in records_ or in kept_,
    // not in both, since keep_loaded() clears the record's pointer.
    for (auto& rec : records_)
        if (rec.live && rec.tex) SDL_DestroyTexture(rec.tex);
    for (auto& [path, k] : kept_) SDL_DestroyTexture(k.tex);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    release_sdl();
}

// Window ---------------------------------------------------------------------------------------

void Renderer::set_window_size(int w, int h) {
    if (w < 1 || h < 1) return;
    SDL_SetWindowSize(window_, w, h);
    int aw = w, ah = h;
    // The system may grant another size than the one asked for, so the actual one goes on to
    // window_resized().
    SDL_GetWindowSize(window_, &aw, &ah);
    window_resized(aw, ah);
}

void Renderer::window_resized(int w, int h) {
    if (w < 1 || h < 1) return;
    // A repeated report of the same size, such as SDL's event after set_window_size(), does not
    // call on_resize again.
    if (w == view_.window_w && h == view_.window_h) return;
    view_.window_w = w;
    view_.window_h = h;
    if (on_resize) on_resize(w, h);
}

// View -----------------------------------------------------------------------------------------

void Renderer::set_camera(double x, double y, double w, double h) {
    // Written as !(w > 0) so that NaN is refused as well. A refused camera leaves the old one in
    // place, and scene_transform() can divide by its width and height.
    if (!(w > 0) || !(h > 0) || !std::isfinite(x) || !std::isfinite(y)) return;
    view_.camera = {x, y, w, h};
}

void Renderer::set_port(double w, double h) {
    // The port becomes the size of the frame image in whole pixels, so it has to be at least 1.
    // The new size takes effect at the next begin_frame().
    if (!(w >= 1) || !(h >= 1) || !std::isfinite(w) || !std::isfinite(h)) return;
    view_.port_w = w;
    view_.port_h = h;
}

void Renderer::set_overlay_size(double w, double h) {
    // apply_space() divides by both, so zero, negative and NaN sizes are refused.
    if (!(w > 0) || !(h > 0)) return;
    view_.overlay_w = w;
    view_.overlay_h = h;
}

// Frame ----------------------------------------------------------------------------------------

void Renderer::ensure_frame_image() {
    // The frame image is replaced only when the rounded port size changes. A port of 639.5 rounds
    // to 640, so moving between those two keeps the image.
    const int w = std::max(1, static_cast<int>(std::lround(view_.port_w)));
    const int h = std::max(1, static_cast<int>(std::lround(view_.port_h)));
    if (image_exists(frame_image_) && image_width(frame_image_) == w && image_height(frame_image_) == h)
        return;
    free_image(frame_image_);
    // In the window's own format when that has no alpha (the frame is opaque): copying it into
    // the window is then a plain copy of rows, not a conversion of every pixel.
    const Uint32 window_format = SDL_GetWindowPixelFormat(window_);
    // Only a packed 32-bit format without alpha qualifies; the last test rules out the YUV kinds.
    // In other cases ARGB8888 is used.
    const bool plain = SDL_BITSPERPIXEL(window_format) == 32 && !SDL_ISPIXELFORMAT_ALPHA(window_format) &&
                       !SDL_ISPIXELFORMAT_FOURCC(window_format);
    frame_image_ = create_image(w, h, plain ? window_format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
}

void Renderer::set_target(SDL_Texture* tex) {
    SDL_SetRenderTarget(renderer_, tex);
    // A new target starts without a clip. clip_ is reset with it, because begin_image() stores
    // clip_ and end_image() would otherwise bring back a clip that SDL does not have.
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_.reset();
}

void Renderer::apply_space(DrawSpace space) {
    space_ = space;
    // Window and image space use plain pixels. Only the scene follows the camera, while the
    // overlay stretches its fixed size over the frame: a 1280 wide frame with overlay_w = 640 gets
    // a scale of 2.
    transform_ = space == DrawSpace::scene ? scene_transform() : Transform{};
    if (space == DrawSpace::overlay) {
        const Record* f = find(frame_image_);
        const double fw = f ? f->w : view_.port_w, fh = f ? f->h : view_.port_h;
        transform_ = {fw / view_.overlay_w, fh / view_.overlay_h, 0, 0};
    }
}

Transform Renderer::scene_transform() const {
    const Record* f = find(frame_image_);
    const double fw = f ? f->w : view_.port_w, fh = f ? f->h : view_.port_h;
    // The camera rectangle is mapped onto the whole frame. A camera at x = 100 with width 320 on a
    // 640 wide frame gives a scale of 2 and an offset of -200, so world x = 150 lands on pixel
    // 100.
    const double sx = fw / view_.camera.w, sy = fh / view_.camera.h;
    return {sx, sy, -view_.camera.x * sx, -view_.camera.y * sy};
}

void Renderer::begin_frame() {
    // Drops targets left by a begin_image() without its end_image(), so they cannot carry over
    // into this frame.
    target_stack_.clear();
    ensure_frame_image();
    set_target(find(frame_image_)->tex);
    blending_ = true;
    apply_space(DrawSpace::scene);
    // Target, space and transform are set even while drawing is discarded; only the SDL drawing is
    // skipped.
    if (discarding()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::begin_overlay() {
    target_stack_.clear();
    // The frame is not cleared, so the overlay goes on top of the scene. The change of target also
    // drops any clip that the scene left.
    if (Record* f = find(frame_image_)) set_target(f->tex);
    apply_space(DrawSpace::overlay);
}

void Renderer::end_frame() {
    target_stack_.clear();
    set_target(nullptr);
    blending_ = true;
    apply_space(DrawSpace::window);
    if (discarding()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (auto_draw_)
        if (Record* f = find(frame_image_)) {
            // The frame is shown at its own size, centred. A 1280 wide frame in a 1920 wide window
            // starts at 320; a frame larger than the window gets a negative start and loses its
            // edges. floor() keeps the start on a whole pixel.
            const SDL_FRect dst{static_cast<float>(std::floor((view_.window_w - f->w) / 2.0)),
                                static_cast<float>(std::floor((view_.window_h - f->h) / 2.0)),
                                static_cast<float>(f->w), static_cast<float>(f->h)};
            // An exact copy: no blending, and no tint left over from an earlier draw of the frame
            // image.
            SDL_SetTextureBlendMode(f->tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(f->tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(f->tex, 255);
            SDL_RenderCopyF(renderer_, f->tex, nullptr, &dst);
        }
}

void Renderer::present() {
    // Separate from end_frame(), so what is drawn in window space between the two still reaches
    // the screen.
    if (!discarding()) SDL_RenderPresent(renderer_);
}

// Images ---------------------------------------------------------------------------------------

ImageId Renderer::adopt(SDL_Texture* tex, int w, int h, int frames, bool target) {
    // Enters a texture into the table, which owns it from here on. The slot freed last is used
    // first; only when none is free does the table grow, and that may move all records.
    std::uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& rec = records_[slot];
    // The generation survives the reset of the record and goes up by one, so ids from the slot's
    // earlier use no longer match.
    const std::uint32_t gen = rec.generation + 1;
    rec = Record{};
    rec.tex = tex;
    rec.frames = std::max(frames, 1);
    // w comes in as the width of the whole strip and is stored per frame: 128 with 4 frames gives
    // 32. Code that needs the strip multiplies again.
    rec.w = w / rec.frames;
    rec.h = h;
    rec.target = target;
    rec.live = true;
    rec.generation = gen;
    rec.id = make_id(slot, gen);
    // A deferred image has no texture yet; decoded() does this step for it later.
    if (tex) set_up_texture(rec);
    return rec.id;
}

void Renderer::set_up_texture(Record& rec) {
    Uint32 format = 0;
    // If the query fails, the image counts as having alpha and is blended, which gives the right
    // picture for an opaque one too, only more slowly.
    rec.opaque =
        SDL_QueryTexture(rec.tex, &format, nullptr, nullptr, nullptr) == 0 && !SDL_ISPIXELFORMAT_ALPHA(format);
    SDL_SetTextureBlendMode(rec.tex, SDL_BLENDMODE_BLEND);
}

Renderer::Record* Renderer::find(ImageId id) {
    // Gives null for negative ids, slots beyond the table, freed images and ids of an earlier
    // generation. The pointer stays good until the table grows.
    if (id < 0) return nullptr;
    const std::uint32_t slot = slot_of(id);
    if (slot >= records_.size()) return nullptr;
    Record& rec = records_[slot];
    return rec.live && rec.generation == generation_of(id) ? &rec : nullptr;
}

void Renderer::set_text_info(ImageId id, const TextInfo& info) {
    if (Record* rec = find(id)) rec->text = info;
}

const TextInfo* Renderer::text_info(ImageId id) const {
    const Record* rec = find(id);
    return rec && rec->text ? &*rec->text : nullptr;
}

const Renderer::Record* Renderer::find(ImageId id) const {
    return const_cast<Renderer*>(this)->find(id);
}

Renderer::Record* Renderer::find_for_draw(ImageId id) {
    Record* rec = find(id);
    // Each bad id is logged once, so a draw repeated every frame does not fill the log. kNoImage
    // is passed over in silence.
    if (!rec && id != kNoImage && stale_logged_.insert(id).second)
        log_warning("draw of a freed or unknown image " + std::to_string(id) + " skipped");
    return rec;
}

ImageId Renderer::load_image(const std::filesystem::path& file, int frames) {
    const std::string path = file.string();
    // Counted per path string, also when the load fails. keep_loaded() uses the count to tell
    // files that are loaded repeatedly from one-off pictures.
    ++load_counts_[path];
    if (auto it = kept_.find(path); it != kept_.end()) {
        // Copied out because erase() destroys the entry. Its bytes leave kept_bytes_ before
        // adopt_loaded() adds them to loaded_bytes_, so trim_kept() does not count them twice.
        const Kept k = it->second;
        kept_.erase(it);
        kept_bytes_ -= k.bytes;
        return adopt_loaded(k.tex, k.w, k.h, frames, path);
    }
    if (defer_decoding_) {
        // Only a file with a readable PNG header can wait, since callers need its size at once.
        // Others are decoded right here.
        if (const auto size = png_size(path)) {
            const ImageId id = adopt_loaded(nullptr, size->first, size->second, frames, path);
            find(id)->deferred = true;
            return id;
        }
    }
    int w = 0, h = 0;
    SDL_Texture* tex = decode_file(path, w, h);
    return tex ? adopt_loaded(tex, w, h, frames, path) : kNoImage;
}

// The texture returned belongs to the caller. w and h are set as soon as the file is decoded, even
// if the texture then fails, and the surface is freed in both cases.
SDL_Texture* Renderer::decode_file(const std::string& path, int& w, int& h) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        log_error("image load failed: " + path + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
    if (!tex) log_error("texture failed: " + path + ": " + SDL_GetError());
    return tex;
}

SDL_Texture* Renderer::decoded(Record& rec) {
    if (!rec.deferred) return rec.tex;
    // Cleared before the attempt, so a file that cannot be decoded is tried and logged once; later
    // calls return the null texture.
    rec.deferred = false;
    int w = 0, h = 0;
    rec.tex = decode_file(rec.source, w, h);
    if (!rec.tex) return nullptr;
    // The record keeps the size taken from the header, which callers may already have used.
    if (w != rec.w * rec.frames || h != rec.h)
        log_warning("image " + rec.source + " changed size since it was loaded");
    set_up_texture(rec);
    return rec.tex;
}

ImageId Renderer::adopt_loaded(SDL_Texture* tex, int w, int h, int frames, const std::string& source) {
    // A width of 130 does not divide by 4, so such a strip is kept whole as a single frame.
    if (frames < 1 || w % frames != 0) {
        log_warning("image " + source + ": width " + std::to_string(w) + " does not split into " +
                    std::to_string(frames) + " frames; loaded as one");
        frames = 1;
    }
    const ImageId id = adopt(tex, w, h, frames, false);
    Record* rec = find(id);
    // A source marks the record as a loaded file, which makes free_image() hand it to
    // keep_loaded().
    rec->source = source;
    // Four bytes per pixel of the whole strip, so 1024 by 1024 counts as 4 MiB. A deferred image
    // is counted from now on, before it is decoded.
    rec->bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    loaded_bytes_ += rec->bytes;
    // The peak is raised before trimming, because it is part of the limit that trim_kept()
    // applies.
    loaded_peak_ = std::max(loaded_peak_, loaded_bytes_);
    trim_kept();
    return id;
}

void Renderer::keep_loaded(Record& rec) {
    // The image stops counting as loaded in every branch below. Its texture is then either
    // destroyed or handed to kept_, and the record lets go of it.
    loaded_bytes_ -= rec.bytes;
    // A file loaded once (a scene's one-off picture) is freed as before; one the player keeps
    // coming back to is kept. The same file loaded twice at once needs one copy.
    const int loads = load_counts_[rec.source];
    if (!rec.tex) {
        // never decoded: nothing to keep
    } else if (loads < 2 || kept_.count(rec.source)) {
        SDL_DestroyTexture(rec.tex);
    } else {
        int w = 0, h = 0;
        // The full size is asked of the texture, because the record's width is that of one frame
        // and the next load may split the strip differently.
        SDL_QueryTexture(rec.tex, nullptr, nullptr, &w, &h);
        // The rising clock value marks when the texture was put aside, and trim_kept() orders by
        // it.
        kept_[rec.source] = Kept{rec.tex, w, h, rec.bytes, loads, ++kept_clock_};
        kept_bytes_ += rec.bytes;
    }
    rec.tex = nullptr;
    trim_kept();
}

void Renderer::trim_kept() {
    // The limit follows the highest load so far. With a peak of 40 MiB and 30 MiB loaded now, 40 +
    // 16 - 30 = 26 MiB may be kept. Each round removes one entry, so the loop ends at the latest
    // when none are left.
    while (!kept_.empty() && loaded_bytes_ + kept_bytes_ > loaded_peak_ + kKeptMargin) {
        // The least loaded first, and of those the longest unused.
        auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
            // Pairs compare their first members and look at the second only on a tie.
            return std::pair{a.second.loads, a.second.used} < std::pair{b.second.loads, b.second.used};
        });
        SDL_DestroyTexture(oldest->second.tex);
        kept_bytes_ -= oldest->second.bytes;
        kept_.erase(oldest);
    }
}

ImageId Renderer::create_image(int w, int h) {
    return create_image(w, h, SDL_PIXELFORMAT_ARGB8888);
}

ImageId Renderer::create_image(int w, int h, std::uint32_t format) {
    if (w < 1 || h < 1 || w > 16384 || h > 16384) {
        log_error("off-screen image of size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
        return kNoImage;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) {
        log_error(std::string("off-screen image failed: ") + SDL_GetError());
        return kNoImage;
    }
    // Marked as a target, which is what begin_image() asks for and what lets read_image() read it
    // directly.
    ImageId id = adopt(tex, w, h, 1, true);
    SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
    SDL_Rect prev_clip;
    SDL_RenderGetClipRect(renderer_, &prev_clip);
    // A new target texture has undefined contents, so it is cleared to transparent at once. The
    // previous target and clip come back afterwards, which lets this be called in the middle of
    // drawing.
    SDL_SetRenderTarget(renderer_, tex);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, prev);
    // SDL reports "no clip" as an empty rectangle, and then there is nothing to put back.
    if (!SDL_RectEmpty(&prev_clip)) SDL_RenderSetClipRect(renderer_, &prev_clip);
    return id;
}

ImageId Renderer::image_from_surface(SDL_Surface* surface) {
    // The surface stays the caller's. The image gets no source, so freeing it destroys the texture
    // and nothing is kept.
    if (!surface) return kNoImage;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!tex) {
        log_error(std::string("texture failed: ") + SDL_GetError());
        return kNoImage;
    }
    return adopt(tex, surface->w, surface->h, 1, false);
}

ImageId Renderer::image_from_pixels(const PixelBuffer& px) {
    // The number of pixels must match the size exactly, since SDL reads w * h of them straight
    // from the buffer.
    if (px.w < 1 || px.h < 1 || px.pixels.size() != static_cast<std::size_t>(px.w) * px.h) return kNoImage;
    // The surface borrows the buffer without copying it. The texture holds its own copy, so px is
    // not needed after the call.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(px.pixels.data()), px.w, px.h, 32,
                                                        px.w * 4, SDL_PIXELFORMAT_RGBA32);
    ImageId id = image_from_surface(s);
    SDL_FreeSurface(s);
    return id;
}

bool Renderer::free_image(ImageId id) {
    Record* rec = find(id);
    // A second free of the same id finds nothing and returns false. The calls for the grey and
    // turned copies rely on this when there is no such copy.
    if (!rec) return false;
    // Read before the slot is given up. Both copies belong to this image and go with it.
    const ImageId grey = rec->grey, turned = rec->turned;
    if (!rec->source.empty())
        keep_loaded(*rec);
    else
        SDL_DestroyTexture(rec->tex);
    rec->deferred = false;
    rec->tex = nullptr;
    rec->live = false;
    // The generation stays in the dead record, and adopt() counts on from it when the slot is used
    // again.
    free_slots_.push_back(slot_of(id));
    free_image(grey);
    free_image(turned);
    return true;
}

bool Renderer::image_exists(ImageId id) const {
    return find(id) != nullptr;
}
int Renderer::image_width(ImageId id) const {
    return find(id) ? find(id)->w : 0;
}
int Renderer::image_height(ImageId id) const {
    return find(id) ? find(id)->h : 0;
}
int Renderer::image_frames(ImageId id) const {
    return find(id) ? find(id)->frames : 0;
}
SDL_Texture* Renderer::texture(ImageId id) const {
    // Decoding a deferred file leaves the image as it was to every caller.
    Record* rec = const_cast<Renderer*>(this)->find(id);
    return rec ? const_cast<Renderer*>(this)->decoded(*rec) : nullptr;
}

void Renderer::set_origin(ImageId id, double ox, double oy) {
    if (Record* rec = find(id)) {
        rec->ox = ox;
        rec->oy = oy;
    }
}

void Renderer::center_origin(ImageId id) {
    // Half of one frame, not of the strip; a width of 33 gives 16.5.
    if (Record* rec = find(id)) set_origin(id, rec->w / 2.0, rec->h / 2.0);
}

PointD Renderer::origin(ImageId id) const {
    const Record* rec = find(id);
    return rec ? PointD{rec->ox, rec->oy} : PointD{};
}

int Renderer::image_count() const {
    // Counts the frame image and the grey and turned copies too, but not the textures in kept_,
    // which have no record.
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [](const Record& r) { return r.live; }));
}

bool Renderer::begin_image(ImageId id) {
    Record* rec = find_for_draw(id);
    // Only images made by create_image() can be drawn into, since SDL needs a texture created as a
    // target.
    if (!rec || !rec->target) {
        if (rec) log_warning("image " + std::to_string(id) + " cannot be drawn into");
        return false;
    }
    // The state is saved before set_target() resets the clip. Calls may be nested, and each one
    // that returned true needs its end_image().
    target_stack_.push_back({SDL_GetRenderTarget(renderer_), space_, transform_, clip_});
    set_target(rec->tex);
    apply_space(DrawSpace::image);
    return true;
}

void Renderer::end_image() {
    if (target_stack_.empty()) return;
    TargetState s = target_stack_.back();
    target_stack_.pop_back();
    // The order matters: set_target() drops the clip, and set_clip() takes drawing coordinates, so
    // the transform must be back before the clip is set again.
    set_target(s.target);
    space_ = s.space;
    transform_ = s.transform;
    if (s.clip) set_clip(*s.clip);
}

void Renderer::clear(std::uint32_t rgb, double alpha) {
    if (discarding()) return;
    const Rgba c = to_rgba(rgb, alpha);
    // Overwrites the whole current target, alpha included, and SDL ignores the clip here. An alpha
    // of 0 makes an image transparent again.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

ImageId Renderer::capture_screen() {
    Record* f = find(frame_image_);
    // Before the first frame there is nothing to copy, so the result is an empty image of the
    // port's size.
    if (!f)
        return create_image(std::max(1, static_cast<int>(view_.port_w)),
                            std::max(1, static_cast<int>(view_.port_h)));
    // Taken out of the record before create_image(), which may move it.
    SDL_Texture* src = f->tex;
    const int w = f->w, h = f->h;
    ImageId id = create_image(w, h);
    Record* rec = find(id);
    if (!rec) return kNoImage;
    SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
    SDL_Rect prev_clip;
    SDL_RenderGetClipRect(renderer_, &prev_clip);
    SDL_SetRenderTarget(renderer_, rec->tex);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    SDL_RenderCopy(renderer_, src, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, prev);
    if (!SDL_RectEmpty(&prev_clip)) SDL_RenderSetClipRect(renderer_, &prev_clip);
    return id;
}

// Clip -----------------------------------------------------------------------------------------

void Renderer::set_clip(RectD r) {
    const PointD a = transform_.apply(r.x, r.y);
    const PointD b = transform_.apply(r.x + r.w, r.y + r.h);
    // The edges are rounded, not the size, so neighbouring rectangles meet without a gap: 10.4 to
    // 20.6 becomes 10 to 21, and one starting at 20.6 starts at 21.
    const int x1 = static_cast<int>(std::lround(std::min(a.x, b.x))),
              y1 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int x2 = static_cast<int>(std::lround(std::max(a.x, b.x))),
              y2 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    // An empty SDL clip means "none", so an empty rectangle clips to a pixel outside every target.
    const SDL_Rect rect = x2 > x1 && y2 > y1 ? SDL_Rect{x1, y1, x2 - x1, y2 - y1} : SDL_Rect{-10, -10, 1, 1};
    SDL_RenderSetClipRect(renderer_, &rect);
    // Kept in drawing coordinates, so that end_image() can apply it again through the restored
    // transform.
    clip_ = r;
}

void Renderer::reset_clip() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_.reset();
}

// Pixels ---------------------------------------------------------------------------------------

std::optional<PixelBuffer> Renderer::read_image(ImageId id) {
    Record* rec = find(id);
    if (!rec) return std::nullopt;
    // The whole strip is read, so an image with four frames of 32 gives a buffer 128 wide.
    const int full_w = rec->w * rec->frames, h = rec->h;
    SDL_Texture* src = decoded(*rec);
    if (!src) return std::nullopt;
    SDL_Texture* tex = src;
    SDL_Texture* temp = nullptr;
    // SDL reads pixels only from a render target, so any other texture is first copied into a
    // temporary one.
    if (!rec->target) {
        temp = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, full_w, h);
        if (!temp) return std::nullopt;
        tex = temp;
    }
    SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
    SDL_Rect prev_clip;
    SDL_RenderGetClipRect(renderer_, &prev_clip);
    SDL_SetRenderTarget(renderer_, tex);
    if (temp) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Without blending and with neutral modulation, the copy has the image's own pixels and
        // not those of its last tinted draw.
        SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(src, 255, 255, 255);
        SDL_SetTextureAlphaMod(src, 255);
        SDL_RenderCopy(renderer_, src, nullptr, nullptr);
    }
    PixelBuffer out;
    out.w = full_w;
    out.h = h;
    out.pixels.resize(static_cast<std::size_t>(full_w) * h);
    const int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), full_w * 4);
    // Target, clip and temporary texture are dealt with before the result is checked, so a failed
    // read leaves the renderer as it was.
    SDL_SetRenderTarget(renderer_, prev);
    if (!SDL_RectEmpty(&prev_clip)) SDL_RenderSetClipRect(renderer_, &prev_clip);
    if (temp) SDL_DestroyTexture(temp);
    if (rc != 0) return std::nullopt;
    return out;
}

PixelBuffer Renderer::read_window() {
    SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    int w = 0, h = 0;
    // The output size in pixels, which on a high-density screen can be larger than the window
    // size. SDL does not promise the contents after a present, so read between end_frame() and
    // present().
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    PixelBuffer out;
    out.w = w;
    out.h = h;
    out.pixels.resize(static_cast<std::size_t>(w) * h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), w * 4) != 0) {
        log_error(std::string("reading the window failed: ") + SDL_GetError());
        // A failure gives a buffer of size 0 by 0, which save_png() and image_from_pixels() both
        // refuse.
        out = {};
    }
    SDL_SetRenderTarget(renderer_, prev);
    return out;
}

namespace {

// An SDL stream that appends what is written to a string, so a PNG is whole in memory before any
// of it reaches the disk.
SDL_RWops* string_sink(std::string& out) {
    // The stream only points at the string, which must outlive it. Closing frees the stream and
    // leaves the string to its owner.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* r) -> Sint64 {
        return static_cast<std::string*>(r->hidden.unknown.data1)->size();
    };
    // The stream never moves back: only where its end lies can be asked.
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        // A seek succeeds only if it ends where the stream already is. After 100 bytes, asking for
        // the position gives 100, while going back to byte 8 gives -1.
        const auto end = static_cast<Sint64>(static_cast<std::string*>(r->hidden.unknown.data1)->size());
        return (whence == RW_SEEK_SET ? offset : end + offset) == end ? end : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* p, size_t size, size_t n) -> size_t {
        // SDL passes an item size and a count: size * n bytes are appended, and the number of
        // items is returned.
        static_cast<std::string*>(r->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
        return n;
    };
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

}  // namespace

// Encoded in memory and written atomically: a full disk or a place that cannot be written leaves
// whatever was there before, and the failure is reported, never a success.
bool Renderer::save_png(const PixelBuffer& px, const std::filesystem::path& file) {
    if (px.w < 1 || px.h < 1) return false;
    std::error_code ec;
    // Only a plain file may be replaced; a folder or a device under that name is refused.
    if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
        log_error("screenshot not written: " + file.string() + " is not a file");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(px.pixels.data()), px.w, px.h, 32,
                                                        px.w * 4, SDL_PIXELFORMAT_RGBA32);
    std::string png;
    SDL_RWops* sink = s ? string_sink(png) : nullptr;
    // The last argument makes SDL_image close the stream, so it is not closed here. An empty
    // result counts as a failure too.
    const bool encoded = sink && IMG_SavePNG_RW(s, sink, 1) == 0 && !png.empty();
    SDL_FreeSurface(s);
    if (!encoded) {
        log_error("screenshot not written: " + file.string() + ": " + IMG_GetError());
        return false;
    }
    if (write_file_atomic(file, png)) return true;
    log_error("screenshot not written: " + file.string());
    return false;
}

ImageId Renderer::grey_copy(ImageId id) {
    Record* rec = find(id);
    if (!rec) return kNoImage;
    // An image has one grey copy, made on first use, returned from then on, and freed with the
    // image.
    if (image_exists(rec->grey)) return rec->grey;
    // Frames, origin and text are read now because creating the grey image may move the records
    // and leave rec dangling.
    const int frames = rec->frames;
    const PointD o{rec->ox, rec->oy};
    const std::optional<TextInfo> text = rec->text;  // a grey text is still that text
    auto px = read_image(id);
    if (!px) return kNoImage;
    for (Rgba& p : px->pixels) {
        // Weighted brightness: pure red gives 0.299 * 255 = 76, and white stays at 255. Alpha is
        // not touched.
        const auto l = static_cast<std::uint8_t>(std::lround(0.299 * p.r + 0.587 * p.g + 0.114 * p.b));
        p.r = p.g = p.b = l;
    }
    ImageId grey = image_from_pixels(*px);
    if (Record* g = find(grey)) {
        // image_from_pixels() takes the strip for a single frame, so it is split again here: with
        // four frames a width of 128 becomes 32.
        g->frames = frames;
        g->w /= frames;
        g->ox = o.x;
        g->oy = o.y;
        g->text = text;
    }
    if (Record* again = find(id)) again->grey = grey;
    return grey;
}

}  // namespace engine
