// On a real screen the colour probing's copy of the probe area answers what
// a live pixel read answers, pixel for pixel, and its colour tests agree.
#include <gtest/gtest.h>

#include "engine/colourprobe.h"
#include "engine/runeunit.h"
#include "services/wiring.h"
#include "x11_test_display.h"

namespace {

using platform::rgb;

TEST(ProbeX11Test, TheCopyAnswersWhatALiveReadAnswers) {
    resetEngineState();
    platform::install(testx::makeBackend());
    testx::TestDisplay display;
    testx::TestWindow window{display, 0, 200, 150, 120, 60};
    window.show();
    // Blocks of colours whose channels tell red, green and blue apart.
    const platform::Colour colours[] = {rgb(255, 255, 255), rgb(255, 255, 254), rgb(100, 50, 20), rgb(20, 50, 100),
                                        rgb(60, 60, 60),    rgb(200, 120, 0),   rgb(0, 0, 2),     rgb(133, 133, 133)};
    for (int i = 0; i < 8; ++i) window.fill((i % 4) * 30, (i / 4) * 30, 30, 30, colours[i]);
    XSync(display.get(), False);
    {
        wiring::linkforms();
        TRune rune;
        // The copy reaches beyond the window on every side.
        ProbeSnapshot copy({190, 140, 330, 220});
        int differing = 0;
        for (int y = 140; y < 220; ++y)
            for (int x = 190; x < 330; ++x) {
                const platform::Colour live = rune.readcolour(x, y);
                if (copy.colour(x, y) != live) ++differing;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(copy.captures(), 1);
        for (int i = 0; i < 8; ++i) {
            const int x = 200 + (i % 4) * 30 + 15;
            const int y = 150 + (i / 4) * 30 + 15;
            EXPECT_EQ(copy.colour(x, y), colours[i]) << i;
        }
        EXPECT_TRUE(probecolourpasses(copy.colour(215, 165), 0x00FFFFFF));
        EXPECT_FALSE(probecolourpasses(copy.colour(245, 165), 0x00FFFFFF));
    }
    platform::install(nullptr);
}

}  // namespace
