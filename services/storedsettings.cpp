#include "services/storedsettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/runeunit.h"
#include "platform/dataprotection.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/safefile.h"
#include "platform/settingsfile.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/staythereunit.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/screenshotunit.h"
#include "services/serialunit.h"
#include "services/settingsunit.h"
#include "services/statuploadunit.h"

namespace storedsettings {

namespace {

std::string& fileOverride() {
    static std::string path;
    return path;
}

// What this run of the program learned about its settings file and sealed
// values. Every load starts it afresh, as does pointing at another file.
struct RunState {
    // The file is left as it is at close, and why (follows "the settings file ...").
    bool hold = false;
    std::string holdReason;
    // Damaged files already kept beside themselves, with the name.
    std::map<platform::FileIdentity, std::string> keptAside;
    // Sealed values that could not be opened: written back as they are while
    // the edit that stayed empty for them is still empty.
    struct Kept {
        QPointer<QLineEdit> edit;
        QVariant stored;
    };
    std::map<std::string, Kept> kept;
    // Sealed values as they were read: while the edit still shows the text
    // read, a close that cannot seal it leaves the value as it is stored, and
    // does not call it new.
    struct Read {
        QPointer<QLineEdit> edit;
        QString text;
        bool sealed = false;  // stored sealed; otherwise in an older form
    };
    std::map<std::string, Read> read;
    // What the user is told once the load or the save is over.
    std::vector<std::string> unopened;   // descriptions of sealed values not opened
    std::vector<std::string> unsealed;   // descriptions of new values not sealed
    std::vector<std::string> leftOpen;   // descriptions of values that stay in an older form
};

RunState& run() {
    static RunState state;
    return state;
}

std::string joined(const std::vector<std::string>& parts, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? last : ", ";
        text += parts[i];
    }
    return text;
}

// One message for everything the user has to know, or nothing. Once the
// application is ending there is nobody to answer a dialog: the text goes to
// the error output and the activity log instead.
void tell(const std::vector<std::string>& paragraphs) {
    if (paragraphs.empty()) return;
    std::string text;
    for (const std::string& p : paragraphs) text += (text.empty() ? "" : "\n\n") + p;
    if (!platform::installed() || platform::ending()) {
        std::cerr << text << "\n";
        if (Rune != nullptr && platform::installed()) Rune->logadd(text);
        return;
    }
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Warning;
    request.caption = "Grindolet";
    request.text = text;
    platform::dialogs().message(request);
}

std::string errorText(int error) { return std::strerror(error); }

// What to do about a key file fault, said after the fault.
std::string keyAdvice(platform::KeyFault fault, const std::string& keyFile) {
    switch (fault) {
        case platform::KeyFault::Missing:
            return "If you have a copy of the key file, put it back and start the program again.";
        case platform::KeyFault::OpenToOthers:
            return "Make it readable by you alone (chmod 600 " + keyFile + ") and start the program again.";
        default:
            return "Put your own key file back in its place, readable by you alone, and start the program again.";
    }
}

// The paragraph about sealed values that could not be opened (values: their
// descriptions; until: how the user replaces them, following "until").
std::string unopenedText(const std::vector<std::string>& values, const std::string& until) {
    const std::string what = joined(values, " and ");
    const bool one = values.size() == 1;
    const std::string kept = std::string(one ? " It is" : " They are") + " kept in " + settingsFile() + " as " +
                             (one ? "it is" : "they are") + " until " + until + ".";
    const std::string keyFile = platform::protectionKeyFile();
    int error = 0;
    const platform::KeyFault fault = platform::protectionKeyFault(&error);
    if (fault == platform::KeyFault::None)
        return "The stored " + what + " could not be opened with the key file " + keyFile + ": " +
               (one ? "it was" : "they were") + " sealed with another key, or changed since." + kept +
               " If you still have the key file " + (one ? "it was" : "they were") +
               " sealed with, put it in its place and start the program again.";
    return "The stored " + what + " could not be opened: the key file " + keyFile + " " +
           platform::keyFaultText(fault, error) + "." + kept + " " + keyAdvice(fault, keyFile);
}

// Why a text could not be sealed just now, and what to do about it.
std::string sealingTrouble() {
    const std::string keyFile = platform::protectionKeyFile();
    int error = 0;
    const platform::KeyFault fault = platform::protectionKeyFault(&error);
    if (fault == platform::KeyFault::None) return "sealing with the key file " + keyFile + " failed.";
    return "the key file " + keyFile + " " + platform::keyFaultText(fault, error) + ". " + keyAdvice(fault, keyFile);
}

// The paragraph about new values that could not be sealed.
std::string unsealedText() {
    return "The new " + joined(run().unsealed, " and ") +
           " could not be stored, and what was stored before is kept: " + sealingTrouble();
}

// The paragraph about values stored in an older form that could not be sealed.
std::string leftOpenText() {
    const bool one = run().leftOpen.size() == 1;
    return "The " + joined(run().leftOpen, " and ") + (one ? " stays" : " stay") + " stored in " + settingsFile() +
           " as " + (one ? "it was" : "they were") + ", in an older form that is not sealed and can be read " +
           "without the key, because " + (one ? "it" : "they") + " could not be sealed: " + sealingTrouble();
}

// Keeps a damaged settings file beside itself before it is replaced (once per
// file); the name it is kept under, or why it could not be.
struct Aside {
    std::optional<std::string> name;
    int error = 0;
};
Aside keepAside(const std::string& path) {
    int error = 0;
    const std::optional<platform::FileIdentity> identity = platform::fileIdentity(path, &error);
    if (!identity) return {std::nullopt, error};
    const platform::FileIdentity id = *identity;
    if (auto found = run().keptAside.find(id); found != run().keptAside.end()) return {found->second, 0};
    Aside aside;
    aside.name = platform::keepBeside(path, ".damaged", &aside.error);
    if (aside.name) run().keptAside[id] = *aside.name;
    return aside;
}

std::string lineList(const std::vector<int>& lines) {
    constexpr std::size_t kShown = 10;
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) numbers.push_back(std::to_string(lines[i]));
    if (lines.size() > kShown) numbers.push_back("...");
    return (lines.size() == 1 ? "line " : "lines ") + joined(numbers, ", ");
}

