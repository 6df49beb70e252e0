#pragma once

#include <cstdint>
#include <string>

#include "framework/touch/touchable.h"
#include "progression/shop/shop_tap.h"

namespace progression {

inline constexpr int kShopButtonDepth = -10000;

// An item for sale on the strip. The upper part opens the item panel, the lower part buys.
class shop_item_btn final : public framework::touchable {
  public:
    static constexpr int kBuild = 1;
    static constexpr int kBuy = 15;

    int idx = -1;
    double start_x = 0;
    double price = 0;
    std::string currency = "money";
    int active = 1;
    bool built = false;
    ShopTap tap;

    void create() override;
    void user(int message) override;
    void step() override;
    void draw() override;
    void clean_up() override;
    void press() override;
    void release() override;
    void global_press() override;

    // While not owned and the balance covers the price.
    bool can_buy() const;

  private:
    void build();
    void buy();
    bool short_of_price();
    bool in_info_zone(double py) const;
    std::int64_t frame_ = -1;
    std::int64_t buy_image_ = -1;
    std::int64_t skill_image_ = -1;
    std::int64_t price_image_ = -1;
};

}  // namespace progression
