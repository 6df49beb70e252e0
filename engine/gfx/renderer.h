#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/view.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

// An image handle: slot in the low 32 bits, generation above, so a freed handle never matches the
// image that later takes its slot.
using ImageId = std::int64_t;
inline constexpr ImageId kNoImage = -1;

// Pixels read back from an image or the window, RGBA bytes in rows.
struct PixelBuffer {
    int w = 0;
    int h = 0;
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

// What drawing coordinates mean right now.
enum class DrawSpace { scene, overlay, window, image };

// What a text image was made of, kept with it so that what is drawn can be checked for readability.
struct TextInfo {
    double size = 0;      // font size in image pixels (after any shrinking to fit)
    int outline = 0;      // edge width in pixels
    std::uint32_t outline_colour = 0;
    RectD ink;            // the letters' box inside the image
    int asked = 0;        // the size the text was asked for, before fitting
    int style = 0;
};

// One image drawn into the game's frame: its box in frame-image pixels (rotation included).
struct DrawnImage {
    ImageId id = -1;
    RectD box;
    std::uint32_t rgb = 0xFFFFFF;
    double alpha = 1;
    DrawSpace space = DrawSpace::scene;
};

// 2D drawing over SDL_Renderer. The game's frame (world and overlay) is drawn into an off-screen
// image the size of the view port; ending the frame copies it into the window centred, unless the
// automatic drawing is switched off, and the post-draw stage then draws in window pixels.
class Renderer {
  public:
    // A real window with an accelerated renderer (software if none).
    static std::unique_ptr<Renderer> create_window(const std::string& title, int w, int h);
    // No display: the dummy video driver and the software renderer on its off-screen surface.
    static std::unique_ptr<Renderer> create_headless(int w, int h);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool headless() const { return headless_; }
    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }

    // Window -----------------------------------------------------------------------------------
    int window_width() const { return view_.window_w; }
    int window_height() const { return view_.window_h; }
    void set_window_size(int w, int h);
    // Called by the event loop when the window changed size; forwards to on_resize.
    void window_resized(int w, int h);
    std::function<void(int, int)> on_resize;

    // View -------------------------------------------------------------------------------------
    const View& view() const { return view_; }
    void set_camera(double x, double y, double w, double h);
    void set_port(double w, double h);
    void set_overlay_size(double w, double h);

    // Frame ------------------------------------------------------------------------------------
    void begin_frame();    // draw the scene into the frame image
    void begin_overlay();  // then the screen overlay into it
    void end_frame();      // frame image into the window; post-draw in window pixels
    void present();
    void set_auto_draw(bool on) { auto_draw_ = on; }
    // A frame nobody sees (a headless run that only steps): drawing into the frame and the window
    // is dropped, while drawing into off-screen images goes on, as their pixels outlast the frame.
    void set_discard(bool on) { discard_ = on; }
    bool discarding() const { return discard_ && space_ != DrawSpace::image; }
    bool auto_draw() const { return auto_draw_; }
    // For runs that step without drawing: a loaded PNG file takes its size from its header, and its
    // pixels are decoded on first use (a draw, a read), so images never drawn are never decoded.
    void set_defer_decoding(bool on) { defer_decoding_ = on; }
    ImageId frame_image() const { return frame_image_; }
    DrawSpace space() const { return space_; }
    // Current drawing coordinates -> pixels of the current render target.
    Transform transform() const { return transform_; }
    // Scene coordinates -> pixels of the frame image (what skeleton drawing maps through).
    Transform scene_transform() const;

    // Images -----------------------------------------------------------------------------------
    // A PNG; `frames` > 1 splits it into that many frames side by side.
    ImageId load_image(const std::filesystem::path& file, int frames = 1);
    ImageId create_image(int w, int h);  // off-screen, transparent, can be drawn into
    ImageId image_from_surface(SDL_Surface* surface);
    ImageId image_from_pixels(const PixelBuffer& pixels);
    bool free_image(ImageId id);
    bool image_exists(ImageId id) const;
    int image_width(ImageId id) const;  // of one frame
    int image_height(ImageId id) const;
    int image_frames(ImageId id) const;
    void set_origin(ImageId id, double ox, double oy);
    void center_origin(ImageId id);
    PointD origin(ImageId id) const;
    SDL_Texture* texture(ImageId id) const;  // nullptr when stale
    int image_count() const;

    // Drawing into an off-screen image; pairs nest.
    bool begin_image(ImageId id);
    void end_image();
    void clear(std::uint32_t rgb = kBlack, double alpha = 1);

    // A copy of the game's frame as it stands (the last complete frame outside drawing).
    ImageId capture_screen();

