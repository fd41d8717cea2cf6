/*
 * Three first-run and Help-menu forms share one mail path. Each form validates the typed address,
 * builds a subscribe or unsubscribe request and hands it to sendmailcustom. sendmailcustom looks
 * up the mail exchangers by DNS (GetMailServers), then tries each one in order through trysendmail
 * until one takes the message. Progress goes through Msg to whichever form statusform names, so
 * each form makes itself statusform before sending. The sign-up form leads on to the guide, and
 * the guide leads on to the main window.
 */
#include "services/serialunit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "engine/enginelinks.h"
#include "engine/runeunit.h"
#include "platform/platform.h"
#include "platform/qt/placement.h"
#include "services/mailsend.h"
#include "services/menus.h"
#include "services/routines.h"

namespace {

const char* const kSignupText =
    "Sign up for the Kestrelwyn Newsletter and hear first about new versions of the Grindolet, news from the game "
    "world and the maker's other software.\n\nYour email address is needed only to sign you up. You can subscribe "
    "or unsubscribe later from the Help menu.";
const char* const kNewsletterText =
    "The Kestrelwyn Newsletter brings news of Grindolet updates, of the game world and of the maker's other "
    "software. Enter your email address to join or to leave it.";
const char* const kGuideText =
    "Welcome to the Grindolet!\n\n"
    "Beside the task modes you will find a world map, a monster list and a price guide (Tomevault), two ways of "
    "keeping the cursor on the rock or fish spot as it moves (StayThere and StayThere+), ReLogon, which logs you "
    "back on when the game logs you off, the minute timer, which clicks a spot of your choice at a fixed interval, "
    "and AutoSell, which types your chat messages.\n\n"
    "New to the program? Read the Basic Mining Guide in the Help menu first: it walks you through your first run.";

// Progress texts are found by the object name "statusline" (see Msg), so every form's line must
// keep that name. Six pixels on top of the font height leave room for the sunken frame.
QLabel* makestatusline(QWidget* parent) {
    auto* line = new QLabel(parent);
    line->setObjectName("statusline");
    line->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    line->setMinimumHeight(line->fontMetrics().height() + 6);
    return line;
}

// Word wrap is on, so a caller can give the label a fixed size and let the long text break inside
// it.
QLabel* maketext(QWidget* parent, const char* text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// Locking and unlocking go through this one helper, so a form's locked list and unlocked list can
// be written as the same set of controls.
void setenabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) control->setEnabled(enabled);
}

// adjustSize runs before centring so the window is centred at its laid-out size rather than its
// default one.
void centre(QWidget* form) {
    form->adjustSize();
    platform::centreOnScreen(form);
}

// The version record is loaded on first use, so the first request body can be built before
// anything else has read it. Parts 2, 0 and 17 give "2.0.17".
std::string versiontext() {
    if (versioninfo == nullptr) LoadProgramVersion();
    return std::to_string(versioninfo->major()) + "." + std::to_string(versioninfo->minor()) + "." +
           std::to_string(versioninfo->build());
}

// Delivers the message to one exchanger, telling the status line how it goes.
bool trysendmail(const std::string& host, const mailsend::Message& message) {
    // Each step is shown as it happens. Msg processes events, so the texts appear even though the
    // send blocks.
    Msg("Trying to sendmail via: " + host);
    Msg("Attempting connect");
    std::string error;
    // The callback runs only once the connection is made, which is what separates "Successful
    // connect" from a failed connect in the status line.
    const bool sent = mailsend::sendMessage(host, MailSmtpPort, message, error,
                                            [] { Msg("Successful connect ... sending message"); });
    // A refused or broken send returns false, and sendmailcustom then moves on to the next
    // exchanger.
    if (!sent) {
        Msg("Error sending message");
        return false;
    }
    Msg("Attempting disconnect");
    Msg("Successful disconnect");
    return true;
}

}  // namespace

