// The in-memory back end's clock: timers fire at their exact times, in the order
// they fall due, only while a test lets time pass.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/headless/headless_ui.h"

namespace {

using namespace ui;

// Keeps what the window is told. The ui pointer has to be set before a timer fires, since onTimer
// reads the clock through it.
struct Proc : WindowProc {
    HeadlessUi* ui = nullptr;
    std::vector<std::pair<int, long long>> fired;  // id, the clock when it fired
    int sessionEnds = 0;
    void onTimer(int id) override { fired.emplace_back(id, ui->now()); }
    void onEndSession() override { ++sessionEnds; }
};

class HeadlessClock : public ::testing::Test {
protected:
    HeadlessClock() {
        proc.ui = &ui;
        window = ui.createWindow("Clock", WS_CAPTION, {0, 0, 300, 190}, 0, &proc, {});
    }
    HeadlessUi ui;
    Proc proc;
    Hwnd window = 0;
};

TEST_F(HeadlessClock, TimersFireAtTheirTimesEarliestFirstAndTiesInTheOrderSet) {
    ui.setTimer(window, 1, 300);
    ui.setTimer(window, 2, 100);
    ui.setTimer(window, 3, 100);
    EXPECT_EQ(ui.timerDueAt(window, 1), 300);
    // The earliest timer is due at 100, so at 99 nothing may have fired.
    ui.advanceTime(99);
    EXPECT_TRUE(proc.fired.empty());
    // One step from 99 to 1099 passes all three due times. Each callback must still see its own
    // time on the clock, not 1099.
    ui.advanceTime(1000);
    const std::vector<std::pair<int, long long>> expected = {{2, 100}, {3, 100}, {1, 300}};
    EXPECT_EQ(proc.fired, expected);
    EXPECT_EQ(ui.now(), 1099);
    // A timer fires once and is then gone: the two of 100 ms do not come round again within the
    // 1000 ms.
    EXPECT_EQ(ui.timerDueAt(window, 1), std::nullopt);
}

TEST_F(HeadlessClock, SettingAWaitingTimerAgainStartsItsWaitAgain) {
    ui.setTimer(window, 1, 500);
    ui.advanceTime(400);
    // Set again at 400, the timer is due at 900. The old due time, 500, passes without a call.
    ui.setTimer(window, 1, 500);
    ui.advanceTime(400);
    EXPECT_TRUE(proc.fired.empty());
    ui.advanceTime(100);
    EXPECT_EQ(proc.fired, (std::vector<std::pair<int, long long>>{{1, 900}}));
}

TEST_F(HeadlessClock, TheEndOfTheSessionTellsEveryWindow) {
    Proc other;
    other.ui = &ui;
    // The second window has a procedure of its own and belongs to the first, so the counts show
    // that each is told once.
    ui.createWindow("Other", WS_OVERLAPPEDWINDOW, {0, 0, 300, 190}, window, &other, {});
    ui.endSession();
    EXPECT_EQ(proc.sessionEnds, 1);
    EXPECT_EQ(other.sessionEnds, 1);
}

}  // namespace
