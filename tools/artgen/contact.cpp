/*
 * Lays finished assets out on white sheets of labelled cells so that they can be looked over
 * together. contact_sheet walks the manifest, reads PNGs from the data folder and writes one sheet
 * of sample images plus pages of skeleton poses; screen_sheet does the same for a list of
 * screenshots. Both end in fit, which shrinks a surface into its cell over a checker. The assets
 * have to be generated first, since load_png throws on a file it cannot read.
 */
#include "tools/artgen/generate.h"
#include "tools/artgen/rigs.h"

#include <map>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kCell = 150;

// cairo hands back a surface object even when reading fails, so the status has to be tested, not
// the pointer.
Surface load_png(const fs::path& p) {
    Surface s(cairo_image_surface_create_from_png(p.c_str()));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot read " + p.string());
    return s;
}

// Draws `src` (or its recording) scaled to fit the box, centred; a checker shows transparency.
void fit(cairo_t* cr, cairo_surface_t* src, double ex, double ey, double ew, double eh, double x, double y, double w,
         double h) {
    // Only whole squares of 10 pixels are drawn: a box 142 wide gets 14 columns and leaves its
    // last 2 pixels bare.
    for (int i = 0; i < int(w / 10); ++i)
        for (int j = 0; j < int(h / 10); ++j) {
            set(cr, (i + j) % 2 ? colour("C8C8C8") : colour("E8E8E8"));
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    // A pose that draws nothing has empty ink extents; leaving here keeps the checker and avoids
    // dividing by zero.
    if (ew <= 0 || eh <= 0) return;
    // The 1.0 stops small pictures from being enlarged. A 300 x 100 picture in a 142 x 142 box
    // gets min(1, 0.47, 1.42) = 0.47 and is centred with about 47 pixels above and below.
    const double s = std::min({1.0, w / ew, h / eh});
    cairo_save(cr);
    cairo_translate(cr, x + (w - ew * s) / 2, y + (h - eh * s) / 2);
    cairo_scale(cr, s, s);
    // Ink may start away from the origin, even at negative coordinates, so its top left corner is
    // moved onto the corner of the box.
    cairo_set_source_surface(cr, src, -ex, -ey);
    cairo_paint(cr);
    cairo_restore(cr);
}

void caption(cairo_t* cr, const std::string& text, double x, double y, double w) {
    label(cr, text, x + w / 2, y + 9, w - 4, 14, kInk, 0, false);
}

void image_sheet(const json& manifest, const fs::path& data, const fs::path& out) {
    std::map<std::string, int> per_kind;
    std::vector<const json*> picks;
    for (const auto& e : manifest["assets"]) {
        if (e.value("type", "") != "image") continue;
        const std::string kind = e.value("kind", "");
        const int limit = kind == "flag" ? 7 : kind == "button" || kind == "icon" || kind == "unit" ? 6
                          : kind == "background" || kind == "background_front" ? 4 : 2;
        // The first entries of a kind in manifest order win. The pointers lead into the manifest,
        // which must outlive them.
        if (per_kind[kind]++ < limit) picks.push_back(&e);
    }
    const int cols = 10;
    std::vector<int> span;
    for (const json* e : picks) {
        const int frames = e->value("frames", 1);
        const std::string kind = e->value("kind", "");
        // Strips widen with their frames: 8 frames take 2 + 2 = 4 cells. The cap at cols makes
        // sure that a span fits on an empty row.
        span.push_back(frames > 1 ? std::min(cols, 2 + frames / 4) : kind.rfind("background", 0) == 0 || kind == "map" ? 3 : 1);
    }
    // A dry run of the wrapping done by the drawing loop, needed to know the height before the
    // sheet is made. Both must wrap alike or rows fall off the sheet: spans 3, 3, 3, 3 fill 9
    // columns, and the fourth opens row two.
    int rows = 1, c = 0;
    for (int s : span) {
        if (c + s > cols) { ++rows; c = 0; }
        c += s;
    }
    Surface sheet = make_surface(int(cols * kCell), int(rows * (kCell + 20)));
    Context ctx = make_context(sheet);
    cairo_t* cr = ctx.get();
    set(cr, colour("FFFFFF"));
    cairo_paint(cr);
    int row = 0;
    c = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (c + span[i] > cols) { ++row; c = 0; }
        const double x = c * kCell, y = row * (kCell + 20), w = span[i] * kCell;
        Surface img = load_png(data / picks[i]->at("path").get<std::string>());
        fit(cr, img.get(), 0, 0, cairo_image_surface_get_width(img.get()), cairo_image_surface_get_height(img.get()),
            x + 4, y + 20, w - 8, kCell - 8);
        caption(cr, picks[i]->value("kind", "") + ": " + fs::path(picks[i]->at("path").get<std::string>()).filename().string(), x, y, w);
        c += span[i];
    }
    cairo_surface_write_to_png(sheet.get(), out.c_str());
}

// Chooses one frame to stand for an animation: its "hit" frame if given, else 60% of the way
// through a death, the last frame of an action or appearance, and a quarter of the way through the
// others. A death of 20 frames shows frame 12.
double pose_frame(const std::string& name, const json& spec) {
    const int f = spec.value("frames", 1);
    if (spec.contains("hit")) return spec.value("hit", 0);
    if (name == "death") return f * 0.6;
    if (name.rfind("action", 0) == 0 || name == "appear") return f - 1;
    return f / 4.0;
}