// ---- reading stored values: a value of another type counts as missing ----

std::optional<int> asDword(const QVariant& v) {
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<bool> asBoolean(const QVariant& v) {
    const auto n = asDword(v);
    if (!n) return std::nullopt;
    return *n != 0;  // anything but 0 is True
}

std::optional<double> asDate(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return std::nullopt;
    return d;
}

// ---- the controls, looked up by name on their form ----

using FormOf = QWidget* (*)();
QWidget* runeForm() { return Rune; }
QWidget* bankrunForm() { return bankrun; }
QWidget* bonecollectorForm() { return bonecollector; }
QWidget* staythereForm() { return Staytheresetup; }
QWidget* screenshotForm() { return screenshotform; }
QWidget* settingsForm() { return Settings; }

template <typename W>
W* control(FormOf form, const char* name) {
    QWidget* owner = form();
    return owner == nullptr ? nullptr : owner->findChild<W*>(name);
}

// Sets a radio button or check box; a radio of an exclusive group can be
// cleared too, so that a stored choice may leave none of them checked.
void setChecked(QAbstractButton* button, bool checked) {
    if (button == nullptr || button->isChecked() == checked) return;
    const bool exclusive = button->autoExclusive();
    if (!checked && exclusive) button->setAutoExclusive(false);
    button->setChecked(checked);
    if (!checked && exclusive) button->setAutoExclusive(true);
}

std::string controlText(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text().toStdString();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) return memo->toPlainText().toStdString();
    if (auto* spin = qobject_cast<QSpinBox*>(w)) return spin->text().toStdString();
    return {};
}

void setControlText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(text);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) memo->setPlainText(text);
    if (auto* spin = qobject_cast<QSpinBox*>(w)) spin->setValue(text.toInt());
}

// One stored value: how it is applied when it exists, what runs after it
// whether or not it existed, and what is written (null: nothing).
struct Row {
    const char* name;
    std::function<void(const QVariant&, QSettings&)> apply;
    std::function<QVariant()> current;
    std::function<void()> after;
    std::function<void()> whenMissing;
};

// A slider or spin box: the control keeps the number to its range.
template <typename W>
Row numeric(const char* value, FormOf form, const char* name) {
    return {value,
            [=](const QVariant& v, QSettings&) {
                auto* w = control<W>(form, name);
                if (auto n = asDword(v); w && n) w->setValue(*n);
            },
            [=] {
                auto* w = control<W>(form, name);
                return w ? QVariant(w->value()) : QVariant();
            },
            {}, {}};
}

Row slider(const char* value, FormOf form, const char* name) { return numeric<QSlider>(value, form, name); }
Row spin(const char* value, FormOf form, const char* name) { return numeric<QSpinBox>(value, form, name); }

