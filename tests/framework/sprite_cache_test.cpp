/*
 * Tests that SpriteCache asks its backend for an image once per name, remembers names that failed,
 * and frees just what it loaded itself. The fixture wires the cache to a fake backend that records
 * loads, frees and messages, and the tests compare the cache's answers with those records. FreeRes
 * ends the life of loaded handles, so a later load of the same name yields a new one.
 */
#include "framework/sprites/sprite_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/fake_sprites.h"

namespace {

using framework::ImageHandle;
using framework::Sprite;
using framework::SpriteCache;
using test::FakeBackend;

class SpriteCacheTest : public ::testing::Test {
  protected:
    void SetUp() override { cache.set_backend(&backend); }
    // Declared before cache, so it is destroyed after it and the pointer given in SetUp stays
    // valid for the cache's whole life.
    FakeBackend backend;
    SpriteCache cache;
};

TEST_F(SpriteCacheTest, OneLoadPerNameUntilFreedThenLoadedAgain) {
    const Sprite first = cache.loadSprite("load_scr/bg.png", "load_scr_bg");
    const Sprite again = cache.loadSprite("load_scr/bg.png", "load_scr_bg");
    EXPECT_EQ(first.image, again.image);
    EXPECT_EQ(backend.loads["load_scr/bg.png"], 1);
    cache.loadSprite("load_scr/logo.png", "load_scr_logo");
    EXPECT_EQ(cache.load_res_size(), 2u);

    cache.FreeRes();
    EXPECT_EQ(backend.freed.size(), 2u);
    EXPECT_EQ(cache.load_res_size(), 0u);
    EXPECT_EQ(cache.image("load_scr_bg"), framework::kNoSprite);  // the global reads "gone"
    cache.FreeRes();
    EXPECT_EQ(backend.freed.size(), 2u);  // each image is freed once

    const Sprite reloaded = cache.loadSprite("load_scr/bg.png", "load_scr_bg");
    EXPECT_EQ(backend.loads["load_scr/bg.png"], 2);
    EXPECT_NE(reloaded.image, first.image);
    EXPECT_FALSE(backend.image_exists(first.image));
}

TEST_F(SpriteCacheTest, FailingNameKeepsThePlaceholderWithOneMessage) {
    backend.missing.insert("background/nope.png");
    for (int i = 0; i < 3; ++i) {
        const Sprite s = cache.loadSprite("background/nope.png", "spr_nope");
        EXPECT_EQ(s.image, FakeBackend::kPlaceholder);
        EXPECT_TRUE(s.placeholder);
    }
    cache.FreeRes();
    // FreeRes does not earn a failed name another try: four calls in this test still add up to one
    // backend load and one message.
    EXPECT_EQ(cache.loadSprite("background/nope.png", "spr_nope").image, FakeBackend::kPlaceholder);
    EXPECT_EQ(backend.loads["background/nope.png"], 1);
    EXPECT_EQ(backend.messages, std::vector<std::string>{"sprite load error: background/nope.png"});
    EXPECT_TRUE(backend.freed.empty());  // the placeholder is never freed
}

TEST_F(SpriteCacheTest, ImagesMadeElsewhereSurviveFreeRes) {
    // Loaded straight from the backend, so the cache has no record of it to free.
    const ImageHandle text_image = backend.load_image("text");
    cache.loadSprite("a.png", "a");
    cache.FreeRes();
    EXPECT_TRUE(backend.image_exists(text_image));
}

TEST_F(SpriteCacheTest, FailedSkeletonIsAPlaceholderToo) {
    const Sprite s = cache.loadSprite("units/none.json", "sk_none");
    EXPECT_TRUE(s.placeholder);
    EXPECT_EQ(backend.messages, std::vector<std::string>{"sprite load error: units/none.json"});
}

}  // namespace
