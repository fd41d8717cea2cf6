// The colour-probe search on the virtual desktop: which points it probes under
// each colour spec, the excluded corner, the interval actions after
// a miss, the stop, the bone alternative, and the copy of the probe area.
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <map>
#include <set>

#include "engine/colourprobe.h"
#include "engine/engine_fixture.h"
#include "screen/motioncapture.h"
#include "screen/pictures.h"

namespace {

using platform::Point;
using platform::rgb;

constexpr Point kOrigin{100, 80};

class ProbeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        standins = EngineStandIns{};
        gamex = kOrigin.x;
        gamey = kOrigin.y;
    }
    void TearDown() override {
        standins = EngineStandIns{};
        EngineTest::TearDown();
    }
    // A main window with a task running (the loop timer enabled, not ticking).
    TRune& running() {
        TRune& r = makeRune();
        r.Timer1.setInterval(0);
        r.Timer1.setEnabled(true);
        return r;
    }
    void draw(const platform::Frame& picture, int x, int y) {
        for (int py = 0; py < picture.height; ++py)
            for (int px = 0; px < picture.width; ++px)
                if (picture.at(px, py) != screen::kWildcardGrey) desktop->setPixel(x + px, y + py, picture.at(px, py));
    }
    // The points the search moved the cursor to, in order.
    std::vector<Point> probes() const {
        std::vector<Point> out;
        for (const platform::InputEvent& e : desktop->syntheticEvents())
            if (e.kind == platform::InputEvent::Kind::Move) out.push_back({e.x, e.y});
        return out;
    }
    static bool incorner(Point p) { return p.x > kOrigin.x + 300 && p.y < kOrigin.y + 40; }
    int search(int spec, bool usecustomarea = false, bool orbone = false, const TImage* text = nullptr) {
        static const TImage kNothing;
        return rune->movemouseandfindtext(text != nullptr ? *text : kNothing, orbone, platform::Rect{}, spec,
                                          usecustomarea);
    }
};

// The game view painted in a repeating pattern of these colours.
struct Swatch {
    const char* name;
    platform::Colour colour;
};
const Swatch kSwatches[] = {
    {"white", rgb(255, 255, 255)},        {"near white", rgb(255, 255, 254)}, {"black", rgb(0, 0, 0)},
    {"dark orange", rgb(100, 50, 20)},    {"greyish", rgb(100, 90, 80)},      {"bright red", rgb(200, 50, 20)},
    {"grey 60", rgb(60, 60, 60)},         {"grey 80", rgb(80, 80, 80)},       {"amber", rgb(200, 120, 0)},
    {"dark red", rgb(120, 5, 3)},         {"grey 50", rgb(50, 50, 50)},
};
constexpr int kSwatchCount = static_cast<int>(std::size(kSwatches));

int swatchAt(int x, int y) { return (x * 7 + y * 3) % kSwatchCount; }

