// The generated data folder holds every asset the art manifest lists, and each one loads.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "battle/boss/boss.h"
#include "battle/sound/battle_sounds.h"
#include "battle/commander/frame_tables.h"
#include "battle/rules/unit_tables.h"
#include "battle/spells/spells.h"
#include "engine/audio/audio.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_instance.h"
#include "framework/assets/asset_names.h"
#include "framework/data/game_data.h"
#include "framework/services/promo.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kData = GAME_TEST_DATA_DIR;

json read_json(const fs::path& p) {
    std::ifstream f(p);
    return json::parse(f, nullptr, false);
}

const json& manifest() {
    static const json m = read_json(fs::path(GAME_SOURCE_DIR) / "data/art/manifest.json");
    return m;
}

std::vector<json> entries_of(const std::string& type) {
    std::vector<json> out;
    for (const auto& e : manifest()["assets"])
        if (e.value("type", "") == type) out.push_back(e);
    return out;
}

std::set<std::string> names(const json& array, const char* key = "name") {
    std::set<std::string> out;
    for (const auto& v : array) out.insert(v.value(key, ""));
    return out;
}

TEST(ArtManifest, IsWellFormedWithUniqueSafePaths) {
    ASSERT_TRUE(manifest().is_object());
    ASSERT_TRUE(manifest()["assets"].is_array());
    std::set<std::string> seen;
    for (const auto& e : manifest()["assets"]) {
        const std::string p = e.value("path", "");
        EXPECT_FALSE(p.empty());
        EXPECT_NE(p.front(), '/') << p;
        EXPECT_EQ(p.find(".."), std::string::npos) << p;
        EXPECT_TRUE(seen.insert(p).second) << "duplicate " << p;
    }
}

TEST(ArtManifest, EveryImageDecodesAtItsSize) {
    for (const auto& e : entries_of("image")) {
        const std::string p = e["path"];
        SDL_Surface* s = IMG_Load((kData / p).c_str());
        ASSERT_NE(s, nullptr) << p << ": " << IMG_GetError();
        EXPECT_EQ(s->w, e.value("w", 0) * e.value("frames", 1)) << p;
        EXPECT_EQ(s->h, e.value("h", 0)) << p;
        SDL_FreeSurface(s);
    }
}

TEST(ArtManifest, EverySoundDecodes) {
    for (const auto& e : entries_of("sound")) {
        const std::string p = e["path"];
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_NE(SDL_LoadWAV((kData / p).c_str(), &spec, &buf, &len), nullptr)
            << p << ": " << SDL_GetError();
        EXPECT_EQ(spec.channels, 1) << p;
        EXPECT_GT(len, spec.freq / 100u) << p;  // at least 10 ms
        SDL_FreeWAV(buf);
    }
}

TEST(ArtManifest, EverySkeletonHasWhatItsEntryPromises) {
    for (const auto& e : entries_of("skeleton")) {
        const std::string p = e["path"];
        const json sk = read_json(kData / p);
        ASSERT_TRUE(sk.is_object()) << p << " does not parse";
        std::set<std::string> bones;
        for (const auto& b : sk["bones"]) {
            if (!bones.empty()) {
                EXPECT_TRUE(bones.count(b.value("parent", ""))) << p << ": parent after child";
            }
            bones.insert(b.value("name", ""));
        }
        const auto slots = names(sk["slots"]);
        for (const auto& b : e["bones"]) EXPECT_TRUE(bones.count(b)) << p << " lacks bone " << b;
        for (const auto& s : e["slots"]) EXPECT_TRUE(slots.count(s)) << p << " lacks slot " << s;
        for (const auto& [name, want] : e["animations"].items()) {
            ASSERT_TRUE(sk["animations"].contains(name)) << p << " lacks animation " << name;
            const int frames = sk["animations"][name].value("frames", 0);
            EXPECT_GE(frames, want.value("frames", 1)) << p << " " << name;
            if (want.contains("hit")) {
                EXPECT_LT(want.value("hit", 0), frames) << p << " " << name;
            }
            if (want.contains("knock")) {
                EXPECT_LT(want["knock"][1].get<int>(), frames) << p << " " << name;
            }
        }
        if (e.contains("groups")) {
            EXPECT_EQ(sk["groups"], e["groups"]) << p;
        }
        // every region image is there and decodes
        for (const auto& [skin, by_slot] : sk["skins"].items())
            for (const auto& [slot, atts] : by_slot.items()) {
                EXPECT_TRUE(slots.count(slot)) << p << ": skin names unknown slot " << slot;
                for (const auto& [an, a] : atts.items()) {
                    if (a.value("type", "region") != "region") continue;
                    const fs::path img = (kData / p).parent_path() / a.value("image", "");
                    SDL_Surface* s = IMG_Load(img.c_str());
                    ASSERT_NE(s, nullptr) << img;
                    SDL_FreeSurface(s);
                }
            }
    }
}

