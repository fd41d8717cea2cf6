// "Post your stats" end to end on the simulated game: the clicks that open the
// stats list, the record handed to the upload form, the form's fields and
// what the user is told.
#include <gtest/gtest.h>

#include "engine/runeunit.h"
#include "services/statuploadunit.h"
#include "sim/scenario.h"
#include "sim/trace.h"

namespace {

const char* const kFailure =
    "message The Grindolet failed to read your stats. Try again. If it still doesn't work, then this function does "
    "not work on your computer";
const char* const kPrompt = "message Make sure that RuneScrape is visible on the screen and press OK";

struct Case {
    const char* name;  // scenarios/NAME.scn
    std::vector<std::string> dialogs;
    std::vector<std::string> notes;  // what each "do statsrecord" noted, in order
};

const Case kCases[] = {
    {"stats_read",
     {kPrompt},
     {"statslist M-1234 23 7 10 17 1 0 99 5 40 12 0 8 31 1 70 2 3 60 105",
      "statupload shown 23 7 10 17 1 0 99 5 40 12 0 8 31 1 70 2 3 60 105", "statrankingbox \"Stat Ranking\" progress 19"}},
    {"stats_hidden",
     {kPrompt, kFailure},
     {"statslist M-1234 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "statupload hidden - - - - - - - - - - - - - - - - - - -",
      "statrankingbox \"Stat Ranking\" progress 19"}},
    {"stats_twice",
     {kPrompt, kPrompt},
     {"statslist M-1234 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4", "statupload shown 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4",
      "statrankingbox \"Stat Ranking\" progress 19", "statslist M-1234 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4",
      "statupload shown 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4", "statrankingbox \"Stat Ranking\" progress 19"}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StatReading : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        resetEngineState();
        links = EngineLinks{};
        statslist.reset();
    }
    void TearDown() override { links = EngineLinks{}; }
};

TEST_P(StatReading, ReadsTheListIntoTheUploadForm) {
    const Case& c = GetParam();
    auto run = sim::ScenarioRun::fromFile(std::string(GRINDOLET_STAT_SCENARIOS) + "/" + c.name + ".scn");
    run->run();
    std::vector<std::string> dialogs;
    std::vector<std::string> notes;
    std::vector<platform::Point> presses;
    platform::Point at{};
    for (const sim::Trace::Line& l : run->trace().lines()) {
        if (l.kind == "dialog" && l.text.rfind("title ", 0) != 0) dialogs.push_back(l.text);  // titles aside
        if (l.kind == "note") notes.push_back(l.text);
        if (l.kind == "input" && l.text.rfind("move ", 0) == 0) std::sscanf(l.text.c_str(), "move %d,%d", &at.x, &at.y);
        if (l.kind == "input" && l.text == "left down")
            presses.push_back({at.x - run->origin().x, at.y - run->origin().y});
    }
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(notes, c.notes);
    // Each reading clicks the stats tab, then the button that lists the stats.
    ASSERT_EQ(presses.size(), 2 * c.dialogs.size() - (c.dialogs.back() == kFailure ? 2 : 0));
    for (std::size_t i = 0; i < presses.size(); i += 2) {
        EXPECT_EQ(presses[i], (platform::Point{425, 20}));
        EXPECT_EQ(presses[i + 1], (platform::Point{365, 49}));
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, StatReading, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The rows the reader reads are the places the game draws its values in.
TEST(StatRows, FollowTheGamesTwoColumns) {
    const struct {
        int row;
        platform::Rect rect;
    } rows[] = {
        {0, {341, 74, 393, 87}},   {8, {341, 178, 393, 191}},  // Attack, Woodcut
        {9, {442, 61, 499, 74}},   {18, {442, 178, 499, 191}},  // Fletching, Quest Points
    };
    for (const auto& r : rows) EXPECT_EQ(TRune::statrowrect(r.row), r.rect) << "row " << r.row;
}

}  // namespace
