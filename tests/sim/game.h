// The simulated game view: a model of the 512 by 344 game that reacts to
// mouse and keyboard input the way the program expects the game to react,
// and draws itself into a frame. Hosts (virtual desktop, a real window) feed
// it input and show its frame; it keeps its own time through platform::clock().
//
// Everything is placed in game-view coordinates (offsets from the view's
// top-left corner); the host adds the origin.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "sim/bedroom.h"
#include "sim/minimap.h"
#include "sim/picturebook.h"

namespace sim {

inline constexpr int kViewWidth = 512;
inline constexpr int kViewHeight = 344;
inline constexpr int kInventorySlots = 30;

// What a thing in the game does when clicked. New kinds of behaviour are
// added here and in Game::act.
enum class Behaviour {
    None,     // decoys and scenery: nothing happens
    Gather,   // rocks, fish spots, trees, stalls: an item after a while
    Use,      // fire, furnace, anvil, wheel, water: turns a used item into another
    Fight,    // monsters: a fight, then the monster dies and may drop bones
    PickUp,   // items on the ground (bones): into the inventory at once
    Banker,   // opens the banker dialogue (or says he is busy)
    Smelt,    // a furnace: the ores it takes, the first one used on it, become one bar
    Rest,     // beds: the character rests and is no longer tired
};

struct GameObject {
    std::string name;  // the scenario's handle
    std::string kind;  // rock, fishspot, fire, tree, monster, bones, stall, anvil, wheel, water, furnace, decoy, ...
    Behaviour behaviour = Behaviour::None;
    platform::Rect area;  // game view, right and bottom exclusive
    platform::Colour colour = 0;
    // Hover text: pictures drawn left to right from hoverAt while the cursor rests here.
    std::vector<std::string> hover;
    platform::Point hoverAt{2, 3};
    int hoverShift = 0;  // draws the hover text exactly this much off per channel (a decoy)
    // Right-click menu rows (pictures); clicking a row acts as a left click.
    std::vector<std::string> menu;
    std::string gives;   // item put in the inventory when the action completes
    std::string takes;   // item used up (Use: the item used with this object)
    int action_ms = 0;   // from the click to the result
    int uses = -1;       // results before the object is exhausted; -1 endless
    int respawn_ms = 0;  // back after this long when exhausted or killed; 0 never
    platform::Colour exhaustedColour = platform::rgb(90, 90, 90);
    platform::Point moveBy{};  // moves by this after every result
    std::string drops;         // Fight: name of an object kind left behind ("bones")
    // Use with a choice: using `takes` here opens a menu of rows at the top
    // left of the view. A row's item ending in "/" is a category that opens
    // the rows of the next level (a smithing menu goes several deep); any
    // other item is made.
    struct Choice {
        int level = 1;
        int y = 0;  // the row's centre
        std::string item;
    };
    std::vector<Choice> choices;
    // With a minimap world: "bank" shows the thing only while the player stands
    // on the bank floor, "start" only near the start, another word only near
    // the world's place of that name (a room); empty: always.
    std::string where;
    int busy = 0;  // Banker: the first clicks that get "Banker is busy"

    // Run-time state.
    bool present = true;
    bool exhausted = false;
    int usesLeft = -1;
};

struct StatValue {
    int current = 1;
    int maximum = 1;
};

// The rows the game lists its 19 stats in, first column then second.
extern const char* const kStatNames[19];

class Game {
public:
    explicit Game(PictureBook pictures = PictureBook());

    // ---- building the scene ----
    GameObject& addObject(GameObject object);
    GameObject* object(const std::string& name);
    const std::vector<GameObject>& objects() const { return objects_; }
    void setGround(platform::Colour colour) { ground_ = colour; touch(); }
    void setHoverDelay(int ms) { hoverDelay_ms_ = ms; }
    int hoverDelay() const { return hoverDelay_ms_; }
    void setServer(bool pay) { payServer_ = pay; touch(); }
    bool payServer() const { return payServer_; }
    void setAccount(const std::string& user, const std::string& password) { user_ = user; password_ = password; }
    // The dialogs shown, one after the other, after a log-on (picture names;
    // "clicktoclose" and "Activatein14days" by default; "members" is the
    // notice a member gets on a free server, its close text 8 pixels higher
    // than the welcome dialog's).
    void setLogonDialogs(std::vector<std::string> dialogs) { logonDialogs_ = std::move(dialogs); }
    void setStat(int row, StatValue value);
    void setStats(const std::vector<StatValue>& values);
    // A pixel under the cursor that changes colour every period_ms.
    void setFlicker(platform::Colour a, platform::Colour b, int period_ms) { flicker_ = {a, b, period_ms}; touch(); }
    // Scenery pixels drawn last (grey decoys, single marks).
    void addPixel(platform::Point p, platform::Colour c) { pixels_.push_back({p, c}); touch(); }

