#include "engine/core/handle_table.h"

namespace engine {

void HandleTable::set(InstanceId id, Instance* inst) {
    if (id < first_ || !inst) return;
    const auto i = static_cast<std::uint64_t>(id - first_);
    const auto p = i >> kPageBits;
    if (p >= pages_.size()) pages_.resize(p + 1);
    if (!pages_[p]) pages_[p] = std::make_unique<Page>();
    Instance*& slot = pages_[p]->slots[i & kPageMask];
    if (!slot) ++pages_[p]->used;
    slot = inst;
}

void HandleTable::erase(InstanceId id) {
    if (id < first_) return;
    const auto i = static_cast<std::uint64_t>(id - first_);
    const auto p = i >> kPageBits;
    if (p >= pages_.size() || !pages_[p]) return;
    Instance*& slot = pages_[p]->slots[i & kPageMask];
    if (!slot) return;
    slot = nullptr;
    // The newest page is kept while it fills, so one short-lived instance after another does not
    // free and make it each time.
    if (--pages_[p]->used == 0 && p + 1 < pages_.size()) pages_[p].reset();
}

}  // namespace engine
