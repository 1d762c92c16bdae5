// What a person sees of the sheet, in one record that a test compares whole, read from
// the in-memory back end: the sheet's, the store's and the shell's tests share it.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_ui.h"
#include "sheet/sheet.h"

namespace test_support {

struct Visible {
    std::vector<std::string> boxes;  // pop-up boxes, top to bottom
    std::string input, result, modeLabel, angleLabel;
    bool sheetClean = true;
    int windowHeight = 0;  // the main window's outer height
    friend bool operator==(const Visible&, const Visible&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Visible& v) {
        os << "{boxes [";
        for (std::size_t i = 0; i < v.boxes.size(); ++i) os << (i ? ", " : "") << '"' << v.boxes[i] << '"';
        return os << "], input \"" << v.input << "\", result \"" << v.result << "\", " << v.modeLabel << ", "
                  << v.angleLabel << ", clean " << v.sheetClean << ", height " << v.windowHeight << "}";
    }
};

// The pop-up boxes of the window, top to bottom as they stand on screen.
inline std::vector<ui::Hwnd> popupBoxes(const ui::HeadlessUi& ui, ui::Hwnd window) {
    std::vector<ui::Hwnd> boxes = ui.children(window, sheet::toInt(sheet::ID_POPUP_BOX));
    std::sort(boxes.begin(), boxes.end(),
              [&ui](ui::Hwnd l, ui::Hwnd r) { return ui.windowRect(l).y < ui.windowRect(r).y; });
    return boxes;
}

inline Visible visibleSheet(const ui::HeadlessUi& ui, const sheet::Sheet& sheet) {
    const sheet::SheetControls& c = sheet.controls();
    Visible v;
    for (ui::Hwnd b : popupBoxes(ui, c.mainWindow)) v.boxes.push_back(ui.getText(b));
    v.input = ui.getText(c.inputBox);
    v.result = ui.getText(c.resultBox);
    v.modeLabel = ui.getText(c.modeLabel);
    v.angleLabel = ui.getText(c.angleLabel);
    v.sheetClean = sheet.isClean();
    v.windowHeight = ui.windowRect(c.mainWindow).h;
    return v;
}

}  // namespace test_support