    // ---- inventory ----
    // Puts an item in the first free slot; false when all 30 are taken.
    bool addItem(const std::string& item);
    void setSlot(int slot, const std::string& item);
    const std::string& slot(int i) const { return slots_[i]; }
    int countItem(const std::string& item) const;
    int freeSlots() const;
    bool inventoryOpen() const { return panel_ == Panel::Inventory; }
    // An item's picture name and the name shown in its hover text.
    void defineItem(const std::string& item, const std::string& picture, const std::string& shownName);
    // The inventory as the game keeps it: a used, dropped or buried item leaves
    // no gap (the items behind it move up) and a new item goes to the end.
    void setInventoryShifts(bool on) { shifts_ = on; }
    // Using item a on item b (either way round) turns them into a2 and b2
    // ("" for nothing left), e.g. water on clay: jug and soft clay.
    void addRecipe(const std::string& a, const std::string& b, const std::string& a2, const std::string& b2);
    bool choiceOpen() const { return choice_.open; }
    // Where a choice menu row lies (row centre y).
    static platform::Rect choiceRowRect(int centreY) { return {2, centreY - 6, 160, centreY + 6}; }

    // ---- log-on ----
    void logOff();
    bool loggedIn() const { return logon_ == Logon::In; }
    std::string logonState() const;
    const std::string& typedUser() const { return typedUser_; }

    // ---- chat ----
    void say(const std::string& text);             // a game message line in the chat
    void sayPicture(const std::string& picture);   // a message drawn from a picture ("tootired")
    const std::vector<std::string>& chatSent() const { return chatSent_; }
    const std::string& chatTyped() const { return chatTyped_; }

    // ---- tiredness (sim/bedroom.cpp) ----
    // The character is too tired after this many results of work (0: never).
    void setTiredAfter(int results) { tiredness_.setLimit(results); }
    // Too tired now: the game says so and refuses work until a rest.
    void tire();
    bool tooTired() const { return tiredness_.tired(); }

    // ---- fighting ----
    bool fighting() const { return !fightingName_.empty(); }
    int fightingStyle() const { return style_; }  // 0 controlled .. 3 defensive, -1 none

    // ---- input, in game-view coordinates; button true = the game's left ----
    void mouseMove(platform::Point p);
    void mouseButton(bool left, bool down);
    void key(platform::KeyCode key, bool down);
    platform::Point cursor() const { return cursor_; }

    // ---- minimap world and bank ----
    void setWorld(World world);
    // Reads a world from its text, with the pictures of this game.
    void setWorldText(const std::string& text) { setWorld(World::parse(text, pictures_)); }
    bool hasWorld() const { return world_.has_value(); }
    const World* world() const { return world_ ? &*world_ : nullptr; }
    platform::Point player() const { return player_; }
    bool bankOpen() const { return bankOpen_; }
    bool dialogueOpen() const { return dialogue_; }
    int banked(const std::string& item) const;
    // Items the bank holds from the start: the bank window then shows its
    // stock beside the inventory, and "One" of the withdraw row takes one out.
    void setBanked(const std::string& item, int count);
    // What the bank holds, every item it ever held: "bank holds bronze 15, tin 0".
    std::string bankReport() const;
    void reportBank() { event(bankReport()); }  // as a game event (the trace's "game" line)
    // The minimap area (both ends inclusive) and the player's place on it.
    static platform::Rect minimapArea() { return {353, 36, 507, 187}; }
    static constexpr platform::Point kMinimapCentre{431, 112};
    static constexpr int kWalkStep_ms = 50;  // one world pixel

    // ---- timeline ----
    void moveObject(const std::string& name, platform::Point by);
    void exhaust(const std::string& name);