bool signupaddressvalid(const std::string& address) {
    // Every test is a substring search. "@" and "." may appear anywhere and in any order, and a
    // "www" anywhere refuses the address, even inside a longer word.
    return !hascontrolcharacters(address) && address.find('@') != std::string::npos &&
           address.find('.') != std::string::npos && address.find("www") == std::string::npos;
}

// Looser than the sign-up test: one "@" and no control characters are enough.
bool newsletteraddressvalid(const std::string& address) {
    return !hascontrolcharacters(address) && address.find('@') != std::string::npos;
}

std::vector<std::string> requestbody(MailRequest request, const std::string& address) {
    // Only Subscribe gets the subscribe wording; every other value is treated as an unsubscribe.
    const std::string what = request == MailRequest::Subscribe ? " requested to be subscribed to the newsletter."
                                                                : " requested to be unsubscribed from the newsletter.";
    // The third body line is the drive serial, sent with every request of either kind.
    return {"Email: " + address + what, "The request was sent from the Grindolet (VERSION " + versiontext() + ")",
            GetDriveSerial()};
}

std::string mxdomain(const std::string& mailbox) {
    const std::size_t at = mailbox.find('@');
    // Everything after the first "@" is kept, even any later "@". No "@" at all gives an empty
    // domain, and so does an "@" at the very end.
    return at == std::string::npos ? std::string() : mailbox.substr(at + 1);
}

void Msg(const std::string& text) {
    // With no status form, or one without a "statusline" label, the text is dropped. Events are
    // still processed either way.
    if (statusform != nullptr)
        if (auto* line = statusform->findChild<QLabel*>("statusline")) line->setText(QString::fromStdString(text));
    // Processing events here keeps the window repainting during the blocking DNS and SMTP calls.
    // The locked controls stop the user from starting a second request meanwhile.
    QCoreApplication::processEvents();
}

bool GetMailServers() {
    // mailservers is emptied after a failed run, so it is rebuilt here before every lookup.
    if (!mailservers) mailservers.emplace();
    mailservers->clear();
    Msg("Setting up DNS query parameters");
    Msg("Resolving DNS");
    const mailsend::MxAnswer answer =
        mailsend::queryMx(MailDnsServer, MailDnsPort, mxdomain(NewsletterMailbox), MailDnsTimeout_ms);
    switch (answer.status) {
        // A timeout both updates the status line and shows a message box. An outright failure
        // shows only the box, with the resolver's own error text.
        case mailsend::MxAnswer::Status::NoAnswer:
            Msg("No response from DNS server");
            platform::showMessage(kNoDnsResponse);
            return false;
        case mailsend::MxAnswer::Status::Failed:
            platform::showMessage("Error resolving domain: " + answer.error);
            return false;
        case mailsend::MxAnswer::Status::Answered: break;
    }
    *mailservers = mailsend::exchangerOrder(answer.records);
    return true;
}

void sendmailcustom(const std::string& from, const std::string& subject, const std::vector<std::string>& body,
                    const std::string& successText) {
    // When the lookup fails, GetMailServers has already told the user why, and the function only
    // resets the list.
    if (GetMailServers()) {
        Msg("Assigning mail message properties");
        const mailsend::Message message{from, NewsletterMailbox, subject, body};
        // The first host that accepts the message ends the loop and shows the success text. The
        // list is then kept, since the reset below is skipped.
        for (const std::string& host : *mailservers) {
            Msg("Attempting to send mail");
            if (trysendmail(host, message)) {
                platform::showMessage(successText);
                return;
            }
        }
        // This point is reached only when every exchanger refused or the list was empty.
        platform::showMessage(kMailNotSent);
    }
    // Reached after a failed lookup or when every host failed, leaving mailservers unset as the
    // header describes.
    mailservers.reset();
}

// ---- the sign-up form ----

