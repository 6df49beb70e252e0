/*
 * Keeps a list of instances for each queried kind and remembers which concrete classes belong to
 * it. The first call of of() builds a list, add() extends the existing ones, and removed() only
 * marks them for sweep(). All of it rests on ids from one shared counter, which index the vectors
 * directly.
 */
#include "engine/core/kind_index.h"

#include <atomic>

#include "engine/core/instance.h"

namespace engine {

int next_kind_id() {
    static std::atomic<int> next{0};
    return next++;
}

KindIndex::Concrete& KindIndex::concrete(const Instance& inst) {
    const auto k = static_cast<std::size_t>(inst.kind_);
    if (k >= concretes_.size()) concretes_.resize(k + 1);
    return concretes_[k];
}

bool KindIndex::is(const Instance& inst, int kind, KindTest test) {
    Concrete& c = concrete(inst);
    const auto k = static_cast<std::size_t>(kind);
    if (k >= c.is.size()) c.is.resize(k + 1, 0);
    if (c.is[k] == 0) c.is[k] = test(&inst) ? 1 : -1;
    return c.is[k] == 1;
}

// Tests only the kinds listed since this class was last seen, so later instances of the class
// reuse member_of.
void KindIndex::catch_up(Concrete& c, const Instance& inst) {
    for (; c.caught_up < listed_.size(); ++c.caught_up) {
        const int k = listed_[c.caught_up];
        if (is(inst, k, kinds_[static_cast<std::size_t>(k)].test)) c.member_of.push_back(k);
    }
}

const std::vector<Instance*>& KindIndex::of(int kind, KindTest test, const Owned& all) {
    const auto k = static_cast<std::size_t>(kind);
    if (k >= kinds_.size()) kinds_.resize(k + 1);
    if (!kinds_[k].listed) {
        kinds_[k].listed = true;
        kinds_[k].test = test;
        listed_.push_back(kind);
        for (const auto& p : all) {
            if (!p->alive_) continue;
            // Brings member_of up to date for instances that already exist, so that removed() will
            // find this new list.
            catch_up(concrete(*p), *p);
            if (is(*p, kind, test)) kinds_[k].members.push_back(p.get());
        }
    }
    return kinds_[k].members;
}

void KindIndex::add(Instance& inst) {
    Concrete& c = concrete(inst);
    catch_up(c, inst);
    for (int k : c.member_of) kinds_[static_cast<std::size_t>(k)].members.push_back(&inst);
}

void KindIndex::removed(const Instance& inst) {
    for (int k : concrete(inst).member_of) kinds_[static_cast<std::size_t>(k)].dirty = true;
}

void KindIndex::sweep() {
    for (int k : listed_) {
        Kind& kind = kinds_[static_cast<std::size_t>(k)];
        if (!kind.dirty) continue;
        // Reads alive_ through the pointer, so a destroyed instance must not be freed before this
        // sweep.
        std::erase_if(kind.members, [](const Instance* i) { return !i->alive_; });
        kind.dirty = false;
    }
}

void KindIndex::rebuild(const Owned& all) {
    for (int k : listed_) {
        // Cleared without reading the old pointers, whose instances may already be freed.
        kinds_[static_cast<std::size_t>(k)].members.clear();
        kinds_[static_cast<std::size_t>(k)].dirty = false;
    }
    for (const auto& p : all)
        if (p->alive_) add(*p);
}

}  // namespace engine
