// artgen: renders the art manifest (images, skeletons with their part images, sounds) into the
// data folder of the build.
//   artgen --manifest data/art/manifest.json --out build/data [--stamp FILE] [--jobs N]
//   artgen --manifest ... --out build/data --contact-sheet sheet.png   (also writes sheet_rigs.png)
//   artgen --screen-sheet sheet.png a.png b.png ...   (screenshots side by side, named)
#include "tools/artgen/generate.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

// Exits with 0 on success, 1 when reading or drawing fails and 2 for wrong arguments.
int main(int argc, char** argv) {
    // Handled before the option loop because its image paths are positional and the loop would
    // reject them as unknown.
    if (argc >= 3 && std::string(argv[1]) == "--screen-sheet") {
        try {
            artgen::screen_sheet(std::vector<fs::path>(argv + 3, argv + argc), argv[2]);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "artgen: screen sheet: %s\n", ex.what());
            return 1;
        }
        return 0;
    }
    std::string manifest_path, out, stamp, sheet;
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1. The
    // limit of 8 applies to this default only; --jobs can exceed it, and text that is not a number
    // becomes 1.
    unsigned jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value matches no branch and is reported as unknown.
        const bool has_value = i + 1 < argc;
        if (a == "--manifest" && has_value) manifest_path = argv[++i];
        else if (a == "--out" && has_value) out = argv[++i];
        else if (a == "--stamp" && has_value) stamp = argv[++i];
        else if (a == "--contact-sheet" && has_value) sheet = argv[++i];
        else if (a == "--jobs" && has_value) jobs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "artgen: unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    if (manifest_path.empty() || out.empty()) {
        std::fprintf(stderr, "usage: artgen --manifest FILE --out DIR [--stamp FILE] [--jobs N] [--contact-sheet PNG]\n");
        return 2;
    }
    json manifest;
    try {
        std::ifstream f(manifest_path);
        if (!f) throw std::runtime_error("cannot open " + manifest_path);
        manifest = json::parse(f);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "artgen: %s\n", ex.what());
        return 1;
    }
    // A missing key is added as null by this access, so the array check catches it too. The
    // workers later only read through this reference.
    const json& assets = manifest["assets"];
    if (!assets.is_array()) {
        std::fprintf(stderr, "artgen: %s has no \"assets\" array\n", manifest_path.c_str());
        return 1;
    }
    const artgen::Library lib = artgen::Library::from_manifest(manifest);
    std::atomic<std::size_t> next{0};
    std::mutex err_mutex;
    std::vector<std::string> errors;
    auto worker = [&] {
        // Each fetch-and-increment hands an index to exactly one worker. With 3 assets and 2
        // workers, 0, 1 and 2 are shared out, then 3 and 4 end the loops.
        for (std::size_t i = next++; i < assets.size(); i = next++) {
            try {
                artgen::generate(assets[i], lib, out);
            } catch (const std::exception& ex) {
                // The exception must be caught inside the thread, where escaping would terminate
                // the program; this way the remaining assets are still generated. The lock guards
                // the shared list, whose order depends on timing.
                std::lock_guard lock(err_mutex);
                errors.push_back(assets[i].value("path", "?") + ": " + ex.what());
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so errors can be read without the lock.
    for (auto& t : pool) t.join();
    for (const auto& e : errors) std::fprintf(stderr, "artgen: %s\n", e.c_str());
    if (!errors.empty()) return 1;
    if (!sheet.empty()) {
        try {
            artgen::contact_sheet(manifest, lib, out, sheet);
        } catch (const std::exception& ex) {
            std::fprintf(stderr, "artgen: contact sheet: %s\n", ex.what());
            return 1;
        }
    }
    // Written only after everything before it succeeded, so a failed run leaves an existing stamp
    // untouched.
    if (!stamp.empty()) std::ofstream(stamp) << assets.size() << " assets\n";
    std::printf("artgen: %zu assets in %s\n", assets.size(), out.c_str());
    return 0;
}
