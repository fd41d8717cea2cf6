// Newsletter mail: the first run's sign-up form, the getting-started guide
// that follows it, and the newsletter form of the Help menu. A request is
// mailed without a relay: the mail exchangers of the maker's domain come from
// a DNS MX query, and the message goes by SMTP to the first one that takes it.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// ---- settings of the program (storedsettings::loadservicesettings) ----
inline constexpr const char* kDefaultNewsletterMailbox = "newsletter@kestrelwyn.example";
inline std::string NewsletterMailbox = kDefaultNewsletterMailbox;
// The DNS server asked for the mail exchangers (an IP address); empty asks
// the system's resolver.
inline std::string MailDnsServer;
inline int MailDnsPort = 53;
inline int MailDnsTimeout_ms = 6000;
inline int MailSmtpPort = 25;

inline constexpr const char* kSubscribeSubject = "Grindolet Newsletter Subscription";
inline constexpr const char* kUnsubscribeSubject = "Kestrelwyn Newsletter UnSubscribe";
inline constexpr const char* kSubscribedText = "Your request to join the newsletter has been successfully sent!";
inline constexpr const char* kUnsubscribedText = "Your request to leave the newsletter has been successfully sent!";
inline constexpr const char* kSignupAddressMessage =
    "You must enter a valid email address if you want to sign up for the newsletter!";
inline constexpr const char* kNewsletterAddressMessage = "You must enter a valid email address!";
inline constexpr const char* kNoDnsResponse = "There is no response from the DNS server !";
inline constexpr const char* kMailNotSent = "Could not send mail to remote server - please try again later.";

// ---- module state shared by both forms ----
// The exchangers of the last lookup in the order they are tried; none after
// a failed lookup or send.
inline std::optional<std::vector<std::string>> mailservers;
// The form whose "statusline" receives the progress texts.
inline QWidget* statusform = nullptr;
// Ends the program (the sign-up form's "Exit").
inline std::function<void()> endprogram;

enum class MailRequest { Subscribe, Unsubscribe };

// The sign-up form's test: "@" and "." and no "www" (case-sensitive). Both
// tests refuse control characters, which would break the mail's headers.
bool signupaddressvalid(const std::string& address);
// The newsletter form's test: an "@".
bool newsletteraddressvalid(const std::string& address);
// The three body lines of a request.
std::vector<std::string> requestbody(MailRequest request, const std::string& address);
// The part of a mailbox after its first "@", whole: a shortened name would ask
// for some other domain's exchangers.
std::string mxdomain(const std::string& mailbox);

// Fills mailservers from the DNS; False after telling the user why not.
bool GetMailServers();
// Looks up the exchangers and mails the request to the first that takes it.
void sendmailcustom(const std::string& from, const std::string& subject, const std::vector<std::string>& body,
                    const std::string& successText);
// Shows text in the status form's "statusline" and lets pending messages run.
void Msg(const std::string& text);

class TSerialgen : public QWidget {
    Q_OBJECT
public:
    explicit TSerialgen(QWidget* parent = nullptr);
    ~TSerialgen() override;

    QCheckBox* CheckBox1 = nullptr;
    QLabel* Label1 = nullptr;  // "Your email address:"
    QLineEdit* emailedit = nullptr;
    QPushButton* Button1 = nullptr;  // "Run the Grindolet"
    QPushButton* ExitButton = nullptr;
    QLabel* statusline = nullptr;

    void Button1Click();
    void ExitButtonClick();
    void CheckBox1Click();
    bool ValidData();
    void LockControls();
    void UnlockControls();

protected:
    void showEvent(QShowEvent* event) override;
    // Closed by any other way than going on to the guide (the window
    // manager's close, Alt+F4): the program ends, as with "Exit", since no
    // window of it would be left.
    void closeEvent(QCloseEvent* event) override;

private:
    bool goingOn_ = false;
};

class Ttutorials : public QWidget {
    Q_OBJECT
public:
    explicit Ttutorials(QWidget* parent = nullptr);
    ~Ttutorials() override;

    QPushButton* Button1 = nullptr;  // "Run!"
    void Button1Click();

protected:
    void closeEvent(QCloseEvent* event) override;
};

class Tnewsletterform : public QWidget {
    Q_OBJECT
public:
    explicit Tnewsletterform(QWidget* parent = nullptr);
    ~Tnewsletterform() override;

    QLineEdit* emailedit = nullptr;
    QPushButton* Button1 = nullptr;  // "Subscribe"
    QPushButton* Button2 = nullptr;  // "Unsubscribe"
    QLabel* statusline = nullptr;

    void Button1Click();
    void Button2Click();
    bool ValidData();
    void LockControls();
    void unLockControls();

private:
    void send(MailRequest request);
};

inline TSerialgen* Serialgen = nullptr;
inline Ttutorials* tutorials = nullptr;
inline Tnewsletterform* newsletterform = nullptr;
