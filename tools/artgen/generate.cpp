/*
 * Turns one manifest entry into files below an output folder: a PNG for an image, a JSON file with
 * a folder of part PNGs for a skeleton, a WAV for a sound. The path is checked before anything is
 * written, missing folders are created on the way, and failures leave as exceptions.
 */
#include "tools/artgen/generate.h"

#include "tools/artgen/rigs.h"
#include "tools/artgen/sounds.h"

#include <fstream>
#include <stdexcept>

namespace artgen {

namespace fs = std::filesystem;
using nlohmann::json;

bool safe_relative(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
        return false;
    // Whole path components are compared, so "a/b..png" passes while "a/../b" is refused.
    for (const auto& part : fs::path(p))
        if (part == "..") return false;
    return true;
}

std::string part_dir(const std::string& skeleton_path) { return fs::path(skeleton_path).stem().string(); }

namespace {

void write_png(const Surface& s, const fs::path& file) {
    fs::create_directories(file.parent_path());
    if (cairo_surface_write_to_png(s.get(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string());
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open also puts the stream in a failed state, so this one test covers it as well.
    if (!f) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void generate(const json& e, const Library& lib, const fs::path& out) {
    const std::string path = e.at("path").get<std::string>();
    if (!safe_relative(path)) throw std::runtime_error("unsafe asset path '" + path + "'");
    const std::string type = e.value("type", "");
    const fs::path file = out / path;
    if (type == "image") {
        write_png(render_image(e, lib), file);
    } else if (type == "skeleton") {
        const Rig rig = build_rig(e);
        const std::string dir = part_dir(path);
        // For "units/imp.json" the parts go to "units/imp/", one PNG per image key. The JSON gets
        // the same folder name, so the two must change together.
        for (const auto& [key, part] : rig.images) write_png(render_part(part, rig.flipped), file.parent_path() / dir / (key + ".png"));
        write_bytes(file, rig.to_json(dir).dump(1) + "\n");
    } else if (type == "sound") {
        const auto wav = encode_wav(synthesize(e));
        write_bytes(file, std::string(wav.begin(), wav.end()));
    } else {
        throw std::runtime_error("unknown asset type '" + type + "' for " + path);
    }
}

}  // namespace artgen
