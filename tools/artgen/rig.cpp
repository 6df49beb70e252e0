/*
 * Builds a jointed figure in memory from bones, slots, images and named animations, then either
 * writes it as JSON or paints one frame of it with cairo. Parents have to be added before their
 * children and images before the slots that use them; draw_rig relies on the first rule to place
 * the bones in a single pass. mirror and prune edit the finished figure in place, so they belong
 * after building and before output. For painting, render_part turns images into surfaces first,
 * and draw_rig then looks those up by image key.
 */
#include "tools/artgen/rig.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artgen {

using nlohmann::json;

// Appends to the bone's track, so repeated calls extend it and can be chained. Values are degrees
// added to the bone's setup rotation, not absolute angles.
Animation& Animation::rot(const std::string& bone, std::vector<std::pair<double, double>> keys) {
    auto& t = rotate[bone];
    for (auto [f, v] : keys) t.push_back({f, v, 0, false});
    return *this;
}

// Offsets are added to the bone's setup position, with a as x and b as y.
Animation& Animation::move(const std::string& bone, std::vector<Key> keys) {
    auto& t = translate[bone];
    t.insert(t.end(), keys.begin(), keys.end());
    return *this;
}

// Keys hold factors that multiply the bone's setup scale, so 1 means no change.
Animation& Animation::scl(const std::string& bone, std::vector<Key> keys) {
    auto& t = scale[bone];
    t.insert(t.end(), keys.begin(), keys.end());
    return *this;
}

Animation& Animation::fade(const std::string& slot, std::vector<std::pair<double, double>> keys) {
    auto& t = alpha[slot];
    t.insert(t.end(), keys.begin(), keys.end());
    return *this;
}

// An empty name hides the slot from that frame on. draw_rig takes the last stored key that has
// been reached, so keys should be added in rising frame order.
Animation& Animation::show(const std::string& slot, std::vector<std::pair<double, std::string>> keys) {
    auto& t = attach[slot];
    t.insert(t.end(), keys.begin(), keys.end());
    return *this;
}

Animation& Animation::event(int frame, const std::string& name) {
    events.emplace_back(frame, name);
    return *this;
}

// An empty parent makes a root, stored as -1. An unknown parent throws before anything is added.
// The returned reference points into bones, which grows with the next call, so finish setting
// fields on it first.
Bone& Rig::bone(const std::string& name, const std::string& parent, double x, double y) {
    Bone b;
    b.name = name;
    b.parent = parent.empty() ? -1 : bone_index(parent);
    if (!parent.empty() && b.parent < 0) throw std::runtime_error("unknown parent bone " + parent);
    b.x = x;
    b.y = y;
    bones.push_back(b);
    return bones.back();
}

void Rig::image(const std::string& key, double w, double h, DrawFn draw) {
    // Sizes are rounded to whole pixels with a minimum of 1, so 12.5 becomes 13 and 0.3 becomes 1.
    // Reusing a key replaces the earlier image.
    images[key] = PartImage{std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h))),
                            std::move(draw)};
}

// The single attachment takes the slot's own name and is shown by default. Its size is copied from
// the image now, so replacing the image later does not resize it. Slots are painted in the order
// they were added, later ones in front.
Slot& Rig::part(const std::string& slot, const std::string& bone, const std::string& key, double x, double y,
                double rotation) {
    const PartImage* p = find_image(key);
    if (!p) throw std::runtime_error("slot " + slot + " uses unknown image " + key);
    Slot s{slot, bone, slot, {}};
    s.attachments.push_back({slot, key, x, y, rotation, double(p->w), double(p->h), {}});
    slots.push_back(std::move(s));
    return slots.back();
}

// vertices is a flat list of x, y pairs and must not be empty: a non-empty list is what marks the
// attachment as a bounding box, which to_json writes as such and draw_rig skips.
Slot& Rig::box(const std::string& slot, const std::string& bone, std::vector<double> vertices) {
    Slot s{slot, bone, slot, {}};
    Attachment a;
    a.name = slot;
    a.vertices = std::move(vertices);
    s.attachments.push_back(std::move(a));
    slots.push_back(std::move(s));
    return slots.back();
}

