#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class Instance;
class World;
}  // namespace engine

namespace progression {

// Frames of the "not enough" signal of a counter.
inline constexpr int kBlinkFrames = 20;
// The frame timer a bar-showing controller runs before it opens the shop.
inline constexpr int kShopAlarm = 2;
inline constexpr int kShopAlarmFrames = 5;
inline constexpr double kBarHeight = 72;

// Tint and horizontal shake of a counter with n frames of its signal left.
std::uint32_t blink_colour(int n);
double blink_shift(int n);

// The money and crystal strip at the top of the progression screens. It is not an object: the screen
// controller holds one, draws it in its own pass and forwards its presses and its frame timer 2.
class currency_bar {
  public:
    struct Options {
        bool plus_sign = true;  // the shop shows none
        int fit_w = 90;         // box of the first counter images
        int fit_h = 30;
    };

    currency_bar() = default;
    explicit currency_bar(Options options) : options_(options) {}
    currency_bar(const currency_bar&) = delete;
    currency_bar& operator=(const currency_bar&) = delete;

    // Loads the plates and renders both counters from `user_params`.
    void open(engine::World& world);
    // Frees the counter images; the screen calls it from its clean-up.
    void close();

    void render_counters();
    // Renders again only the counter whose amount differs from the one shown.
    void refresh_changed();

    // Draws the strip, then moves each signal on by a frame (also when nothing can be drawn).
    void draw();

    // The crystal plate's box widened by 5 px left and right and 12 px above and below.
    bool crystal_hit(double px, double py) const;
    // Click, the debug line, and `owner`'s frame timer 2; `before_shop` runs first when set.
    void crystal_tap(engine::Instance& owner);
    std::function<void()> before_shop;

    double money_cnt = 0;
    double crystal_cnt = 0;
    std::int64_t money_img = -1;
    std::int64_t crystal_img = -1;
    int money_blink_cntr = 0;
    int crystal_blink_cntr = 0;

  private:
    void render_money(int box_w);
    void render_crystals(int box_w);

    Options options_{};
    engine::World* world_ = nullptr;
};

// Frame timer 2 of a bar-showing controller: the shop, with a cross-fade and the freeing pass.
void go_to_shop(engine::World& world);

}  // namespace progression
