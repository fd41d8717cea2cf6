/*
 * Simulates the game for the tests: mouse, key and log-on input change the game's state, delayed
 * effects run later through the platform clock's alarms, and each notable step is reported as an
 * event text through onEvent_. Objects, inventory slots, the bank and the minimap world are plain
 * state that both the input handlers and the drawing read, so a click and the picture it causes
 * always agree on the same rectangles. Drawing keeps a cached scene that is redrawn only when the
 * state version or the banker's busy note changes; the hover text and the flickering cursor pixel
 * are overlays painted on top of it. render() copies the whole picture, while renderChanges()
 * patches only the band that changed plus the old and new overlay areas.
 */
#include "sim/game.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/platform.h"
#include "sim/pixelfont.h"

namespace sim {

using platform::Colour;
using platform::Frame;
using platform::Point;
using platform::Rect;
using platform::rgb;

// Nineteen stat names in row order; the index is the same row index that stats_, statRowRect and
// kStatLabels use. Rows 0 to 8 form the first column and rows 9 to 18 the second.
const char* const kStatNames[19] = {"Attack",  "Defense",  "Strength", "Hits",    "Ranged",    "Prayer",   "Magic",
                                    "Cooking", "Woodcut",  "Fletching", "Fishing", "Firemaking", "Crafting", "Smithing",
                                    "Mining",  "Herblaw",  "Carpentry", "Thieving", "Quest Points"};

namespace {

// Short labels that fit left of each stat column.
const char* const kStatLabels[19] = {"Attack", "Defense", "Strength", "Hits",   "Ranged", "Prayer", "Magic",
                                     "Cooking", "Woodcut", "Fletch", "Fish",   "Fire",   "Craft",  "Smith",
                                     "Mining",  "Herb",    "Carpen", "Thief",  "Quest"};
// Indexed by style_ (0 to 3); used both for the button captions and for the "style NAME" event.
const char* const kStyleNames[4] = {"Controlled", "Aggressive", "Accurate", "Defensive"};

// Shared by drawMenu, by the row hit test in leftClick and by the placement clamp in rightClick,
// so all three stay in step when it changes.
constexpr int kMenuRowHeight = 14;
// Base colours for drawTexture; each distinct base colour gets its own cached noise texture.
constexpr Colour kPanelColour = rgb(58, 50, 40);
constexpr Colour kMenuColour = rgb(30, 26, 22);
constexpr Colour kLogonColour = rgb(20, 24, 40);
constexpr Colour kDialogColour = rgb(10, 10, 10);

// Half-open test: right and bottom are outside, so {0,0,10,10} contains (9,9) but not (10,0).
bool inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Deterministic mix of a pixel's coordinates, so the same pixel gets the same noise in every run
// and every redraw; drawTexture uses its low twelve bits.
std::uint32_t hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Keeps a channel in 0..255 after the noise offset, so a base near black or white is clipped
// instead of wrapping round.
int clampByte(int v) { return std::clamp(v, 0, 255); }

// Clipped to the frame: a rectangle partly off the frame fills only its on-frame part, and one
// with right <= left or bottom <= top fills nothing.
void fillRect(Frame& f, const Rect& r, Colour c) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, f.height); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, f.width); ++x) f.at(x, y) = c;
}

// Four one-pixel edges lying inside r, each clipped by fillRect.
void frameRect(Frame& f, const Rect& r, Colour c) {
    fillRect(f, {r.left, r.top, r.right, r.top + 1}, c);
    fillRect(f, {r.left, r.bottom - 1, r.right, r.bottom}, c);
    fillRect(f, {r.left, r.top, r.left + 1, r.bottom}, c);
    fillRect(f, {r.right - 1, r.top, r.right, r.bottom}, c);
}

// The game's chat colour codes ("@red@" at the start of a line) and their inks.
struct ChatColour {
    std::string code;  // without the signs; empty: no code
    Colour ink = ink::Yellow;
};

// Recognises a code only in the exact form '@', three letters, '@' at the start: "@red@hi" gives
// {"red", red ink}, while "@xyz@hi" or "@red hi" give an empty code and the default yellow ink.
// Callers drop code.size() + 2 = 5 characters to get the text behind it.
ChatColour chatColourOf(const std::string& line) {
    static const std::pair<const char*, Colour> kCodes[] = {
        {"gre", rgb(0, 255, 0)},   {"gr1", rgb(190, 255, 0)}, {"gr2", rgb(128, 255, 0)}, {"gr3", rgb(64, 255, 0)},
        {"red", rgb(255, 0, 0)},   {"dre", rgb(128, 0, 0)},   {"lre", rgb(255, 128, 128)}, {"ora", rgb(255, 160, 0)},
        {"or1", rgb(255, 176, 0)}, {"or2", rgb(255, 112, 0)}, {"or3", rgb(255, 48, 0)},   {"cya", rgb(0, 255, 255)},
        {"bla", rgb(0, 0, 0)},     {"blu", rgb(0, 0, 255)},   {"mag", rgb(255, 0, 255)},  {"yel", rgb(255, 255, 0)},
        {"whi", rgb(255, 255, 255)}, {"ran", rgb(255, 96, 192)}};
    // Fewer than five characters cannot hold "@xxx@".
    if (line.size() < 5 || line[0] != '@' || line[4] != '@') return {};
    for (const auto& [code, colour] : kCodes)
        if (line.compare(1, 3, code) == 0) return {code, colour};
    return {};
}

// Only printable ASCII (32..126) yields text; named keys at or above kNamedBase yield nothing.
// Shift upper-cases letters only, since toupper leaves digits and signs as they are, so Shift with
// '1' still types "1".
std::string keyText(platform::KeyCode key, bool shift) {
    if (key >= platform::key::kNamedBase || key < 32 || key > 126) return {};
    char c = static_cast<char>(key);
    if (shift) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(1, c);
}

}  // namespace

// Every stat starts at 1/1 except row 3 (Hits).
Game::Game(PictureBook pictures) : pictures_(std::move(pictures)) {
    for (StatValue& s : stats_) s = {1, 1};
    stats_[3] = {10, 10};  // hits start at 10
}

// ---- places ----

Rect Game::slotRect(int slot) {
    // Five columns of 49x34 cells from (264,36): slot 7 gives c=2, r=1 and so {362,70,411,104}.
    const int c = slot % 5;
    const int r = slot / 5;
    return {264 + 49 * c, 36 + 34 * r, 264 + 49 * c + 49, 36 + 34 * r + 34};
}

// Rows 0 to 8 lie in the first column from y=74 and rows 9 to 18 in the second from y=61, each 13
// pixels high: row 10 gives i=1 and {442,74,499,87}.
Rect Game::statRowRect(int row) {
    if (row < 9) return {341, 74 + 13 * row, 393, 87 + 13 * row};
    const int i = row - 9;
    return {442, 61 + 13 * i, 499, 74 + 13 * i};
}

Rect Game::styleButtonRect(int style) { return {30, 38 + 20 * style, 160, 54 + 20 * style}; }

// The button stands in a different place on a pay server; logonClick and drawLogon both use this
// so the click target matches the drawing.
Rect Game::logonButtonRect(bool pay) { return pay ? Rect{200, 280, 320, 300} : Rect{295, 270, 415, 290}; }

// Only the "Activatein14days" dialog has the larger box; every other dialog picture uses the
// default one, both for drawing and for the click that closes it.
Rect Game::dialogRect(const std::string& picture) {
    if (picture == "Activatein14days") return {90, 180, 422, 262};
    return {100, 160, 412, 214};
}

