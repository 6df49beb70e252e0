// Generated rigs from the build's data, drawn headless through the sprite cache and the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/runtime.h"
#include "engine/gfx/draw_self.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skeleton_gfx.h"
#include "engine/skeleton/skeleton_animate.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/game.h"
#include "framework/scenes/attach_runtime.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kBackdrop = 0x5A8FC0;
const std::string kAllySwordsman = "main_game/units/ally/ally_swordsman.json";

struct Backdrop final : engine::Instance {
    engine::Renderer* r = nullptr;
    void draw() override { r->draw_rect(-2000, -2000, 4000, 4000, kBackdrop); }
};

// Draws with the common call only: whatever draw_self makes of the instance.
struct Rig final : engine::Instance {
    engine::Renderer* r = nullptr;
    void draw() override { engine::draw_self(*r, *this); }
};

struct Strip final : engine::Instance {
    int ends = 0;
    void animation_end(int) override { ++ends; }
};

bool is_backdrop(engine::Rgba p) {
    return std::abs(p.r - 0x5A) <= 2 && std::abs(p.g - 0x8F) <= 2 && std::abs(p.b - 0xC0) <= 2;
}

struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
};

class SkeletonDraw : public ::testing::Test {
  protected:
    void SetUp() override {
        cl.headless = true;
        runtime = std::make_unique<engine::Runtime>(cl, GAME_TEST_DATA_DIR);
        ASSERT_TRUE(runtime->ok());
        framework::GameOptions o;
        o.paths.set_save_dir(dir.path() / "save");
        o.paths.set_data_dir(GAME_TEST_DATA_DIR);
        o.seed = 3;
        game = std::make_unique<framework::Game>(std::move(o));
        framework::attach_runtime(*game, *runtime);
        game->world.create<Backdrop>(0, 0, 1000)->r = &gfx();
    }
    void TearDown() override {
        game.reset();
        runtime.reset();
    }

    engine::Renderer& gfx() { return runtime->gfx(); }
    framework::SpriteCache& cache() { return game->fw.sprites; }

    Rig* place(const std::string& path, double x, double y) {
        const auto s = cache().loadSprite(path, path);
        EXPECT_TRUE(s.skeleton && !s.skeleton->placeholder) << path;
        if (!s.skeleton) return nullptr;
        Rig* rig = game->world.create<Rig>(x, y, 0);
        rig->r = &gfx();
        rig->skeleton = std::make_unique<engine::SkeletonInstance>(s.skeleton);
        rig->skeleton->set_animation(0, "idle");
        return rig;
    }

    engine::PixelBuffer frame() {
        auto px = gfx().read_image(gfx().frame_image());
        EXPECT_TRUE(px.has_value());
        return px ? *px : engine::PixelBuffer{};
    }

    // The pose box in frame pixels, through the same scene mapping the draw used.
    PixelBox pixel_box(const Rig& rig) const {
        const engine::SkeletonBox b = rig.skeleton->bounds(engine::placement_of(rig));
        const engine::Transform t = runtime->gfx().scene_transform();
        const engine::PointD a = t.apply(b.left, b.top), c = t.apply(b.right, b.bottom);
        return {static_cast<int>(std::floor(std::min(a.x, c.x))),
                static_cast<int>(std::floor(std::min(a.y, c.y))),
                static_cast<int>(std::ceil(std::max(a.x, c.x))),
                static_cast<int>(std::ceil(std::max(a.y, c.y)))};
    }

    // Non-backdrop pixels inside box, grown by margin.
    static int drawn_in(const engine::PixelBuffer& px, PixelBox box, int margin = 0) {
        int n = 0;
        for (int y = std::max(0, box.top - margin); y <= std::min(px.h - 1, box.bottom + margin); ++y)
            for (int x = std::max(0, box.left - margin); x <= std::min(px.w - 1, box.right + margin); ++x)
                n += !is_backdrop(px.at(x, y));
        return n;
    }
    static int drawn_total(const engine::PixelBuffer& px) { return drawn_in(px, {0, 0, px.w - 1, px.h - 1}); }

    // Box of the non-backdrop pixels.
    static PixelBox ink(const engine::PixelBuffer& px) {
        PixelBox b{px.w, px.h, -1, -1};
        for (int y = 0; y < px.h; ++y)
            for (int x = 0; x < px.w; ++x)
                if (!is_backdrop(px.at(x, y))) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    }

    fwtest::TempDir dir;
    engine::CommandLine cl;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<framework::Game> game;
};