TEST(ArtManifest, ConstructionsCarryACollisionOutline) {
    for (const auto& e : entries_of("skeleton")) {
        if (!e.value("outline", false)) continue;
        const json sk = read_json(kData / e["path"].get<std::string>());
        const auto& box = sk["skins"]["default"]["collision"]["collision"];
        EXPECT_EQ(box.value("type", ""), "boundingbox") << e["path"];
        EXPECT_GE(box["vertices"].size(), 6u) << e["path"];
    }
}

// Walls and the palisade stand at y 310 while units walk lanes from y 210 to 470: the outline has to
// reach every lane, or the commander and the squads walk through it and see past it. A tower's outline
// ends at its foot, the line it sorts by among the units.
TEST(ArtManifest, WallOutlinesCoverEveryLaneAndTowersEndAtTheirFoot) {
    constexpr double kX = 1000, kFoot = 310;
    const engine::SkeletonPlacement at{kX, kFoot};
    int walls = 0, towers = 0;
    for (const auto& e : entries_of("skeleton")) {
        if (!e.value("outline", false)) continue;
        const std::string path = e["path"];
        auto data = engine::load_skeleton_data(kData / path);
        ASSERT_TRUE(data) << path;
        engine::SkeletonInstance sk(data);
        sk.apply_pose();
        if (path.find("/towers/") != std::string::npos) {
            ++towers;
            EXPECT_DOUBLE_EQ(sk.bounds(at).bottom, kFoot) << path;
            continue;
        }
        ++walls;
        for (double lane : {210.0, 260.0, 340.0, 420.0, 470.0})
            EXPECT_TRUE(sk.contains(at, kX, lane)) << path << " " << lane;
        EXPECT_FALSE(sk.contains(at, kX + 200, 340)) << path;
    }
    EXPECT_GT(walls, 1);
    EXPECT_GT(towers, 0);
}

TEST(ArtManifest, NamesTheCodeAsksForAreAllInTheManifest) {
    std::set<std::string> paths;
    for (const auto& e : manifest()["assets"]) paths.insert(e.value("path", ""));
    for (auto p : assets::kImages) EXPECT_TRUE(paths.count(std::string(p))) << p;
    for (auto p : assets::kSkeletons) EXPECT_TRUE(paths.count(std::string(p))) << p;
    for (auto n : assets::kSounds) EXPECT_TRUE(paths.count(assets::sound_path(n))) << n;
    EXPECT_TRUE(paths.count(std::string(assets::kSprEquipItems)));
    EXPECT_TRUE(paths.count(assets::sound_path("click")));
    EXPECT_TRUE(paths.count(assets::sound_path("snd_low_click")));
}

// Runs of set entries, where a gap shorter than `min_gap` does not part two runs.
int runs(const std::vector<bool>& set, int min_gap) {
    int n = 0, gap = min_gap;
    for (bool on : set) {
        if (on && gap >= min_gap) ++n;
        gap = on ? 0 : gap + 1;
    }
    return n;
}

