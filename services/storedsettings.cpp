#include "services/storedsettings.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <limits>
#include <optional>

#include "engine/runeunit.h"
#include "platform/dataprotection.h"
#include "platform/paths.h"
#include "runs/bankrununit.h"
#include "runs/bonecollectorunit.h"
#include "runs/staythereunit.h"
#include "services/screenshotunit.h"
#include "services/settingsunit.h"

namespace storedsettings {

namespace {

std::string& fileOverride() {
    static std::string path;
    return path;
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

Row login(const char* value, const char* name) {
    return {value,
            [=](const QVariant& v, QSettings&) {
                if (auto* edit = control<QLineEdit>(runeForm, name))
                    edit->setText(QString::fromStdString(unscramblelogin(v)));
            },
            [=] {
                auto* edit = control<QLineEdit>(runeForm, name);
                return edit ? scramblelogin(edit->text().toStdString()) : QVariant();
            },
            {}, {}};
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
    table.push_back(login("Username", "Usernamebox"));
    table.push_back(login("Password", "Passwordbox"));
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
    table.push_back(text("AD", runeForm, "AdMemo"));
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

// Every character exclusive-ored with the older form's key byte (its own inverse).
QString flipped(QString text) {
    for (QChar& c : text) c = QChar(static_cast<char16_t>(c.unicode() ^ kOldScrambleKey));
    return text;
}

QSettings openFile() { return QSettings(QString::fromStdString(settingsFile()), QSettings::IniFormat); }

}  // namespace

std::string settingsFile() {
    if (!fileOverride().empty()) return fileOverride();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + "/.config";
    return (folder + "/Grindolet/Grindolet.conf").toStdString();
}

void setSettingsFile(const std::string& path) { fileOverride() = path; }

bool settingskeyexists() {
    if (!QFileInfo::exists(QString::fromStdString(settingsFile()))) return false;
    return openFile().childGroups().contains(kGroup);
}

void loadsetup() {
    if (!settingskeyexists()) {
        savesetup();  // the first run: the whole set from the present state
        return;
    }
    QSettings file = openFile();
    file.beginGroup(kGroup);
    for (const Row& row : rows()) {
        if (file.contains(row.name)) {
            row.apply(file.value(row.name), file);
        } else if (row.whenMissing) {
            row.whenMissing();
        }
        if (row.after) row.after();
    }
}

void savesetup() {
    QSettings file = openFile();
    if (!file.isWritable()) return;  // nothing is written, silently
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
        const QVariant current = row->current();
        if (current.isValid()) {
            file.setValue(name, current);
        } else if (value == "Username" || value == "Password") {
            file.remove(name);  // a secret that cannot be sealed is not kept at all
        }
    }
    file.endGroup();
    file.sync();
}

QVariant scramblelogin(const std::string& text) {
    if (text.empty()) return QVariant(QString());
    const auto sealed = platform::protectText(text);
    if (!sealed) return QVariant();
    return QVariant(QByteArray(reinterpret_cast<const char*>(sealed->data()), static_cast<qsizetype>(sealed->size())));
}

std::string unscramblelogin(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = stored.toByteArray();
        const auto text = platform::unprotectText(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        return text.value_or(std::string());
    }
    const QString plain = stored.toString();
    if (!plain.startsWith('!')) return plain.toStdString();
    return flipped(plain.mid(1)).toStdString();
}

std::string oldscramble(const std::string& text) { return ("!" + flipped(QString::fromStdString(text))).toStdString(); }

std::vector<std::string> readOrder() {
    std::vector<std::string> names;
    for (const Row& row : rows()) names.emplace_back(row.name);
    return names;
}

std::vector<std::string> writeOrder() { return {std::begin(kWriteOrder), std::end(kWriteOrder)}; }

}  // namespace storedsettings