    // ---- drawing ----
    // True when the view would look different now than at the last render
    // (state changed, the hover text came up, the flicker turned).
    bool needsRender() const;
    // Draws the whole view into frame (resized to 512 by 344 at 0,0).
    void render(platform::Frame& frame);
    // Brings frame, which holds what the last render or renderChanges drew
    // into it, up to date, drawing only what changed since: the hover text
    // and the flickering pixel over a kept copy of the rest of the scene,
    // which is itself drawn anew only after a change of state. Returns the
    // rectangle that changed (right and bottom exclusive; empty: nothing).
    platform::Rect renderChanges(platform::Frame& frame);
    // Called whenever the game changes state, with a short description
    // ("gives tin", "logged off"); the trace shows these as "game" lines.
    void setEventListener(std::function<void(const std::string&)> fn) { onEvent_ = std::move(fn); }

    // Fixed places of the view.
    static constexpr platform::Point kInventoryTab{495, 20};
    static platform::Rect inventoryTabRect() { return {482, 6, 510, 33}; }
    static platform::Rect panelRect() { return {262, 34, 511, 242}; }
    static platform::Rect slotRect(int slot);
    static platform::Rect statsTabRect() { return {412, 6, 440, 33}; }
    static platform::Rect statsListButtonRect() { return {340, 40, 390, 58}; }
    static platform::Rect statRowRect(int row);  // where the digits of a row may lie
    static platform::Rect styleButtonRect(int style);
    static platform::Rect logonButtonRect(bool pay);
    static platform::Rect dialogRect(const std::string& picture);

private:
    enum class Panel { None, Inventory, Stats };
    enum class Logon { In, Screen, User, Password, Dialogs };
    struct Menu {
        bool open = false;
        platform::Point at;                   // top-left of the first row
        std::vector<std::string> rows;        // pictures
        std::string objectName;               // the object it belongs to, or
        int slot = -1;                        // the inventory slot
    };
    struct ChoiceMenu {
        bool open = false;
        std::string objectName;
        int level = 1;
    };
    struct Recipe {
        std::string a, b, a2, b2;
    };
    struct Flicker {
        platform::Colour a = 0;
        platform::Colour b = 0;
        int period_ms = 0;
    };
    struct ItemInfo {
        std::string picture;
        std::string shown;
    };
    struct RenderKey {
        std::uint64_t version = 0;
        std::string hover;
        int flickerPhase = 0;
        bool busyShown = false;
        bool operator==(const RenderKey&) const = default;
    };

    void touch() { ++version_; }
    void event(const std::string& text);
    std::int64_t now() const;
    void schedule(int delay_ms, std::function<void()> fn);
    GameObject* objectAt(platform::Point p);
    const GameObject* objectAt(platform::Point p) const;
    int slotAt(platform::Point p) const;
    std::string thingAt(platform::Point p) const;  // "obj:NAME", "slot:N" or empty
    std::string hoverNow() const;  // what the hover strip shows now, as a key
    RenderKey renderKey() const;
    void leftClick();
    void rightClick();
    void act(GameObject& o);
    void finishGather(const std::string& name);
    bool refuseWork();  // true when too tired (and says so)
    void restIn(const GameObject& bed);
    void finishUse(const std::string& name);
    void finishFight(const std::string& name);
    void consume(GameObject& o);
    void removeSlot(int slot);
    void putProduct(int slot, const std::string& item);
    bool useOnItem(int slot);
    void choiceClick();
    void drawChoice(platform::Frame& f) const;
    void updatePanelForCursor();
    void logonClick();
    void logonKey(platform::KeyCode key);
    void finishLogon();
    ItemInfo itemInfo(const std::string& item) const;
    // A picture as the game draws it (sim::drawAsGame); a shift draws a decoy
    // exactly that far off per channel instead.
    void drawPicture(platform::Frame& f, const std::string& name, int x, int y, int shift = 0) const;
    void drawPicture(platform::Frame& f, const platform::Frame& pic, int x, int y, int shift = 0) const;
    void drawTexture(platform::Frame& f, const platform::Rect& r, platform::Colour base) const;
    void drawInventory(platform::Frame& f) const;
    void drawStats(platform::Frame& f) const;
    void drawCombat(platform::Frame& f) const;
    void drawLogon(platform::Frame& f) const;
    void drawChat(platform::Frame& f) const;
    void drawMenu(platform::Frame& f) const;
    void drawHover(platform::Frame& f) const;
    // Where drawHover draws the hover text key h (empty rectangle: nowhere).
    platform::Rect hoverRect(const std::string& h) const;
    // Everything but the hover text and the flickering pixel.
    void drawScene(platform::Frame& f, const RenderKey& key) const;
    // The hover text and the flickering pixel; returns the rectangle they cover.
    platform::Rect drawOverlays(platform::Frame& f, const RenderKey& key) const;
    // The scene without its overlays, drawn anew when its key changed.
    void updateScene(const RenderKey& key);
    bool shown(const GameObject& o) const;
    void walkStep();
    // Opens or closes the bank window, nothing chosen in it.
    void setBankOpen(bool open);
    void bankClick();
    // The bank's stock and withdrawing (bankstock.cpp), the furnace (furnace.cpp).
    std::string chosenItem() const;
    bool withdrawShown() const;
    bool withdrawClick();
    bool stockClick();
    void drawStock(platform::Frame& f) const;
    static platform::Rect stockCellRect(int index);
    static platform::Rect withdrawOptionRect() { return {270, 240, 289, 250}; }
    void smelt(GameObject& o);
    void drawMinimap(platform::Frame& f) const;
    void drawBank(platform::Frame& f) const;
    static platform::Rect bankCellRect(int slot);
    static platform::Rect oneOptionRect() { return {270, 265, 289, 275}; }
    static platform::Rect closeTextRect() { return {383, 3, 458, 13}; }
    static platform::Rect dialogueLineRect() { return {2, 3, 236, 13}; }

