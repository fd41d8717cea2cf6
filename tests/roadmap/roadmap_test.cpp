// The road map: which towns may be chosen, and its walks end to end on the
// simulated minimap, each scenario's trace compared with its reviewed trace.
//
// GRINDOLET_UPDATE_TRACES=1 writes the traces anew instead of comparing
// (review the difference before committing it).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "engine/runeunit.h"
#include "platform/virtual/virtual_desktop.h"
#include "runs/roadmapunit.h"
#include "sim/game.h"
#include "sim/minimap.h"
#include "sim/reviewedtrace.h"
#include "sim/scenario.h"
#include "sim/scenariooutcome.h"

namespace {

using roadmap::canreach;

TEST(RoadMap, TownsReachableFromEachStart) {
    // Row: start; columns: towns 1..7.
    const bool expected[8][7] = {
        {1, 1, 1, 1, 1, 1, 1},  // none chosen
        {1, 1, 1, 1, 0, 0, 0},  // Falador
        {1, 1, 1, 0, 0, 0, 0},  // Varrock
        {1, 1, 1, 0, 0, 0, 0},  // Barbarian Village
        {1, 0, 0, 1, 0, 0, 0},  // Port Sarim
        {0, 0, 0, 0, 1, 0, 0},  // Rimmington: only itself
        {0, 0, 0, 0, 0, 1, 0},  // Draynor Village
        {0, 0, 0, 0, 0, 0, 1},  // Lumbridge
    };
    for (int start = 0; start < 8; ++start)
        for (int town = 1; town <= 7; ++town)
            EXPECT_EQ(canreach(start, town), expected[start][town - 1]) << start << " -> " << town;
}

TEST(RoadMap, EveryRouteHasItsWalkAndNoOtherPairHasOne) {
    for (int from = 1; from <= 7; ++from)
        for (int to = 1; to <= 7; ++to) {
            const bool route = from != to && canreach(from, to);
            EXPECT_EQ(roadmap::walkBetween(from, to) != nullptr, route) << from << " -> " << to;
        }
    const roadmap::Walk* portSarim = roadmap::walkBetween(roadmap::PortSarim, roadmap::Falador);
    ASSERT_NE(portSarim, nullptr);
    EXPECT_EQ(portSarim->colour, &Tbankrun::bank);
    EXPECT_TRUE(portSarim->topToBottom && portSarim->leftToRight && !portSarim->columnMajor);
}

class RoadMapForm : public ::testing::Test {
protected:
    void SetUp() override {
        auto desk = std::make_unique<platform::VirtualDesktop>();
        platform::install(std::move(desk));
        form = std::make_unique<TRoadmapform>();
        form->show();
    }
    void TearDown() override {
        form.reset();
        platform::install(nullptr);
    }
    std::vector<int> enabled() const {
        std::vector<int> towns;
        for (QPushButton* b : form->townButtons())
            if (b->isEnabled()) towns.push_back(b->property("Tag").toInt());
        return towns;
    }
    std::unique_ptr<TRoadmapform> form;
};

TEST_F(RoadMapForm, ButtonsCarryTheirTownsAndCaptions) {
    const char* captions[] = {"Falador",    "Varrock",         "Barbarian Village", "Port Sarim",
                              "Rimmington", "Draynor Village", "Lumbridge"};
    const std::vector<QPushButton*> buttons = form->townButtons();
    ASSERT_EQ(buttons.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->text(), captions[i]);
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->property("Tag").toInt(), i + 1);
    }
    EXPECT_EQ(form->terminusbutton->text(), "Falador");
    EXPECT_EQ(form->Button1->text(), "Lumbridge");
    EXPECT_EQ(form->windowTitle(), "Roadmap Navigation");
}

TEST_F(RoadMapForm, AStartEnablesItsDestinationsAndAChoiceOfItselfClearsIt) {
    form->terminusbuttonClick(roadmap::Falador);
    EXPECT_EQ(enabled(), (std::vector<int>{1, 2, 3, 4}));
    form->terminusbuttonClick(roadmap::Falador);  // no route to itself: nothing walks
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(enabled(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(roadphase, 0);
    EXPECT_EQ(roadstart, 0);

    form->terminusbuttonClick(roadmap::Rimmington);
    EXPECT_EQ(enabled(), std::vector<int>{5});
}

// ---- walks on the simulated minimap ----

std::string scenarioDir() { return GRINDOLET_ROADMAP_SCENARIOS; }

std::unique_ptr<sim::ScenarioRun> runScenario(const std::string& name) {
    auto run = sim::ScenarioRun::fromFile(scenarioDir() + "/scenarios/" + name + ".scn");
    sim::expectReviewedTrace(run->run(), scenarioDir() + "/expected/" + name + ".trace");
    return run;
}

struct WalkCase {
    const char* name;
    std::function<void(const sim::ScenarioOutcome&)> check;
};
// The case's name stands for it in the test's listing.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// Every walk's scenario ends at 60 s; a walk that reaches its goal hands the
// form back long before, with the player where the goal first showed.
constexpr std::int64_t kWalkEnd_ms = 60000;

WalkCase reachesGoal(const char* name, platform::Point where) {
    return {name, [where](const sim::ScenarioOutcome& o) {
                const std::int64_t shown = o.firstTime("note", "roadmap shown, enabled 1,2,3,4,5,6,7");
                EXPECT_GT(shown, 0);
                EXPECT_LT(shown, kWalkEnd_ms);
                EXPECT_EQ(o.run.game().player(), where);
                EXPECT_EQ(o.inputAfter(shown), 0);
            }};
}

// Each road bends and forks: any other scan order ends at a dead end from
// which the goal never shows.
const WalkCase kWalks[] = {
    reachesGoal("falador_varrock", {299, 200}),
    reachesGoal("barbarian_varrock", {299, 200}),
    reachesGoal("falador_barbarian", {299, 200}),
    reachesGoal("varrock_falador", {140, 200}),
    reachesGoal("barbarian_falador", {140, 200}),
    reachesGoal("varrock_barbarian", {140, 200}),
    reachesGoal("falador_portsarim", {259, 299}),
    reachesGoal("portsarim_falador", {200, 140}),
    {"stopped",
     [](const sim::ScenarioOutcome& o) {
         // No terminus on this road: only the held button ends the walk.
         const std::int64_t held = o.firstTime("user", "user right down");
         ASSERT_GT(held, 0);
         EXPECT_EQ(o.texts("note").back(), "roadmap shown, enabled 1,2,3,4,5,6,7");
         int after = 0;
         for (const platform::InputEvent& e : o.run.desktop().syntheticEvents()) after += e.time_ms > held;
         EXPECT_EQ(after, 0);
     }},
    {"sametown",
     [](const sim::ScenarioOutcome& o) {
         EXPECT_EQ(o.texts("note"), (std::vector<std::string>{"roadmap enabled 5", "roadmap shown, enabled 1,2,3,4,5,6,7"}));
         EXPECT_TRUE(o.run.desktop().syntheticEvents().empty());
         EXPECT_EQ(o.run.game().player(), o.run.game().world()->start());
     }},
};

class RoadMapWalk : public ::testing::TestWithParam<WalkCase> {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
    }
    void TearDown() override { links = EngineLinks{}; }
};

TEST_P(RoadMapWalk, TraceAndOutcome) {
    auto run = runScenario(GetParam().name);
    GetParam().check(sim::ScenarioOutcome{*run, run->trace().lines()});
}

INSTANTIATE_TEST_SUITE_P(Walks, RoadMapWalk, ::testing::ValuesIn(kWalks),
                         [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

}  // namespace
