// The menus of a back end as records: menu bars and drop-down menus, their items
// in order, which entry opens which drop-down, and which window shows a bar.
//
// Every back end keeps the same model, so menus behave alike on all of them: an
// insertion at or past the end appends, a separator carries no text, id, submenu,
// shortcut or check mark, an entry carries no shortcut or check mark and opens
// only another existing drop-down (never a bar, never its own menu), deleting or
// checking by id takes the first command item with that id, searching the menu
// before the drop-downs its entries open, and a menu goes with the drop-downs it
// opens. No toolkit type appears here: a back end derives its record from
// MenuRecord to hold its widgets, and mirrors each change through MenuHooks.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/common/records.h"
#include "platform/ui_ops.h"

namespace ui {

struct MenuRecord : Record<Hmenu> {
    bool bar = false;
    std::vector<MenuItemInfo> items;
    Hmenu parent = 0;  // the menu whose entry opens this one
    Hwnd window = 0;   // a bar: the window it is attached to
};

// How a back end follows the model. Each call comes after the model has changed.
class MenuHooks {
public:
    virtual ~MenuHooks() = default;
    // False when the widgets behind a record are gone (a toolkit may delete them).
    virtual bool menuAlive(const MenuRecord& menu) const {
        (void)menu;
        return true;
    }
    // Item `at` of menu m is new (already normalised); the items after it moved up one.
    virtual void itemInserted(Hmenu m, MenuRecord& menu, int at) = 0;
    // The item that stood at `at` of menu m has left; a drop-down it opened goes
    // next, through menuRemoved.
    virtual void itemRemoved(Hmenu m, MenuRecord& menu, int at, const MenuItemInfo& item) = 0;
    // Menu m has left the model, after the drop-downs its entries opened.
    virtual void menuRemoved(Hmenu m, MenuRecord& menu) = 0;
    // The check mark of item `at` of menu m has changed.
    virtual void itemChecked(Hmenu m, MenuRecord& menu, int at) = 0;
};

class MenuModel {
public:
    explicit MenuModel(MenuHooks& hooks) : hooks_(hooks) {}
    MenuModel(const MenuModel&) = delete;
    MenuModel& operator=(const MenuModel&) = delete;

    // A new bar or drop-down, as the back end's own record type.
    template <class Rec = MenuRecord>
    Rec& add(bool bar) {
        auto rec = std::make_unique<Rec>();
        rec->bar = bar;
        return static_cast<Rec&>(menus_.add(std::move(rec)));
    }
    // Null for a menu that is not (or no longer) there.
    MenuRecord* find(Hmenu m);
    const MenuRecord* find(Hmenu m) const;
    template <class Rec>
    Rec* get(Hmenu m) {
        return static_cast<Rec*>(find(m));
    }
    // The bar that m is, or that opens m through its entries; null when none does.
    MenuRecord* barOf(Hmenu m);
    // The window showing the bar above m; 0 when m is not in a shown bar.
    Hwnd windowOf(Hmenu m);

    void insert(Hmenu m, int pos, const MenuItemInfo& item);
    void removeAt(Hmenu m, int pos);
    // The first command item with that id, in m or else in the drop-downs it opens.
    bool removeFirstById(Hmenu m, int id);
    // Sets that item's check mark; false when there is none.
    bool checkFirstById(Hmenu m, int id, bool checked);
    // The id of the first command item whose shortcut is keys ("Ctrl+S"), in m's order
    // with each drop-down searched where it stands; 0 when none has them.
    int commandOfShortcut(Hmenu m, std::string_view keys) const;
    int count(Hmenu m) const;
    MenuItemInfo item(Hmenu m, int pos) const;
    // Takes m and the drop-downs it opens out of the model.
    void destroy(Hmenu m);

    // Every record, for a back end that takes its widgets down at its own end.
    const Records<Hmenu, MenuRecord>::Map& records() const { return menus_.all(); }
    void clear() { menus_.clear(); }

private:
    struct Place {
        Hmenu menu = 0;
        int at = -1;
    };
    // Where the first command item with that id is, searching m before the
    // drop-downs it opens, as the platform searches; menu 0 when nowhere.
    Place firstById(Hmenu m, int id, int depth);
    int shortcutIn(Hmenu m, std::string_view keys, int depth) const;

    MenuHooks& hooks_;
    Records<Hmenu, MenuRecord> menus_;
};

}  // namespace ui