// The squad's picture on the cart shows one figure of its kind, so it never tells another number
// than the badge beside it, which counts the squad's units.
TEST(ArtManifest, CartSquadPicturesShowOneFigure) {
    constexpr int kMargin = 8;  // the frame's outline
    constexpr int kGap = 12;    // gaps inside one figure are narrower
    int pictures = 0;
    for (const auto& e : entries_of("image")) {
        const std::string p = e["path"];
        if (p.rfind("unit_sel/field_", 0) != 0) continue;
        ++pictures;
        SDL_Surface* loaded = IMG_Load((kData / p).c_str());
        ASSERT_NE(loaded, nullptr) << p;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr) << p;
        std::vector<bool> cols(static_cast<std::size_t>(s->w)), rows(static_cast<std::size_t>(s->h));
        for (int y = kMargin; y < s->h - kMargin; ++y)
            for (int x = kMargin; x < s->w - kMargin; ++x) {
                const auto* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
                if (px[3] < 250) continue;
                cols[static_cast<std::size_t>(x)] = true;
                rows[static_cast<std::size_t>(y)] = true;
            }
        SDL_FreeSurface(s);
        EXPECT_EQ(runs(cols, kGap), 1) << p << ": figures side by side";
        EXPECT_EQ(runs(rows, kGap), 1) << p << ": figures one above another";
    }
    EXPECT_EQ(pictures, 10);
}

// What the code asks of one rig: animations, with the frame the code acts on in each (0: none), and
// bones. The code asks no event names (hits and casts go by the frame tables) and no slot names (the
// commander is dressed by groups, checked against the item pool in the battle tests).
struct RigAsk {
    std::string path;
    std::vector<std::pair<std::string, int>> animations;
    std::vector<std::string> bones = {};
};

std::vector<RigAsk> rig_asks() {
    std::vector<RigAsk> out;
    auto unit = [&](const std::string& type, bool is_ally) {
        RigAsk a{std::string("main_game/units/") + (is_ally ? "ally/ally_" : "enemy/enemy_") + type + ".json",
                 {{"idle", 0}, {"run", 0}, {"death", 0}},
                 {}};
        for (int n = 1; n <= battle::get_unit_attack_cnt(type, is_ally); ++n) {
            const std::string name = "attack_" + std::to_string(n);
            a.animations.emplace_back(name, battle::get_unit_attack_frame(type, is_ally, name));
        }
        // only enemies are knocked back (the commander's crits and spells) or dropped from a tower
        if (auto k = battle::get_unit_knock_frames(type, is_ally); k && !is_ally) {
            a.animations.emplace_back("kicked", 0);
            a.animations.emplace_back("kicked_long", k->end);
        }
        return a;
    };
    for (const std::string& t : framework::ally_unit_types()) {
        RigAsk a = unit(t, true);
        if (t == "sucubus") {
            // her second swing is the far one, chosen by distance
            a.animations.emplace_back("attack_2", battle::get_unit_attack_frame(t, true, "attack_2"));
            a.bones.push_back("target");
        }
        if (t == "mud") a.animations.insert(a.animations.end(), {{"heal", 0}, {"heal_static", 0}});
        out.push_back(a);
    }
    for (const std::string& t : framework::enemy_unit_types()) out.push_back(unit(t, false));
    for (const char* b : {"sergant", "leiutenant", "nobleman"})
        out.push_back({std::string("main_game/units/enemy/enemy_") + b + ".json",
                       {{"idle", 0}, {"attack_1", battle::get_boss_attack_frame(b)}, {"run", 0}}});
    out.push_back(
        {"main_game/units/ally/ally_demon.json", {{"run", 0}, {"fly", 0}, {"attack_1", 0}, {"attack_2", 0}}});

    RigAsk commander{"main_game/skeleton/skeleton.json",
                     {{"idle", 0}, {"walk", 0}, {"slow_run", 0}, {"run", 0}, {"death", 0}, {"quip_idle", 0}}};
    for (const char* a : {"attack_1", "attack_2", "stave_attack"})
        commander.animations.emplace_back(a, battle::get_skeleton_attack_frame(a));
    for (int n = 0; n < 3; ++n) {
        const std::string name(battle::spell_name(n));
        commander.animations.emplace_back(name, battle::get_skeleton_spell_frame(name));
    }
    out.push_back(commander);

    for (int lvl = 0; lvl < 2; ++lvl)
        out.push_back({"main_game/constructions/walls/wall_" + std::to_string(lvl) + ".json",
                       {{"idle", 0}, {"action", 0}}});
    for (int lvl = 0; lvl < 4; ++lvl)
        out.push_back({"main_game/constructions/towers/tower_" + std::to_string(lvl) + ".json",
                       {{"idle", 0}, {"action", 0}}});
    out.push_back({"main_game/constructions/walls/boss_palisade.json",
                   {{"idle_1", 0}, {"action_1", 0}, {"idle_2", 0}, {"action_2", 0}}});
    for (const char* c : {"ally_cart_bg", "ally_cart_fg"})
        out.push_back({std::string("main_game/cart/") + c + ".json", {{"idle", 0}, {"action", 0}}});
    for (const char* e : {"hell_effect", "druid_effect", "dark_effect", "madman_effect"})
        out.push_back({std::string("main_game/effects/") + e + ".json", {{"fly", 0}, {"blow", 0}}});
    out.push_back({"main_game/skeleton/skills/tovask_effect.json", {{"tovask_skull_spell", 0}, {"blow", 0}}});
    out.push_back({"main_game/projectiles/enemy_commander_1_arrow.json", {{"action", 0}, {"idle", 0}}});
    out.push_back({"main_game/projectiles/arrow_blow_com_2.json", {{"shot", 0}, {"action", 0}}});
    out.push_back({"main_game/projectiles/enemy_commander_3_bomb.json", {{"bomb", 0}, {"blow", 0}}});
    for (const char* b : {"ally_mage_ball", "magic_ball"})
        out.push_back({std::string("main_game/projectiles/") + b + ".json", {{"attack_1", 0}, {"blow", 0}}});
    out.push_back({"main_game/UI/defeat/defeat_screen.json", {{"action", 0}, {"idle", 0}}, {"grob"}});
    out.push_back({"main_game/UI/win/victory_ui.json", {{"appear", 0}, {"idle", 0}}, {"win_plate_2"}});
    out.push_back({"main_game/UI/win/victory_coins.json", {{"idle", 0}}});
    for (const char* v : {"victory_icon_bg", "victory_icon_fg"})
        out.push_back({std::string("main_game/UI/win/") + v + ".json", {{"action", 0}, {"idle", 0}}});
    out.push_back({"UI/win_end/zastavka.json", {{"action", 0}}});
    out.push_back({"UI/comics/comic_cadre_1.json", {{"action", 0}}});
    out.push_back({"UI/promo/promo_icon.json",
                   {{std::string(framework::promo_icon::kAppear), 0},
                    {std::string(framework::promo_icon::kIdle), 0},
                    {std::string(framework::promo_icon::kLeave), 0}}});
    return out;
}

