// The advanced settings form: options that other parts of the program read as
// plain form state while a task runs, the template pictures of game texts and
// screen corners that the searches use, and the choice of the inventory-full
// alarm.
#pragma once

#include <array>
#include <utility>

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runeunit.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TSettings : public QDialog {
    Q_OBJECT
public:
    explicit TSettings(QWidget* parent = nullptr);
    ~TSettings() override;

    void helpbuttonClick();
    void btnOkClick();
    void sndbrowseClick();  // "..."
    void sndplayClick();    // "Play sound"

    QCheckBox* showlog = nullptr;            // "Show Log Window"
    QCheckBox* infodownloadcheck = nullptr;  // "No InfoDownload"
    QCheckBox* positionfix = nullptr;        // "Position window fix"
    QCheckBox* relogonmultirock = nullptr;   // "Allow ReLogon with multiple rock mining"

    // ---- inventory full sound effect (not stored: every run starts at "Default") ----
    QRadioButton* sndnone = nullptr;     // "None"
    QRadioButton* snddefault = nullptr;  // "Default"
    QRadioButton* sndcustom = nullptr;   // "Custom:"
    QLineEdit* sndcustomedit = nullptr;  // the wave file's name
    QPushButton* sndbrowse = nullptr;    // "..."
    QPushButton* sndplay = nullptr;      // "Play sound"

    // ---- template pictures (built-in, or the user's replacement) ----
    TImage fish, rocks, topleftofrunescape, xptopleft, bonetext, bonepic, treetext;

    // A template picture by its component name (case ignored); null when the
    // form has none of that name.
    TImage* image(const std::string& name);
    // Each template picture with its name.
    std::array<std::pair<const char*, TImage*>, 7> pictures();
};

inline TSettings* Settings = nullptr;

// The built-in alarm sound "FOGHORN": a whole RIFF WAVE file (PCM, mono,
// 8 bits, 11025 samples per second, 14297 sample bytes).
const std::vector<std::uint8_t>& foghornwave();

// Plays the inventory-full alarm the settings form chooses, to its end: the
// built-in sound for "Default", the named file for "Custom:" when it exists,
// nothing for "None" or a missing file. Without the form, the built-in sound.
void playinventoryalarm();
