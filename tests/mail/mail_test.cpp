// Newsletter mail: the address checks, the MX question and the order of the
// exchangers, the message delivered to a loopback SMTP server, the failure
// texts, and the first run's sign-up leading to the guide and the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "engine/runeunit.h"
#include "forms/forms_fixture.h"
#include "services/mailsend.h"
#include "services/menus.h"
#include "services/routines.h"
#include "services/serialunit.h"
#include "services/versionstamp.h"
#include "services/wiring.h"
#include "support/dnsserver.h"
#include "support/smtpserver.h"

GRINDOLET_VERSION_STAMP("3.4.1.87")

namespace {

// Plain substring test. An empty part is always found, because std::string::find returns 0 for it.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// Each row states what each of the two checks should answer. The sign-up check is the stricter
// one: it also refuses a domain without a dot and a lower-case "www" host. Both checks refuse a
// missing "@", an empty string, CR, LF and DEL.
TEST(MailAddress, EachFormChecksItsOwnWay) {
    struct Case {
        const char* address;
        bool signup;
        bool newsletter;
    };
    const Case cases[] = {
        {"ann@example.org", true, true},
        {"ann@localhost", false, true},  // no "."
        {"ann@www.example.org", false, true},
        {"ann@WWW.example.org", true, true},  // case-sensitive
        {"ann.example.org", false, false},
        {"", false, false},
        {"ann@example.org\r\nBcc: all@example.org", false, false},
        {"ann@example.org\n", false, false},
        {"ann\x7f@example.org", false, false},
    };
    for (const Case& c : cases) {
        // The address is streamed on failure so the failing row is named; a row with line breaks
        // prints over several lines.
        EXPECT_EQ(signupaddressvalid(c.address), c.signup) << c.address;
        EXPECT_EQ(newsletteraddressvalid(c.address), c.newsletter) << c.address;
    }
}

// Ties on preference are ordered by name without regard to case: alpha, Beta, Zed, where byte
// order would give Beta, Zed, alpha. The third row checks that preference compares as a number (20
// before 100), not as text.
TEST(MailExchangers, LowestPreferenceFirstThenByName) {
    using R = std::vector<mailsend::MxRecord>;
    using H = std::vector<std::string>;
    const std::pair<R, H> cases[] = {
        {{{10, "b.mx"}, {5, "a.mx"}, {20, "c.mx"}}, {"a.mx", "b.mx", "c.mx"}},
        {{{10, "Zed.mx"}, {10, "alpha.mx"}, {10, "Beta.mx"}}, {"alpha.mx", "Beta.mx", "Zed.mx"}},
        {{{100, "far.mx"}, {20, "near.mx"}}, {"near.mx", "far.mx"}},
    };
    for (const auto& [records, hosts] : cases) EXPECT_EQ(mailsend::exchangerOrder(records), hosts);
}

TEST(MailExchangers, TheDomainAskedForIsTheWholeOneAfterTheFirstAt) {
    EXPECT_EQ(mxdomain("news@a-rather-long-mail-domain.example.net"), "a-rather-long-mail-domain.example.net");
    EXPECT_EQ(mxdomain("news@short.example"), "short.example");
    EXPECT_EQ(mxdomain("a@b@c.example"), "b@c.example");
    EXPECT_EQ(mxdomain("nobody"), "");
}

// The fixture saves the five mail settings before overwriting them and restores them in TearDown,
// so later tests see the old values. DNS is answered by a loopback server, and mail goes to two
// loopback SMTP servers.
class MailTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        saved = {NewsletterMailbox, MailDnsServer, MailDnsPort, MailDnsTimeout_ms, MailSmtpPort};
        NewsletterMailbox = "news@letters.shop-of-the-maker.example";
        MailDnsServer = "127.0.0.1";
        MailDnsPort = dns.port();
        // A short timeout keeps the silent-DNS failure case quick.
        MailDnsTimeout_ms = 300;
        // Both SMTP servers listen on one port, so this single setting reaches either one; they
        // are told apart only by address.
        MailSmtpPort = near.port();
        dns.setRecords({{10, "127.0.0.1"}, {5, "127.0.0.2"}, {20, "127.0.0.3"}});
        // Cleared so that an exchanger list left by an earlier test cannot satisfy the has_value
        // checks.
        mailservers.reset();
        ended = 0;
        // The end of the program is replaced by a counter, so exit paths can be counted without
        // ending the test process.
        endprogram = [this] { ++ended; };
        // Links are cleared first so the only ones present are those wiring::linkmail sets.
        menus::formlinks = {};
        wiring::linkmail();
    }
    void TearDown() override {
        // Forms a test left open are freed here; deleting a null pointer does nothing.
        delete newsletterform;
        delete Serialgen;
        delete tutorials;
        endprogram = nullptr;
        menus::formlinks = {};
        mailservers.reset();
        releaseVersionInfo();
        NewsletterMailbox = saved.mailbox;
        MailDnsServer = saved.dnsServer;
        MailDnsPort = saved.dnsPort;
        MailDnsTimeout_ms = saved.dnsTimeout;
        MailSmtpPort = saved.smtpPort;
        FormsTest::TearDown();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        // Dialog texts in the order they were shown.
        for (const auto& record : desktop->dialogLog()) texts.push_back(record.text);
        return texts;
    }
    // Delivers the pending deferred deletions at once, so objects released with deleteLater are
    // freed now and QPointers to them read null.
    static void deferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Goes through the menu handler and returns whatever it left in newsletterform, which may be
    // null.
    Tnewsletterform* openNewsletter() {
        menus::Newslettersignupleave1Click();
        return newsletterform;
    }

    struct Saved {
        std::string mailbox;
        std::string dnsServer;
        int dnsPort = 0;
        int dnsTimeout = 0;
        int smtpPort = 0;
    } saved;
    testsupport::DnsServer dns;
    // Member order matters here: far must be built first because near takes far's port.
    testsupport::SmtpServer far{"127.0.0.1"};             // preference 10
    testsupport::SmtpServer near{"127.0.0.2", far.port()};  // preference 5
    int ended = 0;
};