// ---- building ----

GameObject& Game::addObject(GameObject object) {
    // Uses start full, so consume counts down from uses.
    object.usesLeft = object.uses;
    objects_.push_back(std::move(object));
    touch();
    return objects_.back();
}

// Linear search by name; with duplicate names the first added wins, and an unknown name gives
// null, which every caller checks.
GameObject* Game::object(const std::string& name) {
    for (GameObject& o : objects_)
        if (o.name == name) return &o;
    return nullptr;
}

void Game::setStat(int row, StatValue value) {
    // Rows outside 0..18 are ignored without an event.
    if (row < 0 || row >= 19) return;
    stats_[row] = value;
    touch();
}

void Game::setStats(const std::vector<StatValue>& values) {
    // Values beyond nineteen are ignored; a shorter list leaves the later rows as they were.
    for (std::size_t i = 0; i < values.size() && i < 19; ++i) stats_[i] = values[i];
    touch();
}

void Game::defineItem(const std::string& item, const std::string& picture, const std::string& shownName) {
    items_[item] = {picture, shownName};
    touch();
}

void Game::addRecipe(const std::string& a, const std::string& b, const std::string& a2, const std::string& b2) {
    recipes_.push_back({a, b, a2, b2});
}

// Items given by defineItem are returned as defined; any other item gets a derived look:
// "iron_ore" is shown as "Iron ore" and, unless the picture book has a picture named "iron_ore",
// is drawn as the orange text picture "text:Iron o" (the first six shown characters).
Game::ItemInfo Game::itemInfo(const std::string& item) const {
    if (auto it = items_.find(item); it != items_.end()) return it->second;
    std::string shown = item;
    std::replace(shown.begin(), shown.end(), '_', ' ');
    if (!shown.empty()) shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
    const std::string picture = pictures_.has(item) ? item : "text:" + shown.substr(0, 6) + "|orange";
    return {picture, shown};
}

// ---- inventory ----

bool Game::addItem(const std::string& item) {
    // Fills the first empty slot; when none is empty it returns false and the inventory stays as
    // it was.
    for (std::string& s : slots_)
        if (s.empty()) {
            s = item;
            touch();
            return true;
        }
    return false;
}

void Game::setSlot(int slot, const std::string& item) {
    if (slot < 0 || slot >= kInventorySlots) return;
    slots_[slot] = item;
    touch();
}

// freeSlots relies on this counting the empty string, which marks an empty slot.
int Game::countItem(const std::string& item) const {
    return static_cast<int>(std::count(slots_.begin(), slots_.end(), item));
}

int Game::freeSlots() const { return countItem(""); }

// Two inventory modes. Without shifting the slot is only emptied and the other items stay put;
// with shifting the later items move down one and an empty slot is appended, so the length stays
// kInventorySlots. The selection follows its item: with slot 5 selected, removing slot 2 leaves
// slot 4 selected, and removing the selected slot clears the selection.
void Game::removeSlot(int slot) {
    if (slot < 0 || slot >= kInventorySlots) return;
    if (!shifts_) {
        slots_[slot].clear();
    } else {
        slots_.erase(slots_.begin() + slot);
        slots_.push_back({});
        if (selectedSlot_ == slot) selectedSlot_ = -1;
        else if (selectedSlot_ > slot) --selectedSlot_;
    }
    touch();
}

// Without shifting the product replaces the item in its own slot; with shifting the old item is
// removed and the product goes to the first empty slot. An empty product only removes the item.
void Game::putProduct(int slot, const std::string& item) {
    if (!shifts_) {
        slots_[slot] = item;
        touch();
        return;
    }
    removeSlot(slot);
    if (!item.empty()) addItem(item);
}

// Returns false, changing nothing, when no item is in hand, the item is used on itself, either
// slot is empty, or no recipe matches. A recipe matches in either order and the first match wins:
// a turns into a2 and b into b2 wherever each stands, so with recipe (knife, log, knife, shaft)
// using the log on the knife also leaves the shaft in the log's slot.
bool Game::useOnItem(int slot) {
    if (selectedSlot_ < 0 || selectedSlot_ == slot || slots_[selectedSlot_].empty() || slots_[slot].empty()) return false;
    const std::string used = slots_[selectedSlot_];
    const std::string on = slots_[slot];
    for (const Recipe& r : recipes_) {
        std::string usedBecomes, onBecomes;
        if (r.a == used && r.b == on) {
            usedBecomes = r.a2;
            onBecomes = r.b2;
        } else if (r.b == used && r.a == on) {
            usedBecomes = r.b2;
            onBecomes = r.a2;
        } else {
            continue;
        }
        // The slot in hand is saved before the selection is cleared, since the results are written
        // by index afterwards.
        const int usedSlot = selectedSlot_;
        selectedSlot_ = -1;
        slots_[usedSlot] = usedBecomes;
        slots_[slot] = onBecomes;
        // The event names what the target became, or what the used item became when the target is
        // used up.
        event("makes " + (onBecomes.empty() ? usedBecomes : onBecomes));
        touch();
        return true;
    }
    return false;
}

// ---- time and events ----

std::int64_t Game::now() const { return platform::clock().tickMs(); }

// Delayed work only: callers capture names rather than object references and look the object up
// again when the alarm fires, because it may have gone or changed meanwhile.
void Game::schedule(int delay_ms, std::function<void()> fn) { platform::clock().setAlarm(delay_ms, std::move(fn)); }

// Without a handler the event text is simply dropped.
void Game::event(const std::string& text) {
    if (onEvent_) onEvent_(text);
}

// ---- what is where ----

GameObject* Game::objectAt(Point p) {
    // Searched from the last added to the first, so an object added later lies on top and wins the
    // point, matching drawScene, which fills in adding order. Absent objects and those shown
    // nowhere near the player are skipped.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        if (it->present && shown(*it) && inside(it->area, p)) return &*it;
    return nullptr;
}

// The non-const overload only searches, so the const version can reuse it.
const GameObject* Game::objectAt(Point p) const { return const_cast<Game*>(this)->objectAt(p); }

int Game::slotAt(Point p) const {
    for (int i = 0; i < kInventorySlots; ++i)
        if (inside(slotRect(i), p)) return i;
    return -1;
}

// Names what lies under a point for the hover: "slot:N" for a filled slot of the open inventory,
// "obj:NAME" for an object with hover parts, and empty otherwise. Nothing is named while logged
// out or with the bank open, and the stats panel hides the objects beneath it.
std::string Game::thingAt(Point p) const {
    if (logon_ != Logon::In || bankOpen_) return {};
    if (panel_ == Panel::Inventory && inside(panelRect(), p)) {
        const int s = slotAt(p);
        return s >= 0 && !slots_[s].empty() ? "slot:" + std::to_string(s) : std::string();
    }
    if (panel_ == Panel::Stats && inside(panelRect(), p)) return {};
    const GameObject* o = objectAt(p);
    return o != nullptr && !o->hover.empty() ? "obj:" + o->name : std::string();
}

// The hover shows only after the cursor has stayed on the same thing for hoverDelay_ms_: with a
// delay of 500 and a change at 1000 it shows from 1500. An open menu or choice hides it.
std::string Game::hoverNow() const {
    if (menu_.open || choice_.open || thingUnderCursor_.empty()) return {};
    if (now() - cursorSince_ms_ < hoverDelay_ms_) return {};
    return thingUnderCursor_;
}

