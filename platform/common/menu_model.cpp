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
    const int at = pos < 0 || pos > n ? n : pos;
    MenuItemInfo info = item;
    if (info.separator) {
        info.text.clear();
        info.id = 0;
        info.submenu = 0;
    } else if (MenuRecord* sub = info.submenu && info.submenu != m ? find(info.submenu) : nullptr; sub && !sub->bar) {
        sub->parent = m;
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
    const MenuItemInfo item = menu->items[static_cast<std::size_t>(pos)];
    menu->items.erase(menu->items.begin() + pos);
    hooks_.itemRemoved(m, *menu, pos, item);
    if (item.submenu) destroy(item.submenu);
}

bool MenuModel::removeFirstById(Hmenu m, int id) { return removeFirstById(m, id, 0); }

bool MenuModel::removeFirstById(Hmenu m, int id, int depth) {
    const MenuRecord* menu = depth < kMaxDepth ? find(m) : nullptr;
    if (!menu) return false;
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItemInfo& item = menu->items[i];
        if (!item.separator && !item.submenu && item.id == id) {
            removeAt(m, static_cast<int>(i));
            return true;
        }
    }
    // Not in this menu: the first match in a drop-down, as the platform searches.
    std::vector<Hmenu> subs;
    for (const MenuItemInfo& item : menu->items)
        if (item.submenu) subs.push_back(item.submenu);
    for (Hmenu s : subs)
        if (removeFirstById(s, id, depth + 1)) return true;
    return false;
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
    hooks_.menuRemoved(m, *gone);
}

}  // namespace ui
