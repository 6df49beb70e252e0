/*
 * Runs the sprite cache against a real headless Runtime and real files, from loading through to
 * freeing. The first test builds a small data folder with some pictures left out, then follows
 * good and bad names through the cache, the renderer and the message boxes. The second loads the
 * art strips and compares their frame counts with the asset table. In both, the Runtime comes
 * first, then the Game, and attach_runtime joins them before the cache is used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/app/runtime.h"
#include "engine/gfx/renderer.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/assets/asset_names.h"
#include "framework/game.h"
#include "framework/scenes/attach_runtime.h"

namespace {

namespace fs = std::filesystem;

// The sprite cache on real files: a picture, a skeleton, a missing file, a name leaving the data.
TEST(FileSprites, ImagesAndSkeletonsShareTheCacheAndFailuresAreToldOnce) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("file_sprites-" + std::to_string(::getpid()));
    fs::create_directories(dir / "data/ui");
    fs::create_directories(dir / "data/units");
    fs::copy_file(fs::path(GAME_SOURCE_DIR) / "tests/engine/data/arm.json", dir / "data/units/arm.json",
                  fs::copy_options::overwrite_existing);
    engine::PixelBuffer px;
    px.w = 40;
    px.h = 30;
    px.pixels.assign(static_cast<std::size_t>(px.w * px.h), engine::Rgba{10, 200, 10, 255});
    ASSERT_TRUE(engine::Renderer::save_png(px, dir / "data/ui/box.png"));
    // two of the skeleton's three part images; the third is missing
    fs::create_directories(dir / "data/units/images");
    ASSERT_TRUE(engine::Renderer::save_png(px, dir / "data/units/images/upper.png"));
    ASSERT_TRUE(engine::Renderer::save_png(px, dir / "data/units/images/fore.png"));

    engine::CommandLine cl;
    cl.headless = true;
    {
        // The inner block ends the Game and then the Runtime before the folder they read from is
        // removed.
        engine::Runtime runtime(cl, dir / "data");
        ASSERT_TRUE(runtime.ok());
        framework::GameOptions o;
        o.paths.set_save_dir(dir / "save");
        // Must be the folder given to the Runtime, so that both resolve relative names alike.
        o.paths.set_data_dir(dir / "data");
        framework::Game game(std::move(o));
        framework::attach_runtime(game, runtime);
        auto& cache = game.fw.sprites;
        engine::Renderer& gfx = runtime.gfx();

        const auto box = cache.loadSprite("ui/box.png", "spr_box");
        ASSERT_TRUE(gfx.image_exists(box.image));
        // The origin is the centre of the 40 by 30 picture: 20, 15.
        EXPECT_DOUBLE_EQ(gfx.origin(box.image).x, 20);
        EXPECT_DOUBLE_EQ(gfx.origin(box.image).y, 15);

        const auto arm = cache.loadSprite("units/arm.json", "sk_arm");
        ASSERT_TRUE(arm.skeleton);
        EXPECT_FALSE(arm.skeleton->placeholder);
        EXPECT_EQ(cache.get("sk_arm").skeleton, arm.skeleton);
        // part images load with the skeleton under their data-relative paths
        const auto upper = cache.image("units/images/upper.png");
        EXPECT_TRUE(gfx.image_exists(upper));
        EXPECT_EQ(gfx.skeleton_image("units/images/upper.png"), upper);
        // The third part image was never written, so it is cached as a placeholder while the
        // skeleton itself still counts as loaded.
        EXPECT_TRUE(cache.get("units/images/fist.png").placeholder);
        // Loading the same name again hands back the skeleton already held.
        EXPECT_EQ(cache.loadSprite("units/arm.json", "sk_arm").skeleton, arm.skeleton);

        // Three ways to fail: an absent picture, a path that climbs out of the data folder, and an
        // absent skeleton. Each must still give something that can be drawn.
        for (const char* bad : {"ui/missing.png", "../outside.png", "units/missing.json"}) {
            const auto s = cache.loadSprite(bad, bad);
            EXPECT_TRUE(s.placeholder) << bad;
            EXPECT_TRUE(gfx.image_exists(s.image)) << bad;
            // A repeated load of a failed name must not raise a second message.
            cache.loadSprite(bad, bad);
        }
        // One for fist.png and one for each of the three bad names, although those were loaded
        // twice.
        EXPECT_EQ(runtime.message_boxes().count(), 4u);
        EXPECT_EQ(runtime.message_boxes().front(), "sprite load error: units/images/fist.png");
        EXPECT_TRUE(cache.get("units/missing.json").skeleton);  // a skeleton stand-in to draw

        // Taken before FreeRes, to compare with the handle given afterwards.
        const auto placeholder = cache.image("ui/missing.png");
        cache.FreeRes();
        // FreeRes releases the loaded images and empties their entries, but the placeholder image
        // stays valid and is handed out again under the same handle.
        EXPECT_FALSE(gfx.image_exists(box.image));
        EXPECT_FALSE(gfx.image_exists(upper));
        EXPECT_TRUE(cache.get("sk_arm").empty());
        EXPECT_TRUE(gfx.image_exists(placeholder));
        EXPECT_EQ(cache.image("ui/missing.png"), placeholder);
    }
    // With an error_code, a failed clean-up does not throw and so cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A strip of the art is split into its frames by whoever loads it, so frame n draws one picture.
TEST(FileSprites, StripsOfTheArtLoadSplitIntoTheirFrames) {
    engine::CommandLine cl;
    cl.headless = true;
    engine::Runtime runtime(cl, GAME_TEST_DATA_DIR);
    ASSERT_TRUE(runtime.ok());
    framework::GameOptions o;
    o.paths.set_save_dir(fs::temp_directory_path() / ("file_sprites-strips-" + std::to_string(::getpid())));
    o.paths.set_data_dir(GAME_TEST_DATA_DIR);
    framework::Game game(std::move(o));
    framework::attach_runtime(game, runtime);
    engine::Renderer& gfx = runtime.gfx();
    for (const assets::ImageStrip& strip : assets::kImageStrips) {
        const auto s = game.fw.sprites.loadSprite(std::string(strip.path), std::string(strip.path));
        // Stops here on a placeholder, whose frame count would say nothing about the strip.
        ASSERT_FALSE(s.placeholder) << strip.path;
        EXPECT_EQ(gfx.image_frames(s.image), strip.frames) << strip.path;
        EXPECT_DOUBLE_EQ(gfx.origin(s.image).x, gfx.image_width(s.image) / 2.0) << strip.path;
    }
    // A picture that is not a strip counts as a single frame.
    EXPECT_EQ(gfx.image_frames(game.fw.sprites.loadSprite("UI/btn_close.png", "btn_close").image), 1);
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("file_sprites-strips-" + std::to_string(::getpid())), ec);
}

}  // namespace
