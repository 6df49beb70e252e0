#pragma once

#include <cstdint>
#include <string>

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

  protected:
    sq_upgr_btn* card() const;
    // The badge of an affordable purchase at the button's top-right corner.
    void draw_badge() const;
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