// Everything that decides the picture: the state version, the hover text, the flicker phase and
// whether the busy note shows. The flicker phase alternates each period: with period 250, at 600
// it is (600/250)%2 = 0 and at 800 it is 1.
Game::RenderKey Game::renderKey() const {
    RenderKey k;
    k.version = version_;
    k.hover = hoverNow();
    if (flicker_.period_ms > 0) k.flickerPhase = static_cast<int>((now() / flicker_.period_ms) % 2);
    k.busyShown = now() < busyUntil_ms_;
    return k;
}

// Compares with the key that render or renderChanges last drew.
bool Game::needsRender() const { return !(renderKey() == lastRendered_); }

// ---- input ----

void Game::mouseMove(Point p) {
    // The hover timer restarts only when the thing under the cursor changes, so moving within one
    // object keeps it running.
    cursor_ = p;
    const std::string thing = thingAt(p);
    if (thing != thingUnderCursor_) {
        thingUnderCursor_ = thing;
        cursorSince_ms_ = now();
    }
    // May open or close the inventory, which changes what lies under the cursor; it therefore
    // looks again itself.
    updatePanelForCursor();
    if (flicker_.period_ms > 0) touch();  // the flickering pixel follows the cursor
    if (bankOpen_) touch();               // the option under the cursor turns red
}

// The inventory opens while the cursor is on its tab and closes once the cursor has left both the
// tab and the panel, except while a menu is open. The stats panel is not touched here; only clicks
// close it.
void Game::updatePanelForCursor() {
    if (logon_ != Logon::In) return;
    if (inside(inventoryTabRect(), cursor_)) {
        if (panel_ != Panel::Inventory) {
            panel_ = Panel::Inventory;
            touch();
        }
    } else if (panel_ == Panel::Inventory && !inside(panelRect(), cursor_) && !menu_.open) {
        panel_ = Panel::None;  // an item picked stays in hand, to be used on the game
        touch();
    }
    const std::string thing = thingAt(cursor_);
    if (thing != thingUnderCursor_) {
        thingUnderCursor_ = thing;
        cursorSince_ms_ = now();
    }
}

// Releases are ignored.
void Game::mouseButton(bool left, bool down) {
    if (!down) return;  // the game acts on the press
    if (left) leftClick();
    else rightClick();
}

// Shift is tracked on press and release; every other key acts only on press. During log-on the
// keys fill the user or password field; in the game they type the chat line, at most 80
// characters, and Enter on an empty line does nothing.
void Game::key(platform::KeyCode key, bool down) {
    if (key == platform::key::Shift) {
        shift_ = down;
        return;
    }
    if (!down) return;
    if (logon_ == Logon::User || logon_ == Logon::Password) {
        logonKey(key);
        return;
    }
    if (logon_ != Logon::In) return;
    if (key == platform::key::Enter) {
        if (chatTyped_.empty()) return;
        chatSent_.push_back(chatTyped_);
        chatLines_.push_back("Player: " + chatTyped_);
        // A coloured line is reported with its code in brackets and without the five code
        // characters: "@red@hi" becomes "chat [red] hi".
        const ChatColour colour = chatColourOf(chatTyped_);
        event(colour.code.empty() ? "chat " + chatTyped_
                                  : "chat [" + colour.code + "] " + chatTyped_.substr(colour.code.size() + 2));
        chatTyped_.clear();
        touch();
    } else if (key == platform::key::Backspace) {
        if (!chatTyped_.empty()) chatTyped_.pop_back();
        touch();
    } else if (const std::string t = keyText(key, shift_); !t.empty() && chatTyped_.size() < 80) {
        chatTyped_ += t;
        touch();
    }
}

// Layers take the click in this order, each one ending it: log-on, choice menu, bank, dialogue
// line, open menu, inventory panel, stats panel and tab, combat style buttons, minimap, objects. A
// click that reaches none of them drops the item in hand.
void Game::leftClick() {
    if (logon_ != Logon::In) {
        logonClick();
        return;
    }
    if (choice_.open) {
        choiceClick();
        return;
    }
    if (bankOpen_) {
        bankClick();
        return;
    }
    // Any click closes the dialogue; only a click on its line asks for the bank, which opens 800
    // ms later. Any other click goes on to be handled as usual.
    if (dialogue_) {
        dialogue_ = false;
        touch();
        if (inside(dialogueLineRect(), cursor_)) {
            event("asks for the bank");
            schedule(800, [this] { setBankOpen(true); });
            return;
        }
    }
    // Row hit areas are 160 wide from 4 left of the menu and 14 high starting 2 above each drawn
    // row: with the menu at (100,50), row 1 is {96,62,260,76}. A click outside every row only
    // closes the menu.
    if (menu_.open) {
        const Menu menu = menu_;
        menu_.open = false;
        touch();
        for (std::size_t i = 0; i < menu.rows.size(); ++i) {
            const Rect row{menu.at.x - 4, menu.at.y + static_cast<int>(i) * kMenuRowHeight - 2, menu.at.x + 160,
                           menu.at.y + static_cast<int>(i + 1) * kMenuRowHeight - 2};
            if (!inside(row, cursor_)) continue;
            event("menu " + menu.rows[i]);
            if (menu.slot >= 0) {
                // Every row of an item's menu except the last puts the item in hand.
                if (i == menu.rows.size() - 1) {  // the last row of an item's menu drops it
                    event("drops " + slots_[menu.slot]);
                    removeSlot(menu.slot);
                } else {
                    selectedSlot_ = menu.slot;
                }
            } else if (GameObject* o = object(menu.objectName); o != nullptr && o->present) {
                act(*o);
            }
            break;
        }
        // Closing the inventory was held off while the menu was open, so it is checked again now.
        updatePanelForCursor();
        return;
    }
    if (panel_ == Panel::Inventory && inside(panelRect(), cursor_)) {
        const int s = slotAt(cursor_);
        // A matching recipe takes the click first; bones are buried at once rather than taken in
        // hand.
        if (s >= 0 && useOnItem(s)) return;
        if (s < 0 || slots_[s].empty()) {
            selectedSlot_ = -1;
        } else if (slots_[s] == "bones") {
            event("buries bones");
            removeSlot(s);
        } else {
            selectedSlot_ = s;
            event("uses " + slots_[s]);
        }
        touch();
        return;
    }
    // Inside the stats panel or on its tab only the list button acts. A click elsewhere closes the
    // panel and goes on, so the same click can still reach the world.
    if (panel_ == Panel::Stats) {
        if (inside(statsListButtonRect(), cursor_)) {
            statsListShown_ = true;
            event("stats list");
            touch();
            return;
        }
        if (inside(panelRect(), cursor_) || inside(statsTabRect(), cursor_)) return;
        panel_ = Panel::None;
        touch();
    }
    if (inside(statsTabRect(), cursor_)) {
        panel_ = Panel::Stats;
        statsListShown_ = false;
        event("stats tab");
        touch();
        return;
    }
    if (fighting()) {
        for (int i = 0; i < 4; ++i)
            if (inside(styleButtonRect(i), cursor_)) {
                style_ = i;
                event(std::string("style ") + kStyleNames[i]);
                touch();
                return;
            }
    }
    // The minimap is hit inclusively on its right and bottom edges, unlike inside(). The target is
    // the click's offset from kMinimapCentre added to the player: a click 5 right of the centre
    // targets player.x + 5. Only one walking chain is scheduled; later clicks merely move the
    // target.
    if (world_ && panel_ == Panel::None) {
        const Rect map = minimapArea();
        if (cursor_.x >= map.left && cursor_.x <= map.right && cursor_.y >= map.top && cursor_.y <= map.bottom) {
            walkTarget_ = {player_.x + cursor_.x - kMinimapCentre.x, player_.y + cursor_.y - kMinimapCentre.y};
            event("walks to " + std::to_string(walkTarget_.x) + "," + std::to_string(walkTarget_.y));
            if (!walking_) {
                walking_ = true;
                schedule(kWalkStep_ms, [this] { walkStep(); });
            }
            return;
        }
    }
    if (GameObject* o = objectAt(cursor_)) {
        act(*o);
        return;
    }
    selectedSlot_ = -1;
}