// Every bone and animation the code asks of a rig is in the generated rig, long enough for the
// frame the code acts on: a missing name would only be logged in play ("no bone") and do nothing.
TEST(ArtRigs, HoldEveryNameTheCodeAsksFor) {
    for (const RigAsk& ask : rig_asks()) {
        auto data = engine::load_skeleton_data(kData / ask.path);
        ASSERT_TRUE(data) << ask.path;
        for (const auto& [name, frame] : ask.animations) {
            const int a = data->find_animation(name);
            ASSERT_GE(a, 0) << ask.path << " lacks animation " << name;
            EXPECT_LT(frame, data->animations[static_cast<std::size_t>(a)].frames) << ask.path << " " << name;
        }
        for (const auto& b : ask.bones) EXPECT_GE(data->find_bone(b), 0) << ask.path << " lacks bone " << b;
    }
}

// Share of a rig's drawn pixels in the fort's colours: saturated red or blue cloth.
double fort_share(const fs::path& skeleton) {
    const json sk = read_json(skeleton);
    std::set<std::string> images;
    for (const auto& [skin, slots] : sk["skins"].items())
        for (const auto& [slot, attachments] : slots.items())
            for (const auto& [name, a] : attachments.items()) images.insert(a.value("image", ""));
    long drawn = 0, fort = 0;
    for (const auto& img : images) {
        SDL_Surface* loaded = IMG_Load((skeleton.parent_path() / img).c_str());
        if (!loaded) continue;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        for (int y = 0; y < s->h; ++y) {
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const Uint8* px = row + 4 * x;
                if (px[3] < 128) continue;
                ++drawn;
                const double r = px[0] / 255.0, g = px[1] / 255.0, b = px[2] / 255.0;
                const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
                if (hi < 0.25 || (hi - lo) / hi < 0.45) continue;
                double hue = hi == r ? 60 * std::fmod((g - b) / (hi - lo), 6.0)
                           : hi == g ? 60 * ((b - r) / (hi - lo) + 2)
                                     : 60 * ((r - g) / (hi - lo) + 4);
                if (hue < 0) hue += 360;
                fort += hue >= 340 || hue <= 15 || (hue >= 205 && hue <= 235);
            }
        }
        SDL_FreeSurface(s);
    }
    return drawn ? double(fort) / drawn : 0;
}