// Asking for an existing name returns the same animation with its keys kept and its length
// overwritten.
Animation& Rig::anim(const std::string& name, int frames) {
    Animation& a = animations[name];
    a.frames = std::max(1, frames);
    return a;
}

int Rig::bone_index(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

const PartImage* Rig::find_image(const std::string& key) const {
    const auto it = images.find(key);
    return it == images.end() ? nullptr : &it->second;
}

// Negating x and the angle in every local transform reflects the whole figure, because the
// reflections cancel between parent and child. Scales need no change, and a second call restores
// the original. Pixels are untouched here; render_part reverses them when told to.
void Rig::mirror() {
    flipped = !flipped;
    for (auto& b : bones) {
        b.x = -b.x;
        b.rotation = -b.rotation;
    }
    for (auto& s : slots)
        for (auto& a : s.attachments) {
            a.x = -a.x;
            a.rotation = -a.rotation;
            // Steps by two to negate x and leave y alone.
            for (std::size_t i = 0; i < a.vertices.size(); i += 2) a.vertices[i] = -a.vertices[i];
        }
    for (auto& [name, an] : animations) {
        for (auto& [b, keys] : an.rotate)
            for (auto& k : keys) k.a = -k.a;
        for (auto& [b, keys] : an.translate)
            for (auto& k : keys) k.a = -k.a;
    }
}

// Drops tracks that name bones or slots this rig lacks, so it must run after all of them have been
// added. Events are kept.
void Rig::prune() {
    auto has_slot = [this](const std::string& n) {
        return std::any_of(slots.begin(), slots.end(), [&](const Slot& s) { return s.name == n; });
    };
    auto drop = [](auto& map, auto keep) {
        // erase returns the following element, so the iterator moves forward exactly once whether
        // or not the entry stays.
        for (auto it = map.begin(); it != map.end();) it = keep(it->first) ? std::next(it) : map.erase(it);
    };
    for (auto& [name, an] : animations) {
        auto bone_ok = [this](const std::string& n) { return bone_index(n) >= 0; };
        drop(an.rotate, bone_ok);
        drop(an.translate, bone_ok);
        drop(an.scale, bone_ok);
        drop(an.attach, has_slot);
        drop(an.alpha, has_slot);
    }
}

namespace {

json round2(double v) {
    const double r = std::round(v * 100) / 100;
    if (r == std::floor(r) && std::abs(r) < 1e9) return static_cast<long long>(r);
    return r;
}

// a and b name the JSON fields, and a null b leaves the second value out, as for rotation. A copy
// is sorted by frame; the stable sort keeps keys on the same frame in the order they were added.
json keys_json(const std::vector<Key>& keys, const char* a, const char* b) {
    json out = json::array();
    auto sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Key& x, const Key& y) { return x.frame < y.frame; });
    for (const auto& k : sorted) {
        json j{{"frame", std::lround(k.frame)}};
        j[a] = round2(k.a);
        if (b) j[b] = round2(k.b);
        if (k.stepped) j["curve"] = "stepped";
        out.push_back(std::move(j));
    }
    return out;
}

}  // namespace

