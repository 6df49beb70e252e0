/*
 * Checks the pose arithmetic of skeleton instances against values worked out by hand, from bone
 * chains and animation mixing to hit boxes and drawn pixels. Small skeletons built in code give
 * exact numbers, while the sample arm loaded from disk supplies animations, slots and groups. That
 * data is shared and constant, and each SkeletonInstance holds its own tracks and overrides, so
 * two instances can be stepped side by side and compared. The drawing tests render into a memory
 * surface and read its pixels back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/skeleton/skeleton_data.h"
#include "engine/skeleton/skeleton_draw.h"
#include "engine/skeleton/skeleton_instance.h"

namespace {

using engine::SkeletonInstance;
using engine::SkeletonPlacement;
using nlohmann::json;

const std::string kArm = std::string(GAME_SOURCE_DIR) + "/tests/engine/data/arm.json";

// Loaded on first use and then shared by the tests. This works because instances keep their
// changes to themselves and leave the data alone.
std::shared_ptr<const engine::SkeletonData> arm() {
    static auto data = engine::load_skeleton_data(kArm);
    return data;
}

// Bone a sits at (10, 20), b lies 30 along a and c lies 20 along b, so the unturned chain puts c
// at (60, 20). "turn" rotates b by 9 degrees per frame, up to 90.
std::shared_ptr<const engine::SkeletonData> chain(double r0, double r1, double r2, double s0) {
    const json doc = {
        {"bones",
         {{{"name", "a"}, {"x", 10}, {"y", 20}, {"rotation", r0}, {"scaleX", s0}},
          {{"name", "b"}, {"parent", "a"}, {"x", 30}, {"rotation", r1}},
          {{"name", "c"}, {"parent", "b"}, {"x", 20}, {"rotation", r2}}}},
        {"animations",
         {{"turn",
           {{"frames", 10},
            {"bones",
             {{"b", {{"rotate", {{{"frame", 0}, {"value", 0}}, {{"frame", 10}, {"value", 90}}}}}}}}}}}}};
    return engine::parse_skeleton_data(doc, "chain", ".");
}

// Expected rotations are scene angles: counter-clockwise, like image angles.
struct ChainCase {
    const char* what;
    double r0, r1, r2, s0;
    SkeletonPlacement at;
    double cx, cy, c_rotation;
};

TEST(SkeletonPose, ThreeBoneChainMatchesHandComputedPositions) {
    // Angles in the skeleton turn clockwise on screen and scene angles the other way, hence the
    // changed sign. For "three turns add up", b is at (10, 50) and points left after 180 degrees,
    // so c is at (-10, 50). The sum of 225 becomes -225, which is the same as 135.
    const ChainCase cases[] = {
        {"straight", 0, 0, 0, 1, {}, 60, 20, 0},
        {"root turned 90 clockwise", 90, 0, 0, 1, {}, 10, 70, -90},
        {"turn undone by the child", 90, -90, 0, 1, {}, 30, 50, 0},
        {"three turns add up", 90, 90, 45, 1, {}, -10, 50, 135},
        {"root scale stretches children", 0, 0, 0, 2, {}, 110, 20, 0},
        {"mirrored instance", 0, 0, 0, 1, {100, 0, -1, 1, 0}, 40, 20, 180},
        {"mirrored and turned", 90, 0, 0, 1, {100, 5, -1, 1, 0}, 90, 75, -90},
        {"instance turned 90 counter-clockwise", 0, 0, 0, 1, {0, 0, 1, 1, 90}, 20, -60, 90},
        {"instance scaled", 0, 0, 0, 1, {0, 0, 2, 0.5, 0}, 120, 10, 0},
    };
    for (const ChainCase& c : cases) {
        SkeletonInstance pose(chain(c.r0, c.r1, c.r2, c.s0));
        const auto w = pose.bone_scene("c", c.at);
        ASSERT_TRUE(w) << c.what;
        EXPECT_NEAR(w->x, c.cx, 1e-9) << c.what;
        EXPECT_NEAR(w->y, c.cy, 1e-9) << c.what;
        // The remainder brings the difference into -180 to 180, so angles a full turn apart count
        // as equal.
        EXPECT_NEAR(std::remainder(w->rotation - c.c_rotation, 360.0), 0, 1e-9) << c.what;
    }
}

TEST(SkeletonPose, RotateKeysAddToTheSetupRotation) {
    SkeletonInstance pose(chain(0, 0, 0, 1));
    pose.set_animation(0, "turn", false);
    for (int i = 0; i < 5; ++i) pose.advance();  // frame 5: b at 45 degrees
    const auto c = pose.bone_world("c");
    // Bone b stays at (40, 20) while it turns, and c swings around it at a distance of 20.
    EXPECT_NEAR(c->x, 40 + 20 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(c->y, 20 + 20 * std::sin(M_PI / 4), 1e-9);
}

// Rotation of the upper arm within the skeleton, before any placement. The skeleton must have a
// bone called "upper", since the result is used unchecked.
double upper_rotation(const SkeletonInstance& p) {
    return p.bone_world("upper")->rotation;
}

// The two unmixed instances act as references: each plays one side of the mix in step with the
// mixed instance.
TEST(SkeletonPose, HalfwayThroughAMixThePoseIsHalfwayBetween) {
    SkeletonInstance mixed(arm()), idle(arm()), attack(arm());
    mixed.set_animation(0, "idle");
    idle.set_animation(0, "idle");
    // The idle animation gets a head start of 4 frames, so the mix begins in the middle of a
    // movement.
    for (int i = 0; i < 4; ++i) {
        mixed.advance();
        idle.advance();
    }
    mixed.mix_animation(0, "attack", false, 24);
    EXPECT_EQ(mixed.animation_name(), "attack");  // the name changes at once
    attack.set_animation(0, "attack", false);
    // 12 of 24 mix frames give a weight of one half. The animation being faded out keeps running,
    // so the idle reference, now at frame 16, has to be stepped along as well.
    for (int i = 0; i < 12; ++i) {
        mixed.advance();
        idle.advance();
        attack.advance();
    }
    ASSERT_TRUE(mixed.mixing());
    const double expected = (upper_rotation(idle) + upper_rotation(attack)) / 2;
    EXPECT_NEAR(upper_rotation(mixed), expected, 1e-9);
    EXPECT_GT(std::abs(upper_rotation(idle) - upper_rotation(attack)), 10);  // the case is not trivial
    // The remaining 12 frames complete the mix, after which nothing of idle may be left in the
    // pose.
    for (int i = 0; i < 12; ++i) {
        mixed.advance();
        attack.advance();
    }
    EXPECT_FALSE(mixed.mixing());
    EXPECT_NEAR(upper_rotation(mixed), upper_rotation(attack), 1e-9);
}

TEST(SkeletonPose, MixLengthsComeFromTheInstanceThenTheFile) {
    SkeletonInstance a(arm()), b(arm());
    a.set_animation(0, "idle");
    a.mix_animation(0, "attack");  // the file's idle -> attack: 6 frames
    // Five steps leave the 6-frame mix unfinished, and the sixth one ends it.
    for (int i = 0; i < 5; ++i) a.advance();
    EXPECT_TRUE(a.mixing());
    a.advance();
    EXPECT_FALSE(a.mixing());

    // A length set on the instance is used for this pair and for this instance only.
    b.set_mix("attack", "idle", 3);
    b.set_animation(0, "attack");
    b.mix_animation(0, "idle");
    EXPECT_TRUE(b.mixing());
    b.set_animation(0, "attack");
    b.mix_animation(0, "attack");  // the file's default: 0, at once
    EXPECT_FALSE(b.mixing());
}

TEST(SkeletonPose, SecondTrackOverridesOnlyWhatItKeys) {
    SkeletonInstance pose(arm());
    pose.set_animation(0, "idle");
    pose.set_animation(1, "attack", false);
    for (int i = 0; i < 10; ++i) pose.advance();
    // Both tracks are at frame 10. Where both key the same bone, the higher track wins, so the
    // attack angle shows and not the idle one.
    EXPECT_NEAR(upper_rotation(pose), -90, 1e-9);
    EXPECT_EQ(pose.slot_attachment("forearm"), "fist");
    pose.clear_track(1);
    // Works the pose out again without a step in time, so idle is still at frame 10. Its swing of
    // 10 degrees over 15 frames then gives about 6.67.
    pose.apply_pose();
    EXPECT_NEAR(upper_rotation(pose), 10.0 * 10 / 15, 1e-9);
    EXPECT_EQ(pose.animation_name(1), "");
}

// Both instances use the same data, so an override that leaked into it would show up in the other
// instance.
TEST(SkeletonPose, AttachmentOverridesArePerInstanceAndWinOverKeys) {
    SkeletonInstance a(arm()), b(arm());
    EXPECT_TRUE(a.set_attachment("forearm", "fist"));
    EXPECT_TRUE(b.hide_slot("upper_arm"));
    a.set_animation(0, "attack");
    b.set_animation(0, "attack");
    for (int i = 0; i < 3; ++i) {
        a.advance();
        b.advance();
    }
    // At frame 3 the animation still shows "fore", as b confirms below, so "fist" can only come
    // from the override.
    EXPECT_EQ(a.slot_attachment("forearm"), "fist");
    EXPECT_EQ(a.slot_attachment("upper_arm"), "upper");
    EXPECT_EQ(b.slot_attachment("forearm"), "fore");
    EXPECT_EQ(b.slot_attachment("upper_arm"), "");

    EXPECT_TRUE(a.hide_group("arm"));
    EXPECT_EQ(a.slot_attachment("upper_arm"), "");
    EXPECT_EQ(a.slot_attachment("forearm"), "");
    // Resetting drops every choice made from code, including the "fist" set before the group was
    // hidden, and hands the slots back to the animation.
    EXPECT_TRUE(a.reset_group("arm"));
    a.apply_pose();
    EXPECT_EQ(a.slot_attachment("forearm"), "fore");
    b.reset_all_slots();
    EXPECT_EQ(b.slot_attachment("upper_arm"), "upper");

    EXPECT_FALSE(a.set_attachment("forearm", "upper"));  // belongs to another slot
    EXPECT_FALSE(a.hide_group("legs"));
}

TEST(SkeletonPose, BoneSetFromCodeHoldsForTheFrame) {
    SkeletonInstance pose(arm());
    pose.set_animation(0, "idle");
    // The mirrored placement makes the conversion from scene to parent space more than a simple
    // shift.
    const SkeletonPlacement at{200, 300, -1, 1, 0};
    ASSERT_TRUE(pose.set_bone_scene_position("fore", at, 150, 260));
    EXPECT_NEAR(pose.bone_scene("fore", at)->x, 150, 1e-9);
    EXPECT_NEAR(pose.bone_scene("fore", at)->y, 260, 1e-9);
    ASSERT_TRUE(pose.set_bone_position("fore", 30, 7));
    pose.advance();  // the frame it was set for: applied over the animation, in the parent's space
    const double r = engine::deg_to_rad(upper_rotation(pose));
    // With an unturned parent, the checks below would also pass if the offset were wrongly applied
    // in skeleton space.
    EXPECT_GT(std::abs(r), 0);
    // The parent's pivot is at (0, -40), and the offset (30, 7) is turned by the parent's angle
    // before it is added.
    EXPECT_NEAR(pose.bone_world("fore")->x, 30 * std::cos(r) - 7 * std::sin(r), 1e-9);
    EXPECT_NEAR(pose.bone_world("fore")->y, -40 + 30 * std::sin(r) + 7 * std::cos(r), 1e-9);
    pose.advance();  // not set again: the animation has it back
    // Back under the animation, the bone lies 50 along its parent again.
    EXPECT_NEAR(pose.bone_world("fore")->x, 50 * std::cos(engine::deg_to_rad(upper_rotation(pose))), 1e-9);
    EXPECT_FALSE(pose.set_bone_position("elbow", 0, 0));
}

// A pose is worked out when first looked at; a change made before that must not show through
// early. `seen` is looked at after every step, `late` only where the two are compared.
TEST(SkeletonPose, APoseWorkedOutLateIsThePoseOfItsFrame) {
    SkeletonInstance seen(arm()), late(arm());
    // Applies one step to both instances but asks only `seen` for its pose, so `late` can pile up
    // several steps before it has to work one out.
    auto both = [&](auto&& step) {
        step(seen);
        step(late);
        (void)seen.world_transforms();
    };
    // Comparing makes `late` work out its pose too, so both start level again afterwards. An extra
    // call between two steps would hide the very delay this test is about.
    auto same = [&](const char* when) {
        EXPECT_NEAR(upper_rotation(late), upper_rotation(seen), 1e-12) << when;
        EXPECT_NEAR(late.bone_world("fore")->x, seen.bone_world("fore")->x, 1e-12) << when;
        EXPECT_EQ(late.slot_attachment("forearm"), seen.slot_attachment("forearm")) << when;
    };
    auto advance = [&](int n) {
        for (int i = 0; i < n; ++i) both([](SkeletonInstance& p) { p.advance(); });
    };
    both([](SkeletonInstance& p) { p.set_animation(0, "attack", false); });
    advance(9);
    // The reset comes after the frame's advance, when `seen` has already worked out its pose and
    // `late` has not.
    both([](SkeletonInstance& p) { p.reset_slot("forearm"); });
    same("a slot reset after the frame's advance");
    advance(2);
    both([](SkeletonInstance& p) { p.set_frame(0, 2); });
    same("a jump after the frame's advance");
    both([](SkeletonInstance& p) { p.mix_animation(0, "idle", true, 10); });
    advance(3);
    // Starts 3 frames into a 10-frame fade, so the new fade has to begin from a blend and not from
    // a single animation.
    both([](SkeletonInstance& p) { p.mix_animation(0, "attack", false, 10); });  // a fade cut short
    advance(2);
    same("a fade from a fade cut short");
    advance(1);
    both([](SkeletonInstance& p) { p.set_animation(0, "idle"); });
    same("a new animation after the frame's advance");
}

TEST(SkeletonPose, BoxesFollowThePoseAndTheBoundingBoxAttachment) {
    SkeletonInstance pose(arm());
    const SkeletonPlacement at{100, 200, -1, 1, 0};
    auto box = pose.bounds(at);  // the bounding-box attachment, mirrored
    // The attachment spans x -10 to 100 and y -60 to -20 in the skeleton. Mirrored at x 100 that
    // becomes 0 to 110, and y 200 turns it into 140 to 180.
    EXPECT_NEAR(box.left, 0, 1e-9);
    EXPECT_NEAR(box.right, 110, 1e-9);
    EXPECT_NEAR(box.top, 140, 1e-9);
    EXPECT_NEAR(box.bottom, 180, 1e-9);
    EXPECT_TRUE(pose.contains(at, 50, 150));
    EXPECT_FALSE(pose.contains(at, 150, 150));

    // While the bounding box is shown it decides alone. Once hidden, the regions count, spanning x
    // 0 to 90 and y -45 to -35 in the skeleton.
    pose.hide_slot("hitbox");  // now the drawn regions make the box
    box = pose.bounds(at);
    EXPECT_NEAR(box.left, 100 - 90, 1e-9);
    EXPECT_NEAR(box.right, 100, 1e-9);
    EXPECT_NEAR(box.top, 200 - 45, 1e-9);
    EXPECT_NEAR(box.bottom, 200 - 35, 1e-9);
    EXPECT_TRUE(pose.contains(at, 50, 160));
    // With neither a bounding box nor a region left, the box is marked empty and no point can hit
    // it.
    pose.hide_group("arm");
    EXPECT_TRUE(pose.bounds(at).empty);
    EXPECT_FALSE(pose.contains(at, 50, 160));
}

TEST(SkeletonDraw, QuadsAreDrawnMirroredAndTinted) {
    SkeletonInstance pose(arm());
    pose.hide_slot("upper_arm");
    const auto quads = engine::skeleton_quads(pose, {100, 100, -1, 1, 0}, {1, 0.5f, 1, 0.5f});
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NE(quads[0].image->find("images/fore.png"), std::string::npos);
    // The forearm spans skeleton x 50..90; mirrored at x 100 it spans 10..50, image's left edge on the right.
    EXPECT_NEAR(quads[0].corners[0].x, 50, 1e-9);
    // Corner 0 is the image's top left and corner 1 its top right. The mirrored order (50, then
    // 10) shows that the image is flipped and not merely moved.
    EXPECT_NEAR(quads[0].corners[1].x, 10, 1e-9);
    EXPECT_NEAR(quads[0].corners[0].y, 56, 1e-9);
    EXPECT_FLOAT_EQ(quads[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);

    // Through a software renderer: the quad's pixels land where the scene says, scaled to the window.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    // A plain white image makes a covered pixel pure white, so the checks below can tell drawn
    // from background exactly.
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, white);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    // The window position is scene times 0.5, plus 10 in x, so scene (30, 60) lands on pixel (25,
    // 30).
    engine::SkeletonDrawTarget target{renderer, [&](const std::string&) { return texture; }, 0.5, 0.5, 10, 0};
    engine::draw_skeleton_frame(target, arm(), "", 0, "", {100, 100, -1, 1, 0});
    // Drawing commands may be queued, so they have to be carried out before the surface's pixels
    // are read.
    SDL_RenderPresent(renderer);
    auto pixel = [&](int x, int y) {
        // The pitch is the row length in bytes, so it is divided by 4 to step in 32-bit pixels.
        // Alpha is the lowest byte in this format, which makes 0x000000FF opaque black.
        return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    };
    EXPECT_EQ(pixel(10 + 15, 30), 0xFFFFFFFFu);  // forearm: scene (30, 60)
    EXPECT_EQ(pixel(10 + 35, 30), 0xFFFFFFFFu);  // upper arm: scene (70, 60)
    EXPECT_EQ(pixel(10 + 60, 30), 0x000000FFu);  // right of the origin: nothing mirrored there
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(white);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace

namespace {

// One part, 40 x 20, on a bone that a parent may scale and that may be turned itself.
std::shared_ptr<const engine::SkeletonData> one_part(double parent_sx, double parent_sy, double rotation) {
    // An uneven parent scale on top of a turned part gives a sheared quad, which a plain rotation
    // and scale cannot express.
    const json doc = {
        {"bones",
         {{{"name", "root"}, {"scaleX", parent_sx}, {"scaleY", parent_sy}},
          {{"name", "part"}, {"parent", "root"}, {"rotation", rotation}}}},
        {"slots", {{{"name", "s"}, {"bone", "part"}, {"attachment", "a"}}}},
        {"skins", {{"default", {{"s", {{"a", {{"image", "q.png"}, {"width", 40}, {"height", 20}}}}}}}}}};
    return engine::parse_skeleton_data(doc, "one_part", ".");
}

// Whatever way a part is placed (turned, mirrored, flipped, sheared by a parent's uneven scale),
// each quarter of its image lands where the part's corners put that quarter.
TEST(SkeletonDraw, PartsShowTheirImageTheRightWayRound) {
    struct Case {
        const char* what;
        double parent_sx, parent_sy, rotation;
        SkeletonPlacement at;
    };
    const Case cases[] = {
        {"as it is", 1, 1, 0, {64, 64, 1, 1, 0}},
        {"mirrored", 1, 1, 0, {64, 64, -1, 1, 0}},
        {"upside down", 1, 1, 0, {64, 64, 1, -1, 0}},
        {"turned by the bone", 1, 1, 30, {64, 64, 1, 1, 0}},
        {"turned by the instance and mirrored", 1, 1, 0, {64, 64, -1.5, 1.5, 90}},
        {"sheared", 2, 1, 45, {64, 64, 1, 1, 0}},
    };
    const Uint32 quarter[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu};  // TL TR BL BR
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer) << SDL_GetError();
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA8888);
    // Column is q % 2 and row is q / 2, so quarter 2, the bottom left, fills the square at (0, 4).
    // The sampling below uses the same numbering.
    for (int q = 0; q < 4; ++q) {
        const SDL_Rect r{(q % 2) * 4, (q / 2) * 4, 4, 4};
        SDL_FillRect(image, &r, quarter[q]);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    const engine::SkeletonDrawTarget target{renderer, [&](const std::string&) { return texture; }, 1, 1, 0,
                                            0};
    for (const Case& c : cases) {
        // One surface serves all cases, so it is cleared to keep the previous part from showing
        // through.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SkeletonInstance pose(one_part(c.parent_sx, c.parent_sy, c.rotation));
        engine::draw_skeleton(target, pose, c.at);
        // Without the flush, queued drawing might not have reached the surface when its pixels are
        // read below.
        SDL_RenderFlush(renderer);
        const auto quads = engine::skeleton_quads(pose, c.at);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        const auto& p = quads[0].corners;
        for (int q = 0; q < 4; ++q) {
            // Aims at the centre of each quarter, well away from the colour borders where rounding
            // could pick a neighbour. Quarter 1 gives u 0.75 and v 0.25.
            const double u = q % 2 ? 0.75 : 0.25, v = q / 2 ? 0.75 : 0.25;
            // Walks u along the top edge (corner 0 to 1) and v down the left edge (corner 0 to 3).
            // This holds for sheared parts too, because their quads are still parallelograms.
            const double x = p[0].x + u * (p[1].x - p[0].x) + v * (p[3].x - p[0].x);
            const double y = p[0].y + u * (p[1].y - p[0].y) + v * (p[3].y - p[0].y);
            const Uint32 got = static_cast<const Uint32*>(
                surface->pixels)[static_cast<int>(y) * surface->pitch / 4 + static_cast<int>(x)];
            EXPECT_EQ(got, quarter[q]) << c.what << ", quarter " << q;
        }
    }
    // The texture belongs to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