// ---- minimap world and bank ----

void Game::setWorld(World world) {
    // The player always begins at the world's start.
    world_ = std::move(world);
    player_ = world_->start();
    touch();
}

int Game::banked(const std::string& item) const {
    const auto it = banked_.find(item);
    return it == banked_.end() ? 0 : it->second;
}

// Objects without a place, or with no world set, always show; "bank" shows while the player stands
// on the bank; "start" within 8 pixels of the start either way; other places within the world's
// reach for that name; an unknown place never shows. With reach 16, place (100,100) and player
// (110,90): max(10,10) = 10, so it shows.
bool Game::shown(const GameObject& o) const {
    if (!world_ || o.where.empty()) return true;
    if (o.where == "bank") return world_->onBank(player_);
    const std::optional<Point> s = o.where == "start" ? world_->start() : world_->place(o.where);
    if (!s) return false;
    return std::max(std::abs(player_.x - s->x), std::abs(player_.y - s->y)) <= (o.where == "start" ? 8 : world_->reach(o.where));
}

// One pixel per step, one step every kWalkStep_ms. dx and dy are the signs of the remaining
// distance: from (10,10) to (13,10), dx=1 and dy=0, so the straight try {1,0} is taken and the
// zero try is skipped.
void Game::walkStep() {
    if (!world_ || !walking_) return;
    auto stop = [this](const std::string& why) {
        walking_ = false;
        event(why + " at " + std::to_string(player_.x) + "," + std::to_string(player_.y));
    };
    // Reaching the target ends the walk with "stands at X,Y".
    if (player_.x == walkTarget_.x && player_.y == walkTarget_.y) return stop("stands");
    const int dx = (walkTarget_.x > player_.x) - (walkTarget_.x < player_.x);
    const int dy = (walkTarget_.y > player_.y) - (walkTarget_.y < player_.y);
    // Diagonally first, then straight on; where a wall or water stands in the
    // way, sliding along it only while that still brings the player nearer
    // on the free axis. No way round is sought that leads away from the
    // target, so a wall straight across the way ends the walk, and a step
    // never squeezes diagonally between two blocked pixels.
    const Point tries[3] = {{dx, dy}, {dx, 0}, {0, dy}};
    bool moved = false;
    for (const Point& t : tries) {
        if (t.x == 0 && t.y == 0) continue;
        const Point next{player_.x + t.x, player_.y + t.y};
        // A diagonal step is refused when both neighbours it passes between are blocked, even if
        // the diagonal pixel itself is free.
        const bool squeezed = t.x != 0 && t.y != 0 && world_->blocked({player_.x + t.x, player_.y}) &&
                              world_->blocked({player_.x, player_.y + t.y});
        if (world_->blocked(next) || squeezed) continue;
        player_ = next;
        moved = true;
        break;
    }
    touch();
    updatePanelForCursor();  // what stands under the cursor may have come or gone
    // When no try is free the walk ends and no further step is scheduled.
    if (!moved) return stop("stops at a wall");
    schedule(kWalkStep_ms, [this] { walkStep(); });
}

// Six columns of 44x34 cells from (90,44): slot 13 gives c=1, r=2 and so {134,112,178,146}.
Rect Game::bankCellRect(int slot) {
    const int c = slot % 6;
    const int r = slot / 6;
    return {90 + 44 * c, 44 + 34 * r, 134 + 44 * c, 78 + 34 * r};
}

// Opening and closing both clear the choice, so no item stays chosen from an earlier visit.
void Game::setBankOpen(bool open) {
    bankOpen_ = open;
    bankSelected_ = -1;
    bankItem_.clear();
    event(open ? "bank opens" : "bank closes");
    touch();
}

// Order: close text, withdraw row, deposit row, inventory cell, stock cell. After a deposit the
// choice moves to the first other slot still holding that item, so repeated clicks on "One"
// deposit one after another; once none is left the choice clears and the deposit row is hidden.
void Game::bankClick() {
    if (inside(closeTextRect(), cursor_)) {
        setBankOpen(false);
        return;
    }
    if (withdrawClick()) return;
    if (bankSelected_ >= 0 && inside(oneOptionRect(), cursor_)) {
        const std::string item = slots_[bankSelected_];
        event("deposits " + item);
        ++banked_[item];
        removeSlot(bankSelected_);
        bankSelected_ = -1;
        for (int i = 0; i < kInventorySlots; ++i)
            if (slots_[i] == item) {
                bankSelected_ = i;
                break;
            }
        touch();
        return;
    }
    for (int i = 0; i < kInventorySlots; ++i)
        if (inside(bankCellRect(i), cursor_) && !slots_[i].empty()) {
            bankSelected_ = i;
            bankItem_ = slots_[i];
            event("chooses " + slots_[i]);
            touch();
            return;
        }
    stockClick();
}

// Resetting menu_ first means a right click on nothing closes any open menu. An item's menu offers
// Use and Drop; an object's menu is its own rows.
void Game::rightClick() {
    if (logon_ != Logon::In) return;
    menu_ = {};
    if (panel_ == Panel::Inventory && inside(panelRect(), cursor_)) {
        const int s = slotAt(cursor_);
        if (s >= 0 && !slots_[s].empty()) {
            menu_.open = true;
            menu_.slot = s;
            // The Drop row uses the book's picture when present, otherwise a text picture.
            menu_.rows = {"text:Use", pictures_.has("imgDrop") ? "imgDrop" : "text:Drop"};
        }
    } else if (GameObject* o = objectAt(cursor_); o != nullptr && !o->menu.empty()) {
        menu_.open = true;
        menu_.objectName = o->name;
        menu_.rows = o->menu;
    }
    if (menu_.open) {
        // Placed 20 left of and 4 below the cursor, then clamped to stay in the view: a cursor at
        // (5,100) gives x = clamp(-15, 4, ...) = 4.
        menu_.at = {std::clamp(cursor_.x - 20, 4, kViewWidth - 120),
                    std::clamp(cursor_.y + 4, 2, kViewHeight - 2 - kMenuRowHeight * static_cast<int>(menu_.rows.size()))};
        event("menu opens");
    }
    touch();
}

