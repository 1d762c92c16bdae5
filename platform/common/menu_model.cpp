/*
 * Keeps menus as records that refer to each other by handle and reports changes to the back end
 * through hooks_ once the record holds them. Entries lead down to drop-downs, which the searches
 * and destroy follow; a drop-down's parent leads back up, which barOf follows to find the window
 * for a command. insert sets both links together, so a drop-down has no way up until an entry
 * opens it. Handles go through find at each step, since a menu may have gone.
 */
#include "platform/common/menu_model.h"

namespace ui {

namespace {
// Far more than any menu nests; ends a walk up a chain that loops.
constexpr int kMaxDepth = 16;
}  // namespace

MenuRecord* MenuModel::find(Hmenu m) {
    return menus_.find(m, [this](const MenuRecord& r) { return hooks_.menuAlive(r); });
}

const MenuRecord* MenuModel::find(Hmenu m) const {
    return menus_.find(m, [this](const MenuRecord& r) { return hooks_.menuAlive(r); });
}

MenuRecord* MenuModel::barOf(Hmenu m) {
    MenuRecord* menu = find(m);
    // Ends at a bar, or at null for a drop-down that no entry opens: its parent is 0, and handles
    // start at 1.
    for (int depth = 0; menu && !menu->bar && depth < kMaxDepth; ++depth) menu = find(menu->parent);
    return menu && menu->bar ? menu : nullptr;
}

Hwnd MenuModel::windowOf(Hmenu m) {
    const MenuRecord* bar = barOf(m);
    return bar ? bar->window : 0;
}

void MenuModel::insert(Hmenu m, int pos, const MenuItemInfo& item) {
    MenuRecord* menu = find(m);
    if (!menu) return;
    const int n = static_cast<int>(menu->items.size());
    // A negative position appends too: with 3 items, -1 and 7 both give 3.
    const int at = pos < 0 || pos > n ? n : pos;
    MenuItemInfo info = item;
    if (info.separator) {
        info = MenuItemInfo{};
        info.separator = true;
    } else if (MenuRecord* sub = info.submenu && info.submenu != m ? find(info.submenu) : nullptr; sub && !sub->bar) {
        // The way up for barOf. When a second entry opens the same drop-down, the later parent
        // replaces the earlier.
        sub->parent = m;
        info.shortcut.clear();
        info.beside.clear();
        info.checked = false;
    } else {
        // Not a drop-down that can be opened from here: a command item.
        info.submenu = 0;
    }
    menu->items.insert(menu->items.begin() + at, std::move(info));
    hooks_.itemInserted(m, *menu, at);
}

void MenuModel::removeAt(Hmenu m, int pos) {
    MenuRecord* menu = find(m);
    if (!menu || pos < 0 || pos >= static_cast<int>(menu->items.size())) return;
    // A copy, since erase destroys the original and both the hook and destroy still need it.
    const MenuItemInfo item = menu->items[static_cast<std::size_t>(pos)];
    menu->items.erase(menu->items.begin() + pos);
    hooks_.itemRemoved(m, *menu, pos, item);
    if (item.submenu) destroy(item.submenu);
}

bool MenuModel::removeFirstById(Hmenu m, int id) {
    const Place place = firstById(m, id, 0);
    if (!place.menu) return false;
    removeAt(place.menu, place.at);
    return true;
}

bool MenuModel::checkFirstById(Hmenu m, int id, bool checked) {
    const Place place = firstById(m, id, 0);
    MenuRecord* menu = place.menu ? find(place.menu) : nullptr;
    if (!menu) return false;
    MenuItemInfo& item = menu->items[static_cast<std::size_t>(place.at)];
    if (item.checked != checked) {
        item.checked = checked;
        hooks_.itemChecked(place.menu, *menu, place.at);
    }
    return true;
}

MenuModel::Place MenuModel::firstById(Hmenu m, int id, int depth) {
    const MenuRecord* menu = depth < kMaxDepth ? find(m) : nullptr;
    if (!menu) return {};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemInfo& item = menu->items[i];
        if (!item.separator && !item.submenu && item.id == id) return {m, static_cast<int>(i)};
    }
    // Not in this menu: the first match in a drop-down.
    for (const MenuItemInfo& item : menu->items) {
        // A second pass, so that an item of this menu wins over one in a drop-down that stands
        // before it.
        if (!item.submenu) continue;
        if (const Place p = firstById(item.submenu, id, depth + 1); p.menu) return p;
    }
    return {};
}

int MenuModel::commandOfShortcut(Hmenu m, std::string_view keys) const {
    return keys.empty() ? 0 : shortcutIn(m, keys, 0);
}

int MenuModel::shortcutIn(Hmenu m, std::string_view keys, int depth) const {
    const MenuRecord* menu = depth < kMaxDepth ? find(m) : nullptr;
    if (!menu) return 0;
    for (const MenuItemInfo& item : menu->items) {
        // One pass, unlike firstById: a drop-down at position 0 is searched before the command at
        // position 1.
        if (item.submenu) {
            if (const int id = shortcutIn(item.submenu, keys, depth + 1)) return id;
        } else if (!item.separator && item.shortcut == keys) {
            return item.id;
        }
    }
    return 0;
}

int MenuModel::count(Hmenu m) const {
    const MenuRecord* menu = find(m);
    return menu ? static_cast<int>(menu->items.size()) : 0;
}

MenuItemInfo MenuModel::item(Hmenu m, int pos) const {
    const MenuRecord* menu = find(m);
    if (!menu || pos < 0 || pos >= static_cast<int>(menu->items.size())) return {};
    return menu->items[static_cast<std::size_t>(pos)];
}

void MenuModel::destroy(Hmenu m) {
    // Out of the model first, so that menus opening each other end too.
    const std::unique_ptr<MenuRecord> gone = menus_.take(m);
    if (!gone) return;
    for (const MenuItemInfo& item : gone->items)
        if (item.submenu) destroy(item.submenu);
    // gone still owns the record, so the hook gets a live one although find(m) is already null.
    hooks_.menuRemoved(m, *gone);
}

}  // namespace ui