// Friend and foe at a glance: no kind of the undead army wears the fort's red or blue, and every
// kind of the fort does.
TEST(ArtRigs, AlliesWearGraveColoursAndEnemiesTheFortsColours) {
    int rigs = 0;
    for (const auto& e : entries_of("skeleton")) {
        const std::string unit = e.value("unit", ""), side = e.value("side", "");
        if (unit.empty() || unit == "commander" || e.value("rig", "") == "catapult") continue;
        ++rigs;
        const double share = fort_share(kData / e["path"].get<std::string>());
        if (side == "ally")
            EXPECT_LT(share, 0.02) << e["path"];
        else
            EXPECT_GT(share, 0.15) << e["path"];
    }
    EXPECT_GE(rigs, 17);
}

TEST(ArtManifest, FontsAreCopiedNextToTheData) {
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        EXPECT_TRUE(fs::exists(kData / "fonts" / f)) << f;
}

}  // namespace

namespace {

// The item strip is drawn by item id, so a picture must show the slot and set the item pool gives it.
TEST(ArtManifest, ItemPicturesMatchTheItemPool) {
    const json pool = read_json(fs::path(GAME_SOURCE_DIR) / "data/main_game/item_pool.json");
    ASSERT_TRUE(pool.is_array());
    const json* strip = nullptr;
    for (const auto& e : manifest()["assets"])
        if (e.value("kind", "") == "items") strip = &e;
    ASSERT_NE(strip, nullptr);
    const json& pictures = (*strip)["items"];
    ASSERT_EQ(pictures.size(), pool.size());
    for (std::size_t id = 0; id < pool.size(); ++id) {
        EXPECT_EQ(pictures[id].value("slot", ""), pool[id].value("type", "")) << "item " << id;
        EXPECT_EQ(pictures[id].value("set", ""), pool[id].value("set", "")) << "item " << id;
    }
}

}  // namespace

namespace {

struct Wav {
    std::vector<Sint16> samples;
    int rate = 0;
};

Wav read_wav(const fs::path& p) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    Wav w;
    if (!SDL_LoadWAV(p.c_str(), &spec, &buf, &len)) return w;
    if (spec.format == AUDIO_S16LSB && spec.channels == 1) {
        w.samples.resize(len / 2);
        std::memcpy(w.samples.data(), buf, w.samples.size() * 2);
        w.rate = spec.freq;
    }
    SDL_FreeWAV(buf);
    return w;
}

double rms(const Wav& w, std::size_t from, std::size_t n) {
    double sum = 0;
    for (std::size_t i = from; i < from + n; ++i) sum += double(w.samples[i]) * w.samples[i];
    return std::sqrt(sum / double(n));
}

// Music loops run for minutes, so they are long, and the loop point is not heard: the last sample
// runs into the first without a step and neither end fades to silence.
TEST(ArtManifest, MusicIsLongAndLoopsSeamlessly) {
    int tracks = 0;
    for (const auto& e : entries_of("sound")) {
        if (e.value("synth", "") != "music") continue;
        ++tracks;
        const std::string p = e["path"];
        const Wav w = read_wav(kData / p);
        ASSERT_GT(w.rate, 0) << p;
        const std::size_t n = w.samples.size();
        EXPECT_GE(double(n) / w.rate, 45.0) << p;
        EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), 0.05 * 32767) << p;
        const std::size_t edge = std::size_t(w.rate / 10);
        const double whole = rms(w, 0, n);
        EXPECT_GT(rms(w, 0, edge), 0.15 * whole) << p << " starts with a gap";
        EXPECT_GT(rms(w, n - edge, edge), 0.15 * whole) << p << " ends with a gap";
    }
    EXPECT_GE(tracks, 2);
}