// Delayed outcomes capture the object's name, not the object, and check again when they fire that
// it is still present and not exhausted.
void Game::act(GameObject& o) {
    const std::string name = o.name;
    switch (o.behaviour) {
        case Behaviour::None:
            event("click " + name);
            return;
        case Behaviour::Smelt:
            smelt(o);
            return;
        case Behaviour::Banker:
            event("talks to " + name);
            // Each talk while busy counts the banker's busy count down once and shows the busy
            // note for 3 seconds from 600 ms later; once it reaches 0 talking opens the dialogue.
            if (o.busy > 0) {
                --o.busy;
                schedule(600, [this] {
                    busyUntil_ms_ = now() + 3000;
                    event("banker is busy");
                });
            } else {
                schedule(600, [this] {
                    dialogue_ = true;
                    event("dialogue opens");
                    touch();
                });
            }
            return;
        case Behaviour::Gather:
            // Refused at once when exhausted or too tired, and checked again when the work ends.
            // Each finished gather counts towards tiredness, even when the inventory was full.
            if (o.exhausted || refuseWork()) return;
            schedule(o.action_ms, [this, name] {
                GameObject* g = object(name);
                // Work still under way when tiredness came yields nothing.
                if (g == nullptr || !g->present || g->exhausted || tooTired()) return;
                if (!g->gives.empty()) {
                    if (addItem(g->gives)) event("gives " + g->gives);
                    else event("inventory full");
                }
                if (tiredness_.worked()) tire();
                consume(*g);
            });
            return;
        case Behaviour::Rest:
            restIn(o);
            return;
        // The item in hand is always let go; an object that takes an item acts only when that item
        // was in hand. An object with choices opens the choice menu at level 1 instead of working.
        case Behaviour::Use: {
            const std::string used = selectedSlot_ >= 0 ? slots_[selectedSlot_] : std::string();
            selectedSlot_ = -1;
            if (!o.takes.empty() && used != o.takes) {
                event("nothing happens at " + name);
                return;
            }
            if (!o.choices.empty()) {  // a menu of what to make
                choice_ = {true, name, 1};
                event("choice opens at " + name);
                touch();
                return;
            }
            schedule(o.action_ms, [this, name] {
                GameObject* g = object(name);
                if (g == nullptr || !g->present || g->exhausted) return;
                // On completion the first slot holding the taken item is replaced by the product,
                // wherever the item now stands; if none holds it nothing happens and no use is
                // consumed.
                if (!g->takes.empty()) {
                    auto it = std::find(slots_.begin(), slots_.end(), g->takes);
                    if (it == slots_.end()) return;
                    putProduct(static_cast<int>(it - slots_.begin()), g->gives);
                    event(g->gives.empty() ? "uses up " + g->takes : "makes " + g->gives);
                } else if (!g->gives.empty()) {
                    if (addItem(g->gives)) event("gives " + g->gives);
                }
                consume(*g);
            });
            return;
        }
        // One fight at a time. The recorded name lets the delayed end check that the same fight
        // still runs, since logOff clears it.
        case Behaviour::Fight:
            if (fighting()) return;
            fightingName_ = name;
            event("fights " + name);
            touch();
            schedule(o.action_ms, [this, name] {
                if (fightingName_ != name) return;  // the fight ended otherwise (logged off)
                fightingName_.clear();
                GameObject* g = object(name);
                if (g == nullptr) return;
                g->present = false;
                event(name + " dies");
                const Rect where = g->area;
                const std::string drops = g->drops;
                const int respawn = g->respawn_ms;
                if (respawn > 0)
                    schedule(respawn, [this, name] {
                        if (GameObject* back = object(name)) back->present = true;
                        touch();
                    });
                // The drop is a 10x6 pick-up at the foe's left and mid height: area
                // {100,50,140,90} gives {102,70,112,76}. Its name is "FOE-DROP", and an old drop
                // of that name is overwritten, so repeated kills keep one drop.
                if (!drops.empty()) {
                    GameObject drop;
                    drop.name = name + "-" + drops;
                    drop.kind = drops;
                    drop.behaviour = Behaviour::PickUp;
                    drop.area = {where.left + 2, where.top + where.height() / 2, where.left + 12,
                                 where.top + where.height() / 2 + 6};
                    drop.colour = rgb(255, 255, 255);
                    drop.hover = {pictures_.has("bonetext") ? "bonetext" : "text:Take Bones"};
                    drop.gives = drops;
                    if (GameObject* old = object(drop.name)) *old = drop;
                    else addObject(drop);
                }
                touch();
            });
            return;
        // The item vanishes from the ground even when the inventory is full. gives falls back to
        // kind when empty.
        case Behaviour::PickUp:
            o.present = false;
            if (addItem(o.gives.empty() ? o.kind : o.gives)) event("picks up " + (o.gives.empty() ? o.kind : o.gives));
            else event("inventory full");
            if (o.respawn_ms > 0)
                schedule(o.respawn_ms, [this, name] {
                    if (GameObject* back = object(name)) back->present = true;
                    touch();
                });
            touch();
            return;
    }
}

// Only the rows of the current level are hit. A click off every row closes the menu; a row ending
// in '/' opens the next level, so "Swords/" moves from level 1 to 2. Any other row closes it and,
// after action_ms, puts the chosen item in place of the first slot holding what the object takes.
void Game::choiceClick() {
    GameObject* o = object(choice_.objectName);
    if (o == nullptr || !o->present) {
        choice_ = {};
        touch();
        return;
    }
    const GameObject::Choice* row = nullptr;
    for (const GameObject::Choice& c : o->choices)
        if (c.level == choice_.level && inside(choiceRowRect(c.y), cursor_)) {
            row = &c;
            break;
        }
    touch();
    if (row == nullptr) {
        choice_ = {};
        event("choice closes");
        return;
    }
    event("choice " + row->item);
    if (row->item.back() == '/') {
        ++choice_.level;
        return;
    }
    choice_ = {};
    const std::string name = o->name;
    const std::string item = row->item;
    schedule(o->action_ms, [this, name, item] {
        GameObject* g = object(name);
        if (g == nullptr || !g->present || g->exhausted) return;
        auto it = std::find(slots_.begin(), slots_.end(), g->takes);
        if (it == slots_.end()) return;
        putProduct(static_cast<int>(it - slots_.begin()), item);
        event("makes " + item);
        consume(*g);
    });
}

// uses of 0 means no limit, since usesLeft is then never counted down. With uses 3, the third
// consume exhausts the object.
void Game::consume(GameObject& o) {
    if (o.moveBy.x != 0 || o.moveBy.y != 0) moveObject(o.name, o.moveBy);
    if (o.usesLeft > 0 && --o.usesLeft == 0) exhaust(o.name);
    touch();
}

void Game::moveObject(const std::string& name, Point by) {
    GameObject* o = object(name);
    if (o == nullptr) return;
    o->area = {o->area.left + by.x, o->area.top + by.y, o->area.right + by.x, o->area.bottom + by.y};
    event(name + " moves to " + std::to_string(o->area.left) + "," + std::to_string(o->area.top));
    touch();
    // Re-reads what the cursor is over, which restarts the hover timer when the moved object came
    // or went from under it.
    mouseMove(cursor_);  // what lies under the cursor may have changed
}

// When it comes back after respawn_ms its uses are full again.
void Game::exhaust(const std::string& name) {
    GameObject* o = object(name);
    if (o == nullptr) return;
    o->exhausted = true;
    event(name + " exhausted");
    touch();
    if (o->respawn_ms > 0)
        schedule(o->respawn_ms, [this, name] {
            GameObject* back = object(name);
            if (back == nullptr) return;
            back->exhausted = false;
            back->usesLeft = back->uses;
            event(name + " back");
            touch();
        });
}

// ---- log-on ----

std::string Game::logonState() const {
    switch (logon_) {
        case Logon::In: return "in";
        case Logon::Screen: return "screen";
        case Logon::User: return "user";
        case Logon::Password: return "password";
        case Logon::Dialogs: return "dialogs";
    }
    return "?";
}