Row check(const char* value, FormOf form, const char* name) {
    return {value,
            [=](const QVariant& v, QSettings&) {
                if (auto b = asBoolean(v)) setChecked(control<QAbstractButton>(form, name), *b);
            },
            [=] {
                auto* b = control<QAbstractButton>(form, name);
                return b ? QVariant(b->isChecked() ? 1 : 0) : QVariant();
            },
            {}, {}};
}

// A radio button whose partner takes the opposite state (true: the button).
Row radioPair(const char* value, FormOf form, const char* name, const char* partner, bool written) {
    Row row = check(value, form, name);
    row.apply = [=](const QVariant& v, QSettings&) {
        const auto b = asBoolean(v);
        if (!b) return;
        setChecked(control<QAbstractButton>(form, name), *b);
        setChecked(control<QAbstractButton>(form, partner), !*b);
    };
    if (!written) row.current = [] { return QVariant(); };
    return row;
}

Row listIndex(const char* value, FormOf form, const char* name) {
    return {value,
            [=](const QVariant& v, QSettings&) {
                auto* list = control<QComboBox>(form, name);
                auto n = asDword(v);
                if (list == nullptr || !n) return;
                // An index outside the list selects nothing; setting it runs nothing.
                QSignalBlocker quiet(list);
                list->setCurrentIndex(*n >= 0 && *n < list->count() ? *n : -1);
            },
            [=] {
                auto* list = control<QComboBox>(form, name);
                return list ? QVariant(list->currentIndex()) : QVariant();
            },
            {}, {}};
}

Row text(const char* value, FormOf form, const char* name) {
    return {value,
            [=](const QVariant& v, QSettings&) {
                if (QWidget* w = control<QWidget>(form, name)) setControlText(w, v.toString());
            },
            [=] {
                QWidget* w = control<QWidget>(form, name);
                return w ? QVariant(QString::fromStdString(controlText(w))) : QVariant();
            },
            {}, {}};
}

Row date(const char* value, TDateTime& variable) {
    return {value,
            [&variable](const QVariant& v, QSettings&) {
                if (auto d = asDate(v)) variable = *d;
            },
            [&variable] { return QVariant(variable); }, {}, {}};
}

// Every character exclusive-ored with the older form's key byte (its own inverse).
QString flipped(QString text) {
    for (QChar& c : text) c = QChar(static_cast<char16_t>(c.unicode() ^ kOldScrambleKey));
    return text;
}

// Back from any of the three stored forms; nothing for sealed data that cannot be opened.
std::optional<std::string> openStored(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = stored.toByteArray();
        return platform::unprotectText(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }
    const QString plain = stored.toString();
    if (!plain.startsWith('!')) return plain.toStdString();
    return flipped(plain.mid(1)).toStdString();
}

// A text stored sealed in an edit (what: the value for the user, as in "the
// stored ReLogon password"). Sealed data that cannot be opened leaves the
// edit empty and stays stored as it is until the user types a new text; a
// text that cannot be sealed leaves the stored value as it is. Each is told: a
// text that cannot be sealed as new only when it is not the one read, and the
// one read only when it stays stored in an older form, not sealed.
Row sealedText(const char* value, FormOf form, const char* name, const char* what) {
    const std::string key = value;
    return {value,
            [=](const QVariant& v, QSettings&) {
                auto* edit = control<QLineEdit>(form, name);
                if (edit == nullptr) return;
                const std::optional<std::string> text = openStored(v);
                edit->setText(QString::fromStdString(text.value_or(std::string())));
                if (text) {
                    run().read[key] = {edit, edit->text(), v.typeId() == QMetaType::QByteArray};
                    return;
                }
                run().kept[key] = {edit, v};
                run().unopened.emplace_back(what);
                QObject::connect(edit, &QLineEdit::textChanged, edit, [key, edit](const QString& typed) {
                    auto found = run().kept.find(key);
                    if (!typed.isEmpty() && found != run().kept.end() && found->second.edit == edit)
                        run().kept.erase(found);
                });
            },
            [=] {
                auto* edit = control<QLineEdit>(form, name);
                if (edit == nullptr) return QVariant();
                const auto found = run().kept.find(key);
                if (found != run().kept.end() && found->second.edit == edit && edit->text().isEmpty())
                    return found->second.stored;
                const QVariant stored = scramblelogin(edit->text().toStdString());
                if (stored.isValid()) return stored;
                const auto read = run().read.find(key);
                if (read == run().read.end() || read->second.edit != edit || read->second.text != edit->text())
                    run().unsealed.emplace_back(what);
                else if (!read->second.sealed)
                    run().leftOpen.emplace_back(what);
                return stored;
            },
            {}, {}};
}

