#pragma once

#include <memory>
#include <vector>

namespace engine {

class Instance;

// A small number per object kind, handed out on first use.
int next_kind_id();
template <class T>
int kind_id() {
    static const int id = next_kind_id();
    return id;
}

using KindTest = bool (*)(const Instance*);
template <class T>
bool is_kind(const Instance* inst) {
    return dynamic_cast<const T*>(inst) != nullptr;
}

// The world's instances by kind, so a query touches only the instances it asks for. Whether a
// concrete kind is a queried kind is asked of the type system once per pair, then remembered; a
// kind's list is made on its first query and kept up to date from then on, in creation order.
// Lists may still hold destroyed instances until the next sweep: callers test alive().
class KindIndex {
  public:
    using Owned = std::vector<std::unique_ptr<Instance>>;

    // `all` is the world's list, in creation order; it fills the kind's list on its first query.
    const std::vector<Instance*>& of(int kind, KindTest test, const Owned& all);
    bool is(const Instance& inst, int kind, KindTest test);
    // A new instance, created after every instance already indexed.
    void add(Instance& inst);
    // A destroyed instance: its lists are swept of the dead at the next sweep.
    void removed(const Instance& inst);
    void sweep();
    // After the world's list changed wholesale (a scene change, a frozen scene resumed).
    void rebuild(const Owned& all);

  private:
    struct Kind {
        std::vector<Instance*> members;
        KindTest test = nullptr;
        bool listed = false;
        bool dirty = false;
    };
    struct Concrete {
        std::vector<signed char> is;  // by kind: 0 not asked yet, 1 is, -1 is not
        std::vector<int> member_of;   // listed kinds it is, among listed_[0, caught_up)
        std::size_t caught_up = 0;
    };
    Concrete& concrete(const Instance& inst);
    void catch_up(Concrete& c, const Instance& inst);

    std::vector<Kind> kinds_;          // by kind id
    std::vector<int> listed_;          // kinds with a list, in the order the lists were made
    std::vector<Concrete> concretes_;  // by the kind id of the created class
};

}  // namespace engine