// Clearing the fight makes a pending fight end do nothing, so no kill or drop happens.
void Game::logOff() {
    logon_ = Logon::Screen;
    typedUser_.clear();
    typedPassword_.clear();
    fightingName_.clear();
    panel_ = Panel::None;
    menu_ = {};
    selectedSlot_ = -1;
    thingUnderCursor_.clear();
    event("logged off");
    touch();
}

// On the screen only the log-on button acts, starting an empty user field. In the dialogs phase
// each dialog closes by a click in its box, and closing the last one enters the game.
void Game::logonClick() {
    if (logon_ == Logon::Screen) {
        if (!inside(logonButtonRect(payServer_), cursor_)) return;
        logon_ = Logon::User;
        typedUser_.clear();
        typedPassword_.clear();
        event("log-on button");
        touch();
    } else if (logon_ == Logon::Dialogs) {
        if (dialogIndex_ >= logonDialogs_.size() || !inside(dialogRect(logonDialogs_[dialogIndex_]), cursor_)) return;
        event("closes " + logonDialogs_[dialogIndex_]);
        if (++dialogIndex_ >= logonDialogs_.size()) finishLogon();
        touch();
    }
}

// Enter in the user field moves to the password field; Enter in the password field checks both. A
// wrong pair returns to the screen, and the fields are cleared when the button is clicked again.
// With no log-on dialogs the player goes straight in.
void Game::logonKey(platform::KeyCode key) {
    std::string& field = logon_ == Logon::User ? typedUser_ : typedPassword_;
    if (key == platform::key::Enter) {
        if (logon_ == Logon::User) {
            logon_ = Logon::Password;
        } else if (typedUser_ == user_ && typedPassword_ == password_) {
            event("logged on");  // the name is a secret: never in a trace
            dialogIndex_ = 0;
            logon_ = Logon::Dialogs;
            if (logonDialogs_.empty()) finishLogon();
        } else {
            event("log-on refused");
            logon_ = Logon::Screen;
        }
    } else if (key == platform::key::Backspace) {
        if (!field.empty()) field.pop_back();
    } else {
        // Keys without text (keyText empty) add nothing.
        field += keyText(key, shift_);
    }
    touch();
}

void Game::finishLogon() {
    logon_ = Logon::In;
    event("in the game");
    // Re-reads the cursor now that the game is entered, so panel and hover follow where it already
    // stands.
    mouseMove(cursor_);
}

// ---- chat ----

void Game::say(const std::string& text) {
    chatLines_.push_back(text);
    touch();
}

// The "pic:" prefix is what drawChat draws as a picture and what restIn removes.
void Game::sayPicture(const std::string& picture) {
    chatLines_.push_back("pic:" + picture);
    touch();
}

// ---- drawing ----

void Game::drawTexture(Frame& f, const Rect& r, Colour base) const {
    // The textured surface of each colour is made once: drawing is then a copy.
    Frame& texture = textures_[base];
    // Built once per base colour over the whole view: each channel is offset by -7..8 from hash
    // bits, so a low nibble of 3 gives dr = -4. Later draws copy rows, so any rectangle shows the
    // same noise at the same place.
    if (texture.width == 0) {
        texture.reset(0, 0, kViewWidth, kViewHeight);
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x) {
                const std::uint32_t h = hash(x, y);
                const int dr = static_cast<int>(h & 15) - 7;
                const int dg = static_cast<int>((h >> 4) & 15) - 7;
                const int db = static_cast<int>((h >> 8) & 15) - 7;
                texture.at(x, y) = rgb(clampByte(platform::redOf(base) + dr), clampByte(platform::greenOf(base) + dg),
                                       clampByte(platform::blueOf(base) + db));
            }
    }
    const int left = std::max(r.left, 0);
    // Clipped to the frame and to the view, since the texture only covers the view.
    const int right = std::min({r.right, f.width, kViewWidth});
    if (right <= left) return;
    for (int y = std::max(r.top, 0); y < std::min({r.bottom, f.height, kViewHeight}); ++y)
        std::copy(texture.row(y) + left, texture.row(y) + right, &f.at(left, y));
}

void Game::drawPicture(Frame& f, const Frame& pic, int x, int y, int shift) const {
    if (shift != 0) drawAsGame(f, PictureBook::shifted(pic, shift), x, y, 0);
    else drawAsGame(f, pic, x, y);
}

void Game::drawPicture(Frame& f, const std::string& name, int x, int y, int shift) const {
    std::optional<Frame> pic = pictures_.get(name);
    // An unknown name is drawn as its own text, so a missing picture still shows in the picture.
    if (!pic) pic = PictureBook::textPicture(name, ink::White);  // unknown: its name, so it shows
    // Copied pixel by pixel except wildcards, bypassing drawAsGame, so the minimap colours under
    // it stay as the world gives them.
    if (name == "player") {
        // The player's marker belongs to the minimap, whose world keeps its
        // own colours: stamped as it is, the map showing through its wildcards.
        for (int py = 0; py < pic->height; ++py)
            for (int px = 0; px < pic->width; ++px)
                if (!isWildcard(pic->at(px, py)) && inside({0, 0, f.width, f.height}, {x + px, y + py}))
                    f.at(x + px, y + py) = pic->at(px, py);
        return;
    }
    drawPicture(f, *pic, x, y, shift);
}

// Each item is centred in its cell; an item whose picture the book lacks is not drawn.
void Game::drawInventory(Frame& f) const {
    drawTexture(f, panelRect(), kPanelColour);
    for (int i = 0; i < kInventorySlots; ++i) {
        const Rect r = slotRect(i);
        frameRect(f, r, rgb(40, 34, 28));
        if (slots_[i].empty()) continue;
        const ItemInfo info = itemInfo(slots_[i]);
        std::optional<Frame> pic = pictures_.get(info.picture);
        if (!pic) continue;
        drawPicture(f, *pic, r.left + (r.width() - pic->width) / 2, r.top + (r.height() - pic->height) / 2);
        if (i == selectedSlot_) frameRect(f, r, ink::White);
    }
}

// Values use the game's glyph pictures "P0".."P9" and "BACKSLASH" for the slash, drawn with shift
// 0 so the pixels match exactly: 5/12 is drawn as P5, BACKSLASH, P1, P2. A missing glyph is
// skipped without moving on.
void Game::drawStats(Frame& f) const {
    drawTexture(f, panelRect(), kPanelColour);
    const Rect button = statsListButtonRect();
    fillRect(f, button, statsListShown_ ? rgb(90, 70, 40) : rgb(70, 56, 36));
    PixelFont::draw(f, button.left + 10, button.top + 5, "STATS", ink::White);
    if (!statsListShown_) return;
    for (int row = 0; row < 19; ++row) {
        const Rect r = statRowRect(row);
        PixelFont::draw(f, row < 9 ? 268 : 396, r.top + 3, kStatLabels[row], ink::White);
        const std::string value = std::to_string(stats_[row].current) + "/" + std::to_string(stats_[row].maximum);
        int x = r.left + 2;
        for (char c : value) {
            const std::string glyph = c == '/' ? "BACKSLASH" : std::string("P") + c;
            std::optional<Frame> pic = pictures_.get(glyph);
            if (!pic) continue;
            drawAsGame(f, *pic, x, r.top + 1, 0);  // the digit reader compares its glyphs exactly
            x += pic->width;
        }
    }
}

