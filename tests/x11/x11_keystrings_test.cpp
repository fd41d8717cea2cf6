// Key strings typed through XTest into a real text field on the test display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <X11/Xlib.h>

#include "platform/keystrings.h"
#include "x11_test_display.h"

namespace {

// Each test types into a 300 by 30 QLineEdit at (200, 200) that holds the X input focus, and reads
// the text back once the events have been processed.
class X11KeyStringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = testx::makeBackend();
        field = std::make_unique<QLineEdit>();
        field->setGeometry(200, 200, 300, 30);
        field->show();
        // Settling first lets the field's window be created and mapped before it gets the focus,
        // since X refuses the focus to a window that is not viewable.
        settle();
        // Without a window manager nothing gives the window the focus: give it.
        XSetInputFocus(display.get(), static_cast<Window>(field->winId()), RevertToPointerRoot, CurrentTime);
        XSync(display.get(), False);
        field->activateWindow();
        field->setFocus();
        settle();
    }
    void TearDown() override {
        // The field goes before the focus is handed back to PointerRoot, so the next test never
        // types into a destroyed window.
        field.reset();
        XSetInputFocus(display.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display.get(), False);
    }
    // Lets the field take in what the server delivered.
    void settle(int ms = 300) {
        // It always waits the full ms, handling events in slices of at most 20 ms, even when
        // nothing arrives.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The callback may hold its own EXPECTs; the returned text is only what reached the cleared
    // field.
    std::string typedText(const std::function<void()>& type) {
        field->clear();
        type();
        settle();
        return field->text().toStdString();
    }

    testx::TestDisplay display;
    std::unique_ptr<platform::Platform> backend;
    std::unique_ptr<QLineEdit> field;
};

TEST_F(X11KeyStringsTest, KeyStringsArriveAsTheirCharactersAndKeys) {
    struct Case {
        const char* keys;
        const char* text;
    };
    // Braced signs are literal ("{{}x{}}" gives "{x}"), "{LEFT 2}" moves the cursor two places so
    // X lands after "a", "{z 3}" repeats z three times and "+(ab)" holds Shift over the group.
    const Case cases[] = {
        {"Hello, World!", "Hello, World!"},
        {"{{}x{}}{+}{^}{%}{~}{(}{)}", "{x}+^%~()"},
        {"ab{BS}c", "ac"},
        {"abc{LEFT 2}X", "aXbc"},
        {"{z 3}+(ab)", "zzzAB"},
        {"a~", "a"},  // Enter adds nothing to a one-line field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(typedText([&] { EXPECT_TRUE(platform::sendKeyString(backend->input(), c.keys)); }), c.text);
    }
}

TEST_F(X11KeyStringsTest, LiteralTextTypesSignsAsThemselves) {
    // With the last argument true, every sign, braces included, must arrive exactly as written.
    const char* const texts[] = {"pa~ss+{w}%^(d)", "User Name 42"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(typedText([&] { platform::typeText(backend->input(), text, true); }), text);
    }
}

}  // namespace