TEST_F(ProbeTest, EachColourModeProbesOnlyItsPixelsAndNeverTheCorner) {
    struct Case {
        const char* name;
        int spec;
        TColourTest test;
        std::set<std::string> probed;  // the swatches a probe may land on; empty: every one
    };
    TColourTest hue;
    hue.huevalue = 26;
    hue.huetolerance = 1;
    hue.minlightness = 57;
    TColourTest channels;
    channels.redlimit = 356;  // acts as 100
    channels.greenlimit = 8;
    channels.greenbelow = true;
    channels.bluelimit = 8;
    channels.bluebelow = true;
    const std::vector<Case> cases = {
        {"every pixel", -1, {}, {}},
        {"mode 2, no test", 0x02000000, {}, {}},
        {"mode 6", 0x06123456, {}, {}},
        {"mode 255", static_cast<int>(0xFF000000u), {}, {}},
        {"exact white: all 32 bits", 0x00FFFFFF, {}, {"white"}},
        {"exact black", 0, {}, {"black"}},
        {"clearly coloured and dark", 0x01000000, {}, {"dark orange", "dark red"}},
        {"clearly coloured, lower bytes ignored", 0x01FFFFFF, {}, {"dark orange", "dark red"}},
        {"hue window 26 +- 1, lightness 57", 0x03000000, hue, {"amber"}},
        {"channel thresholds", 0x04000000, channels, {"dark red"}},
        {"greys 50 to 70", 0x05004632, {}, {"grey 60", "grey 50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TRune& r = running();
        for (int y = 0; y < 344; ++y)
            for (int x = 0; x < 512; ++x) desktop->setPixel(gamex + x, gamey + y, kSwatches[swatchAt(x, y)].colour);
        colourtest = c.test;
        userHoldSecondaryAt(80000, 1000);

        EXPECT_EQ(search(c.spec), 0);
        EXPECT_EQ(r.Timer1.enabled(), false);

        std::set<std::string> landed;
        const std::vector<Point> points = probes();
        ASSERT_GT(points.size(), 100u);
        for (const Point p : points) {
            EXPECT_FALSE(incorner(p)) << p.x << "," << p.y;
            landed.insert(kSwatches[swatchAt(p.x - gamex, p.y - gamey)].name);
        }
        std::set<std::string> expected = c.probed;
        if (expected.empty())
            for (const Swatch& s : kSwatches) expected.insert(s.name);
        EXPECT_EQ(landed, expected);
        // The pixels came from copies of the probe area, never one read each.
        EXPECT_EQ(desktop->primaryReads(), 0);
        EXPECT_EQ(colourtest.huevalue, c.test.huevalue);  // read, never written
        TearDown();
    }
}

TEST_F(ProbeTest, TheCornerBoundaryIsProbedFromTheGameOriginAlsoInACustomArea) {
    struct Case {
        const char* name;
        platform::Rect area;  // relative to the game origin
        std::set<std::pair<int, int>> probed;  // the whole set of points probed
    };
    const std::vector<Case> cases = {
        // x = 300 lies outside the corner at every height; x = 301 only from y = 40 down.
        {"the corner's edges", {300, 38, 302, 42}, {{300, 38}, {300, 39}, {300, 40}, {300, 41}, {301, 40}, {301, 41}}},
        {"an area inside the corner's rows", {299, 36, 303, 37}, {{299, 36}, {300, 36}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        running();
        customarea = c.area;
        userHoldSecondaryAt(60000, 1000);
        EXPECT_EQ(search(-1, true), 0);
        std::set<std::pair<int, int>> probed;
        for (const Point p : probes()) probed.insert({p.x - gamex, p.y - gamey});
        EXPECT_EQ(probed, c.probed);
        TearDown();
    }
}

TEST_F(ProbeTest, ACustomAreaOverTheCornerProbesAroundIt) {
    running();
    customarea = {250, 0, 512, 100};
    userHoldSecondaryAt(120000, 1000);
    EXPECT_EQ(search(-1, true), 0);
    int left = 0, below = 0;
    for (const Point p : probes()) {
        ASSERT_FALSE(incorner(p)) << p.x << "," << p.y;
        EXPECT_GE(p.x, gamex + 250);
        EXPECT_LT(p.y, gamey + 100);
        if (p.x <= gamex + 300 && p.y < gamey + 40) ++left;
        if (p.x > gamex + 300 && p.y >= gamey + 40) ++below;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(below, 0);
}

TEST_F(ProbeTest, AfterAMissTheMinuteTimerRunsBeforeReLogonAndTheStatusComesBack) {
    TRune& r = running();
    std::vector<std::string> calls;
    std::vector<std::string> statusSeen;
    standins.dominutetimertrain = [&] {
        calls.push_back("minute");
        statusSeen.push_back(status());
        r.setInstruct("Minute timer is active..");
        minuteref = 0;
    };
    standins.autologonscript = [&] {
        calls.push_back("relogon");
        statusSeen.push_back(status());
        r.setInstruct("Checking if logged out");
        relogonref = 0;
        // Back in the game, the monster's name shows at the next probe.
        draw(screen::loadPicture("attackimage"), gamex + 2, gamey + 3);
        return false;
    };
    minuteactive = relogonactive = true;
    minutemins = relogonmins = 0;
    minutesecs = relogonsecs = 1;
    const double now = platform::clock().now();
    minuteref = relogonref = now - 2.0 / 86400.0;  // both fell due a second ago
    r.setInstruct("Finding a monster..");

    EXPECT_EQ(search(-1, false, false, &r.attackimage), 1);
    EXPECT_EQ(probes().size(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"minute", "relogon"}));
    // ReLogon saw the text from before the minute timer, and so does the caller.
    EXPECT_EQ(statusSeen, (std::vector<std::string>{"Finding a monster..", "Finding a monster.."}));
    EXPECT_EQ(status(), "Finding a monster..");
}

TEST_F(ProbeTest, IntervalsStartAtTheFirstMissAndFallDueOnTime) {
    // The intervals count on the date and time: alike in the morning and
    // when the first miss comes a second before midnight.
    for (double startdate : {46027.375, 46028.0 - 1.4 / 86400.0}) {
        SCOPED_TRACE(startdate);
        SetUp();
        desktop->setStartDate(startdate);
        running();
        std::vector<std::int64_t> minuteTimes, relogonTimes;
        standins.dominutetimertrain = [&] {
            minuteTimes.push_back(desktop->nowMs());
            minuteref = 0;
        };
        standins.autologonscript = [&] {
            relogonTimes.push_back(desktop->nowMs());
            relogonref = 0;
            return false;
        };
        minuteactive = relogonactive = true;
        minutemins = relogonmins = 0;
        minutesecs = relogonsecs = 2;  // the minute timer is due at 2 s, ReLogon after 2 s
        userHoldSecondaryAt(4500, 1000);
        EXPECT_EQ(search(-1), 0);
        // Misses at 400, 800, ...: the first starts both intervals.
        EXPECT_EQ(minuteTimes, (std::vector<std::int64_t>{2400, 4800}));
        EXPECT_EQ(relogonTimes, (std::vector<std::int64_t>{2800}));
        TearDown();
    }
}

TEST_F(ProbeTest, AStopEndsTheSearchAtTheLastDrawnPoint) {
    {
        SCOPED_TRACE("stopped after a probe");
        running();
        userHoldSecondaryAt(5000, 1000);
        EXPECT_EQ(search(-1), 0);
        const std::vector<Point> points = probes();
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(Point({lastprobex, lastprobey}), points.back());
        TearDown();
    }
    {
        SCOPED_TRACE("stopped after dropped points");
        SetUp();
        running();
        customarea = {400, 0, 420, 10};  // wholly inside the corner: every point is dropped
        userHoldSecondaryAt(5000, 1000);
        EXPECT_EQ(search(-1, true), 0);
        EXPECT_TRUE(probes().empty());
        EXPECT_GE(lastprobex, gamex + 400);
        EXPECT_LT(lastprobex, gamex + 420);
        EXPECT_GE(lastprobey, gamey);
        EXPECT_LT(lastprobey, gamey + 10);
        // The spinning search let the clock run on to the user's stop.
        EXPECT_GE(desktop->nowMs(), 5000);
        EXPECT_LT(desktop->nowMs(), 5100);
    }
}

TEST_F(ProbeTest, TheBoneTextIsTheSecondAnswer) {
    struct Case {
        const char* name;
        bool text;
        bool bone;
        bool orbone;
        int expected;
    };
    const std::vector<Case> cases = {
        {"both show: the text is tried first", true, true, true, 1},
        {"only the bone", false, true, true, 2},
        {"only the text", true, false, true, 1},
        {"the bone without orbone is no answer", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TRune& r = running();
        if (c.text) draw(screen::loadPicture("attackimage"), gamex + 2, gamey + 3);
        if (c.bone) draw(screen::loadPicture("bonetext"), gamex + 60, gamey + 3);
        userHoldSecondaryAt(3000, 1000);
        EXPECT_EQ(search(-1, false, c.orbone, &r.attackimage), c.expected);
        const std::vector<Point> points = probes();
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(Point({lastprobex, lastprobey}), points.back());
        if (c.expected != 0) {
            EXPECT_EQ(points.size(), 1u);
            EXPECT_EQ(platform::input().cursorPos(), points.back());
            EXPECT_EQ(desktop->nowMs(), 400);  // the settle before the look
        }
        TearDown();
    }
}

TEST_F(ProbeTest, AConfirmationRectangleIsSearchedForAStableText) {
    TRune& r = running();
    draw(screen::loadPicture("treetext"), gamex + 41, gamey + 3);
    const platform::Rect inside{gamex + 39, gamey + 2, gamex + 69, gamey + 16};
    EXPECT_EQ(r.movemouseandfindtext(*r.settingsimage("treetext"), false, inside, -1, false), 1);
    EXPECT_EQ(probes().size(), 1u);

    // The same text outside the rectangle confirms nothing.
    const platform::Rect elsewhere{gamex + 200, gamey + 100, gamex + 260, gamey + 130};
    userHoldSecondaryAt(desktop->nowMs() + 2000, 1000);
    EXPECT_EQ(r.movemouseandfindtext(*r.settingsimage("treetext"), false, elsewhere, -1, false), 0);
}

TEST_F(ProbeTest, TheCopyIsTakenAgainWhileTheSearchSpins) {
    TRune& r = running();
    // Nothing white at first; at 3 s a white object and its hover text appear.
    desktop->at(3000, [this, &r] {
        desktop->fill({gamex + 200, gamey + 150, gamex + 240, gamey + 180}, rgb(255, 255, 255));
        draw(screen::loadPicture("attackimage"), gamex + 2, gamey + 3);
        (void)r;
    });
    userHoldSecondaryAt(20000, 1000);
    EXPECT_EQ(search(0x00FFFFFF, false, false, &r.attackimage), 1);
    const std::vector<platform::InputEvent> events = desktop->syntheticEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_GE(events[0].time_ms, 3000);
    EXPECT_LE(events[0].time_ms, 3000 + kSnapshotMaxAge_ms + 5);
}

TEST_F(ProbeTest, TheCopyAnswersWhatALiveReadAnswers) {
    TRune& r = makeRune();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) desktop->setPixel(500 + x, 300 + y, rgb(x * 4, y * 6, (x * y) % 256));
    ProbeSnapshot copy({500, 300, 560, 340});
    for (int y = 300; y < 340; ++y)
        for (int x = 500; x < 560; ++x) ASSERT_EQ(copy.colour(x, y), r.readcolour(x, y)) << x << "," << y;
    EXPECT_EQ(copy.captures(), 1);
    // After the cursor moved the next look takes a new copy.
    desktop->setPixel(510, 310, rgb(1, 2, 3));
    EXPECT_NE(copy.colour(510, 310), rgb(1, 2, 3));
    copy.invalidate();
    EXPECT_EQ(copy.colour(510, 310), rgb(1, 2, 3));
    EXPECT_EQ(copy.captures(), 2);

    // The diagnostic mode reads every pixel through the fallback reader.
    diagmode = true;
    ProbeSnapshot diagnostic({500, 300, 560, 340});
    const int before = desktop->alternateReads();
    EXPECT_EQ(diagnostic.colour(520, 320), r.readcolour(520, 320));
    EXPECT_EQ(diagnostic.captures(), 0);
    EXPECT_EQ(desktop->alternateReads(), before + 2);
}

TEST_F(ProbeTest, TheLoopLeavesTheMinuteTimerOfTheSearchingModesToTheSearch) {
    for (const int m : {mode::BoneCollector, mode::AutoWoodCut, mode::AutoTrain}) {
        SCOPED_TRACE(m);
        SetUp();
        TRune& r = makeRune();
        r.ChoiceBox->setCurrentIndex(m);
        taskmode = m;  // as the Start in that mode leaves it
        targets.resize(1);
        targets[0].setKind(m == mode::BoneCollector ? "BONE" : m == mode::AutoWoodCut ? "TREE" : "TRAIN");
        int clickingActions = 0, searchActions = 0;
        standins.dominuteminder = [&] { ++clickingActions; };
        standins.dominutetimertrain = [&] {
            ++searchActions;
            minuteref = 0;
        };
        minuteactive = true;
        minutemins = 0;
        minutesecs = 1;
        minuteref = platform::clock().now() - 1.0;  // long due
        // Pixels of every kind the three searches probe, none of them confirmed.
        desktop->fill({gamex, gamey + 100, gamex + 512, gamey + 344}, rgb(255, 255, 255));
        desktop->fill({gamex, gamey + 200, gamex + 512, gamey + 344}, rgb(100, 47, 0));
        desktop->fill({gamex, gamey + 300, gamex + 512, gamey + 344}, rgb(0, 0, 0));
        userHoldSecondaryAt(6000, 1000);
        r.armloop(2000);
        desktop->runUntil(8000);
        EXPECT_EQ(clickingActions, 0);
        EXPECT_GE(searchActions, 1);
        EXPECT_FALSE(r.Timer1.enabled());
        TearDown();
    }
}

TEST_F(ProbeTest, ColourModeIsTheHighByte) {
    EXPECT_EQ(colourmode(-1), 255);
    EXPECT_EQ(colourmode(0x00FFFFFF), 0);
    EXPECT_EQ(colourmode(0x05004632), 5);
    EXPECT_EQ(colourmode(static_cast<int>(0x80000000u)), 128);
}

}  // namespace
