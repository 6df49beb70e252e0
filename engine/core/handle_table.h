#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/instance.h"

namespace engine {

// Instances by handle. Handles are handed out in rising order, so pages indexed by the handle
// resolve one with two loads and no hashing; a page whose instances are all gone is freed, so a
// long run keeps only the pages of the handles still alive.
class HandleTable {
  public:
    explicit HandleTable(InstanceId first) : first_(first) {}

    Instance* find(InstanceId id) const {
        if (id < first_) return nullptr;
        const auto i = static_cast<std::uint64_t>(id - first_);
        const auto p = i >> kPageBits;
        if (p >= pages_.size() || !pages_[p]) return nullptr;
        return pages_[p]->slots[i & kPageMask];
    }
    void set(InstanceId id, Instance* inst);
    void erase(InstanceId id);

  private:
    static constexpr unsigned kPageBits = 10;
    static constexpr std::uint64_t kPageMask = (1u << kPageBits) - 1;
    struct Page {
        std::array<Instance*, 1u << kPageBits> slots{};
        int used = 0;
    };
    InstanceId first_;
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace engine
