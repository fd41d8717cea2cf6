// The task's life as the stop object sees it, without the main window: each
// case tells it a sequence of events and asks its answers on the way.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

#include "engine/taskstop.h"
#include "platform/platform.h"
#include "platform/virtual/virtual_desktop.h"
#include "support/virtualdesktop.h"

namespace {

// Events (what the engine tells the object, or what the user does):
//   start      the Start's press          done / done0  the Start returns, loop armed / not
//   arm        the loop armed             chain         a chain of steps begins
//   end / end0 the chain ends, loop armed / not         pause / resume  pause taken / F11 resumed
//   hold       a hold seen                said          the stop was said    over  the task is over
//   F12 / F11  the user taps the key      look          the button is read (holdsecondary first)
//   holdsecondary / letgo                 the user's secondary button down / up
//   wait / iwait  a 5 s clock-deadline wait, runs on / interruptible ("waited:MS")
//   readkeys   a 1 ms wait of the task, which reads the keys
// Questions (answers in the order asked):
//   ?v  the verdict: Go, Stop, Unwind     ?s  stopped / going
//   ?l  live / over                       ?p  paused / running
//   ?f12  an F12 for a pause: F12 / -     ?f11  an F11 for the resume: F11 / -
struct Case {
    const char* name;
    const char* events;
    const char* answers;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const char* verdictName(TaskStop::Verdict v) {
    switch (v) {
        case TaskStop::Verdict::Go: return "Go";
        case TaskStop::Verdict::Stop: return "Stop";
        case TaskStop::Verdict::Unwind: return "Unwind";
    }
    return "?";
}

class TaskLife : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        desktop = testsupport::installVirtualDesktop();
        stop.reset();
    }
    void TearDown() override { platform::install(nullptr); }

    std::string play(const std::string& events) {
        std::istringstream in(events);
        std::string answers;
        auto answer = [&answers](const std::string& a) { answers += (answers.empty() ? "" : " ") + a; };
        platform::Clock& clock = platform::clock();
        for (std::string e; in >> e;) {
            if (e == "start") stop.startpressed();
            else if (e == "done") stop.startdone(true);
            else if (e == "done0") stop.startdone(false);
            else if (e == "arm") stop.armed();
            else if (e == "chain") stop.chainbegun();
            else if (e == "end") stop.chainended(true);
            else if (e == "end0") stop.chainended(false);
            else if (e == "pause") stop.pausetaken();
            else if (e == "resume") stop.resumed();
            else if (e == "hold") stop.holdseen();
            else if (e == "said") stop.stopsaid();
            else if (e == "over") stop.ended();
            else if (e == "F12" || e == "F11") {
                const platform::KeyCode k = e == "F12" ? platform::key::F12 : platform::key::F11;
                desktop->userKey(k, true);
                desktop->userKey(k, false);
            } else if (e == "holdsecondary") desktop->userButton(platform::MouseButton::Right, true);
            else if (e == "letgo") desktop->userButton(platform::MouseButton::Right, false);
            else if (e == "look") stop.look();
            else if (e == "wait" || e == "iwait") {
                const std::int64_t from = desktop->nowMs();
                stop.deadlinewait(clock.now() + 5.0 / 86400.0, e == "iwait");
                answer("waited:" + std::to_string(desktop->nowMs() - from));
            } else if (e == "readkeys") stop.deadlinewait(clock.now() + 0.001 / 86400.0, false);
            else if (e == "?v") answer(verdictName(stop.verdict()));
            else if (e == "?s") answer(stop.stopped() ? "stopped" : "going");
            else if (e == "?l") answer(stop.live() ? "live" : "over");
            else if (e == "?p") answer(stop.paused() ? "paused" : "running");
            else if (e == "?f12") answer(stop.pausepressed() ? "F12" : "-");
            else if (e == "?f11") answer(stop.resumepressed() ? "F11" : "-");
            else ADD_FAILURE() << "unknown event " << e;
        }
        return answers;
    }

    platform::VirtualDesktop* desktop = nullptr;
    TaskStop stop;
};

TEST_P(TaskLife, AnswersAsTheEventsSay) {
    const Case& c = GetParam();
    EXPECT_EQ(play(c.events), c.answers) << c.events;
}