// The rig lands inside its pose box through a zoomed, moved camera, takes its placement and tint,
// loses its pictures with FreeRes and shows again once its file is loaded again.
TEST_F(SkeletonDraw, RigDrawsInItsBoundsAndItsPartTexturesGoWithFreeRes) {
    gfx().set_camera(100, 200, 512, 287.5);  // two frame pixels a scene unit
    Rig* rig = place(kAllySwordsman, 350, 450);
    ASSERT_NE(rig, nullptr);
    const auto parts = rig->skeleton->data().images();
    ASSERT_FALSE(parts.empty());
    for (const std::string& p : parts) EXPECT_TRUE(gfx().image_exists(cache().image(p))) << p;

    for (int i = 0; i < 3; ++i) game->world.run_frame();
    engine::PixelBuffer px = frame();
    const PixelBox box = pixel_box(*rig);
    const int area = (box.right - box.left + 1) * (box.bottom - box.top + 1);
    ASSERT_GT(area, 1000);
    const int inside = drawn_in(px, box, 2);
    EXPECT_GT(inside, area / 5);
    EXPECT_EQ(drawn_total(px), inside) << "drawn outside the pose box";
    const PixelBox upright = ink(px);

    // mirrored about its origin
    rig->image_xscale = -1;
    game->world.run_frame();
    const PixelBox mirrored = ink(frame());
    const double origin_x = gfx().scene_transform().apply(rig->x, 0).x;
    EXPECT_NEAR(mirrored.left, 2 * origin_x - upright.right, 3);
    EXPECT_NEAR(mirrored.right, 2 * origin_x - upright.left, 3);
    EXPECT_NEAR(mirrored.top, upright.top, 3);

    // tinted red: nothing green or blue comes through
    rig->image_xscale = 1;
    rig->image_blend = 0xFF0000;
    game->world.run_frame();
    px = frame();
    int tinted = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (!is_backdrop(px.at(x, y))) {
                ++tinted;
                // green and blue only from the backdrop showing through edges, in its ratio
                const engine::Rgba p = px.at(x, y);
                EXPECT_NEAR(p.g * 0xC0, p.b * 0x8F, 0x8F * 0xC0 / 20) << x << "," << y;
            }
    EXPECT_GT(tinted, area / 5);
    rig->image_blend = 0xFFFFFF;

    rig->image_alpha = 0;
    game->world.run_frame();
    EXPECT_EQ(drawn_total(frame()), 0);
    rig->image_alpha = 1;

    cache().FreeRes();
    for (const std::string& p : parts) EXPECT_TRUE(cache().get(p).empty()) << p;
    game->world.run_frame();
    EXPECT_EQ(drawn_total(frame()), 0) << "a freed part texture was drawn";

    // loading the file again brings the pictures back, for this pose too
    const auto again = cache().loadSprite(kAllySwordsman, kAllySwordsman);
    ASSERT_TRUE(again.skeleton);
    game->world.run_frame();
    EXPECT_GT(drawn_in(frame(), box, 2), area / 5);
}

// One texture per part path: two skeletons sharing a path share its image, and drawing loads nothing.
TEST_F(SkeletonDraw, PartImagesLoadOnceWithTheSkeleton) {
    const auto first = cache().loadSprite(kAllySwordsman, "spr_a");
    const std::size_t loaded = cache().load_res_size();
    EXPECT_EQ(loaded, 1 + first.skeleton->images().size());
    const auto second = cache().loadSprite(kAllySwordsman, "spr_b");
    EXPECT_EQ(cache().load_res_size(), loaded + 1);  // the second name, no new parts
    Rig* rig = place(kAllySwordsman, 300, 400);
    ASSERT_NE(rig, nullptr);
    game->world.run_frame();  // makes the frame image
    const int images = gfx().image_count();
    for (int i = 0; i < 3; ++i) game->world.run_frame();
    EXPECT_EQ(gfx().image_count(), images);
    EXPECT_EQ(cache().load_res_size(), loaded + 2);
}