TSerialgen::TSerialgen(QWidget* parent) : QWidget(parent) {
    // The object name is given so the form can be found by name, just as its child controls are.
    setObjectName("Serialgen");
    // CustomizeWindowHint with only a title hint leaves the window without close, minimise or
    // maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The form deletes itself when closed. The destructor then clears the globals that point to
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Sign Up Form");
    auto* layout = new QVBoxLayout(this);
    auto* text = maketext(this, kSignupText, Qt::AlignCenter);
    text->setFixedSize(380, 110);
    CheckBox1 = new QCheckBox("Yes, Sign me up for the Kestrelwyn Newsletter!", this);
    CheckBox1->setObjectName("CheckBox1");
    auto* addressRow = new QHBoxLayout();
    Label1 = new QLabel("Your email address:", this);
    emailedit = new QLineEdit(this);
    emailedit->setObjectName("emailedit");
    addressRow->addWidget(Label1);
    addressRow->addWidget(emailedit);
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton("Run the Grindolet", this);
    Button1->setObjectName("Button1");
    ExitButton = new QPushButton("Exit", this);
    ExitButton->setObjectName("ExitButton");
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(ExitButton);
    statusline = makestatusline(this);
    layout->addWidget(text);
    layout->addWidget(CheckBox1);
    layout->addLayout(addressRow);
    layout->addLayout(buttons);
    layout->addWidget(statusline);
    connect(CheckBox1, &QCheckBox::toggled, this, &TSerialgen::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TSerialgen::Button1Click);
    connect(ExitButton, &QPushButton::clicked, this, &TSerialgen::ExitButtonClick);
    // This first call disables the address label and edit, because the box starts unchecked.
    CheckBox1Click();
    // The form is fixed at its laid-out size before centring, so the user cannot resize it.
    setFixedSize(sizeHint());
    centre(this);
}

TSerialgen::~TSerialgen() {
    // Both globals are cleared only if they still point to this form, so a newer form that has
    // taken over is left alone.
    if (statusform == this) statusform = nullptr;
    if (Serialgen == this) Serialgen = nullptr;
}

void TSerialgen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Every showing makes this form the target of the progress texts.
    statusform = this;
}

void TSerialgen::CheckBox1Click() {
    Label1->setEnabled(CheckBox1->isChecked());
    emailedit->setEnabled(CheckBox1->isChecked());
}

bool TSerialgen::ValidData() {
    // Only the sign-up test applies here. A refused address shows a message and returns false.
    if (signupaddressvalid(emailedit->text().toStdString())) return true;
    platform::showMessage(kSignupAddressMessage);
    return false;
}

void TSerialgen::LockControls() { setenabled({emailedit, Button1, ExitButton}, false); }
void TSerialgen::UnlockControls() { setenabled({emailedit, Button1, ExitButton}, true); }

void TSerialgen::Button1Click() {
    // An unchecked box skips the mail entirely and goes straight to the guide.
    if (CheckBox1->isChecked()) {
        statusline->clear();
        LockControls();
        // An invalid address keeps the form open and unlocked so it can be corrected. Nothing is
        // sent.
        if (!ValidData()) {
            UnlockControls();
            statusline->clear();
            return;
        }
        const std::string address = emailedit->text().toStdString();
        // A failed send only shows its messages, and the run still goes on to the guide below.
        sendmailcustom(address, kSubscribeSubject, requestbody(MailRequest::Subscribe, address), kSubscribedText);
        UnlockControls();
        statusline->clear();
    }
    hide();
    // The guide is created before this form closes, so the program always has a window on the way.
    tutorials = new Ttutorials();
    tutorials->show();
    // goingOn_ must be set before close(), so that closeEvent does not treat this close as "Exit".
    goingOn_ = true;
    close();
}

void TSerialgen::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Any close without goingOn_ set ends the program, whatever way it came.
    if (!goingOn_) ExitButtonClick();
}

void TSerialgen::ExitButtonClick() {
    // endprogram may be unset, and then the button does nothing.
    if (endprogram) endprogram();
}

// ---- the getting-started guide ----