void rig_sheet(const std::vector<const json*>& rigs, const fs::path& data, const fs::path& out) {
    const int cols = 7;
    // The first column holds the rig's name, which leaves room for the setup pose and five
    // animations; the rest are not shown.
    const int per_row = cols - 1;
    Surface sheet = make_surface(int(cols * kCell), int(rigs.size() * (kCell + 20)));
    Context ctx = make_context(sheet);
    cairo_t* cr = ctx.get();
    set(cr, colour("FFFFFF"));
    cairo_paint(cr);
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        const json& e = *rigs[i];
        const std::string path = e.at("path").get<std::string>();
        const Rig rig = build_rig(e);
        std::map<std::string, Surface> parts;
        const fs::path dir = data / fs::path(path).parent_path() / part_dir(path);
        // The rig is rebuilt from its entry but the pixels come from disk, from the same folder
        // and key names that generate writes.
        for (const auto& [key, p] : rig.images) parts.emplace(key, load_png(dir / (key + ".png")));
        std::set<std::string> hidden;
        if (e.value("rig", "") == "commander") hidden = commander_hidden(rig, {{"right_hand", "druid"}, {"head", "imp"}});
        const double y = i * (kCell + 20);
        label(cr, fs::path(path).filename().string(), kCell / 2, y + kCell / 2 + 10, kCell - 10, 16, kInk, 0);
        int col = 1;
        // An empty name stands for the setup pose, here and in draw_rig.
        std::vector<std::pair<std::string, double>> poses{{"", 0}};
        for (const auto& [name, spec] : e["animations"].items()) poses.emplace_back(name, pose_frame(name, spec));
        for (const auto& [name, frame] : poses) {
            if (col > per_row) break;
            // Without extents a recording surface is unbounded, so the pose can be drawn first and
            // measured afterwards. These are raw cairo handles, hence the destroy calls in each
            // round.
            cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
            cairo_t* rc = cairo_create(rec);
            draw_rig(rc, rig, name, frame, parts, hidden);
            cairo_destroy(rc);
            double ex, ey, ew, eh;
            cairo_recording_surface_ink_extents(rec, &ex, &ey, &ew, &eh);
            fit(cr, rec, ex, ey, ew, eh, col * kCell + 4, y + 20, kCell - 8, kCell - 8);
            cairo_surface_destroy(rec);
            caption(cr, name.empty() ? "setup" : name + " @" + std::to_string(int(frame)), col * kCell, y, kCell);
            ++col;
        }
    }
    cairo_surface_write_to_png(sheet.get(), out.c_str());
}

}  // namespace

void screen_sheet(const std::vector<fs::path>& shots, const fs::path& out) {
    if (shots.empty()) throw std::runtime_error("no screenshots");
    std::vector<Surface> images;
    double cell_w = 0, cell_h = 0;
    for (const auto& p : shots) {
        images.push_back(load_png(p));
        // Width and height are maximised separately: shots of 1920 x 1080 and 1080 x 1920 give
        // cells of 960 x 960. A smaller shot may appear at more than half its size, because fit
        // only stops at full size.
        cell_w = std::max(cell_w, cairo_image_surface_get_width(images.back().get()) / 2.0);
        cell_h = std::max(cell_h, cairo_image_surface_get_height(images.back().get()) / 2.0);
    }
    // Rounds up, so that 7 shots take (7 + 2) / 3 = 3 rows.
    const int cols = 3, rows = int((shots.size() + cols - 1) / cols);
    constexpr double kCaption = 24;
    Surface sheet = make_surface(int(cols * cell_w), int(rows * (cell_h + kCaption)));
    Context ctx = make_context(sheet);
    cairo_t* cr = ctx.get();
    set(cr, colour("FFFFFF"));
    cairo_paint(cr);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const double x = double(i % cols) * cell_w, y = double(i / cols) * (cell_h + kCaption);
        cairo_surface_t* img = images[i].get();
        fit(cr, img, 0, 0, cairo_image_surface_get_width(img), cairo_image_surface_get_height(img), x + 2, y + kCaption,
            cell_w - 4, cell_h - 2);
        label(cr, shots[i].filename().string(), x + cell_w / 2, y + kCaption / 2, cell_w - 8, kCaption - 6, kInk, 0, false);
    }
    if (cairo_surface_write_to_png(sheet.get(), out.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + out.string());
}

void contact_sheet(const json& manifest, const Library&, const fs::path& data, const fs::path& out) {
    image_sheet(manifest, data, out);
    // skeleton poses in pages of a dozen rigs: sheet_rigs_1.png, sheet_rigs_2.png, ...
    std::vector<const json*> all;
    for (const auto& e : manifest["assets"])
        if (e.value("type", "") == "skeleton") all.push_back(&e);
    constexpr std::size_t kPerPage = 12;
    for (std::size_t first = 0; first < all.size(); first += kPerPage) {
        // The end is clamped to the list: 30 rigs make pages of 12, 12 and 6.
        const std::vector<const json*> page(all.begin() + first, all.begin() + std::min(all.size(), first + kPerPage));
        fs::path file = out;
        file.replace_filename(out.stem().string() + "_rigs_" + std::to_string(first / kPerPage + 1) + out.extension().string());
        rig_sheet(page, data, file);
    }
}

}  // namespace artgen