// The advert text, however long the stored one is.
Row advert(const char* value, FormOf form, const char* name) {
    Row row = text(value, form, name);
    row.apply = [=](const QVariant& v, QSettings&) {
        if (QWidget* w = control<QWidget>(form, name)) setControlText(w, menus::advertText(v.toString().toUtf8()));
    };
    return row;
}

// A slider kept as whole minutes and the remaining seconds in two variables:
// the minutes value sets the slider together with the seconds value, and only
// when the minutes value exists.
Row intervalMinutes(const char* value, const char* secondsValue, int& minutes, const char* slidername) {
    return {value,
            [=](const QVariant& v, QSettings& s) {
                auto* slider = control<QSlider>(runeForm, slidername);
                const auto mins = asDword(v);
                if (slider == nullptr || !mins) return;
                const int secs = s.contains(secondsValue) ? asDword(s.value(secondsValue)).value_or(0) : 0;
                slider->setValue(*mins * 60 + secs);
            },
            [&minutes] { return QVariant(minutes); }, {}, {}};
}

Row intervalSeconds(const char* value, int& seconds) {
    return {value, [](const QVariant&, QSettings&) {}, [&seconds] { return QVariant(seconds); }, {}, {}};
}

QAbstractButton* runeButton(const char* name) { return control<QAbstractButton>(runeForm, name); }

// A check box of the main window whose click handling runs once after
// reading, whether or not the value existed or changed the box.
Row checkWithHandling(const char* value, const char* box) {
    Row row = check(value, runeForm, box);
    auto apply = row.apply;
    auto changed = std::make_shared<bool>(false);
    row.apply = [=](const QVariant& v, QSettings& s) {
        auto* b = runeButton(box);
        const bool before = b != nullptr && b->isChecked();
        apply(v, s);
        *changed = b != nullptr && b->isChecked() != before;  // setChecked ran the handling already
    };
    row.after = [=] {
        auto* b = runeButton(box);
        if (b != nullptr && !*changed) emit b->toggled(b->isChecked());
        *changed = false;
    };
    return row;
}