Ttutorials::Ttutorials(QWidget* parent) : QWidget(parent) {
    setObjectName("tutorials");
    // The window is frameless, so "Run!" or a close from the window manager are the only ways out.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    // A silver window background is set through the palette. autoFillBackground, set just above,
    // makes the widget actually paint it.
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    // A 32-pixel heading stays the same size whatever the screen's DPI.
    auto* heading = new QLabel("Getting Started Guide", frame);
    QFont big = heading->font();
    big.setPixelSize(32);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);
    auto* text = maketext(frame, kGuideText);
    text->setFixedSize(440, 190);
    Button1 = new QPushButton("Run!", frame);
    Button1->setObjectName("Button1");
    layout->addWidget(heading);
    layout->addWidget(text);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &Ttutorials::Button1Click);
    // The frameless guide is only centred here. Its show comes from TSerialgen::Button1Click.
    centre(this);
}

Ttutorials::~Ttutorials() {
    // Only a pointer that still names this guide is cleared.
    if (tutorials == this) tutorials = nullptr;
}

void Ttutorials::Button1Click() {
    // The guide is hidden first, so that the main window never shows alongside it.
    hide();
    if (Rune != nullptr) Rune->show();
    close();
}

// Closed by the window manager instead of "Run!": the guide is the only
// window of a first run, so the main window follows as after "Run!".
void Ttutorials::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // After "Run!" the main window is already visible, so this line does not show it a second
    // time.
    if (Rune != nullptr && !Rune->isVisible()) Rune->show();
}

// ---- the newsletter form ----

Tnewsletterform::Tnewsletterform(QWidget* parent) : QWidget(parent) {
    setObjectName("newsletterform");
    // Unlike the sign-up form, this one has system-menu, minimise and close buttons, and closing
    // it ends nothing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("The Grindolet Newsletter");
    auto* layout = new QVBoxLayout(this);
    auto* text = maketext(this, kNewsletterText);
    text->setFixedSize(360, 70);
    auto* addressRow = new QHBoxLayout();
    emailedit = new QLineEdit(this);
    emailedit->setObjectName("emailedit");
    addressRow->addWidget(new QLabel("Your email address:", this));
    addressRow->addWidget(emailedit);
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton("Subscribe", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("Unsubscribe", this);
    Button2->setObjectName("Button2");
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    statusline = makestatusline(this);
    layout->addWidget(text);
    layout->addLayout(addressRow);
    layout->addLayout(buttons);
    layout->addWidget(statusline);
    connect(Button1, &QPushButton::clicked, this, &Tnewsletterform::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tnewsletterform::Button2Click);
    setFixedSize(sizeHint());
    centre(this);
}

Tnewsletterform::~Tnewsletterform() {
    // Only globals that still point to this form are cleared.
    if (statusform == this) statusform = nullptr;
    if (newsletterform == this) newsletterform = nullptr;
}

bool Tnewsletterform::ValidData() {
    if (newsletteraddressvalid(emailedit->text().toStdString())) return true;
    platform::showMessage(kNewsletterAddressMessage);
    return false;
}

void Tnewsletterform::LockControls() { setenabled({emailedit, Button1, Button2}, false); }
void Tnewsletterform::unLockControls() { setenabled({emailedit, Button1, Button2}, true); }

// Both buttons go through send and differ only in the request they pass.
void Tnewsletterform::Button1Click() { send(MailRequest::Subscribe); }
void Tnewsletterform::Button2Click() { send(MailRequest::Unsubscribe); }

void Tnewsletterform::send(MailRequest request) {
    // This form has no showEvent of its own, so it makes itself the progress target just before
    // sending. A sign-up form that showed earlier would otherwise receive the texts.
    statusform = this;
    statusline->clear();
    LockControls();
    // An invalid address leaves the form open. Any valid one leads to a close below, whether the
    // mail went or not.
    if (!ValidData()) {
        unLockControls();
        statusline->clear();
        return;
    }
    const std::string address = emailedit->text().toStdString();
    const bool subscribe = request == MailRequest::Subscribe;
    // The subject and the success text both follow the request. The body is built by the same
    // requestbody the sign-up form uses.
    sendmailcustom(address, subscribe ? kSubscribeSubject : kUnsubscribeSubject, requestbody(request, address),
                   subscribe ? kSubscribedText : kUnsubscribedText);
    unLockControls();
    statusline->clear();
    close();
}
