/*
 * Checks who owns images in a battle with a working renderer, by comparing handles and the
 * renderer's image count before and after. Card pictures are composed from named sprites and must
 * outlive them; a damage number owns its text image and takes it along when it goes.
 */
#include <gtest/gtest.h>

#include "battle/controller/main_game_ctrl.h"
#include "battle/controls/spawn_btn.h"
#include "battle/target/damage_numbers.h"
#include "battle/units/unit.h"
#include "engine/app/runtime.h"
#include "framework/game.h"
#include "tests/battle_ctrl/real_battle.h"

namespace {

TEST(CardImage, ThePictureFreedAfterComposingIsLoadedAgainAndNeverFreedTwice) {
    battletest::RealBattle b(3);
    ASSERT_TRUE(b.ok());
    framework::Game& game = b.game();
    battle::main_game_ctrl* ctrl = &b.ctrl();
    engine::Renderer& r = b.gfx();

    auto* first = game.world.first<battle::spawn_btn>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(r.image_exists(first->card_image));
    EXPECT_EQ(r.image_width(first->card_image), battle::kCardWidth);
    EXPECT_EQ(r.image_height(first->card_image), battle::kCardHeight);
    // Still under its name in the cache, but gone: the name reads as empty.
    EXPECT_EQ(game.fw.sprites.get("spr_card_swordsman").image, framework::kNoSprite);

    // The first card's composing left the named sprite empty, so this second card has to load the
    // picture again to get an image.
    ctrl->create_spawn_btn(700, 500, "swordsman");
    auto cards = game.world.each<battle::spawn_btn>();
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_TRUE(r.image_exists(cards[1]->card_image));
    EXPECT_NE(cards[1]->card_image, first->card_image);

    const int before = r.image_count();
    // Empties the name cache. The composed card images are not part of it and must survive, while
    // the falling count shows that something really was freed.
    game.fw.sprites.FreeRes();
    EXPECT_TRUE(r.image_exists(first->card_image));
    EXPECT_TRUE(r.image_exists(cards[1]->card_image));
    EXPECT_LT(r.image_count(), before);
    for (int i = 0; i < 60; ++i) game.world.run_frame();  // drawing with the freed names
}

// A hit shows its number: a text image made with the number, drawn as it rises, freed with it.
TEST(HitNumbers, AHitFloatsItsNumberAsAnImageThatGoesWithIt) {
    battletest::RealBattle b;
    ASSERT_TRUE(b.ok());
    framework::Game& game = b.game();
    engine::Renderer& r = b.gfx();
    game.world.run_frame();
    const int before = r.image_count();

    // Without a break the loop keeps the last enemy in the list; which one it is does not matter
    // here.
    battle::unit* enemy = nullptr;
    for (battle::unit* u : game.world.each<battle::unit>())
        if (!u->is_ally) enemy = u;
    ASSERT_TRUE(enemy);
    enemy->take_damage(12.4, false);
    enemy->take_damage(30, true);
    auto numbers = game.world.each<battle::damage_numbers>();
    ASSERT_EQ(numbers.size(), 2u);
    for (const battle::damage_numbers* n : numbers) ASSERT_TRUE(r.image_exists(n->image)) << n->text;
    EXPECT_EQ(numbers[0]->text, "- 12");
    EXPECT_GT(r.image_height(numbers[1]->image), r.image_height(numbers[0]->image));  // a crit is larger
    // One image per number, so a leaked helper image would show up in the count.
    EXPECT_EQ(r.image_count(), before + 2);

    // Twenty frames outlast both numbers, and the count must then be back where it began.
    for (int i = 0; i < 20; ++i) game.world.run_frame();
    EXPECT_EQ(game.world.count<battle::damage_numbers>(), 0);
    EXPECT_EQ(r.image_count(), before);
}

}  // namespace