std::vector<Row> rows() {
    std::vector<Row> table;
    table.push_back(slider("ActionSpeed", runeForm, "speed"));
    table.push_back(slider("RepeatDelay", runeForm, "delay"));
    Row autoType = listIndex("AutoType", runeForm, "ChoiceBox");
    autoType.after = [] {
        if (Rune != nullptr) Rune->ChoiceBoxChange();
    };
    table.push_back(autoType);
    table.push_back(slider("AutoSellDelay", runeForm, "autoselldelay"));
    table.push_back(date("AutoUpdateLastCheck", autoupdatelastcheck));
    table.push_back(check("CheckInvFull", runeForm, "invfullcheck"));
    table.push_back(slider("CheckInvFullNum", runeForm, "invfullbar"));
    table.push_back(check("AutoRotate", runeForm, "autorotatecheck"));
    static constexpr const char* kStyles[] = {"controlled", "Aggressive", "Accurate", "Defensive"};
    table.push_back({"AutoTrainType",
                     [](const QVariant& v, QSettings&) {
                         const auto n = asDword(v);
                         if (!n) return;
                         // Checks come before clears, so that the group never passes through a second choice.
                         for (int i = 0; i < 4; ++i)
                             if (*n == i + 1) setChecked(runeButton(kStyles[i]), true);
                         for (int i = 0; i < 4; ++i)
                             if (*n != i + 1) setChecked(runeButton(kStyles[i]), false);
                     },
                     [] {
                         for (int i = 0; i < 4; ++i)
                             if (auto* b = runeButton(kStyles[i]); b && b->isChecked()) return QVariant(i + 1);
                         return QVariant();  // none checked: the older value stays
                     },
                     {}, {}});
    table.push_back(radioPair("AutoAttack", runeForm, "autoattackcheck", "advancedauto", true));
    table.push_back(listIndex("AssaultEnemy", runeForm, "autoattacktype"));
    table.push_back(radioPair("UseCustomColour", runeForm, "assaultcustomcolour", "myenemy", false));  // read only
    table.push_back(sealedText("Username", runeForm, "Usernamebox", "ReLogon user name"));
    table.push_back(sealedText("Password", runeForm, "Passwordbox", "ReLogon password"));
    table.push_back(checkWithHandling("AutoRelogon", "Autologbox"));
    table.push_back(intervalMinutes("RelogonMins", "RelogonSecs", relogonmins, "relogontrackbar"));
    table.push_back(intervalSeconds("RelogonSecs", relogonsecs));
    table.push_back(checkWithHandling("Member", "membercheck"));
    table.push_back({"ServerType",
                     [](const QVariant& v, QSettings&) {
                         const auto n = asDword(v);
                         if (!n) return;
                         setChecked(runeButton("freeserver"), *n == 1);
                         setChecked(runeButton("payserver"), *n != 1);
                     },
                     [] {
                         auto* free = runeButton("freeserver");
                         return free ? QVariant(free->isChecked() ? 1 : 2) : QVariant();
                     },
                     {}, {}});
    table.push_back(listIndex("MiningSite", bankrunForm, "miningsite"));
    table.push_back(listIndex("OreType", bankrunForm, "oretypebox"));
    table.push_back(listIndex("FishingSite", bankrunForm, "fishingsite"));
    table.push_back(listIndex("FishType", bankrunForm, "fishtypebox"));
    table.push_back(check("UseBankRun", bankrunForm, "usebankrun"));
    table.push_back(check("UseBedRun", bankrunForm, "usebedrun"));
    table.push_back(check("BoneWithTrain", bonecollectorForm, "attackbone"));
    table.push_back(check("BoneUnderFeet", bonecollectorForm, "underplayer"));
    table.push_back(check("BoneSearchScreen", bonecollectorForm, "searchscreen"));
    table.push_back(slider("BoneFrequency", bonecollectorForm, "bonetrack"));
    Row failMax = text("FailMax", staythereForm, "failmax");
    failMax.current = [] {
        QWidget* w = control<QWidget>(staythereForm, "failmax");
        if (w == nullptr) return QVariant();
        bool whole = false;
        const int n = QString::fromStdString(controlText(w)).trimmed().toInt(&whole);
        return QVariant(whole ? n : 1);  // not a whole number: the box's minimum
    };
    table.push_back(failMax);
    table.push_back(radioPair("SearchPattern", staythereForm, "topleftcheck", "spiralcheck", true));
    table.push_back(spin("Spacing", staythereForm, "spacing"));
    table.push_back(check("StayThere", staythereForm, "staytherecheck"));
    table.push_back(spin("StayThereAdjust", staythereForm, "staythererange"));
    table.push_back(check("StayThereAdvanced", staythereForm, "staythereadvanced"));
    table.push_back(check("StayThereTurbo", staythereForm, "turbomode"));
    Row camDir = text("CamDir", screenshotForm, "dir");
    camDir.whenMissing = [] {
        if (QWidget* w = control<QWidget>(screenshotForm, "dir"))
            setControlText(w, QString::fromStdString(platform::programDir() + "/"));
    };
    table.push_back(camDir);
    table.push_back(listIndex("CamFormat", screenshotForm, "format"));
    table.push_back(spin("CamReplayTime", screenshotForm, "replaytime"));
    table.push_back(check("PositionFix", settingsForm, "positionfix"));
    table.push_back(check("MinuteTimer", runeForm, "minutetimercheck"));
    table.push_back(intervalMinutes("MinuteTimerMins", "MinuteTimerSecs", minutemins, "Minutetimertrackbar"));
    table.push_back(intervalSeconds("MinuteTimerSecs", minutesecs));
    table.push_back(date("LastAdDate", lastaddate));
    table.push_back(advert("AD", runeForm, "AdMemo"));
    table.push_back(check("InfoDownload", settingsForm, "infodownloadcheck"));
    table.push_back(check("RelogonMultiRock", settingsForm, "relogonmultirock"));
    Row premium = listIndex("PremiumButton", settingsForm, "btnclrbox");
    premium.after = [] {
        // The list's change handling, as the user's choice would run it.
        if (auto* list = control<QComboBox>(settingsForm, "btnclrbox")) emit list->activated(list->currentIndex());
    };
    table.push_back(premium);
    table.push_back(check("ShowLog", settingsForm, "showlog"));
    return table;
}

// Values written but never read: the AutoSell chat interval, always 0.
const char* const kWriteOnly[] = {"AutoChatMins", "AutoChatSecs"};

