// When the embedded browser may start: the browser engine ends the whole
// program when it starts for the superuser with its sandbox on.
#include <gtest/gtest.h>

#include "engine/webbrowser.h"

namespace {

TEST(NetwispBrowser, StartsOnlyWhereTheBrowserEngineCanRun) {
    const struct {
        bool superuser;
        bool sandboxoff;
        const char* flags;
        bool starts;
    } cases[] = {
        {false, false, "", true},
        {true, false, "", false},
        {true, false, "--disable-gpu", false},
        {true, true, "", true},
        {true, false, "--disable-gpu --no-sandbox", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWebBrowser::canstart(c.superuser, c.sandboxoff, c.flags), c.starts)
            << "superuser " << c.superuser << ", sandbox off " << c.sandboxoff << ", flags \"" << c.flags << "\"";
}

}  // namespace
