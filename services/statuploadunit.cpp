/*
 * Builds the stat upload window: nineteen read-only edits for the levels just read, a name edit, a
 * log list and the Upload and Cancel buttons. An upload takes the reader's held record (statslist)
 * and checks the name against the game log-in, emptiness and control characters. It then appends
 * the name as the last line, writes the record to a temporary file beside the program, appends
 * that file to the shared ranking over FTP and removes it. A failure puts the reading back for
 * another try; a success offers to open the ranking form.
 */
#include "services/statuploadunit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "engine/runeunit.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/qt/placement.h"
#include "services/routines.h"
#include "services/statranking.h"

namespace {

const char* const kNote =
    "These are the stats the Grindolet read from the game. Enter a name to show in the ranking (NOT your "
    "RuneScrape log-in name) and press Upload. If the stats were misread, press Cancel and read them again.";

// True only when the user answers Yes in the platform's confirmation dialog.
bool confirmed(const std::string& question) {
    platform::MessageRequest request;
    request.kind = platform::DialogKind::Confirmation;
    request.caption = "Grindolet";
    request.text = question;
    request.buttons = {platform::DialogButton::Yes, platform::DialogButton::No};
    return platform::dialogs().message(request) == platform::DialogButton::Yes;
}

// Each line ends in CR LF and any older file is truncated; the result is false when opening or any
// write failed, since the stream's state keeps both.
bool saverecord(const std::vector<std::string>& record, const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : record) out << line << "\r\n";
    return static_cast<bool>(out);
}

}  // namespace

Tstatupload::Tstatupload(QWidget* parent) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setWindowTitle("Stat Uploader");

    auto* stats = new QGroupBox("Your stats:", this);
    auto* grid = new QGridLayout(stats);
    // Two columns as the game lists them: nine rows, then ten.
    for (int k = 1; k <= 19; ++k) {
        // Stats 1..9 go to label column 0, rows 0..8; stats 10..19 go to column 2, rows 0..9. For
        // example, stat 12 lands in row 2, column 2, with its edit in column 3.
        const int column = k <= 9 ? 0 : 2;
        const int row = k <= 9 ? k - 1 : k - 10;
        auto* edit = new QLineEdit(stats);
        edit->setObjectName(QString("stat%1").arg(k));
        edit->setReadOnly(true);
        edit->setProperty("Tag", k);
        edit->setMaximumWidth(60);
        grid->addWidget(new QLabel(kStatCaptions[k - 1], stats), row, column);
        grid->addWidget(edit, row, column + 1);
        statedits.push_back(edit);
    }

    auto* note = new QLabel(kNote, this);
    note->setWordWrap(true);
    note->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    note->setMargin(4);

    auto* nameRow = new QHBoxLayout();
    nameRow->addWidget(new QLabel("Your name:", this));
    nameedit = new QLineEdit(this);
    nameedit->setObjectName("nameedit");
    nameRow->addWidget(nameedit);

    ftplog = new QListWidget(this);
    ftplog->setObjectName("ftplog");
    ftplog->setMaximumHeight(90);

    auto* buttons = new QHBoxLayout();
    uploadbtn = new QPushButton("Upload", this);
    uploadbtn->setObjectName("uploadbtn");
    cancelbtn = new QPushButton("Cancel", this);
    cancelbtn->setObjectName("Button2");
    buttons->addStretch();
    buttons->addWidget(uploadbtn);
    buttons->addWidget(cancelbtn);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(stats);
    outer->addWidget(note);
    outer->addLayout(nameRow);
    outer->addWidget(ftplog);
    outer->addLayout(buttons);
    connect(uploadbtn, &QPushButton::clicked, this, &Tstatupload::uploadbtnClick);
    connect(cancelbtn, &QPushButton::clicked, this, &Tstatupload::Button2Click);
    adjustSize();
    platform::centreOnScreen(this);
}

void Tstatupload::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a show asked for by the program clears the log; a spontaneous one, sent by the window
    // system, keeps the earlier lines.
    if (!event->spontaneous()) ftplog->clear();
}

void Tstatupload::Button2Click() { close(); }

void Tstatupload::log(const QString& line) {
    ftplog->addItem(line);
    // Painting at once lets each step appear while the upload blocks inside the same click
    // handler.
    ftplog->repaint();
}

void Tstatupload::uploadbtnClick() {
    // With no held reading, because none was taken or it was already sent, the click does nothing.
    if (!statslist) return;
    const QString name = nameedit->text();
    const QString gamename = Rune != nullptr && Rune->Usernamebox != nullptr ? Rune->Usernamebox->text() : QString();
    if (name.compare(gamename, Qt::CaseInsensitive) == 0) {
        platform::showMessage(kSameNameMessage);
        return;
    }
    if (name.isEmpty()) {
        platform::showMessage(kNoNameMessage);
        return;
    }
    const std::string nametext = name.toStdString();
    if (hascontrolcharacters(nametext)) {
        platform::showMessage(kNameCharactersMessage);
        return;
    }

    uploadbtn->setText("Uploading..");
    uploadbtn->repaint();
    uploadbtn->setEnabled(false);
    log("Connecting..");

    // Moving the record out and resetting statslist means a later click finds nothing to send;
    // readonly keeps the 19 stat lines without the name, so a failure can restore them.
    std::vector<std::string> record = std::move(*statslist);
    statslist.reset();
    const std::vector<std::string> readonly = record;
    record.push_back(nametext);
    const std::string file = platform::besideProgram(kStatsFile);
    std::string error;
    // The && stops at a failed save, so no connection is tried and error stays empty; the callback
    // logs once the connection is made.
    const bool sent = saverecord(record, file) && ftpappend::appendFile(statsaccount, kStatsFile, file, error,
                                                                         [this] { log("Connected, uploading.."); });
    std::error_code ignored;
    // The temporary file goes whether the upload worked or not, and a failed removal is ignored.
    std::filesystem::remove(file, ignored);

    if (!sent) {
        // The reading stays held, so the user can try again without reading anew.
        statslist = readonly;
        if (error.empty()) error = "the record could not be saved";
        log(QString::fromStdString("Upload failed: " + error));
        uploadbtn->setText("Upload");
        uploadbtn->setEnabled(true);
        platform::showMessage("Your stats could not be uploaded: " + error + ". Please try again later.");
        return;
    }
    log("Uploaded. Disconnecting..");
    log("Done!");
    uploadbtn->setText("Done!");
    uploadbtn->repaint();
    // The button is enabled again, but statslist is now empty, so a further click returns at once.
    uploadbtn->setEnabled(true);

    if (confirmed(kUploadedQuestion)) {
        // Yes shows the ranking form, whose showing downloads the ranking file anew; No closes
        // this window.
        if (stats != nullptr) stats->show();
    } else {
        close();
    }
}