TEST_F(MailTest, NewsletterRequestsReachTheBestExchanger) {
    struct Case {
        bool subscribe;
        const char* subject;
        const char* line1;
        const char* success;
    };
    const Case cases[] = {
        {true, kSubscribeSubject, "Email: ann@example.org requested to be subscribed to the newsletter.",
         kSubscribedText},
        {false, kUnsubscribeSubject, "Email: ann@example.org requested to be unsubscribed from the newsletter.",
         kUnsubscribedText},
    };
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // A QPointer is used so that the form's freeing after the click shows up as null.
        QPointer<Tnewsletterform> form = openNewsletter();
        ASSERT_NE(form, nullptr);
        form->emailedit->setText("ann@example.org");
        c.subscribe ? form->Button1Click() : form->Button2Click();
        deferredDeletes();
        EXPECT_TRUE(form.isNull());  // closed and freed

        const auto mails = near.mails();
        // Counts mails across cases, so the unsubscribe case expects the second mail.
        ASSERT_EQ(mails.size(), ++sent);
        const auto& mail = mails.back();
        EXPECT_EQ(mail.from, "ann@example.org");
        EXPECT_EQ(mail.recipients, (std::vector<std::string>{"news@letters.shop-of-the-maker.example"}));
        EXPECT_TRUE(contains(mail.data, "\r\nSubject: " + std::string(c.subject) + "\r\n")) << mail.data;
        EXPECT_TRUE(contains(mail.data, "From: ann@example.org\r\n"));
        EXPECT_TRUE(contains(mail.data, "Sender: ann@example.org\r\n"));
        EXPECT_TRUE(contains(mail.data, "To: news@letters.shop-of-the-maker.example\r\n"));
        // The blank line ends the headers. The body is then the request line, the version line and
        // the drive serial, each ended by CRLF.
        const std::string body = std::string("\r\n\r\n") + c.line1 + "\r\n" +
                                 "The request was sent from the Grindolet (VERSION 3.4.87)\r\n" + GetDriveSerial() +
                                 "\r\n";
        EXPECT_TRUE(contains(mail.data, body)) << mail.data;
        EXPECT_EQ(messages().back(), c.success);
        ASSERT_TRUE(mailservers.has_value());
        // After a success, the exchangers are kept in the order they would be tried.
        EXPECT_EQ(*mailservers, (std::vector<std::string>{"127.0.0.2", "127.0.0.1", "127.0.0.3"}));
    }
    // Far was never needed, because near, the lowest preference, took both mails.
    EXPECT_TRUE(far.mails().empty());
    const auto questions = dns.questions();
    // One question per request: the second request looked the domain up again.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].name, "letters.shop-of-the-maker.example");  // whole, though long
    // Type 15 is MX and class 1 is IN in DNS.
    EXPECT_EQ(questions[0].type, 15);
    EXPECT_EQ(questions[0].qclass, 1);
    EXPECT_TRUE(questions[0].recursionDesired);
}

