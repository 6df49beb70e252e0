#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/touch/btn.h"

namespace progression {

class sq_upgr_btn;

inline constexpr int kCardButtonDepth = -11000;
inline constexpr int kTryButtonDepth = -11100;

// A button of a unit card; it knows its card and the card's kind.
class sq_upgr_card_btn : public framework::btn {
  public:
    engine::InstanceId parent = engine::none;
    std::string type;

    // Where the badge of an affordable purchase goes: centred on the button's top-right corner, at
    // most half as tall as the button, so that it leaves the button's texts readable.
    std::optional<framework::Box> badge_box() const;
    // The texts the button draws on itself.
    virtual std::vector<framework::Box> text_boxes() const { return {}; }

  protected:
    sq_upgr_btn* card() const;
    void draw_badge() const;
    framework::Box image_box(std::int64_t image, double cx, double cy) const;
};

// Add-squad: one more unit per spawn for money.
class sq_upgr_btn_upgr final : public sq_upgr_card_btn {
  public:
    void create() override;
    void destroy() override;
    void clean_up() override { free_price(); }
    void user(int message) override;
    void draw() override;

    // Renders the price of the next growth from the kind's current squad size.
    void update_price();
    std::vector<framework::Box> text_boxes() const override;

    double price = 0;
    std::int64_t price_img = -1;

  private:
    void free_price();
};

// BUY FOREVER: the kind for crystals, at the card's shown level.
class sq_upgr_btn_buy final : public sq_upgr_card_btn {
  public:
    void create() override;
    void destroy() override;
    void clean_up() override { free_price(); }
    void user(int message) override;
    void draw() override;
    std::vector<framework::Box> text_boxes() const override;

    double price = 0;
    std::int64_t price_img = -1;

  private:
    void free_price();
};

// TRY: one battle with the kind, paid with rewarded videos (at once on the desktop).
class sq_upgr_btn_try final : public sq_upgr_card_btn {
  public:
    void create() override;
    void step() override;
    void user(int message) override;
    void draw() override;

    double spinner = 0;
};

}  // namespace progression