const char* const kWriteOrder[] = {
    "ActionSpeed", "RepeatDelay", "AutoType", "AutoSellDelay", "AutoChatMins", "AutoChatSecs",
    "AutoUpdateLastCheck", "Username", "Password", "AutoRelogon", "RelogonMins", "RelogonSecs", "Member",
    "ServerType", "MiningSite", "OreType", "FishingSite", "FishType", "UseBankRun", "UseBedRun", "CheckInvFull",
    "CheckInvFullNum", "AutoRotate", "AutoAttack", "AssaultEnemy", "AutoTrainType", "FailMax", "SearchPattern",
    "StayThereTurbo", "StayThere", "StayThereAdvanced", "StayThereAdjust", "Spacing", "BoneWithTrain",
    "BoneUnderFeet", "BoneSearchScreen", "BoneFrequency", "CamDir", "CamFormat", "CamReplayTime", "PremiumButton",
    "PositionFix", "MinuteTimer", "MinuteTimerMins", "MinuteTimerSecs", "LastAdDate", "AD", "InfoDownload",
    "RelogonMultiRock", "ShowLog"};

// The settings file's readable text, or what stands in the way of reading it.
platform::SettingsFileRead readFile() { return platform::readSettingsFile(settingsFile()); }

// Nothing when the text could not be looked into (no private copy of it).
std::optional<bool> holdsGroup(const QByteArray& text) {
    platform::SettingsCopy copy(text);
    if (!copy.ok()) return std::nullopt;
    return copy.settings().childGroups().contains(kGroup);
}

// Whether a line that could not be read began as the line of the program's
// own group: "[Grindolet" with anything after it, or that line cut short
// ("[Grind").
bool brokenGroupLine(const platform::SettingsText& text) {
    const QByteArray start = QByteArray("[") + kGroup;
    for (const QByteArray& line : text.skippedText)
        if (line.startsWith(start) || (line.size() >= 2 && start.startsWith(line))) return true;
    return false;
}

// The very first run: no settings file, or one that holds none of the
// program's values (only services written by hand), damaged lines or not. A
// file that is there but cannot be read or is far too large, or whose
// group line is damaged, or that could not be looked into, is no first run:
// the program wrote it before.
bool firstRun(const platform::SettingsFileRead& read) {
    using Result = platform::FileRead::Result;
    if (read.result == Result::Missing) return true;
    if (read.result != Result::Read) return false;
    const std::optional<bool> group = holdsGroup(read.text.text);
    return group && !*group && !brokenGroupLine(read.text);
}

// Why a private copy of the settings could not be made or written, as the
// end of a sentence.
std::string copyTrouble(const platform::SettingsCopy& copy) {
    if (copy.failure() == platform::SettingsCopy::Failure::Ending)
        return "the program was told to end at once (a second end signal) before they could be read";
    const std::string trouble = copy.folderTrouble();
    return trouble.empty() ? "no private copy of them could be made in the temporary folder " +
                                 QDir::toNativeSeparators(QDir::tempPath()).toStdString()
                           : trouble;
}

// ---- the online services ----

struct ServiceKey {
    const char* name;
    std::string* setting;
    const char* builtIn;
};

const char* const kFtpPasswordKey = "FtpPassword";

std::vector<ServiceKey> serviceTable() {
    return {{"SiteListAddress", &SiteListAddress, kDefaultSiteListAddress},
            {"WebSite", &ProductWebsite, kDefaultProductWebsite},
            {"FtpHost", &statsaccount.host, kDefaultFtpHost},
            {"FtpUser", &statsaccount.user, kDefaultFtpUser},
            {kFtpPasswordKey, &statsaccount.password, ""},
            {"NewsletterMailbox", &NewsletterMailbox, kDefaultNewsletterMailbox},
            {"DnsServer", &MailDnsServer, ""}};
}

// A value written by hand: an unquoted comma makes a list of its parts.
std::string handText(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(',').trimmed().toStdString();
    return value.toString().trimmed().toStdString();
}

// The FTP password: sealed, or in the clear as typed into the file; nothing
// when it is sealed and cannot be opened.
std::optional<std::string> ftpPassword(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QByteArray) return openStored(stored);
    return handText(stored);
}

// Where the FTP password is written by hand, for the user.
std::string ftpPasswordPlace() {
    return std::string("the [") + kServicesGroup + "] group of " + settingsFile();
}

// A password typed into the file in the clear is stored sealed from now on;
// it stays as it is while it cannot be sealed. False when it had to stay in
// the clear.
bool sealFtpPassword(QSettings& file) {
    const QString key = QString(kServicesGroup) + "/" + kFtpPasswordKey;
    const QVariant stored = file.value(key);
    if (!stored.isValid() || stored.typeId() == QMetaType::QByteArray) return true;
    const std::string clear = handText(stored);
    if (clear.empty()) return true;
    const QVariant sealed = scramblelogin(clear);
    if (!sealed.isValid()) return false;
    file.setValue(key, sealed);
    return true;
}

}  // namespace

