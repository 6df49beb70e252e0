#include "framework/touch/touchable.h"

namespace framework {

std::optional<Box> touchable::touch_box() const { return std::nullopt; }

bool touchable::touch_hit(double px, double py) const {
    auto box = touch_box();
    return box && box->contains(px, py);
}

}  // namespace framework
