// While an OwnEdit lives, a back end is writing into a box itself: the box's own change
// signals (Qt's textChanged, Win32's EN_CHANGE) report nothing, since the back end
// reports its writes (or, at creation, keeps them quiet). Nested use is safe, and an
// early return or an exception cannot leave the count raised.
#pragma once

namespace ui {

class [[nodiscard]] OwnEdit {
public:
    explicit OwnEdit(int& depth) : depth_(depth) { ++depth_; }
    ~OwnEdit() { --depth_; }
    OwnEdit(const OwnEdit&) = delete;
    OwnEdit& operator=(const OwnEdit&) = delete;

private:
    int& depth_;
};

}  // namespace ui
