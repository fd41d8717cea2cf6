/*
 * Builds a simulated run from scenario text and runs the real engine against it. The constructor
 * parses in two passes. The first pass takes what the desktop needs (screen, origin, title, trace
 * kinds, swapped buttons), installs the virtual desktop, and creates the game, trace and user. The
 * second pass fills the step program, the settings, the timeline and the scene and objects, then
 * checks names that could not be resolved earlier. run(), allowed once, creates the main window
 * and the permanent forms, wires the user's callbacks, applies the settings, schedules the
 * timeline and executes the program under a watch. It returns the trace text; the destructor tears
 * everything down in reverse.
 */
#include "sim/scenario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QCoreApplication>
#include <QFile>
#include <QWindow>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/autocraftunit.h"
#include "runs/autosmithunit.h"
#include "runs/bankrununit.h"
#include "runs/roadmapunit.h"
#include "runs/staythereunit.h"
#include "runs/bonecollectorunit.h"
#include "services/settingsunit.h"
#include "services/statuploadunit.h"
#include "services/wiring.h"
#include "sim/game.h"
#include "sim/modeactions.h"
#include "sim/trace.h"
#include "sim/user.h"
#include "sim/virtualhost.h"

namespace sim {

namespace {

[[noreturn]] void fail(int line, const std::string& why) {
    throw ScenarioError("line " + std::to_string(line) + ": " + why);
}

// Splits at the first sep and converts both halves with toInt. Returns false instead of throwing
// when sep is missing or either half is not a number; a may already be set when only b fails.
// "447,299" with ',' gives 447 and 299, and "20x16" with 'x' gives 20 and 16.
bool parsePair(const std::string& word, char sep, int& a, int& b) {
    const auto at = word.find(sep);
    if (at == std::string::npos) return false;
    try {
        a = toInt(word.substr(0, at));
        b = toInt(word.substr(at + 1));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

platform::Point pointOf(const std::string& word, int line) {
    platform::Point p;
    if (!parsePair(word, ',', p.x, p.y)) fail(line, "not a point X,Y: " + word);
    return p;
}

// Reads R, comma, G, comma, B from a stream and requires each part to be 0 to 255, so "300,0,0"
// fails with this message.
platform::Colour colourOf(const std::string& word, int line) {
    std::istringstream s(word);
    int r = -1, g = -1, b = -1;
    char c1 = 0, c2 = 0;
    if (!(s >> r >> c1 >> g >> c2 >> b) || c1 != ',' || c2 != ',' || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 ||
        b > 255)
        fail(line, "not a colour R,G,B: " + word);
    return platform::rgb(r, g, b);
}

// Turns any exception from toInt into a ScenarioError that names the line.
int numberOf(const std::string& word, int line) {
    try {
        return toInt(word);
    } catch (const std::exception&) {
        fail(line, "not a whole number: " + word);
    }
}

// Reads "A/B" into current and maximum, for example "12/40" gives current 12 and maximum 40.
StatValue statOf(const std::string& word, int line) {
    StatValue v;
    if (!parsePair(word, '/', v.current, v.maximum)) fail(line, "not a stat value A/B: " + word);
    return v;
}

// Default behaviour and default item for one object kind; the "gives" and "behaviour" options of
// an object statement override these.
struct KindDefaults {
    const char* kind;
    Behaviour behaviour;
    const char* gives;
};
// Lookup table for objectStatement; an empty gives means the kind yields nothing by default.
const KindDefaults kKinds[] = {
    {"rock", Behaviour::Gather, "tin"},     {"fishspot", Behaviour::Gather, "shrimp"}, {"tree", Behaviour::Gather, "logs"},
    {"stall", Behaviour::Gather, "cake"},   {"fire", Behaviour::Use, ""},             {"range", Behaviour::Use, ""},
    {"furnace", Behaviour::Use, ""},        {"anvil", Behaviour::Use, ""},            {"wheel", Behaviour::Use, ""},
    {"water", Behaviour::Use, ""},          {"monster", Behaviour::Fight, ""},        {"bones", Behaviour::PickUp, "bones"},
    {"item", Behaviour::PickUp, ""},        {"decoy", Behaviour::None, ""},           {"scenery", Behaviour::None, ""},
    {"banker", Behaviour::Banker, ""},      {"bed", Behaviour::Rest, ""},
};

}  // namespace

// Words are separated by whitespace, and a '#' at the start of a word ends the line. A double
// quote starts a word that runs to the next quote and may hold spaces or '#'; there is no
// escaping. So do status "Click on the rock" gives three words. A '#' or quote inside an unquoted
// word is kept as a plain character.
std::vector<std::string> splitWords(const std::string& line, int lineNumber) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        std::string word;
        if (line[i] == '"') {
            const auto close = line.find('"', i + 1);
            if (close == std::string::npos) fail(lineNumber, "a quote is not closed");
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

// Throws ScenarioError when the file cannot be opened. Parse errors come out of the constructor,
// so they also throw from here.
std::unique_ptr<ScenarioRun> ScenarioRun::fromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScenarioError("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return std::make_unique<ScenarioRun>(text.str());
}

// Title and trace kinds start from their defaults. parse does all the rest, so the constructor
// throws on any bad line and no half-built run is left.
ScenarioRun::ScenarioRun(const std::string& text) : title_(kGameTitles[0]), traceKinds_(Trace::defaultKinds()) {
    parse(text);
}

// Created after the main window, as the program's start-up does, and reached
// through their global form variables.
struct ScenarioRun::PermanentForms {
    Tautosmithform smithform;
    TAutoCraft craftform;
    TStaytheresetup staythereform;
    Tbonecollector bonecollectorform;
    Tbankrun bankrunform;
    TSettings settingsform;
    Tstatupload statuploadform;
    TRoadmapform roadmapform;
    // Points each global form variable at its member here, so engine code that reaches the forms
    // through the globals finds these instances.
    PermanentForms() {
        autosmithform = &smithform;
        AutoCraft = &craftform;
        Staytheresetup = &staythereform;
        // Scenarios start with both corrections off ("setting staythere" turns one on).
        staythereform.staytherecheck->setChecked(false);
        staythereform.staythereadvanced->setChecked(false);
        bonecollector = &bonecollectorform;
        bankrun = &bankrunform;
        Settings = &settingsform;
        statupload = &statuploadform;
        Roadmapform = &roadmapform;
    }
    // Clears each global set by the constructor before the member forms are destroyed, so nothing
    // reaches a dead form through a global.
    ~PermanentForms() {
        Roadmapform = nullptr;
        autosmithform = nullptr;
        AutoCraft = nullptr;
        Staytheresetup = nullptr;
        statupload = nullptr;
        Settings = nullptr;
        bankrun = nullptr;
        bonecollector = nullptr;
    }
};

ScenarioRun::~ScenarioRun() {
    // Stops the run watch first so that none of the teardown below can trigger it.
    if (desktop_ != nullptr) desktop_->unwatch();  // nothing may throw from here on
    // The engine's timers and the scene's hooks go before the desktop they use.
    if (trace_) trace_->detach();
    // The forms were created after the main window in run(), so they go first; the host goes after
    // both.
    forms_.reset();
    rune_.reset();
    host_.reset();
    // desktop_ is only an observer: parse handed ownership to platform::install. The listeners,
    // whose lambdas capture this run, are cleared before the platform is uninstalled.
    if (desktop_ != nullptr) {
        desktop_->setDialogListener({});
        desktop_->setInputListener({});
        desktop_->setSoundListener({});
        platform::install(nullptr);
    }
}

// Parses in two passes over the split lines. Words that name objects, map places or user actions
// are checked only after the second pass, once the scene is complete.
void ScenarioRun::parse(const std::string& text) {
    struct Line {
        int number;
        Args words;
    };
    std::vector<Line> lines;
    {
        std::istringstream in(text);
        std::string raw;
        int number = 0;
        while (std::getline(in, raw)) {
            ++number;
            // Dropping a trailing CR makes files with CRLF line endings parse the same as LF ones.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            Args words = splitWords(raw, number);
            // Blank and comment-only lines are dropped, but each kept line keeps its original
            // number for error messages.
            if (!words.empty()) lines.push_back({number, std::move(words)});
        }
    }

    // What the desktop needs before anything is drawn.
    int width = 1280, height = 1024;
    bool swapped = false;
    for (const Line& l : lines) {
        const Args& w = l.words;
        if (w[0] == "screen") {
            if (w.size() != 3) fail(l.number, "screen WIDTH HEIGHT");
            width = numberOf(w[1], l.number);
            height = numberOf(w[2], l.number);
        } else if (w[0] == "origin") {
            if (w.size() != 2) fail(l.number, "origin X,Y");
            origin_ = pointOf(w[1], l.number);
            if (origin_.x == 0 && origin_.y == 0) fail(l.number, "the game origin is never 0,0");
        } else if (w[0] == "title") {
            if (w.size() != 2) fail(l.number, "title \"TEXT\" or title 1..6");
            // A single digit 1 to 6 picks a built-in title, so "title 3" takes kGameTitles[2]. Any
            // other word is used as the title text itself.
            title_ = w[1].size() == 1 && w[1][0] >= '1' && w[1][0] <= '6' ? kGameTitles[w[1][0] - '1'] : w[1];
        } else if (w[0] == "trace") {
            // A trace line replaces the default kinds rather than adding to them. "trace" with no
            // kinds leaves the set empty.
            traceKinds_.clear();
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!Trace::knownKinds().contains(w[i])) fail(l.number, "unknown trace kind " + w[i]);
                traceKinds_.insert(w[i]);
            }
        } else if (w[0] == "user" && w.size() == 2 && w[1] == "swapped") {
            swapped = true;
        }
    }

    // The desktop is created and installed before the game, trace and user, which all take it by
    // reference.
    auto desktop = std::make_unique<platform::VirtualDesktop>(width, height);
    desktop_ = desktop.get();
    desktop_->setSwapped(swapped);
    platform::install(std::move(desktop));

    PictureBook pictures;
    pictures.loadFolder(PictureBook::defaultFolder());
    game_ = std::make_unique<Game>(std::move(pictures));
    trace_ = std::make_unique<Trace>(*desktop_, traceKinds_);
    game_->setEventListener([this](const std::string& e) { trace_->onGame(e); });
    // The user resolves point words through point(). "here" and unknown words become nullopt
    // instead of throwing. The lambda is called only after parsing, when every object exists.
    user_ = std::make_unique<User>(*desktop_, [this](const std::string& word) -> std::optional<platform::Point> {
        if (word == "here") return std::nullopt;
        try {
            return point(word);
        } catch (const ScenarioError&) {
            return std::nullopt;
        }
    });

    // Stack of step lists being filled, with program_ at the bottom. A repeat pushes its body and
    // a loop pops it. The body pointer stays valid because nothing is pushed to the parent list
    // until that body has been popped again. openLines holds the line of each open repeat.
    std::vector<std::vector<Step>*> open{&program_};
    std::vector<int> openLines;
    for (const Line& l : lines) {
        const Args& w = l.words;
        const std::string& head = w[0];
        // Already handled in the first pass.
        if (head == "screen" || head == "origin" || head == "title" || head == "trace") continue;
        if (head == "end") {
            if (w.size() != 2) fail(l.number, "end TIME_MS");
            end_ms_ = numberOf(w[1], l.number);
        } else if (head == "do") {
            if (w.size() < 2) fail(l.number, "do ACTION ...");
            const ActionEntry* entry = ActionRegistry::actions().find(w[1]);
            if (entry == nullptr) fail(l.number, "unknown action " + w[1]);
            // Counts the arguments after the action name and checks them against the entry's
            // range, so "do waitms" with no argument fails with the entry's usage text.
            const int n = static_cast<int>(w.size()) - 2;
            if (n < entry->minArgs || n > entry->maxArgs) fail(l.number, "use: do " + entry->usage);
            open.back()->push_back({l.number, w[1], Args(w.begin() + 2, w.end()), -1, {}, {}});
        } else if (head == "repeat") {
            Step s{l.number, "repeat", {}, -1, {}, {}};
            // "repeat COUNT" or "repeat until X". The until form leaves count at -1, which execute
            // treats as no limit; "repeat 0" runs its body zero times.
            if (w.size() == 2) s.count = numberOf(w[1], l.number);
            else if (w.size() == 3 && w[1] == "until" && (w[2] == "secondary" || w[2] == "F11" || w[2] == "F12"))
                s.until = w[2];
            else fail(l.number, "repeat COUNT, or repeat until secondary|F11|F12");
            open.back()->push_back(std::move(s));
            open.push_back(&open.back()->back().body);
            openLines.push_back(l.number);
        } else if (head == "loop") {
            // Only program_ is open, so there is no repeat for this loop to close.
            if (open.size() < 2) fail(l.number, "loop without repeat");
            open.pop_back();
            openLines.pop_back();
        } else if (head == "setting") {
            if (w.size() < 2) fail(l.number, "setting NAME ...");
            const ActionEntry* entry = ActionRegistry::settings().find(w[1]);
            if (entry == nullptr) fail(l.number, "unknown setting " + w[1]);
            const int n = static_cast<int>(w.size()) - 2;
            if (n < entry->minArgs || n > entry->maxArgs) fail(l.number, "use: setting " + entry->usage);
            settings_.push_back({l.number, w[1], Args(w.begin() + 2, w.end())});
        } else if (head == "at") {
            if (w.size() < 3) fail(l.number, "at TIME EVENT ...");
            // The event words are kept whole and checked after the second pass, when every object
            // exists.
            timeline_.push_back({l.number, numberOf(w[1], l.number), Args(w.begin() + 2, w.end())});
        } else if (head == "user") {
            // Already read in the first pass.
            if (w.size() == 2 && w[1] == "swapped") continue;
            userStatement(w, l.number);
        } else if (head == "object") {
            objectStatement(w, l.number);
        } else {
            sceneStatement(w, l.number);
        }
    }
    if (!openLines.empty()) fail(openLines.back(), "this repeat has no loop");
    // An end time below zero, as when no end line was given, is rejected here.
    if (end_ms_ < 0) throw ScenarioError("the scenario has no end time (end TIME_MS)");
    // Words that name objects can be checked only now that every object exists.
    for (const auto& [line, action] : pendingChecks_) {
        std::string why;
        if (!user_->valid(action, &why)) fail(line, why);
    }
    // An object's where may name a map place, and the map statement can come after the object, so
    // this is checked last. object(name) cannot be null here because objectStatement added it.
    for (const auto& [line, name] : whereChecks_) {
        const GameObject* o = game_->object(name);
        if (o->where != "bank" && o->where != "start" && !(game_->hasWorld() && game_->world()->place(o->where)))
            fail(line, "where bank|start|PLACE (a place of the map): " + o->where);
    }
    // move, exhaust and remove need an existing object, and move needs exactly an object and an
    // offset. Every other event must be one of the names timedEvent handles.
    for (const Timed& t : timeline_) {
        const std::string& e = t.words[0];
        if ((e == "move" || e == "exhaust" || e == "remove") && (t.words.size() < 2 || !game_->object(t.words[1])))
            fail(t.line, "at: unknown object in " + e);
        if (e == "move" && t.words.size() != 3) fail(t.line, "at TIME move OBJECT DX,DY");
        if (e != "move" && e != "exhaust" && e != "remove" && e != "logoff" && e != "say" && e != "tired" &&
            e != "stat" && e != "give" && e != "bank" && e != "stayfields")
            fail(t.line, "unknown event " + e);
    }

    // The host comes last because it draws the finished game at the origin under the title.
    host_ = std::make_unique<VirtualHost>(*desktop_, *game_, origin_, title_);
    // Every screen read first refreshes the host, so reads see the game as it is at that virtual
    // moment.
    desktop_->setBeforeRead([this] { host_->refresh(); });
    // One listener for the trace, the game and the user, in that order.
    desktop_->setInputListener([this](const platform::InputEvent& e) {
        trace_->onInput(e);
        const bool key = e.kind == platform::InputEvent::Kind::KeyDown || e.kind == platform::InputEvent::Kind::KeyUp;
        if (!(key && desktop_->ownWindowFocused())) {
            host_->onInput(e);
            return;
        }
        // A key that reaches the program's own window misses the game; a
        // space let go there presses the button that has the keyboard, once
        // the program handles its messages.
        if (e.kind == platform::InputEvent::Kind::KeyUp && e.key == static_cast<platform::KeyCode>(' ') && focusedButton_ != nullptr) {
            QPushButton* b = focusedButton_;
            desktop_->setAlarm(0, [this, b] {
                trace_->onUser("space presses the button");
                b->click();
            });
        }
    });
    // The user sees each dialog before the trace records it.
    desktop_->setDialogListener([this](const platform::DialogRecord& r) {
        user_->onDialog(r);
        trace_->onDialog(r);
    });
    desktop_->setSoundListener(
        [this](const platform::VirtualDesktop::SoundRecord& r, const std::vector<std::uint8_t>& wave) {
            trace_->onSound(r, wave);
        });
}

void ScenarioRun::sceneStatement(const Args& w, int line) {
    const std::string& h = w[0];
    // Checks for an exact word count, the statement name included.
    auto need = [&](std::size_t n, const char* use) {
        if (w.size() != n) fail(line, std::string("use: ") + use);
    };
    if (h == "ground") {
        need(2, "ground R,G,B");
        game_->setGround(colourOf(w[1], line));
    } else if (h == "hover-delay") {
        need(2, "hover-delay MS");
        game_->setHoverDelay(numberOf(w[1], line));
    } else if (h == "server") {
        need(2, "server free|pay");
        if (w[1] != "free" && w[1] != "pay") fail(line, "server free|pay");
        game_->setServer(w[1] == "pay");
    } else if (h == "account") {
        need(3, "account USER PASSWORD");
        game_->setAccount(w[1], w[2]);
    } else if (h == "dialogs") {
        // Takes any number of dialog names, none included.
        game_->setLogonDialogs(Args(w.begin() + 1, w.end()));
    } else if (h == "logged-off") {
        need(1, "logged-off");
        game_->logOff();
    } else if (h == "item") {
        need(4, "item NAME PICTURE \"Shown name\"");
        game_->defineItem(w[1], w[2], w[3]);
    } else if (h == "inventory") {
        for (std::size_t i = 1; i < w.size(); ++i)
            if (!game_->addItem(w[i])) fail(line, "the inventory holds 30 items");
    } else if (h == "bank") {
        need(3, "bank ITEM COUNT");
        game_->setBanked(w[1], numberOf(w[2], line));
    } else if (h == "inventory-shifts") {
        need(1, "inventory-shifts");
        game_->setInventoryShifts(true);
    } else if (h == "recipe") {
        need(5, "recipe ITEM ITEM BECOMES BECOMES");
        // The word "nothing" stands for no resulting item and is passed as an empty string.
        auto item = [](const std::string& w) { return w == "nothing" ? std::string() : w; };
        game_->addRecipe(w[1], w[2], item(w[3]), item(w[4]));
    } else if (h == "slot") {
        need(3, "slot N ITEM");
        const int n = numberOf(w[1], line);
        // Slot numbers run from 0 to kInventorySlots minus 1.
        if (n < 0 || n >= kInventorySlots) fail(line, "slots are 0 to 29");
        game_->setSlot(n, w[2]);
    } else if (h == "stats") {
        // One to nineteen A/B values, one per word after "stats".
        if (w.size() < 2 || w.size() > 20) fail(line, "stats A/B ... (up to 19)");
        std::vector<StatValue> values;
        for (std::size_t i = 1; i < w.size(); ++i) values.push_back(statOf(w[i], line));
        game_->setStats(values);
    } else if (h == "stat") {
        need(3, "stat NAME A/B");
        // Sets the named stat among the 19 names and returns; a name that matches none falls
        // through to the error.
        for (int i = 0; i < 19; ++i)
            if (w[1] == kStatNames[i]) return game_->setStat(i, statOf(w[2], line));
        fail(line, "unknown stat " + w[1]);
    } else if (h == "flicker") {
        need(4, "flicker R,G,B R,G,B PERIOD_MS");
        game_->setFlicker(colourOf(w[1], line), colourOf(w[2], line), numberOf(w[3], line));
    } else if (h == "pixel") {
        need(3, "pixel X,Y R,G,B");
        game_->addPixel(pointOf(w[1], line), colourOf(w[2], line));
    } else if (h == "say") {
        need(2, "say \"TEXT\"");
        game_->say(w[1]);
    } else if (h == "tired") {
        need(1, "tired");
        game_->tire();
    } else if (h == "tiredness") {
        need(2, "tiredness RESULTS");
        game_->setTiredAfter(numberOf(w[1], line));
    } else if (h == "map") {
        // Takes "map NAME" or "map NAME start X,Y". The start form appends a start line after the
        // map file's text, so the file itself is unchanged.
        if (w.size() != 2 && !(w.size() == 4 && w[2] == "start"))
            fail(line, "use: map NAME [start X,Y] (tests/sim/maps/NAME.map, its start moved)");
        std::ifstream in(std::string(GRINDOLET_SIM_MAPS) + "/" + w[1] + ".map", std::ios::binary);
        if (!in) fail(line, "no map " + w[1]);
        std::stringstream text;
        text << in.rdbuf();
        if (w.size() == 4) text << "\nstart " << w[3] << "\n";
        try {
            game_->setWorldText(text.str());
        } catch (const std::invalid_argument& e) {
            // A map the game rejects becomes an error on this scenario line.
            fail(line, e.what());
        }
    } else {
        fail(line, "unknown statement " + h);
    }
}

void ScenarioRun::objectStatement(const Args& w, int line) {
    if (w.size() < 6) fail(line, "use: object NAME KIND X,Y WxH R,G,B [options]");
    GameObject o;
    o.name = w[1];
    o.kind = w[2];
    // Object names are unique, since point() and the timeline refer to objects by name.
    if (game_->object(o.name) != nullptr) fail(line, "object " + o.name + " exists already");
    const KindDefaults* kind = nullptr;
    for (const KindDefaults& k : kKinds)
        if (o.kind == k.kind) kind = &k;
    if (kind == nullptr) fail(line, "unknown object kind " + o.kind);
    o.behaviour = kind->behaviour;
    o.gives = kind->gives;
    const platform::Point at = pointOf(w[3], line);
    int width = 0, height = 0;
    // Both sides must be positive. For "rock 300,200 20x16" the area is 300,200 to 320,216.
    if (!parsePair(w[4], 'x', width, height) || width <= 0 || height <= 0) fail(line, "not a size WxH: " + w[4]);
    o.area = {at.x, at.y, at.x + width, at.y + height};
    o.colour = colourOf(w[5], line);
    // Options come as key and value pairs, and a key with no value left fails. hover, menu and
    // choice accumulate; every other option keeps its last value.
    for (std::size_t i = 6; i < w.size(); i += 2) {
        const std::string& key = w[i];
        if (i + 1 >= w.size()) fail(line, key + " wants a value");
        const std::string& v = w[i + 1];
        if (key == "hover") o.hover.push_back(v);
        else if (key == "hover-at") o.hoverAt = pointOf(v, line);
        else if (key == "hover-shift") o.hoverShift = numberOf(v, line);
        else if (key == "menu") o.menu.push_back(v);
        else if (key == "gives") o.gives = v == "nothing" ? "" : v;
        else if (key == "takes") o.takes = v;
        else if (key == "time") o.action_ms = numberOf(v, line);
        else if (key == "uses") o.uses = numberOf(v, line);
        else if (key == "respawn") o.respawn_ms = numberOf(v, line);
        else if (key == "exhausted") o.exhaustedColour = colourOf(v, line);
        else if (key == "moves") o.moveBy = pointOf(v, line);
        else if (key == "drops") o.drops = v;
        else if (key == "where") {
            o.where = v;  // bank, start or a place of the map (checked once the map is read)
        } else if (key == "busy") o.busy = numberOf(v, line);
        else if (key == "choice") {
            // [LEVEL:]Y:ITEM
            GameObject::Choice c;
            // Splits at the last colon, so the item never holds one. "3:40:bar" gives level 3, y
            // 40 and item bar; "40:bar" gives y 40 and leaves level at its default.
            const auto last = v.rfind(':');
            if (last == std::string::npos || last + 1 >= v.size()) fail(line, "choice [LEVEL:]Y:ITEM");
            c.item = v.substr(last + 1);
            const std::string place = v.substr(0, last);
            if (const auto first = place.find(':'); first != std::string::npos) {
                c.level = numberOf(place.substr(0, first), line);
                c.y = numberOf(place.substr(first + 1), line);
            } else {
                c.y = numberOf(place, line);
            }
            o.choices.push_back(c);
        }
        else if (key == "behaviour") {
            if (v == "none") o.behaviour = Behaviour::None;
            else if (v == "gather") o.behaviour = Behaviour::Gather;
            else if (v == "use") o.behaviour = Behaviour::Use;
            else if (v == "fight") o.behaviour = Behaviour::Fight;
            else if (v == "pickup") o.behaviour = Behaviour::PickUp;
            else if (v == "smelt") o.behaviour = Behaviour::Smelt;
            else if (v == "rest") o.behaviour = Behaviour::Rest;
            else fail(line, "unknown behaviour " + v);
        } else fail(line, "unknown object option " + key);
    }
    // Only objects that set where are checked after parsing.
    if (!o.where.empty()) whereChecks_.emplace_back(line, o.name);
    game_->addObject(std::move(o));
}

void ScenarioRun::userStatement(const Args& w, int line) {
    // user at TIME ACTION... | user when status|log "TEXT" [after MS] [times N] ACTION...
    // user when dialog "TEXT" answer BUTTON [text "INPUT"]
    if (w.size() >= 4 && w[1] == "at") {
        // "user at TIME ACTION ARGS...": the fourth word is the action and everything after it is
        // its arguments.
        UserAction a{w[3], Args(w.begin() + 4, w.end())};
        pendingChecks_.emplace_back(line, a);
        user_->at(numberOf(w[2], line), std::move(a));
        return;
    }
    if (w.size() >= 5 && w[1] == "when" && w[2] == "dialog") {
        if (w[4] != "answer" || w.size() < 6) fail(line, "user when dialog \"TEXT\" answer BUTTON [text \"INPUT\"]");
        static const std::pair<const char*, platform::DialogButton> buttons[] = {
            {"Ok", platform::DialogButton::Ok},     {"Cancel", platform::DialogButton::Cancel},
            {"Yes", platform::DialogButton::Yes},   {"No", platform::DialogButton::No},
            {"Abort", platform::DialogButton::Abort}, {"Retry", platform::DialogButton::Retry},
            {"Ignore", platform::DialogButton::Ignore}};
        for (const auto& [name, button] : buttons)
            if (w[5] == name) {
                std::string input;
                // Input text is taken only from exactly "text INPUT" after the button. Any other
                // extra words fail.
                if (w.size() == 8 && w[6] == "text") input = w[7];
                else if (w.size() != 6) fail(line, "user when dialog \"TEXT\" answer BUTTON [text \"INPUT\"]");
                user_->whenDialog(w[3], button, input);
                return;
            }
        fail(line, "unknown button " + w[5]);
    }
    if (w.size() >= 5 && w[1] == "when" && (w[2] == "status" || w[2] == "log")) {
        // Defaults are a 300 ms delay and one response. "times always" gives -1.
        int delay = 300, times = 1;
        std::size_t i = 4;
        // Reads after and times pairs until the first word that is neither. For `when status
        // "Click on the rock" after 300 click rock`, the action is click on rock, 300 ms after the
        // status appears.
        for (; i + 1 < w.size(); i += 2) {
            if (w[i] == "after") delay = numberOf(w[i + 1], line);
            else if (w[i] == "times") times = w[i + 1] == "always" ? -1 : numberOf(w[i + 1], line);
            else break;
        }
        // Options used up every word, so there is no action left.
        if (i >= w.size()) fail(line, "user when ... wants an action");
        UserAction a{w[i], Args(w.begin() + static_cast<long>(i) + 1, w.end())};
        pendingChecks_.emplace_back(line, a);
        if (w[2] == "status") user_->whenStatus(w[3], std::move(a), delay, times);
        else user_->whenLog(w[3], std::move(a), delay, times);
        return;
    }
    fail(line, "use: user at TIME ACTION | user when status|log \"TEXT\" ACTION | user when dialog \"TEXT\" answer BUTTON");
}

// Resolves a point word to screen coordinates. The order is: "here" as 0,0, "screen:X,Y" as
// absolute, fixed tab offsets, the log-on button's centre, "slot:N", "style:N" at 95 and 45 + 20 ×
// N, an object's centre, and finally X,Y relative to the origin.
platform::Point ScenarioRun::point(const std::string& word) const {
    auto game = [this](platform::Point p) { return platform::Point{origin_.x + p.x, origin_.y + p.y}; };
    // Integer centre of a game rectangle, shifted by the origin. The rock at 300,200 to 320,216
    // centres on 310,208; with origin 200,150 that gives 510,358, as in the prompt trace.
    auto centre = [&](const platform::Rect& r) { return game({(r.left + r.right) / 2, (r.top + r.bottom) / 2}); };
    if (word == "here") return {0, 0};
    if (word.rfind("screen:", 0) == 0) return pointOf(word.substr(7), 0);
    if (word == "inventory-tab") return game(Game::kInventoryTab);
    if (word == "stats-tab") return game({425, 20});
    if (word == "stats-list") return game({365, 49});
    if (word == "logon-button") return centre(Game::logonButtonRect(game_->payServer()));
    if (word.rfind("slot:", 0) == 0) {
        const int n = numberOf(word.substr(5), 0);
        if (n < 0 || n >= kInventorySlots) throw ScenarioError("slots are 0 to 29: " + word);
        return centre(Game::slotRect(n));
    }
    if (word.rfind("style:", 0) == 0) return game({95, 45 + 20 * numberOf(word.substr(6), 0)});
    if (const GameObject* o = game_->object(word)) return centre(o->area);
    int x = 0, y = 0;
    if (parsePair(word, ',', x, y)) return game({x, y});
    throw ScenarioError("unknown point " + word);
}

// The point lambda captures this run, so the context must not outlive it.
ActionContext ScenarioRun::context() {
    return ActionContext{*desktop_, *game_, *trace_, *rune_, origin_, [this](const std::string& w) { return point(w); }};
}

void ScenarioRun::timedEvent(const Timed& t) {
    const Args& w = t.words;
    const std::string& e = w[0];
    if (e == "logoff") game_->logOff();
    else if (e == "move") game_->moveObject(w[1], pointOf(w.size() > 2 ? w[2] : "", t.line));
    else if (e == "exhaust") game_->exhaust(w[1]);
    else if (e == "remove") {
        // Removing only marks the object absent; it is still found by name.
        if (GameObject* o = game_->object(w[1])) o->present = false;
    } else if (e == "say") game_->say(w.size() > 1 ? w[1] : "");
    else if (e == "tired") game_->tire();
    else if (e == "give") {
        for (std::size_t i = 1; i < w.size(); ++i) game_->addItem(w[i]);
    } else if (e == "bank") {
        game_->reportBank();
    } else if (e == "stayfields") {
        trace_->note("stayfields " + std::to_string(stayspacing()) + " " + std::to_string(stayrange()));
    } else if (e == "stat" && w.size() == 3) {
        for (int i = 0; i < 19; ++i)
            if (w[1] == kStatNames[i]) game_->setStat(i, statOf(w[2], t.line));
    }
}

namespace {
// A program that ends reads the screen and handles its messages a few times
// after the close at most; these bounds are far beyond that and still cost a
// test well under a second. Every search of the program lets the clock move
// between a few thousand reads at most. A wait that never returns (a prompt
// that goes on after the close) reads nothing and sends nothing; it handles
// messages, and they count alike. A loop that only asks the buttons and the
// clock never moves the clock either.
constexpr platform::RunWatch kRunWatch{
    .pastAsked_ms = 60000,
    .roundsAfterEnding = 20000,
    .roundsWhileStill = 200000,
    .asksWhileStill = 1000000,
};
}  // namespace

// Each step and each repeat round first checks whether the application is ending, so a closed
// program stops between steps.
void ScenarioRun::execute(const std::vector<Step>& steps, ActionContext& c) {
    for (const Step& s : steps) {
        if (desktop_->applicationEnding()) return;
        if (s.name == "repeat") {
            // A count below zero (repeat until) runs rounds until its condition or the end. The
            // condition is tested before each round, so a held button stops the repeat before its
            // body runs again.
            for (int i = 0; s.count < 0 || i < s.count; ++i) {
                if (desktop_->applicationEnding()) return;
                if (s.until == "secondary" && rune_->ButtonIsDown(kSecondary)) break;
                if (s.until == "F12" && rune_->pausekeypressed()) break;
                if (s.until == "F11" && rune_->unpausekeypressed()) break;
                execute(s.body, c);
            }
            continue;
        }
        try {
            // find cannot return null here: parse accepted only registered action names.
            ActionRegistry::actions().find(s.name)->run(c, s.args);
            // What the action left on the main window is traced before the next one.
            trace_->pollStatus();
        } catch (const ScenarioError& e) {
            fail(s.line, e.what());
        } catch (const std::invalid_argument& e) {
            fail(s.line, e.what());
        }
    }
}

std::string ScenarioRun::run() {
    if (ran_) throw ScenarioError("a scenario runs once");
    ran_ = true;
    // The engine state is reset and the forms are linked before the main window is created; the
    // permanent forms follow it, as at start-up.
    resetEngineState();
    wiring::linkforms();
    rune_ = std::make_unique<TRune>();
    forms_ = std::make_unique<PermanentForms>();
    // Shown (on the offscreen platform) and exposed, so that the status line's
    // repaint is a real paint from the first write on.
    rune_->show();
    // Handles events up to 100 times until the window is exposed, so the first status write paints
    // for real.
    for (int pass = 0; pass < 100 && !(rune_->windowHandle() != nullptr && rune_->windowHandle()->isExposed()); ++pass)
        QCoreApplication::processEvents();
    // The trace attaches only once the window is shown, and the status and log listeners pass each
    // text on to the user.
    trace_->attach(*rune_);
    trace_->setStatusListener([this](const std::string& s) { user_->onStatus(s); });
    trace_->setLogListener([this](const std::string& s) { user_->onLog(s); });
    user_->setCloser([this] {
        trace_->onUser("close");
        rune_->close();
    });
    user_->setStarter([this] {
        trace_->onUser("start");
        rune_->Markbutton->click();
    });
    user_->setFocuser([this](bool own) {
        trace_->onUser(own ? "focus grindolet" : "focus game");
        desktop_->setOwnWindowFocused(own);
    });
    // Returns false when the form the press names does not exist, so the user can tell the press
    // failed.
    user_->setPresser([this](const std::string& verb, const std::string& arg) {
        trace_->onUser(verb + " " + arg);
        if (verb == "choose") {
            rune_->ChoiceBox->setCurrentIndex(std::stoi(arg));
            return true;
        }
        // The queue form's Start!, shown or not: a form left open or hidden behind the game.
        if (arg == "craftstart" || arg == "smithstart") {
            if (arg == "craftstart" && AutoCraft != nullptr) AutoCraft->Button4->click();
            else if (arg == "smithstart" && autosmithform != nullptr) autosmithform->Button4->click();
            else return false;
            return true;
        }
        // The smithing queue's Clear, and its Add with the tree's node as it is picked.
        if (arg == "smithclear" || arg == "smithadd") {
            if (autosmithform == nullptr) return false;
            (arg == "smithclear" ? autosmithform->Button3 : autosmithform->Button1)->click();
            return true;
        }
        // autosell and advert name their own buttons; any other word presses Button2.
        QPushButton* b = arg == "autosell" ? rune_->AutoSellButton : arg == "advert" ? rune_->Button10 : rune_->Button2;
        // The click leaves the button with the keyboard, and the window too.
        focusedButton_ = b;
        desktop_->setOwnWindowFocused(true);
        b->click();
        trace_->note("press " + arg + " returns" +
                     (arg == "autosell" ? ", AutoSell status: " + rune_->instruct2->text().toStdString() : ""));
        return true;
    });

    ActionContext c = context();
    // Settings run once everything is wired but before the user arms and the timeline starts. Any
    // exception they throw becomes an error on their line.
    for (const SettingLine& s : settings_) {
        try {
            ActionRegistry::settings().find(s.name)->run(c, s.args);
        } catch (const std::exception& e) {
            fail(s.line, e.what());
        }
    }
    user_->arm();
    // Each event is captured by value, so the alarm keeps its own copy.
    for (const Timed& t : timeline_) desktop_->at(t.t_ms, [this, t] { timedEvent(t); });
    desktop_->endAt(end_ms_);

    // Wall-clock time of the run, kept in runSeconds_. The trace itself uses the desktop's virtual
    // clock.
    const auto started = std::chrono::steady_clock::now();
    // The watch throws when the run does not end within kRunWatch's bounds; the runner test
    // catches this as RunDidNotEnd.
    desktop_->watch(kRunWatch);
    try {
        execute(program_, c);
        // The program's own timers (a running task) go on until the end.
        while (!desktop_->applicationEnding()) desktop_->handleOneMessage();
    } catch (...) {
        desktop_->unwatch();
        trace_->detach();
        throw;
    }
    desktop_->unwatch();
    trace_->detach();
    runSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return trace_->text();
}

}  // namespace sim
