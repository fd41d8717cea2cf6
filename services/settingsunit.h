// The advanced settings dialog. It lives for the whole run because tasks look
// at its check boxes directly instead of keeping copies; it also owns the
// search templates (with the user's replacement pictures) and the sound that
// says the inventory is full.
#pragma once

#include <array>
#include <functional>
#include <utility>

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runeunit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings folder beside the program that holds the user's replacement pictures.
inline constexpr const char* kSettingsFolder = "grindoletsettings";
inline constexpr const char* kPictureRejected = "Picture did not conform to expected standards! Rejected!";
inline constexpr const char* kRestartNeeded = "You must open the Grindolet again for this change to take effect.";
inline constexpr const char* kAlreadyDefault = "The settings is already set to default";
inline constexpr const char* kPictureUnreadable = "Bitmap image is not valid";

// The colour schemes of the Apply button, in the order of the list.
enum class TJLCustomColor {
    ccNone,
    ccBrown,
    ccBurntOrange,
    ccNeonBlue,
    ccNeonGreen,
    ccNeonPink,
    ccOrange,
    ccPaleBlue,
    ccPepermint,
    ccRose,
    ccViolet,
};

class TSettings : public QDialog {
    Q_OBJECT
public:
    explicit TSettings(QWidget* parent = nullptr);
    ~TSettings() override;

    void helpbuttonClick();
    void btnOkClick();
    void sndbrowseClick();  // "..."
    void sndplayClick();    // "Play sound"
    void showlogClick();    // lays the main window out with or without the log

    // Load of a picture: asks for a file, checks it (colours = 0: any picture;
    // otherwise a 24-bit picture of exactly that many colours), copies it into
    // the settings folder under fileName and loads it into target at once.
    void askandcopy(TImage& target, const std::string& fileName, int colours);
    void Button6Click();  // Load of the corner pictures: "position.bmp", 7 colours, both pictures
    void askandsave(const TImage& picture);
    // Default: removes the replacement file (the picture in memory stays until the next start).
    void deleteit(const std::string& fileName);
    // The number of distinct colours of a picture.
    static int countcolours(const platform::Frame& picture);

    void btnclrboxChange();
    void btnapplyClick();
    // The scheme the Apply button shows now.
    TJLCustomColor btnapplyscheme() const { return scheme_; }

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
    TImage tmpbmp;  // scratch picture for testing a chosen file
    QGroupBox* treegroup = nullptr;  // "AutoWoodCut", never shown

    // ---- interface customization ----
    QComboBox* btnclrbox = nullptr;
    QPushButton* btnapply = nullptr;  // "Apply", in the chosen scheme

    // A template picture by its component name (case ignored); null when the
    // form has none of that name.
    TImage* image(const std::string& name);
    // Each template picture with its name.
    std::array<std::pair<const char*, TImage*>, 7> pictures();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A picture with its Load, Save and Default buttons in a group.
    QHBoxLayout* addpicturerow(QGroupBox* group, const char* name, TImage& picture, const std::function<void()>& load,
                       const char* replacement);
    void showpictures();
    // The settings folder, created when missing.
    std::string settingsfolder(bool create) const;

    std::vector<std::pair<QLabel*, TImage*>> picturelabels_;
    TJLCustomColor scheme_ = TJLCustomColor::ccBurntOrange;
};

inline TSettings* Settings = nullptr;

// The built-in alarm sound "FOGHORN": a whole RIFF WAVE file (PCM, mono,
// 8 bits, 11025 samples per second, 14297 sample bytes).
const std::vector<std::uint8_t>& foghornwave();

// Plays the inventory-full alarm the settings form chooses, to its end: the
// built-in sound for "Default", the named file for "Custom:" when it exists,
// nothing for "None" or a missing file. Without the form, the built-in sound.
void playinventoryalarm();