std::string settingsFile() {
    if (!fileOverride().empty()) return fileOverride();
    return platform::userConfigFile("Grindolet.conf");
}

void setSettingsFile(const std::string& path) {
    fileOverride() = path;
    run() = RunState{};
}

bool settingskeyexists() { return !firstRun(readFile()); }

void loadsetup() {
    run() = RunState{};
    const std::string path = settingsFile();
    const platform::SettingsWork work(path);
    const platform::SettingsFileRead read = readFile();
    std::vector<std::string> told;
    using Result = platform::FileRead::Result;
    const bool damaged = read.damaged();
    platform::SettingsCopy copy(read.text.text);
    QSettings& file = copy.settings();
    if (read.result == Result::Read && !copy.ok()) {
        // The file is there, but QSettings cannot be shown it: nothing of it
        // is known, so it is neither a first run nor to be written over.
        const std::string why = copyTrouble(copy);
        tell({"Your settings in " + path + " were not read: " + why +
              ". The default settings are used for this run, and the file is left as it is. Make sure the "
              "temporary folder is a folder with free space, then start the program again."});
        run().hold = true;
        run().holdReason = "could not be read at start (" + why + ")";
        return;
    }
    const bool hasGroup = file.childGroups().contains(kGroup);
    if (damaged) {
        const Aside aside = keepAside(path);
        const std::string kept = aside.name ? "The file as it was is kept as " + *aside.name + "."
                                            : "No copy of it could be kept beside it (" + errorText(aside.error) +
                                                  "), so it is left as it is.";
        if (read.result == Result::TooLarge) {
            told.push_back("The settings file " + path + " is far larger (" + std::to_string(read.size) +
                           " bytes) than any settings file of this program, so it is taken as damaged and the "
                           "default settings are used. " + kept);
        } else {
            const std::size_t count = read.text.skippedLines.size();
            const std::string skipped = "The settings file " + path + " is damaged: " + std::to_string(count) +
                                        (count == 1 ? " line" : " lines") + " could not be read and " +
                                        (count == 1 ? "was" : "were") + " skipped (" +
                                        lineList(read.text.skippedLines) + ")";
            if (hasGroup || !brokenGroupLine(read.text)) {
                told.push_back(skipped + "; every other setting was loaded. " + kept);
            } else {
                // The line that begins the program's own values is gone: what
                // followed it cannot be told from other groups' values.
                const std::string mend = aside.name ? " To get your settings back, mend the [" + std::string(kGroup) +
                                                          "] line in that copy and put it in place of " + path +
                                                          " while the program is not running."
                                                    : " To get your settings back, mend its [" + std::string(kGroup) +
                                                          "] line while the program is not running.";
                told.push_back(skipped + ", and the program's own settings (the [" + kGroup +
                               "] group) are not among the lines that could be read, so none of them was loaded "
                               "and the default settings are used. " + kept + mend);
            }
        }
        if (!aside.name) {
            run().hold = true;
            run().holdReason = "is damaged and no copy of it could be kept beside it";
        }
    } else if (read.result == Result::NotRegular) {
        told.push_back("The settings file " + path +
                       " is not a regular file (it is a folder, a FIFO or a device), so the default settings are "
                       "used and it is left as it is. Remove or rename it, then start the program again.");
        run().hold = true;
        run().holdReason = "is not a regular file";
    } else if (read.result == Result::Failed) {
        told.push_back("The settings file " + path + " cannot be read (" + errorText(read.error) +
                       "), so the default settings are used and it is left as it is. Make it readable by you, then "
                       "start the program again.");
        run().hold = true;
        run().holdReason = "could not be read at start (" + errorText(read.error) + ")";
    }

    if (firstRun(read)) {
        tell(told);
        savesetup();  // the first run: the whole set from the present state
        return;
    }
    file.beginGroup(kGroup);
    for (const Row& row : rows()) {
        if (file.contains(row.name)) {
            row.apply(file.value(row.name), file);
        } else if (row.whenMissing) {
            row.whenMissing();
        }
        if (row.after) row.after();
    }
    if (!run().unopened.empty())
        told.push_back(unopenedText(run().unopened,
                                    std::string("you type ") + (run().unopened.size() == 1 ? "a new one" : "new ones")));
    tell(told);
}

