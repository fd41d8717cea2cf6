/*
 * Registers the scenario action "roadmap", which drives the global road map form through one walk.
 * It shows the form and clicks the start terminus, then the destination. After each click it notes
 * the enabled town buttons. After the second click it also notes whether the form is still
 * visible.
 */
#include "sim/roadmapactions.h"

#include <stdexcept>

#include "runs/roadmapunit.h"

namespace sim {

namespace {

// Joins the Tag property of each enabled town button with commas, in the order townButtons returns
// them. Gives an empty string when no button is enabled.
std::string enabledTowns() {
    std::string out;
    for (QPushButton* button : Roadmapform->townButtons())
        if (button->isEnabled()) out += (out.empty() ? "" : ",") + button->property("Tag").toString().toStdString();
    return out;
}

}  // namespace

void registerRoadmapActions(ActionRegistry& r) {
    // Clicks a start town, then a destination (town numbers 1 to 7), noting
    // which towns are enabled in between and after the walk.
    r.add("roadmap", {"roadmap FROM TO", 2, 2, [](ActionContext& c, const Args& a) {
                          const int from = toInt(a[0]);
                          const int to = toInt(a[1]);
                          if (from < 1 || from > roadmap::kTownCount || to < 1 || to > roadmap::kTownCount)
                              throw std::invalid_argument("roadmap FROM TO: towns 1 to 7");
                          // The form is shown before the first click, so the visibility noted at
                          // the end reflects only what the walk itself did to it.
                          Roadmapform->show();
                          Roadmapform->terminusbuttonClick(from);
                          c.note("roadmap enabled " + enabledTowns());
                          Roadmapform->terminusbuttonClick(to);
                          c.note(std::string("roadmap ") + (Roadmapform->isVisible() ? "shown" : "hidden") +
                                 ", enabled " + enabledTowns());
                      }});
}

}  // namespace sim