json Rig::to_json(const std::string& image_dir) const {
    json j;
    json jb = json::array();
    for (const auto& b : bones) {
        json o{{"name", b.name}};
        if (b.parent >= 0) o["parent"] = bones[b.parent].name;
        // Fields equal to their defaults are left out, so a reader has to assume 0 for position
        // and rotation and 1 for scale.
        if (b.x != 0) o["x"] = round2(b.x);
        if (b.y != 0) o["y"] = round2(b.y);
        if (b.rotation != 0) o["rotation"] = round2(b.rotation);
        if (b.sx != 1) o["scaleX"] = round2(b.sx);
        if (b.sy != 1) o["scaleY"] = round2(b.sy);
        jb.push_back(std::move(o));
    }
    j["bones"] = std::move(jb);
    json js = json::array();
    json skin = json::object();
    for (const auto& s : slots) {
        json o{{"name", s.name}, {"bone", s.bone}};
        o["attachment"] = s.setup.empty() ? json(nullptr) : json(s.setup);
        js.push_back(std::move(o));
        for (const auto& a : s.attachments) {
            json at;
            if (a.vertices.empty()) {
                at = {{"type", "region"}, {"image", image_dir + "/" + a.image + ".png"}, {"x", round2(a.x)},
                      {"y", round2(a.y)}, {"width", round2(a.w)}, {"height", round2(a.h)}};
                if (a.rotation != 0) at["rotation"] = round2(a.rotation);
            } else {
                json v = json::array();
                for (double d : a.vertices) v.push_back(round2(d));
                at = {{"type", "boundingbox"}, {"vertices", std::move(v)}};
            }
            // Keyed by slot and then by attachment name, so two attachments with the same name in
            // one slot would leave just the later one.
            skin[s.name][a.name] = std::move(at);
        }
    }
    j["slots"] = std::move(js);
    j["skins"] = {{"default", std::move(skin)}};
    json ja = json::object();
    for (const auto& [name, an] : animations) {
        json o{{"frames", an.frames}};
        json bo = json::object();
        for (const auto& [b, keys] : an.rotate) {
            json r = json::array();
            for (const auto& k : keys_json(keys, "value", nullptr)) r.push_back(k);
            bo[b]["rotate"] = std::move(r);
        }
        for (const auto& [b, keys] : an.translate) bo[b]["translate"] = keys_json(keys, "x", "y");
        for (const auto& [b, keys] : an.scale) bo[b]["scale"] = keys_json(keys, "x", "y");
        if (!bo.empty()) o["bones"] = std::move(bo);
        json so = json::object();
        for (const auto& [s, keys] : an.attach) {
            json t = json::array();
            // Written in stored order with frames rounded; an empty name becomes null, which shows
            // nothing.
            for (const auto& [f, n] : keys) t.push_back({{"frame", std::lround(f)}, {"name", n.empty() ? json(nullptr) : json(n)}});
            so[s]["attachment"] = std::move(t);
        }
        for (const auto& [s, keys] : an.alpha) {
            json t = json::array();
            // White with the key's alpha, so opacity is the only thing that varies.
            for (const auto& [f, a] : keys) t.push_back({{"frame", std::lround(f)}, {"color", hex({1, 1, 1, a})}});
            so[s]["color"] = std::move(t);
        }
        if (!so.empty()) o["slots"] = std::move(so);
        if (!an.events.empty()) {
            json ev = json::array();
            auto sorted = an.events;
            // Pairs sort by frame and then by name, which fixes the order of events on the same
            // frame.
            std::sort(sorted.begin(), sorted.end());
            for (const auto& [f, n] : sorted) ev.push_back({{"frame", f}, {"name", n}});
            o["events"] = std::move(ev);
        }
        ja[name] = std::move(o);
    }
    j["animations"] = std::move(ja);
    if (!mix.empty()) {
        json pairs = json::array();
        for (const auto& [from, to, frames] : mix) pairs.push_back({{"from", from}, {"to", to}, {"frames", frames}});
        j["mix"] = {{"default", 0}, {"pairs", std::move(pairs)}};
    }
    if (!groups.empty()) j["groups"] = groups;
    return j;
}

namespace {

template <class K, class F>
double sample(const std::vector<K>& keys, double frame, double fallback, F value) {
    if (keys.empty()) return fallback;
    auto sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), [](const K& x, const K& y) { return x.frame < y.frame; });
    if (frame <= sorted.front().frame) return value(sorted.front());
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        const auto& k0 = sorted[i];
        const auto& k1 = sorted[i + 1];
        if (frame < k1.frame) {
            // A stepped key holds its value until the next key is reached.
            if (k0.stepped || k1.frame == k0.frame) return value(k0);
            const double t = (frame - k0.frame) / (k1.frame - k0.frame);
            return value(k0) + (value(k1) - value(k0)) * t;
        }
    }
    return value(sorted.back());
}

// Gives alpha pairs the frame and stepped members that sample reads; stepped stays false, so fades
// are linear.
struct AlphaKey {
    double frame;
    double v;
    bool stepped = false;
};

}  // namespace

