#pragma once

#include <cstdint>
#include <string>

#include "framework/touch/touchable.h"
#include "progression/shop/shop_tap.h"

namespace progression {

inline constexpr double kAdButtonScale = 1.3;

// The crystal pack paid by a rewarded video. The desktop build pays it at once, without a video.
class crystal_shop_btn_andr final : public framework::touchable {
  public:
    static constexpr int kBuild = 1;
    static constexpr int kAction = 2;
    static constexpr int kTap = 15;

    std::string type;
    std::string reward_type;
    double start_x = 0;
    ShopTap tap{.scale = kAdButtonScale};
    double load_frame = 0;

    void user(int message) override;
    void step() override;
    void draw() override;
    void clean_up() override;
    void press() override;
    void release() override;

  private:
    void build();
    void action();
    std::int64_t ad_image_ = -1;
    std::int64_t crystal_image_ = -1;
    std::int64_t label_ = -1;
};

}  // namespace progression
