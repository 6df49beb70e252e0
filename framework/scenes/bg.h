#pragma once

#include "engine/core/instance.h"
#include "framework/touch/touchable.h"

namespace framework {

// Persistent background of the parents' and language scenes; lowest-priority back-key owner.
class bg final : public engine::Instance, public BackKeyOwner {
  public:
    void create() override;
    void room_start() override;
    void draw() override;
    void back_key() override;
};

}  // namespace framework