Surface render_part(const PartImage& p, bool flipped) {
    Surface s = make_surface(p.w, p.h);
    Context c = make_context(s);
    if (flipped) {
        // Together these map x to w - x: in an image 40 wide, 10 lands on 30. Without the shift
        // the mirrored drawing would fall left of the surface.
        cairo_translate(c.get(), p.w, 0);
        cairo_scale(c.get(), -1, 1);
    }
    if (p.draw) p.draw(c.get(), p.w, p.h);
    cairo_surface_flush(s.get());
    return s;
}

// An unknown animation name draws the setup pose. Images missing from rendered and slots listed in
// hidden are skipped.
void draw_rig(cairo_t* cr, const Rig& rig, const std::string& anim_name, double frame,
              const std::map<std::string, Surface>& rendered, const std::set<std::string>& hidden) {
    const auto it = rig.animations.find(anim_name);
    const Animation* an = it == rig.animations.end() ? nullptr : &it->second;
    cairo_matrix_t base;
    cairo_get_matrix(cr, &base);
    std::vector<cairo_matrix_t> world(rig.bones.size());
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        const Bone& b = rig.bones[i];
        double x = b.x, y = b.y, r = b.rotation, sx = b.sx, sy = b.sy;
        if (an) {
            if (auto t = an->rotate.find(b.name); t != an->rotate.end())
                r += sample(t->second, frame, 0.0, [](const Key& k) { return k.a; });
            if (auto t = an->translate.find(b.name); t != an->translate.end()) {
                x += sample(t->second, frame, 0.0, [](const Key& k) { return k.a; });
                y += sample(t->second, frame, 0.0, [](const Key& k) { return k.b; });
            }
            if (auto t = an->scale.find(b.name); t != an->scale.end()) {
                sx *= sample(t->second, frame, 1.0, [](const Key& k) { return k.a; });
                sy *= sample(t->second, frame, 1.0, [](const Key& k) { return k.b; });
            }
        }
        cairo_matrix_t local;
        // cairo applies later calls to points first, so a point is scaled, rotated and then moved.
        // This keeps the bone's offset free of its own rotation and scale.
        cairo_matrix_init_translate(&local, x, y);
        cairo_matrix_rotate(&local, r * M_PI / 180);
        cairo_matrix_scale(&local, sx, sy);
        const cairo_matrix_t& parent = b.parent >= 0 ? world[b.parent] : base;
        // The local transform acts first and the parent's second. Roots use the caller's matrix,
        // so any placement or zoom set on cr carries through to the whole figure.
        cairo_matrix_multiply(&world[i], &local, &parent);
    }
    for (const Slot& s : rig.slots) {
        std::string shown = s.setup;
        double alpha = 1;
        if (an) {
            // Names switch without blending: the last stored key at or before frame wins, and
            // until one is reached the setup attachment stays.
            if (auto t = an->attach.find(s.name); t != an->attach.end())
                for (const auto& [f, n] : t->second)
                    if (f <= frame) shown = n;
            if (auto t = an->alpha.find(s.name); t != an->alpha.end()) {
                std::vector<AlphaKey> keys;
                for (auto [f, a] : t->second) keys.push_back({f, a});
                alpha = sample(keys, frame, 1.0, [](const AlphaKey& k) { return k.v; });
            }
        }
        if (shown.empty() || alpha <= 0 || hidden.count(s.name)) continue;
        const int bi = rig.bone_index(s.bone);
        for (const Attachment& a : s.attachments) {
            if (a.name != shown || a.vertices.size() || bi < 0) continue;
            const auto img = rendered.find(a.image);
            if (img == rendered.end()) continue;
            cairo_save(cr);
            // Replaces the current matrix rather than adding to it, since the bone's matrix
            // already contains the caller's.
            cairo_set_matrix(cr, &world[bi]);
            cairo_translate(cr, a.x, a.y);
            cairo_rotate(cr, a.rotation * M_PI / 180);
            // Makes (a.x, a.y) the image's centre and the pivot of its rotation: a 20 by 10 image
            // has its corner at (-10, -5).
            cairo_translate(cr, -a.w / 2, -a.h / 2);
            // cairo ties the source to the matrix in force at this call, so it has to come after
            // the transforms above.
            cairo_set_source_surface(cr, img->second.get(), 0, 0);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        }
    }
    cairo_set_matrix(cr, &base);
}

}  // namespace artgen