    PictureBook pictures_;
    std::vector<GameObject> objects_;
    platform::Colour ground_ = platform::rgb(52, 84, 36);
    int hoverDelay_ms_ = 150;
    std::function<void(const std::string&)> onEvent_;
    std::uint64_t version_ = 1;
    RenderKey lastRendered_;
    // The kept scene (without overlays) and the key it was drawn for.
    platform::Frame scene_;
    RenderKey sceneKey_;
    platform::Frame oldScene_;  // the scene before its last drawing, to find what changed
    // What renderChanges drew last (kept apart from render's, which may draw
    // into other frames): its key, what the scene changed since, and what the
    // overlays covered.
    RenderKey changesRendered_;
    platform::Rect sceneChanged_{};
    platform::Rect overlayDrawn_{};

    platform::Point cursor_{-1, -1};
    std::int64_t cursorSince_ms_ = 0;
    std::string thingUnderCursor_;  // the hover delay restarts when this changes

    std::vector<std::string> slots_ = std::vector<std::string>(kInventorySlots);
    std::map<std::string, ItemInfo> items_;
    Panel panel_ = Panel::None;
    bool statsListShown_ = false;
    int selectedSlot_ = -1;  // an item picked for "use with"
    Menu menu_;
    ChoiceMenu choice_;
    bool shifts_ = false;
    std::vector<Recipe> recipes_;

    StatValue stats_[19];

    std::string fightingName_;
    int style_ = -1;

    bool payServer_ = false;
    std::string user_ = "player";
    std::string password_ = "secret";
    Logon logon_ = Logon::In;
    std::string typedUser_;
    std::string typedPassword_;
    std::vector<std::string> logonDialogs_{"clicktoclose", "Activatein14days"};
    std::size_t dialogIndex_ = 0;
    bool shift_ = false;

    std::vector<std::string> chatLines_;  // newest last; "pic:NAME" for a picture line
    std::vector<std::string> chatSent_;
    std::string chatTyped_;
    Tiredness tiredness_;

    Flicker flicker_;
    mutable std::map<platform::Colour, platform::Frame> textures_;
    std::vector<std::pair<platform::Point, platform::Colour>> pixels_;

    std::optional<World> world_;
    platform::Point player_{};
    platform::Point walkTarget_{};
    bool walking_ = false;
    bool dialogue_ = false;
    bool bankOpen_ = false;
    int bankSelected_ = -1;  // the inventory slot chosen in the bank window
    std::int64_t busyUntil_ms_ = -1;
    std::map<std::string, int> banked_;
    bool stockShown_ = false;
    std::string bankItem_;  // the item last chosen in the bank window
};

}  // namespace sim