void savesetup() {
    const std::string path = settingsFile();
    const platform::SettingsWork work(path);
    run().unsealed.clear();
    run().leftOpen.clear();
    const auto notSaved = [&path](const std::string& why) {
        tell({"Your settings were not saved: the settings file " + path + " " + why + "."});
    };
    if (run().hold) return notSaved(run().holdReason + ", and it was left as it is");
    // What the file holds now is the start: other groups and values stay.
    using Result = platform::FileRead::Result;
    const platform::SettingsFileRead read = readFile();
    if (read.result == Result::NotRegular) return notSaved("is not a regular file");
    if (read.result == Result::Failed)
        return notSaved("cannot be read (" + errorText(read.error) + "), and it was left as it is");
    if (read.damaged()) {
        const Aside aside = keepAside(path);
        if (!aside.name)
            return notSaved("is damaged and no copy of it could be kept beside it (" + errorText(aside.error) +
                            "), so it was left as it is");
    }
    std::vector<std::string> told;
    platform::SettingsCopy copy(read.text.text);
    QSettings& file = copy.settings();
    file.beginGroup(kGroup);
    const std::vector<Row> table = rows();
    for (const char* name : kWriteOrder) {
        const std::string value = name;
        if (value == kWriteOnly[0] || value == kWriteOnly[1]) {
            file.setValue(name, 0);
            continue;
        }
        const auto row = std::find_if(table.begin(), table.end(), [&](const Row& r) { return value == r.name; });
        if (row == table.end()) continue;
        // Nothing to write (a form that does not exist, a text that could not
        // be sealed): what is stored stays.
        const QVariant current = row->current();
        if (current.isValid()) file.setValue(name, current);
    }
    file.endGroup();
    const bool ftpPasswordSealed = sealFtpPassword(file);
    const std::optional<QByteArray> text = copy.text();
    std::error_code ignored;
    const std::string target = platform::realFile(path);
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), ignored);
    int error = 0;
    if (!text && copy.failure() == platform::SettingsCopy::Failure::Ending) {
        told.push_back("Your settings were not saved to " + path +
                       ": the program was told to end at once (a second end signal) before they were written. "
                       "The file is as it was before.");
    } else if (!text) {
        told.push_back("Your settings could not be saved to " + path + ": " + copyTrouble(copy) +
                       ". The file is as it was before. Check that the temporary folder exists and that the disk "
                       "has free space.");
    } else if (!platform::writeFileReplacing(target, *text, &error)) {
        told.push_back("Your settings could not be saved to " + path + ": " + errorText(error) +
                       ". The file is as it was before. Check that its folder can be written and that the disk has "
                       "free space.");
    }
    if (!run().unsealed.empty()) told.push_back(unsealedText());
    if (!run().leftOpen.empty()) told.push_back(leftOpenText());
    if (!ftpPasswordSealed)
        told.push_back("The FTP password in " + ftpPasswordPlace() +
                       " could not be sealed, so it stays there in the clear as it was written: " + sealingTrouble());
    tell(told);
}

QVariant scramblelogin(const std::string& text) {
    if (text.empty()) return QVariant(QString());
    const auto sealed = platform::protectText(text);
    if (!sealed) return QVariant();
    return QVariant(QByteArray(reinterpret_cast<const char*>(sealed->data()), static_cast<qsizetype>(sealed->size())));
}

std::string unscramblelogin(const QVariant& stored) { return openStored(stored).value_or(std::string()); }

std::string oldscramble(const std::string& text) { return ("!" + flipped(QString::fromStdString(text))).toStdString(); }

std::vector<std::string> readOrder() {
    std::vector<std::string> names;
    for (const Row& row : rows()) names.emplace_back(row.name);
    return names;
}

std::vector<std::string> writeOrder() { return {std::begin(kWriteOrder), std::end(kWriteOrder)}; }

std::vector<std::string> serviceKeys() {
    std::vector<std::string> names;
    for (const ServiceKey& key : serviceTable()) names.emplace_back(key.name);
    return names;
}

void loadservicesettings() {
    platform::SettingsCopy copy(readFile().text.text);
    QSettings& file = copy.settings();
    file.beginGroup(kServicesGroup);
    bool unopened = false;
    for (const ServiceKey& key : serviceTable()) {
        const QVariant stored = file.value(key.name);
        std::string value;
        if (key.setting == &statsaccount.password) {
            const std::optional<std::string> password = ftpPassword(stored);
            unopened = !password;
            value = password.value_or(std::string());
        } else {
            value = handText(stored);
        }
        *key.setting = value.empty() ? key.builtIn : value;
    }
    // Told as the ReLogon values are; savesetup never rewrites a sealed one.
    if (unopened)
        tell({unopenedText({"FTP password"}, "you write a new one, in the clear, as " + std::string(kFtpPasswordKey) +
                                                 " in its [" + kServicesGroup + "] group")});
}

}  // namespace storedsettings
