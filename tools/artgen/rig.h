// In-memory skeleton: built by the rig recipes, written as our skeleton JSON with its part images,
// and posed and drawn with cairo for unit pictures and the contact sheet.
#pragma once

#include "tools/artgen/canvas.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace artgen {

using DrawFn = std::function<void(cairo_t*, double w, double h)>;

struct PartImage {
    int w = 1, h = 1;
    DrawFn draw;
};

struct Bone {
    std::string name;
    int parent = -1;
    double x = 0, y = 0, rotation = 0, sx = 1, sy = 1;
};

struct Attachment {
    std::string name;
    std::string image;  // key into Rig::images; empty for a bounding box
    double x = 0, y = 0, rotation = 0, w = 0, h = 0;
    std::vector<double> vertices;  // bounding box polygon when not empty
};

struct Slot {
    std::string name;
    std::string bone;
    std::string setup;  // setup attachment name, empty for none
    std::vector<Attachment> attachments;
};

struct Key {
    double frame = 0, a = 0, b = 0;
    bool stepped = false;
};

struct Animation {
    int frames = 1;
    std::map<std::string, std::vector<Key>> rotate, translate, scale;          // by bone
    std::map<std::string, std::vector<std::pair<double, std::string>>> attach;  // by slot; "" hides
    std::map<std::string, std::vector<std::pair<double, double>>> alpha;        // by slot
    std::vector<std::pair<int, std::string>> events;

    Animation& rot(const std::string& bone, std::vector<std::pair<double, double>> keys);
    Animation& move(const std::string& bone, std::vector<Key> keys);
    Animation& scl(const std::string& bone, std::vector<Key> keys);
    Animation& fade(const std::string& slot, std::vector<std::pair<double, double>> keys);
    Animation& show(const std::string& slot, std::vector<std::pair<double, std::string>> keys);
    Animation& event(int frame, const std::string& name);
};

struct Rig {
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::map<std::string, PartImage> images;
    std::map<std::string, Animation> animations;
    std::vector<std::tuple<std::string, std::string, int>> mix;
    std::map<std::string, std::vector<std::string>> groups;
    bool flipped = false;

    Bone& bone(const std::string& name, const std::string& parent = "", double x = 0, double y = 0);
    void image(const std::string& key, double w, double h, DrawFn draw);
    // A slot with one region attachment of the same name showing image `key`, centred at (x, y).
    Slot& part(const std::string& slot, const std::string& bone, const std::string& key, double x, double y,
               double rotation = 0);
    Slot& box(const std::string& slot, const std::string& bone, std::vector<double> vertices);
    Animation& anim(const std::string& name, int frames);
    int bone_index(const std::string& name) const;
    const PartImage* find_image(const std::string& key) const;

    // Turns ally-facing art into left-facing art: positions, rotations, boxes and images mirrored.
    void mirror();
    // Drops timelines of bones and slots the rig does not have (shared animation code writes a superset).
    void prune();

    nlohmann::json to_json(const std::string& image_dir) const;
};

// Pose at `frame` of animation `anim` (setup pose when empty), drawn with the origin at the current point.
// Slots named in `hidden` are skipped.
void draw_rig(cairo_t* cr, const Rig& rig, const std::string& anim, double frame,
              const std::map<std::string, Surface>& rendered, const std::set<std::string>& hidden = {});

Surface render_part(const PartImage& p, bool flipped);

}  // namespace artgen