const Case kCases[] = {
    // The hold and whose it is.
    {"a_hold_with_no_task_is_not_remembered", "hold ?v ?s ?l", "Go going over"},
    {"a_button_held_now_is_a_stop_even_with_no_task", "holdsecondary ?v letgo ?v ?s", "Stop Go going"},
    {"a_hold_stops_the_living_task", "start done chain ?v hold ?v ?s", "Go Stop stopped"},
    {"a_hold_read_from_the_button_is_remembered_after_it_is_let_go",
     "start done chain holdsecondary look letgo ?v ?s", "Stop stopped"},
    {"a_hold_let_go_inside_the_Start_ends_the_Start", "start hold ?v ?s done ?l ?s", "Stop stopped over going"},
    {"a_hold_while_armed_and_no_step_runs_stops_the_task", "start done hold ?v", "Stop"},
    // A Start after a remembered hold: the held chain stays dead, the new task is its own.
    {"a_Start_during_a_remembered_hold_leaves_the_held_chain_dead",
     "start done chain hold start done ?v ?s ?l", "Unwind stopped live"},
    {"the_new_task_runs_once_the_dead_chain_unwound",
     "start done chain hold start done end ?v ?s ?l chain ?v ?s", "Go going live Go going"},
    {"a_second_hold_stops_the_new_task_even_from_the_dead_chain",
     "start done chain hold start done hold ?v end ?v ?s", "Unwind Stop stopped"},
    {"a_hold_in_the_new_Start_ends_it_and_the_dead_chain_stays_quiet",
     "start done chain hold start hold ?v said done0 ?v ?s end0 ?l", "Stop Unwind stopped over"},
    {"a_chain_that_saw_no_hold_goes_on_as_the_new_tasks",
     "start done chain start done ?v ?s hold ?v", "Go going Stop"},
    // The stop said, and the task's end.
    {"the_stop_said_inside_a_chain_ends_the_task_when_it_unwinds",
     "start done chain hold said ?l ?s end0 ?l ?s", "live stopped over going"},
    {"a_chain_that_turned_the_loop_off_ends_the_task", "start done chain end0 ?l ?v", "over Go"},
    {"a_Start_that_armed_nothing_leaves_no_task", "start done0 ?l hold ?v", "over Go"},
    {"a_queue_forms_start_after_a_stop_begins_a_new_task", "start done chain hold said end0 arm ?l ?v ?s",
     "live Go going"},
    {"a_task_over_forgets_its_hold", "start done hold over ?v ?s start done ?v", "Go going Go"},
    // The pause.
    {"a_pause_ends_the_chain_without_a_word", "start done chain pause ?p ?v ?s", "paused Unwind stopped"},
    {"a_paused_task_outlives_its_chain", "start done chain pause end0 ?l ?p ?s", "live paused going"},
    {"a_hold_seen_while_a_paused_chain_unwinds_ends_the_task",
     "start done chain pause hold end0 ?l ?v ?p", "live Stop paused"},
    {"the_stop_said_while_a_paused_chain_unwinds_ends_the_task_and_a_queue_start_begins_anew",
     "start done chain pause hold said end0 ?l ?p arm ?l ?p ?v ?s", "over running live running Go going"},
    {"a_hold_while_paused_stops_the_task", "start done chain pause end0 holdsecondary look letgo ?v",
     "Stop"},
    {"a_resumed_task_runs_its_next_chain", "start done chain pause end0 resume arm chain ?p ?v ?s",
     "running Go going"},
    {"a_Start_while_paused_begins_unpaused", "start done chain pause end0 start done ?p ?v", "running Go"},
    // The keys: the later one wins, nothing from before the task.
    {"F12_before_the_Start_is_not_the_tasks", "F12 start done chain ?f12", "-"},
    {"F11_before_the_Start_is_not_the_tasks", "F11 start done chain F12 ?f12 pause ?f11", "F12 -"},
    {"F12_in_a_task_a_hold_ended_is_not_the_next_tasks",
     "start done chain F12 hold said end0 start done chain ?f12 ?p", "- running"},
    {"F12_read_in_a_wait_of_a_task_a_hold_ended_is_not_the_next_tasks",
     "start done chain F12 readkeys hold said end0 start done chain ?f12", "-"},
    {"F12_while_no_task_lives_is_not_read_into_the_next", "start done0 F12 start done chain ?f12", "-"},
    {"F12_in_a_task_pauses_it", "start done chain F12 ?f12 pause ?p ?f11", "F12 paused -"},
    {"F12_read_in_a_wait_is_kept_for_the_next_test", "start done chain F12 readkeys ?f12", "F12"},
    {"an_F11_after_the_F12_is_not_thrown_away", "start done chain F12 readkeys F11 readkeys ?f12 pause ?f11",
     "F12 F11"},
    {"an_F11_and_F12_read_together_let_the_F11_win", "start done chain F12 F11 ?f12 pause ?f11", "F12 F11"},
    {"an_F11_before_the_F12_is_thrown_away", "start done chain F11 readkeys F12 readkeys ?f12 pause ?f11",
     "F12 -"},
    {"F11_while_running_is_no_resume", "start done chain F11 ?f11 ?p", "- running"},
    {"a_paused_task_takes_no_second_pause", "start done chain F12 ?f12 pause F12 ?f12", "F12 -"},
    // The waits.
    {"an_interruptible_wait_begun_after_a_remembered_hold_returns_at_once",
     "start done chain holdsecondary look letgo iwait", "waited:0"},
    {"an_interruptible_wait_of_a_dead_chain_returns_at_once",
     "start done chain hold start done iwait", "waited:0"},
    {"a_wait_that_runs_on_remembers_a_hold_inside_it", "start done chain wait ?v", "waited:5000 Go"},
    {"an_interruptible_wait_of_a_living_task_waits", "start done chain iwait ?v", "waited:5000 Go"},
};

INSTANTIATE_TEST_SUITE_P(Events, TaskLife, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A hold the user lets go of inside a wait that runs on: the wait looks at
// the button meanwhile, so the task stops after it.
TEST_F(TaskLife, AHoldLetGoInsideAWaitThatRunsOnIsRemembered) {
    stop.startpressed();
    stop.startdone(true);
    stop.chainbegun();
    desktop->at(desktop->nowMs() + 1000, [this] { desktop->userButton(platform::MouseButton::Right, true); });
    desktop->at(desktop->nowMs() + 1500, [this] { desktop->userButton(platform::MouseButton::Right, false); });
    stop.deadlinewait(platform::clock().now() + 5.0 / 86400.0, false);
    EXPECT_EQ(stop.verdict(), TaskStop::Verdict::Stop);
}

}  // namespace
