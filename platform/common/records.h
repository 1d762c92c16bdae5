// Records of one kind keyed by the handles that the table hands out: 1 upwards,
// never 0 (the null handle), never handed out twice.
#pragma once

#include <map>
#include <memory>
#include <utility>

namespace ui {

// What every record has: the handle it is kept under. A back end derives its own
// records, with its widgets, from the tables' records.
template <class Handle>
struct Record {
    virtual ~Record() = default;
    Handle handle = 0;
};

template <class Handle, class Rec>
class Records {
public:
    using Map = std::map<Handle, std::unique_ptr<Rec>>;

    // Gives rec the next handle and keeps it.
    Rec& add(std::unique_ptr<Rec> rec) {
        Rec& r = *rec;
        r.handle = next_++;
        map_[r.handle] = std::move(rec);
        return r;
    }
    // The record of h, or null; alive(record) says whether what stands behind it
    // is still there.
    template <class Alive>
    Rec* find(Handle h, Alive alive) const {
        auto it = map_.find(h);
        return it == map_.end() || !alive(*it->second) ? nullptr : it->second.get();
    }
    // Takes the record of h out of the table; null when there is none.
    std::unique_ptr<Rec> take(Handle h) {
        auto it = map_.find(h);
        if (it == map_.end()) return nullptr;
        std::unique_ptr<Rec> rec = std::move(it->second);
        map_.erase(it);
        return rec;
    }
    const Map& all() const { return map_; }
    void clear() { map_.clear(); }

private:
    Map map_;
    Handle next_ = 1;
};

}  // namespace ui
