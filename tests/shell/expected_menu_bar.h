// The main window's menu bar as a person sees it at start: "text=id" per item, then
// " [keys]" for an item's shortcut and " (checked)" for its check mark; "-" per
// separator. Both back ends' tests compare against this one table.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace shell_test {

using MenuBar = std::vector<std::pair<std::string, std::vector<std::string>>>;

inline std::string shownItem(const std::string& text, int id, const std::string& keys, bool checked) {
    return text + "=" + std::to_string(id) + (keys.empty() ? "" : " [" + keys + "]") + (checked ? " (checked)" : "");
}

inline const MenuBar EXPECTED_MENU_BAR = {
    {"&File", {"&New Calculation=31 [Ctrl+N]", "&Open=32 [Ctrl+O]", "-", "&Save =33 [Ctrl+S]",
               "Save &As...=34 [Ctrl+Shift+S]", "&Export...=162", "-", "&Print=35 [Ctrl+P]", "-", "E&xit=2 [Ctrl+Q]"}},
    {"&Edit", {"U&ndo=56 [Ctrl+Z]", "&Redo=57 [Ctrl+Y]", "-", "&Copy...Ctrl+C=60", "C&ut.....Ctrl+X=61",
               "&Paste..Ctrl+V=62", "-", "&Insert Term=66 [Alt+Ins]", "&Delete Term=67 [Alt+Del]", "-",
               "Copy &Tape=161 [Ctrl+Shift+C]"}},
    {"&Memory", {"&Save 1=70", "&Recall 1=71", "-", "S&ave 2=72", "R&ecall 2=73", "-", "Sa&ve 3=74",
                 "Re&call 3=75"}},
    {"&Display", {"&Floating-14=99", "-", "Fixed-&0=100", "Fixed-&2=102 (checked)", "Fixed-&4=104", "Fixed-&6=106",
                  "Fixed-&8=108", "Fixed-&10=110", "Fixed-&14=114", "-", "&Running Totals=160"}},
    {"&Trig", {"&Degrees=5 (checked)", "&Radians=4"}},
    {"&Variables", {"&Show Variables=40", "&Hide Variables=41", "&Clear Variables=42"}},
    {"&Help", {"&Instructions=1 [F1]", "&Functions=16", "&Menus=17", "-", "&About=19"}},
};

}  // namespace shell_test
