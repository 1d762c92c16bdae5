#include "shell/help_window.h"

#include <utility>
#include <vector>

#include "shell/help_texts.h"
#include "store/printing.h"

namespace shell {

namespace {

struct HelpLook {
    const char* caption;
    ui::Rect outer;  // screen position and outer size
    const std::vector<std::string>& (*text)();
};

const HelpLook& lookOf(HelpKind kind) {
    static const HelpLook instructions{"Instructions-Calculator by Quor-" CALC_VERSION, {50, 215, 640, 150},
                                       instructionsText};
    static const HelpLook functions{"Function Instructions-Calculator by Quor-" CALC_VERSION " ",
                                    {100, 235, 640, 150}, functionsText};
    static const HelpLook menus{"Menu Instructions-Calculator by Quor-" CALC_VERSION " ", {120, 255, 640, 150},
                                menusText};
    switch (kind) {
    case HelpKind::Instructions: return instructions;
    case HelpKind::Functions: return functions;
    case HelpKind::Menus: break;
    }
    return menus;
}

constexpr std::uint32_t WINDOW_STYLE = ui::WS_OVERLAPPEDWINDOW | ui::WS_VISIBLE;
constexpr std::uint32_t TEXT_BOX_STYLE = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL |
                                         ui::WS_HSCROLL | ui::ES_MULTILINE | ui::ES_AUTOVSCROLL |
                                         ui::ES_AUTOHSCROLL | ui::ES_READONLY;
constexpr ui::Rgb WINDOW_COLOUR{255, 255, 255};

// Counts a call for as long as it runs, also one that ends by an exception.
class Running {
public:
    explicit Running(int& count) : count_(count) { ++count_; }
    ~Running() { --count_; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    int& count_;
};

}  // namespace

class HelpWindow final : public ui::WindowProc {
public:
    HelpWindow(ui::UiOps& ui, const std::vector<std::string>& lines, std::function<std::string()> timestamp)
        : ui_(ui), lines_(lines), timestamp_(std::move(timestamp)) {}

    // Creates the window, whose onCreate makes its text box and menu bar; 0 when
    // it cannot.
    ui::Hwnd create(const HelpLook& look, ui::Hwnd owner) {
        const ui::Hwnd window = ui_.createWindow(look.caption, WINDOW_STYLE, look.outer, owner, this, WINDOW_COLOUR);
        if (window && window_ == window) {
            // The menu bar has taken its share of the window by now.
            const ui::Size client = ui_.clientSize(window_);
            ui_.moveWindow(textBox_, {0, 0, client.w, client.h});
            // A newly shown window is the active one, and its text takes the keys.
            ui_.setFocus(textBox_);
        }
        if (!window_) gone_ = true;  // never made, or gone at once
        return window_;
    }

    void onCreate(ui::Hwnd self) override {
        window_ = self;
        textBox_ = ui_.createControl(ui::ControlClass::Edit, "", TEXT_BOX_STYLE, {0, 0, 0, 0}, window_,
                                     sheet::toInt(ID_HELP_TEXT_BOX));
        ui_.setText(textBox_, joinHelpText(lines_));
        const ui::Hmenu bar = ui_.createMenu();
        ui_.insertMenuItem(bar, 0, {false, "&Print", sheet::toInt(ID_HELP_PRINT), 0});
        ui_.setMenu(window_, bar);
    }

    // The window has gone and no call of this object is still running.
    bool finished() const { return gone_ && busy_ == 0; }
    ui::Hwnd window() const { return window_; }

    void onCommand(int id, int code, ui::Hwnd) override {
        // The text box's own change notifications (from setting its text) mean nothing here.
        if (code != ui::CODE_COMMAND || sheet::commandOf(id) != ID_HELP_PRINT || gone_) return;
        const Running running(busy_);
        store::printHelpText(ui_, lines_, window_, timestamp_ ? timestamp_() : std::string());
    }

    void onSize(int clientWidth, int clientHeight) override {
        ui_.moveWindow(textBox_, {0, 0, clientWidth, clientHeight});
    }

    void onSetFocus() override { ui_.setFocus(textBox_); }

    void onDestroy() override {
        window_ = 0;
        textBox_ = 0;
        gone_ = true;
    }

private:
    ui::UiOps& ui_;
    const std::vector<std::string>& lines_;
    std::function<std::string()> timestamp_;
    ui::Hwnd window_ = 0;
    ui::Hwnd textBox_ = 0;
    // Inside the modal print dialog the window may be closed, and other help
    // windows opened; this object must outlive the dialog.
    int busy_ = 0;  // its calls still running
    bool gone_ = false;
};

HelpWindows::HelpWindows(ui::UiOps& ui) : ui_(ui) {}

HelpWindows::~HelpWindows() {
    for (const std::unique_ptr<HelpWindow>& w : windows_)
        if (w->window() != 0) ui_.destroyWindow(w->window());
}

ui::Hwnd HelpWindows::open(HelpKind kind, ui::Hwnd owner, std::function<std::string()> timestamp) {
    windows_.remove_if([](const std::unique_ptr<HelpWindow>& w) { return w->finished(); });
    const HelpLook& look = lookOf(kind);
    windows_.push_back(std::make_unique<HelpWindow>(ui_, look.text(), std::move(timestamp)));
    return windows_.back()->create(look, owner);
}

}  // namespace shell