// The style drawn highlighted is style_, the same one leftClick sets.
void Game::drawCombat(Frame& f) const {
    drawTexture(f, {24, 14, 166, 122}, kPanelColour);
    drawPicture(f, pictures_.has("combat") ? "combat" : "text:Select combat style", 30, 20);
    for (int i = 0; i < 4; ++i) {
        const Rect r = styleButtonRect(i);
        fillRect(f, r, i == style_ ? rgb(150, 40, 40) : rgb(80, 30, 30));
        PixelFont::draw(f, r.left + 6, r.top + 5, kStyleNames[i], ink::White);
    }
}

// During the dialogs phase only the current dialog is drawn, over the plain background.
void Game::drawLogon(Frame& f) const {
    drawTexture(f, {0, 0, kViewWidth, kViewHeight}, kLogonColour);
    if (logon_ == Logon::Dialogs) {
        if (dialogIndex_ < logonDialogs_.size()) {
            const std::string& pic = logonDialogs_[dialogIndex_];
            const Rect box = dialogRect(pic);
            fillRect(f, box, kDialogColour);
            frameRect(f, box, ink::White);
            if (pic == "members") {
                // Its close text stands higher than the welcome dialog's: only
                // the search for a member on a free server reaches up there.
                PixelFont::draw(f, box.left + 12, box.top + 12, "MEMBERS: THIS IS A FREE SERVER", ink::Yellow);
                drawPicture(f, "clicktoclose", 178, 192);
            } else {
                PixelFont::draw(f, box.left + 12, box.top + 12, "WELCOME TO THE GAME", ink::Yellow);
                if (pic == "Activatein14days") drawPicture(f, pic, 140, 240);
                else drawPicture(f, pic, 178, 200);
            }
        }
        return;
    }
    // The greeting differs between pay and free servers, each falling back to a text picture.
    if (payServer_) drawPicture(f, pictures_.has("welcometors") ? "welcometors" : "text:Welcome to the game|yellow", 172, 232);
    else drawPicture(f, pictures_.has("clickonoption") ? "clickonoption" : "text:Click on an option|yellow", 188, 232);
    const Rect button = logonButtonRect(payServer_);
    fillRect(f, button, rgb(60, 60, 90));
    frameRect(f, button, ink::White);
    PixelFont::draw(f, button.left + 12, button.top + 6, "EXISTING USER", ink::White);
    if (logon_ == Logon::User || logon_ == Logon::Password) {
        // The '*' marks the field being typed; the password shows only as stars of its length.
        PixelFont::draw(f, 150, 190, "USERNAME: " + typedUser_ + (logon_ == Logon::User ? "*" : ""), ink::White);
        PixelFont::draw(f, 150, 204, "PASSWORD: " + std::string(typedPassword_.size(), '*'), ink::White);
    }
}

void Game::drawChat(Frame& f) const {
    // The newest line is at y=300 and older ones go up 12 pixels each while y >= 264, so four
    // lines show (300, 288, 276, 264).
    int y = 300;
    for (auto it = chatLines_.rbegin(); it != chatLines_.rend() && y >= 264; ++it, y -= 12) {
        const std::string player = "Player: ";
        // A colour code counts only after the "Player: " prefix; such a line is drawn without its
        // five code characters and in the code's ink.
        const ChatColour colour = it->rfind(player, 0) == 0 ? chatColourOf(it->substr(player.size())) : ChatColour{};
        if (it->rfind("pic:", 0) == 0) drawPicture(f, it->substr(4), 4, y);
        else if (!colour.code.empty()) PixelFont::draw(f, 4, y, player + it->substr(player.size() + 5), colour.ink);
        else PixelFont::draw(f, 4, y, *it, ink::Yellow);
    }
    PixelFont::draw(f, 4, 330, "> " + chatTyped_ + "*", ink::Cyan);
}

void Game::drawMenu(Frame& f) const {
    // At least 40 wide, or as wide as the widest row the book has a picture for.
    int width = 40;
    for (const std::string& row : menu_.rows)
        if (auto pic = pictures_.get(row)) width = std::max(width, pic->width);
    const Rect box{menu_.at.x - 4, menu_.at.y - 2, menu_.at.x + width + 4,
                   menu_.at.y + kMenuRowHeight * static_cast<int>(menu_.rows.size())};
    fillRect(f, box, kMenuColour);
    for (std::size_t i = 0; i < menu_.rows.size(); ++i)
        drawPicture(f, menu_.rows[i], menu_.at.x, menu_.at.y + static_cast<int>(i) * kMenuRowHeight);
}

void Game::drawChoice(Frame& f) const {
    const GameObject* o = const_cast<Game*>(this)->object(choice_.objectName);
    if (o == nullptr) return;
    for (const GameObject::Choice& c : o->choices) {
        if (c.level != choice_.level) continue;
        const Rect r = choiceRowRect(c.y);
        fillRect(f, r, kMenuColour);
        PixelFont::draw(f, r.left + 4, r.top + 2, c.item, ink::White);
    }
}

// An item hover writes "USE " in white and the shown name in orange at (2,3); an object hover lays
// out its parts from hoverAt, 4 pixels apart, with hoverShift applied.
void Game::drawHover(Frame& f) const {
    const std::string h = hoverNow();
    if (h.rfind("slot:", 0) == 0) {
        const ItemInfo info = itemInfo(slots_[std::stoi(h.substr(5))]);
        PixelFont::draw(f, 2, 3, "USE ", ink::White);
        PixelFont::draw(f, 2 + PixelFont::width("USE "), 3, info.shown, ink::Orange);
    } else if (h.rfind("obj:", 0) == 0) {
        const GameObject* o = const_cast<Game*>(this)->object(h.substr(4));
        if (o == nullptr) return;
        int x = o->hoverAt.x;
        for (const std::string& part : o->hover) {
            std::optional<Frame> pic = pictures_.get(part);
            if (!pic) pic = PictureBook::textPicture(part, ink::White);
            drawPicture(f, *pic, x, o->hoverAt.y, o->hoverShift);
            x += pic->width + 4;
        }
    }
}

// Inclusive on both edges; each pixel is the world at the same offset from the player as the pixel
// from the centre, and the marker is centred there.
void Game::drawMinimap(Frame& f) const {
    const Rect map = minimapArea();
    for (int y = map.top; y <= map.bottom; ++y)
        for (int x = map.left; x <= map.right; ++x)
            f.at(x, y) = world_->at({player_.x + x - kMinimapCentre.x, player_.y + y - kMinimapCentre.y});
    drawPicture(f, "player", kMinimapCentre.x - 2, kMinimapCentre.y - 2);
}

void Game::drawBank(Frame& f) const {
    fillRect(f, {40, 0, 470, 292}, rgb(44, 38, 30));
    frameRect(f, {40, 0, 470, 292}, rgb(90, 80, 60));
    drawPicture(f, "bankheader", 50, 4);
    drawPicture(f, "closebankpic", closeTextRect().left, closeTextRect().top);
    for (int i = 0; i < kInventorySlots; ++i) {
        const Rect r = bankCellRect(i);
        frameRect(f, r, rgb(70, 62, 50));
        if (slots_[i].empty()) continue;
        std::optional<Frame> pic = pictures_.get(itemInfo(slots_[i]).picture);
        if (pic) drawPicture(f, *pic, r.left + (r.width() - pic->width) / 2, r.top + (r.height() - pic->height) / 2);
        if (i == bankSelected_) frameRect(f, r, ink::White);
    }
    int stored = 0;
    // The shown total adds up every banked count.
    for (const auto& [item, n] : banked_) stored += n;
    PixelFont::draw(f, 70, 244, "IN THE BANK: " + std::to_string(stored), ink::White);
    if (bankSelected_ >= 0)
        drawPicture(f, inside(oneOptionRect(), cursor_) ? "redone" : "whiteone", oneOptionRect().left,
                    oneOptionRect().top);
    drawStock(f);
}