TEST_F(MailTest, ARefusingExchangerPassesToTheNext) {
    // Near refuses, so delivery must move on to the next exchanger in order.
    near.refuse(true);
    Tnewsletterform* form = openNewsletter();
    form->emailedit->setText("ann@example.org");
    form->Button1Click();
    EXPECT_EQ(near.mails().size(), 0u);
    // Near is tried exactly once before far is used.
    EXPECT_EQ(near.connections(), 1);
    ASSERT_EQ(far.mails().size(), 1u);
    EXPECT_EQ(messages(), (std::vector<std::string>{kSubscribedText}));
}

TEST_F(MailTest, FailuresAreToldAndNothingIsSent) {
    struct Case {
        const char* what;
        testsupport::DnsServer::Mode mode;
        bool refuse;
        std::string message;  // the start of the one message shown
    };
    const Case cases[] = {
        {"silent DNS", testsupport::DnsServer::Mode::Silent, false, kNoDnsResponse},
        {"DNS server failure", testsupport::DnsServer::Mode::ServFail, false, "Error resolving domain: "},
        {"every exchanger refuses", testsupport::DnsServer::Mode::Answer, true, kMailNotSent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Silent DNS runs into the 300 ms timeout, and ServFail gives an error answer. In Answer
        // mode both servers refuse, so every exchanger fails.
        dns.setMode(c.mode);
        near.refuse(c.refuse);
        far.refuse(c.refuse);
        const std::size_t before = messages().size();
        QPointer<Tnewsletterform> form = openNewsletter();
        form->emailedit->setText("ann@example.org");
        form->Button1Click();
        deferredDeletes();
        ASSERT_EQ(messages().size(), before + 1);
        // rfind from position 0 can only match at the start, so this is a starts-with check; the
        // ServFail text carries more after its prefix.
        EXPECT_EQ(messages().back().rfind(c.message, 0), 0u) << messages().back();
        // A failure leaves no exchanger list behind.
        EXPECT_FALSE(mailservers.has_value());
        EXPECT_TRUE(form.isNull());  // the newsletter form closes all the same
    }
    EXPECT_TRUE(near.mails().empty());
    EXPECT_TRUE(far.mails().empty());
}

TEST_F(MailTest, ARefusedAddressKeepsTheFormOpen) {
    const std::pair<const char*, const char*> cases[] = {
        {"ann.example.org", kNewsletterAddressMessage},
        {"ann@example.org\r\nBcc: everyone@example.org", kNewsletterAddressMessage},
    };
    Tnewsletterform* form = openNewsletter();
    // Button2 (unsubscribe) is used here; the check is the same for either request.
    for (const auto& [address, message] : cases) {
        const std::size_t before = messages().size();
        form->emailedit->setText(QString::fromUtf8(address));
        form->Button2Click();
        ASSERT_EQ(messages().size(), before + 1);
        EXPECT_EQ(messages().back(), message);
        // The form stays usable so the address can be corrected and sent again.
        EXPECT_TRUE(form->emailedit->isEnabled());
        EXPECT_TRUE(form->Button1->isEnabled());
        EXPECT_TRUE(form->isVisible());
    }
    // No DNS question was asked, so the address is refused before any lookup.
    EXPECT_TRUE(dns.questions().empty());
}

TEST_F(MailTest, SignUpLeadsThroughTheGuideToTheMainWindow) {
    struct Case {
        const char* what;
        bool checked;
        const char* address;
        std::size_t mails;
    };
    const Case cases[] = {
        {"unchecked: no mail", false, "", 0},
        {"checked: the subscription goes out", true, "bob@example.org", 1},
    };
    std::size_t mails = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The main window is hidden first, so its showing can only come from leaving the guide.
        rune->hide();
        links.showsignup();
        QPointer<TSerialgen> form = Serialgen;
        ASSERT_NE(form, nullptr);
        // While it is open, the sign-up form is the one recorded as the status form.
        EXPECT_EQ(statusform, form.data());
        form->CheckBox1->setChecked(c.checked);
        // The address field is enabled only while the subscribe box is checked.
        EXPECT_EQ(form->emailedit->isEnabled(), c.checked);
        form->emailedit->setText(c.address);
        form->Button1Click();
        deferredDeletes();
        EXPECT_TRUE(form.isNull());
        // A running total: the unchecked case adds nothing and the checked case adds one
        // subscription mail.
        mails += c.mails;
        ASSERT_EQ(near.mails().size(), mails);
        if (c.mails > 0) {
            EXPECT_TRUE(contains(near.mails().back().data, kSubscribeSubject));
        }

        QPointer<Ttutorials> guide = tutorials;
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->isVisible());
        // The main window stays hidden while the guide is up.
        EXPECT_FALSE(rune->isVisible());
        guide->Button1Click();
        deferredDeletes();
        EXPECT_TRUE(guide.isNull());
        EXPECT_TRUE(rune->isVisible());
    }
    EXPECT_EQ(ended, 0) << "going on to the guide does not end the program";
}