int peak_of(const Wav& w) {
    int peak = 0;
    for (Sint16 v : w.samples) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

// A crowded battle sums many sounds: each effect is made with room to spare below full scale, and
// the music, which they play over, short of it.
TEST(ArtManifest, EverySoundLeavesHeadroom) {
    for (const auto& e : entries_of("sound")) {
        const std::string p = e["path"];
        const Wav w = read_wav(kData / p);
        ASSERT_FALSE(w.samples.empty()) << p;
        EXPECT_LE(peak_of(w), (e.value("synth", "") == "music" ? 0.9 : 0.51) * 32767) << p;
    }
}

// A squad striking in one frame, its kind's whole budget of blows starting together, over the
// battle music at its loudest, stays below full scale at the mixer's volume; and the music is
// louder than those blows, so a battle does not bury it.
TEST(ArtManifest, ASquadsBlowsLeaveTheMusicRoomAndStayBelowFullScale) {
    const Wav music = read_wav(kData / assets::sound_path("snd_level"));
    ASSERT_FALSE(music.samples.empty());
    const double music_rms = rms(music, 0, music.samples.size());
    int kinds = 0;
    for (const auto& e : entries_of("sound")) {
        const std::string name = e.value("name", "");
        const bool unit_attack = (name.starts_with("snd_ally_") || name.starts_with("snd_enemy_")) &&
                                 name.ends_with("_attack_1") && name.find("demon") == std::string::npos;
        if (!unit_attack) continue;
        ++kinds;
        std::vector<double> sum;
        double power = 0;
        for (int t = 0; t < battle::kMaxHitsPerKind; ++t) {
            const Wav w = read_wav(kData / assets::sound_path(battle::hit_take_name(name, t)));
            ASSERT_FALSE(w.samples.empty()) << name << " take " << t;
            sum.resize(std::max(sum.size(), w.samples.size()));
            for (std::size_t i = 0; i < w.samples.size(); ++i) sum[i] += w.samples[i];
            power += std::pow(rms(w, 0, w.samples.size()), 2);
        }
        double peak = 0;
        for (double v : sum) peak = std::max(peak, std::abs(v));
        EXPECT_LT((peak + peak_of(music)) * engine::kMixHeadroom, 0.9 * 32767) << name;
        EXPECT_GT(music_rms, std::sqrt(power)) << name;
    }
    EXPECT_EQ(kinds, 15);
}

// Edge columns of pixels, premultiplied so that fully clear pixels compare equal whatever colour they
// hold; 0 is the left edge, 1 the right.
std::vector<int> edge_column(const fs::path& file, int side) {
    std::vector<int> out;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const int x = side == 0 ? 0 : s->w - 1;
    const auto* px = static_cast<const Uint8*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const Uint8* p = px + y * s->pitch + x * 4;
        for (int c = 0; c < 3; ++c) out.push_back(p[c] * p[3] / 255);
        out.push_back(p[3]);
    }
    SDL_FreeSurface(s);
    return out;
}

// How far apart two pictures are, on average, where the first's right edge meets the second's left
// edge: a seam is a step all down the join, while a line of the picture crossing it is a few pixels.
double join_step(const fs::path& left, const fs::path& right) {
    const auto end = edge_column(left, 1), start = edge_column(right, 0);
    if (end.empty() || end.size() != start.size()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < end.size(); ++i) sum += std::abs(end[i] - start[i]);
    return sum / double(end.size());
}

// The battle lays background strips side by side in any order of kinds, and the world map lays its
// tiles in order: where one picture ends and the next begins, the edge columns match.
TEST(ArtManifest, BackgroundStripsAndMapTilesJoinWithoutAnEdge) {
    std::vector<std::string> strips, tiles;
    for (const auto& e : entries_of("image")) {
        const std::string p = e["path"];
        if (e.value("kind", "") == "background_front") strips.push_back(p.substr(0, p.size() - std::string("_front.png").size()));
        if (e.value("kind", "") == "map") tiles.push_back(p);
    }
    ASSERT_GE(strips.size(), 3u);
    ASSERT_GE(tiles.size(), 2u);
    for (const char* layer : {".png", "_front.png"})
        for (const auto& left : strips)
            for (const auto& right : strips)
                EXPECT_LE(join_step(kData / (left + layer), kData / (right + layer)), 3)
                    << left << layer << " then " << right << layer;
    for (std::size_t i = 0; i + 1 < tiles.size(); ++i)
        EXPECT_LE(join_step(kData / tiles[i], kData / tiles[i + 1]), 3) << tiles[i] << " then " << tiles[i + 1];
}

}  // namespace
