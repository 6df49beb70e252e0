#pragma once

#include "battle/units/unit.h"

namespace battle {

// Kinds that are the base unit with their own art, numbers and table rows.
class swordsman final : public unit {
  public:
    using unit::unit;
};
class spearman final : public unit {
  public:
    using unit::unit;
};
class bolshevik final : public unit {
  public:
    using unit::unit;
};
class horseman final : public unit {
  public:
    using unit::unit;
};

}  // namespace battle