    // Drawing ----------------------------------------------------------------------------------
    // Origin at (x, y), scaled, then rotated `angle` degrees counter-clockwise; rgb tints.
    void draw_image(ImageId id, double frame, double x, double y, double xscale = 1, double yscale = 1,
                    double angle = 0, std::uint32_t rgb = kWhite, double alpha = 1);
    // The part (left, top, w, h) of a frame, its top-left at (x, y).
    void draw_image_part(ImageId id, double frame, double left, double top, double w, double h, double x,
                         double y, double xscale = 1, double yscale = 1, std::uint32_t rgb = kWhite,
                         double alpha = 1);
    // As draw_image for a one-frame image drawn often at one angle and scale (a tilted card): the
    // software renderer turns an image slowly, so it is turned once into a copy at the target's
    // pixel size, kept with the image, and copied plainly after that.
    void draw_image_turned(ImageId id, double x, double y, double scale, double angle,
                           std::uint32_t rgb = kWhite, double alpha = 1);
    // A frame stretched over (x, y, w, h), origin ignored.
    void draw_image_stretched(ImageId id, double frame, double x, double y, double w, double h,
                              std::uint32_t rgb = kWhite, double alpha = 1);
    void set_blending(bool on) { blending_ = on; }
    bool blending() const { return blending_; }
    void draw_rect(double x1, double y1, double x2, double y2, std::uint32_t rgb, double alpha = 1,
                   bool outline = false);
    void draw_line(double x1, double y1, double x2, double y2, std::uint32_t rgb, double alpha = 1);
    void draw_circle(double x, double y, double r, std::uint32_t rgb, double alpha = 1, bool outline = false);

    // Clip rectangle in current drawing coordinates; reset when the target changes.
    void set_clip(RectD r);
    void reset_clip();
    std::optional<RectD> clip() const { return clip_; }

    // Pixels -----------------------------------------------------------------------------------
    std::optional<PixelBuffer> read_image(ImageId id);
    PixelBuffer read_window();
    static bool save_png(const PixelBuffer& pixels, const std::filesystem::path& file);

    // The desaturated copy of an image (R = G = B), made once and freed with the image.
    ImageId grey_copy(ImageId id);

    // Text images carry what they were made of; null for any other image.
    void set_text_info(ImageId id, const TextInfo& info);
    const TextInfo* text_info(ImageId id) const;
    // Told of every image drawn into the frame image (scene and overlay), when set.
    std::function<void(const DrawnImage&)> on_draw;

    // The image a skeleton part image path stands for, kNoImage when there is none. The game's
    // sprite cache plugs in here, so part textures are loaded and freed with their skeleton.
    std::function<ImageId(const std::string& path)> skeleton_image;

  private:
    struct Record;
    struct TargetState;
    struct Kept;
    Renderer() = default;
    bool init(bool headless, const std::string& title, int w, int h);
    Record* find(ImageId id);
    const Record* find(ImageId id) const;
    Record* find_for_draw(ImageId id);
    ImageId adopt(SDL_Texture* tex, int w, int h, int frames, bool target);
    ImageId create_image(int w, int h, std::uint32_t format);
    ImageId adopt_loaded(SDL_Texture* tex, int w, int h, int frames, const std::string& source);
    SDL_Texture* decode_file(const std::string& path, int& w, int& h);
    SDL_Texture* decoded(Record& rec);
    void set_up_texture(Record& rec);
    void keep_loaded(Record& rec);
    void trim_kept();
    void ensure_frame_image();
    void set_target(SDL_Texture* tex);
    void apply_space(DrawSpace space);
    void report_draw(const Record& rec, double sw, double sh, double ox, double oy, double x, double y,
                     double xscale, double yscale, double angle, std::uint32_t rgb, double alpha);
    Record* turned_copy(Record& rec, double angle, double scale);
    void quad(Record& rec, double sx, double sy, double sw, double sh, double ox, double oy, double x,
              double y, double xscale, double yscale, double angle, std::uint32_t rgb, double alpha);

    bool headless_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    View view_;
    std::vector<Record> records_;
    std::vector<std::uint32_t> free_slots_;
    std::set<ImageId> stale_logged_;
    // Decoding a file costs far more than keeping its pixels: the texture of a freed file that was
    // loaded more than once is kept, by path, while the loaded and kept pixels together stay
    // within a margin over the most ever loaded at once.
    std::unordered_map<std::string, Kept> kept_;
    std::size_t loaded_bytes_ = 0;
    std::size_t kept_bytes_ = 0;
    std::unordered_map<std::string, int> load_counts_;
    std::size_t loaded_peak_ = 0;
    std::uint64_t kept_clock_ = 0;
    std::vector<TargetState> target_stack_;
    ImageId frame_image_ = kNoImage;
    bool auto_draw_ = true;
    bool discard_ = false;
    bool defer_decoding_ = false;
    bool blending_ = true;
    DrawSpace space_ = DrawSpace::window;
    Transform transform_;
    std::optional<RectD> clip_;
};

}  // namespace engine
