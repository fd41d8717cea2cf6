/*
 * Registers scenario actions that drive and record the stat-upload part of the main window, plus
 * one setting. "poststats" calls the window's Button11Click. "statsrecord" writes notes on the
 * stat list, the upload form's fields and visibility, and the ranking box's title and progress.
 * "statname" and "uploadstats" act as the user filling in a name and pressing Upload; both do
 * nothing while there is no upload form. The "machineid" setting replaces links.getdriveserial, so
 * every later call returns the given text.
 */
#include "sim/statactions.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>

#include "engine/runeunit.h"
#include "services/statuploadunit.h"
#include "sim/actions.h"

namespace sim {

namespace {

// Joins the lines with single spaces and writes "-" for an empty line, so an empty field still
// shows and the fields can be counted: {"a", "", "b"} gives "a - b", and an empty vector gives "".
std::string words(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : " ") + (l.empty() ? std::string("-") : l);
    return out;
}

}  // namespace

void registerStatActions(ActionRegistry& r) {
    r.add("poststats", {"poststats", 0, 0, [](ActionContext& c, const Args&) { c.rune.Button11Click(); }});
    r.add("statsrecord", {"statsrecord", 0, 0, [](ActionContext& c, const Args&) {
                              // "none" tells a missing list apart from an empty one, which would
                              // leave nothing after "statslist ".
                              c.note("statslist " + (statslist ? words(*statslist) : std::string("none")));
                              std::vector<std::string> fields;
                              if (statupload != nullptr)
                                  for (QLineEdit* e : statupload->statedits) fields.push_back(e->text().toStdString());
                              // The form counts as hidden when it does not exist, as well as when
                              // it exists and is not visible.
                              const bool shown = statupload != nullptr && statupload->isVisible();
                              c.note(std::string("statupload ") + (shown ? "shown " : "hidden ") + words(fields));
                              c.note("statrankingbox \"" + c.rune.statrankingbox->title().toStdString() +
                                     "\" progress " + std::to_string(c.rune.statprogress->value()));
                          }});
    // The user's side of the upload form: a name typed, then Upload pressed.
    r.add("statname", {"statname TEXT", 1, 1, [](ActionContext&, const Args& a) {
                           if (statupload != nullptr) statupload->nameedit->setText(QString::fromStdString(a[0]));
                       }});
    r.add("uploadstats", {"uploadstats", 0, 0, [](ActionContext& c, const Args&) {
                              if (statupload == nullptr) return;
                              // The note is made after the click, so it records the caption the
                              // click leaves on the button.
                              statupload->uploadbtnClick();
                              c.note("uploadbtn \"" + statupload->uploadbtn->text().toStdString() + "\"");
                          }});
}

void registerStatSettings(ActionRegistry& r) {
    r.add("machineid", {"machineid TEXT", 1, 1, [](ActionContext&, const Args& a) {
                            // The id is copied into the lambda so that the function still returns
                            // it after the scenario's arguments are gone.
                            const std::string id = a[0];
                            links.getdriveserial = [id] { return id; };
                        }});
}

}  // namespace sim