// A given animation frame without an owning instance, drawn into an off-screen image's own pixels.
TEST_F(SkeletonDraw, AnimationFrameDrawsIntoAnImage) {
    const auto data = cache().loadSprite(kAllySwordsman, kAllySwordsman).skeleton;
    ASSERT_TRUE(data);
    auto draw = [&](double frame) {
        const engine::ImageId canvas = gfx().create_image(200, 200);
        EXPECT_TRUE(gfx().begin_image(canvas));
        engine::draw_skeleton_frame(gfx(), data, "attack_1", frame, "", {100, 190, 1, 1, 0});
        gfx().end_image();
        auto px = gfx().read_image(canvas);
        gfx().free_image(canvas);
        return px ? *px : engine::PixelBuffer{};
    };
    const engine::PixelBuffer rest = draw(0), swing = draw(21);
    int opaque = 0, changed = 0;
    for (int y = 0; y < rest.h; ++y)
        for (int x = 0; x < rest.w; ++x) {
            opaque += rest.at(x, y).a > 200;
            changed += rest.at(x, y).a != swing.at(x, y).a;
        }
    EXPECT_GT(opaque, 1000);
    EXPECT_GT(changed, 100);  // the swing moved the sword
}

// Every unit rig in the art manifest shows up where it stands; allies in the top row, enemies below.
// GAME_RIG_SHOT=<file.png> keeps the picture.
TEST_F(SkeletonDraw, EveryUnitRigDraws) {
    std::ifstream in(fs::path(GAME_SOURCE_DIR) / "data/art/manifest.json");
    const auto manifest = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    gfx().set_camera(0, 0, 1536, 862.5);  // two thirds: room for the commander and the carts
    std::vector<Rig*> rigs;
    int ally_n = 0, enemy_n = 0;
    for (const auto& e : manifest["assets"]) {
        if (e.value("type", "") != "skeleton" || !e.contains("unit")) continue;
        const bool ally = e.value("side", "ally") != "enemy";
        const int col = ally ? ally_n++ : enemy_n++;
        Rig* rig = place(e["path"], 70 + col * 126, ally ? 380 : 800);
        ASSERT_NE(rig, nullptr);
        // the commander wears its plain pieces only, as before any equipment is put on
        for (const auto& [group, slots] : rig->skeleton->data().groups)
            if (!group.ends_with(":bare")) rig->skeleton->hide_group(group);
        rigs.push_back(rig);
    }
    ASSERT_GE(rigs.size(), 10u);
    for (int i = 0; i < 10; ++i) game->world.run_frame();
    const engine::PixelBuffer px = frame();
    for (const Rig* rig : rigs) {
        const PixelBox box = pixel_box(*rig);
        const int area = (box.right - box.left + 1) * (box.bottom - box.top + 1);
        EXPECT_GT(drawn_in(px, box), area / 10) << rig->skeleton->data().source;
    }
    if (const char* shot = std::getenv("GAME_RIG_SHOT")) {
        EXPECT_TRUE(engine::Renderer::save_png(px, shot));
    }
}

// The runtime's animate hook moves a skeleton's pose and a strip's frame in the same world; without a
// renderer only the skeleton moves, since a strip's frame count is unknown there.
TEST_F(SkeletonDraw, AnimateHookAdvancesSkeletonsAndStripsTogether) {
    Rig* rig = place(kAllySwordsman, 300, 400);
    ASSERT_NE(rig, nullptr);
    rig->image_index = 0;
    Strip* strip = game->world.create<Strip>(100, 100);
    strip->sprite_index = gfx().load_image(fs::path(GAME_TEST_DATA_DIR) / "start/logo_anim.png", 16);
    ASSERT_EQ(gfx().image_frames(strip->sprite_index), 16);
    strip->image_speed = 0.5;

    for (int i = 0; i < 40; ++i) game->world.run_frame();
    EXPECT_DOUBLE_EQ(rig->skeleton->frame(), 0);  // idle is 40 frames long, so it wrapped
    EXPECT_DOUBLE_EQ(rig->image_index, 0);
    EXPECT_DOUBLE_EQ(strip->image_index, 4);
    EXPECT_EQ(strip->ends, 1);
    game->world.run_frame();
    EXPECT_DOUBLE_EQ(rig->skeleton->frame(), 1);

    engine::World logic;
    logic.hooks.animate = engine::animate_hook(nullptr);
    Strip* bare = logic.create<Strip>(0, 0);
    bare->sprite_index = strip->sprite_index;
    bare->image_speed = 1;
    Strip* pose = logic.create<Strip>(0, 0);
    pose->skeleton = std::make_unique<engine::SkeletonInstance>(rig->skeleton->shared_data());
    pose->skeleton->set_animation(0, "run");
    for (int i = 0; i < 5; ++i) logic.run_frame();
    EXPECT_DOUBLE_EQ(pose->skeleton->frame(), 5);
    EXPECT_DOUBLE_EQ(bare->image_index, 0);
}

}  // namespace