// The sign-up form closed by the window manager leaves no window of the
// program: the program ends, as with "Exit", and no guide follows.
TEST_F(MailTest, ClosingTheSignUpFormEndsTheProgram) {
    rune->hide();
    links.showsignup();
    QPointer<TSerialgen> form = Serialgen;
    ASSERT_NE(form, nullptr);
    // close() returns true when the close is accepted.
    EXPECT_TRUE(form->close());
    deferredDeletes();
    EXPECT_TRUE(form.isNull());
    // Closing the form counts as ending the program, so the counter goes from 0 to 1.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tutorials, nullptr);
    EXPECT_FALSE(rune->isVisible());
    EXPECT_TRUE(near.mails().empty());
}

// The guide closed by the window manager instead of "Run!" still leads on to
// the main window: a first run never ends with no window and a live process.
TEST_F(MailTest, ClosingTheGuideShowsTheMainWindow) {
    rune->hide();
    links.showsignup();
    ASSERT_NE(Serialgen, nullptr);
    // Unchecked, so no mail is sent and the test reaches the guide directly.
    Serialgen->CheckBox1->setChecked(false);
    Serialgen->Button1Click();
    deferredDeletes();
    QPointer<Ttutorials> guide = tutorials;
    ASSERT_NE(guide, nullptr);
    // Closing the guide any way other than its button must still show the main window and must not
    // end the program.
    EXPECT_TRUE(guide->close());
    deferredDeletes();
    EXPECT_TRUE(guide.isNull());
    EXPECT_TRUE(rune->isVisible());
    EXPECT_EQ(ended, 0);
}

TEST_F(MailTest, SignUpRefusesAnAddressWithoutADotAndExitEnds) {
    links.showsignup();
    Serialgen->CheckBox1->setChecked(true);
    // "localhost" has no dot, which the stricter sign-up check refuses.
    Serialgen->emailedit->setText("bob@localhost");
    Serialgen->Button1Click();
    EXPECT_EQ(messages(), (std::vector<std::string>{kSignupAddressMessage}));
    ASSERT_NE(Serialgen, nullptr);
    EXPECT_TRUE(Serialgen->isVisible());
    EXPECT_TRUE(Serialgen->Button1->isEnabled());
    EXPECT_EQ(tutorials, nullptr);
    // Refused before any lookup: DNS saw no question.
    EXPECT_TRUE(dns.questions().empty());

    Serialgen->ExitButtonClick();
    // Exit ends the program without going on to the guide.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(tutorials, nullptr);
}

TEST_F(MailTest, TheHelpMenuOffersTheNewsletterForm) {
    // Availability is refreshed after binding so the entry's enabled state reflects the linked
    // forms.
    menus::bindMainWindow(*rune);
    menus::updateAvailability(*rune);
    EXPECT_TRUE(rune->Newslettersignupleave1->isEnabled());
    rune->Newslettersignupleave1->trigger();
    ASSERT_NE(newsletterform, nullptr);
    EXPECT_TRUE(newsletterform->isVisible());
    EXPECT_EQ(newsletterform->windowTitle(), "The Grindolet Newsletter");
}
