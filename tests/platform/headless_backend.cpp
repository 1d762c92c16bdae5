/*
 * Lets tests written against Backend run on ui::HeadlessUi. A test builds its windows through
 * ui(), and the gestures and queries then act on that same ui_, so both sides share one set of
 * handles and one state. Nearly all methods pass straight through; the menu methods and takeTold()
 * translate between positions, letters or events and what HeadlessUi offers. The factory makes a
 * new backend, with a ui_ of its own, at each call.
 */
#include <cctype>

#include "platform/headless/headless_ui.h"
#include "tests/platform/backend.h"

namespace platform_test {
namespace {

class HeadlessBackend : public Backend {
public:
    ui::UiOps& ui() override { return ui_; }
    void type(ui::Hwnd box, std::string_view keys) override { ui_.typeText(box, keys); }
    void select(ui::Hwnd box, int start, int end) override { ui_.setSelection(box, start, end); }
    int caret(ui::Hwnd box) override { return ui_.caret(box); }
    std::pair<int, int> selection(ui::Hwnd box) override { return ui_.selection(box); }
    void clickButton(ui::Hwnd button) override { ui_.clickButton(button); }
    // Positions become a command id in two steps, since clickCommand() wants an id: barPos picks
    // the submenu, itemPos the entry inside it.
    void chooseMenuItem(ui::Hwnd window, int barPos, int itemPos) override {
        const ui::Hmenu sub = ui_.getSubMenu(ui_.getMenu(window), barPos);
        ui_.clickCommand(window, ui_.menuItem(sub, itemPos).id);
    }
    void pressKeys(ui::Hwnd window, std::string_view keys) override { ui_.pressKeys(window, keys); }
    void passTime(int ms) override { ui_.advanceTime(ms); }
    // Returns the texts of the whole menu even when letter picks an item; a letter of 0 only
    // lists. The items are held in a local vector, so choosing one does not disturb the loop.
    std::vector<std::string> openContextMenu(ui::Hwnd box, char letter) override {
        const std::vector<ui::MenuItemInfo> items = ui_.contextItems(box);
        std::vector<std::string> texts;
        if (!items.empty()) texts.push_back("-");
        for (const ui::MenuItemInfo& item : items) {
            texts.push_back(item.separator ? "-" : item.shortcut.empty() ? item.text : item.text + "\t" + item.shortcut);
            // The letter after the first '&' is the mnemonic, compared without regard to case: in
            // "Cu&t" amp is 2 and the 't' at 3 counts. The size check keeps a text that ends in
            // '&' from matching.
            const std::size_t amp = item.text.find('&');
            if (letter != 0 && !item.separator && amp != std::string::npos && amp + 1 < item.text.size() &&
                std::tolower(static_cast<unsigned char>(item.text[amp + 1])) == std::tolower(letter))
                ui_.chooseContextItem(box, item.id);
        }
        return texts;
    }
    std::string toolTip(ui::Hwnd control) override { return ui_.toolTip(control); }

    void typeAtFocus(std::string_view keys) override { ui_.typeText(keys); }
    ui::Hwnd activeWindow() override { return ui_.activeWindow(); }
    void activateByHand(ui::Hwnd window) override { ui_.activate(window); }
    void pressAltMnemonic(ui::Hwnd window, char letter) override { ui_.pressAltMnemonic(window, letter); }
    void pressEscape() override { ui_.pressEscape(); }
    void closeNoticeByHand(ui::Hwnd notice) override { ui_.userClose(notice); }
    void closeByHand(ui::Hwnd window) override { ui_.userClose(window); }
    bool shown(ui::Hwnd window) override { return ui_.isVisible(window); }
    void pasteKeys(ui::Hwnd box) override { ui_.paste(box); }
    std::optional<std::string> mark(ui::Hwnd control) override { return ui_.mark(control); }
    std::optional<ui::MarkKind> markKind(ui::Hwnd control) override { return ui_.markKind(control); }
    std::string accessibleName(ui::Hwnd control) override { return ui_.accessibleName(control); }
    std::string accessibleDescription(ui::Hwnd control) override { return ui_.accessibleDescription(control); }
    // Reports an event once: the list is copied before it is forgotten. An empty vector means that
    // nothing was told, while nullopt would mean that the back end cannot say.
    std::optional<std::vector<Told>> takeTold() override {
        std::vector<Told> out;
        for (const auto& e : ui_.accessibleEvents())
            out.push_back({e.kind == ui::HeadlessUi::AccessibleEvent::Alert ? Told::Alert : Told::ValueChanged,
                           e.control});
        ui_.forgetAccessibleEvents();
        return out;
    }

private:
    ui::HeadlessUi ui_;
};

}  // namespace

// The Qt back end defines a function of this same name and signature, so a test program can link
// only one of the two.
std::vector<BackendFactory> contractBackends() {
    return {{"Headless", [] { return std::make_unique<HeadlessBackend>(); }}};
}

}  // namespace platform_test