// Repeats drawHover's layout exactly, so renderChanges can later restore just the area the hover
// covered.
Rect Game::hoverRect(const std::string& h) const {
    if (h.rfind("slot:", 0) == 0) {
        const ItemInfo info = itemInfo(slots_[std::stoi(h.substr(5))]);
        return {2, 3, 2 + PixelFont::width("USE ") + PixelFont::width(info.shown), 3 + PixelFont::kHeight + 1};
    }
    if (h.rfind("obj:", 0) != 0) return {};
    const GameObject* o = const_cast<Game*>(this)->object(h.substr(4));
    if (o == nullptr || o->hover.empty()) return {};
    Rect r{o->hoverAt.x, o->hoverAt.y, o->hoverAt.x, o->hoverAt.y};
    int x = o->hoverAt.x;
    for (const std::string& part : o->hover) {
        std::optional<Frame> pic = pictures_.get(part);
        if (!pic) pic = PictureBook::textPicture(part, ink::White);
        r.right = std::max(r.right, x + pic->width);
        r.bottom = std::max(r.bottom, o->hoverAt.y + pic->height);
        x += pic->width + 4;
    }
    return r;
}

// Drawing order is stacking order: ground, objects, pixels, chat, combat, panels, minimap, menus,
// dialogue, busy note, bank.
void Game::drawScene(Frame& f, const RenderKey& key) const {
    if (logon_ != Logon::In) {
        drawLogon(f);
        return;
    }
    drawTexture(f, {0, 0, kViewWidth, kViewHeight}, ground_);
    for (const GameObject& o : objects_)
        if (o.present && shown(o)) fillRect(f, o.area, o.exhausted ? o.exhaustedColour : o.colour);
    for (const auto& [p, c] : pixels_)
        if (p.x >= 0 && p.y >= 0 && p.x < kViewWidth && p.y < kViewHeight) f.at(p.x, p.y) = c;
    drawChat(f);
    if (fighting()) drawCombat(f);
    if (panel_ == Panel::Inventory) drawInventory(f);
    if (panel_ == Panel::Stats) drawStats(f);
    if (world_ && panel_ == Panel::None) drawMinimap(f);
    if (menu_.open) drawMenu(f);
    if (choice_.open) drawChoice(f);
    if (dialogue_) drawPicture(f, "accessbank", dialogueLineRect().left, dialogueLineRect().top);
    if (key.busyShown) drawPicture(f, "bankerbusy", 2, 306);
    if (bankOpen_) drawBank(f);
}

namespace {
// An empty rectangle is ignored: {0,0,0,0} with {5,5,6,6} gives {5,5,6,6}.
Rect unite(const Rect& a, const Rect& b) {
    if (a.right <= a.left || a.bottom <= a.top) return b;
    if (b.right <= b.left || b.bottom <= b.top) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
// A rectangle wholly outside the view becomes the empty rectangle.
Rect clipToView(const Rect& r) {
    const Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, kViewWidth), std::min(r.bottom, kViewHeight)};
    return c.right > c.left && c.bottom > c.top ? c : Rect{};
}
}  // namespace

// Returns the view area the overlays covered, so the next renderChanges can restore the scene
// there.
Rect Game::drawOverlays(Frame& f, const RenderKey& key) const {
    Rect covered{};
    if (logon_ == Logon::In && !bankOpen_) {
        drawHover(f);
        covered = hoverRect(key.hover);
    }
    if (flicker_.period_ms > 0 && cursor_.x >= 0 && cursor_.y >= 0 && cursor_.x < kViewWidth && cursor_.y < kViewHeight) {
        // Painted over whatever lies at the cursor, alternating between the two colours by phase.
        f.at(cursor_.x, cursor_.y) = key.flickerPhase == 0 ? flicker_.a : flicker_.b;
        covered = unite(covered, {cursor_.x, cursor_.y, cursor_.x + 1, cursor_.y + 1});
    }
    return clipToView(covered);
}

// Hover and flicker are overlays, so only a new version or a change of the busy note redraws the
// scene. The first call draws it whole; later calls draw into the second buffer and add the band
// of differing rows to sceneChanged_, which accumulates until renderChanges takes it.
void Game::updateScene(const RenderKey& key) {
    if (scene_.width == kViewWidth && key.version == sceneKey_.version && key.busyShown == sceneKey_.busyShown) return;
    sceneKey_ = key;
    if (scene_.width != kViewWidth) {
        scene_.reset(0, 0, kViewWidth, kViewHeight);
        drawScene(scene_, key);
        sceneChanged_ = {0, 0, kViewWidth, kViewHeight};
        return;
    }
    // Drawn anew beside the old scene (every pixel is drawn over), then only
    // the rows between the first and the last that differ count as changed.
    std::swap(scene_, oldScene_);
    // The second buffer is still empty on the first redraw.
    if (scene_.width != kViewWidth) scene_.reset(0, 0, kViewWidth, kViewHeight);
    drawScene(scene_, key);
    const auto rowDiffers = [this](int y) {
        return !std::equal(scene_.row(y), scene_.row(y) + kViewWidth, oldScene_.row(y));
    };
    int top = 0;
    while (top < kViewHeight && !rowDiffers(top)) ++top;
    // An identical scene adds nothing to the changed area.
    if (top == kViewHeight) return;
    int bottom = kViewHeight;
    while (bottom - 1 > top && !rowDiffers(bottom - 1)) --bottom;
    sceneChanged_ = unite(sceneChanged_, {0, top, kViewWidth, bottom});
}

// Copies the whole scene and draws the overlays; the changed areas are left for renderChanges.
void Game::render(Frame& f) {
    const RenderKey key = renderKey();
    updateScene(key);
    f = scene_;
    drawOverlays(f, key);
    lastRendered_ = key;
}

Rect Game::renderChanges(Frame& f) {
    const RenderKey key = renderKey();
    // A frame not lining up with the view gets the whole picture; otherwise an unchanged key
    // returns an empty rectangle without drawing.
    const bool whole = f.width != kViewWidth || f.height != kViewHeight || f.left != 0 || f.top != 0;
    if (!whole && key == changesRendered_) return {};
    updateScene(key);
    Rect changed{};
    if (whole) {
        f = scene_;
        changed = {0, 0, kViewWidth, kViewHeight};
    } else {
        // What the scene changed, and the old overlays taken away: the kept
        // scene lies beneath them.
        changed = unite(sceneChanged_, overlayDrawn_);
        for (int y = changed.top; y < changed.bottom; ++y)
            std::copy(scene_.row(y) + changed.left, scene_.row(y) + changed.right, &f.at(changed.left, y));
    }
    sceneChanged_ = {};
    overlayDrawn_ = drawOverlays(f, key);
    changesRendered_ = key;
    lastRendered_ = key;
    // The caller gets every area it must copy out: the scene band, the old overlay area and the
    // new one, for example a hover moved from {2,3,60,12} elsewhere.
    return unite(changed, overlayDrawn_);
}

}  // namespace sim
