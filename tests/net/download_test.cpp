// Downloads against the loopback server: whole bodies arrive, every kind of
// failure leaves no file, and the caller's messages keep flowing meanwhile.
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "net_fixture.h"

using Fault = testsupport::HttpServer::Fault;
using Reply = testsupport::HttpServer::Reply;

namespace {

// Builds a repeating lowercase alphabet of the given length, so body(28) is
// "abcdefghijklmnopqrstuvwxyzab", and a body that arrives cut short or out of order differs from
// the one served.
std::string body(std::size_t bytes) {
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Marks the reply Slow with its chunk size and delay; slowReply(2000, 100, 500) works out to
// twenty chunks and twenty seconds, so the delay falls between chunks.
Reply slowReply(std::size_t bytes, std::size_t chunk_bytes, int chunk_delay_ms) {
    Reply reply;
    reply.body = body(bytes);
    reply.fault = Fault::Slow;
    reply.chunk_bytes = chunk_bytes;
    reply.chunk_delay_ms = chunk_delay_ms;
    return reply;
}

// One row of the table below: what the server sends, how it is fetched, and whether the fetch
// should report success.
struct DownloadCase {
    const char* name;
    Reply reply;
    download::Mode mode;
    bool succeeds;
};

}  // namespace

class DownloadTest : public NetTest {};

TEST_F(DownloadTest, EachReplyEitherArrivesWholeOrLeavesNoFile) {
    // max_bytes 4000 sits between the 3000-byte payload and the 5000-byte oversized bodies, so
    // only the two oversized rows cross it; TearDown restores both limits.
    download::limits().stall_timeout_ms = 800;
    download::limits().max_bytes = 4000;
    const std::string payload = body(3000);
    auto reply = [&](int status, Fault fault = Fault::None) {
        Reply r;
        r.status = status;
        r.body = payload;
        r.fault = fault;
        return r;
    };
    const Reply slow = slowReply(3000, 1000, 2500);  // far above the stall limit
    // A 20 ms gap between chunks is well inside the 800 ms stall limit, unlike the 2500 ms gap
    // above.
    const Reply brisk = slowReply(3000, 1000, 20);
    Reply oversized = reply(200);
    oversized.body = body(5000);
    Reply oversizedNoLength = reply(200, Fault::NoLength);
    oversizedNoLength.body = body(5000);

    // A reply without a length fails in Binary mode but succeeds in Text mode, while a truncated
    // reply fails in both modes.
    const std::vector<DownloadCase> cases = {
        {"plain binary", reply(200), download::Mode::Binary, true},
        {"plain text", reply(200), download::Mode::Text, true},
        {"not found page", reply(404), download::Mode::Binary, false},
        {"server error page", reply(500), download::Mode::Text, false},
        {"binary without length", reply(200, Fault::NoLength), download::Mode::Binary, false},
        {"text without length", reply(200, Fault::NoLength), download::Mode::Text, true},
        {"binary cut short", reply(200, Fault::Truncated), download::Mode::Binary, false},
        {"text cut short", reply(200, Fault::Truncated), download::Mode::Text, false},
        {"stalled", slow, download::Mode::Binary, false},
        {"slow but steady", brisk, download::Mode::Binary, true},
        {"oversized", oversized, download::Mode::Binary, false},
        {"oversized without length", oversizedNoLength, download::Mode::Text, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own route, e.g. "plain binary" becomes "/plain-binary".
        std::string path = std::string("/") + c.name;
        std::replace(path.begin(), path.end(), ' ', '-');
        server.serve(path, c.reply);
        // Every case writes the same file name, so what is left in the folder shows only what this
        // case did.
        const std::string file = inFolder("out.bin");
        const bool ok = download::fetch(server.url(path), file, c.mode);
        EXPECT_EQ(ok, c.succeeds) << download::lastError();
        if (c.succeeds) {
            // Compared with == rather than EXPECT_EQ so that a failure prints the byte count
            // instead of two multi-kilobyte bodies.
            EXPECT_TRUE(contents(file) == c.reply.body) << contents(file).size() << " bytes arrived";
        } else {
            EXPECT_FALSE(download::lastError().empty());
        }
        // Nothing else (no partial file) is ever left in the folder.
        EXPECT_EQ(folderFiles(), c.succeeds ? std::vector<std::string>{"out.bin"} : std::vector<std::string>{});
        // Clears the folder for the next case; removing a file that was never written is not an
        // error here.
        std::filesystem::remove(file);
    }
}

TEST_F(DownloadTest, RedirectsAreFollowedOnlyAFewTimesAndOnlyToTheWeb) {
    server.serve("/target", "arrived");
    server.redirect("/once", "/target");
    // A redirect to itself and a two-step cycle must both end at the redirect limit rather than
    // loop.
    server.redirect("/loop", "/loop");
    server.redirect("/a", "/b");
    server.redirect("/b", "/a");
    server.redirect("/to-file", "file:///etc/passwd");
    server.redirect("/to-ftp", "ftp://127.0.0.1/x");
    const std::string file = inFolder("out.txt");

    // The first success leaves "arrived" in the file, and every refused redirect after it must
    // leave that text in place.
    EXPECT_TRUE(DownloadToFile(server.url("/once"), file));
    EXPECT_EQ(contents(file), "arrived");
    for (const char* path : {"/loop", "/a", "/to-file", "/to-ftp"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(DownloadToFile(server.url(path), file));
        EXPECT_EQ(contents(file), "arrived");
    }
    // The first request plus one for each followed redirect gives at most max_redirects + 1 hits.
    EXPECT_LE(server.hits("/loop"), download::limits().max_redirects + 1);
    // A file: address given directly is refused as well, not only one reached by a redirect.
    EXPECT_FALSE(DownloadToFile("file:///etc/hostname", file));
    EXPECT_EQ(contents(file), "arrived");
}

// A refresh that fails must not cost the copy that was there: it may be a
// map the user edited.
TEST_F(DownloadTest, AFailureKeepsAnOlderFileAndASuccessReplacesIt) {
    const std::string file = inFolder("advert.inf");
    write(file, "old text");
    server.serve("/new", "new text");
    EXPECT_TRUE(DownloadTextToFile(server.url("/new"), file));
    EXPECT_EQ(contents(file), "new text");
    EXPECT_FALSE(DownloadTextToFile(server.url("/missing"), file));
    EXPECT_EQ(contents(file), "new text");
    // Nobody listens on this port any more.
    int closedPort = 0;
    {
        // Destroying the server at the end of this block leaves a port number with no listener, so
        // the connection is refused.
        testsupport::HttpServer gone;
        closedPort = gone.port();
    }
    EXPECT_FALSE(DownloadToFile("http://127.0.0.1:" + std::to_string(closedPort) + "/x", file));
    EXPECT_EQ(contents(file), "new text");
}

// The download is written beside its file first; when that file cannot even
// be made (here its name would be longer than any name the folder can hold,
// which stops root as well), nothing is fetched, the old file stays as it is
// and the message names the file that could not be made.
TEST_F(DownloadTest, APartFileThatCannotBeMadeLeavesTheOldFile) {
    server.serve("/new", "new text");
    // The name is 254 characters with ".inf", and the ".part" name beside it is 259.
    const std::string longest = inFolder(std::string(250, 'm') + ".inf");
    const struct {
        const char* name;
        // Both entry points run through the same checks, because the text and binary paths are
        // separate code.
        std::function<bool(const std::string& address, const std::string& file)> download;
    } cases[] = {
        {"binary", [](const std::string& a, const std::string& f) { return DownloadToFile(a, f); }},
        {"text", [](const std::string& a, const std::string& f) { return DownloadTextToFile(a, f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten on each pass so the second case starts from the same old file.
        write(longest, "old text");
        ASSERT_EQ(contents(longest), "old text");
        // Read before the call, so an unchanged count proves that no request was sent.
        const int hitsBefore = server.hits("/new");
        EXPECT_FALSE(c.download(server.url("/new"), longest));
        EXPECT_EQ(contents(longest), "old text");
        EXPECT_EQ(server.hits("/new"), hitsBefore) << "fetched with nowhere to put it";
        EXPECT_NE(download::lastError().find(longest + ".part"), std::string::npos) << download::lastError();
        EXPECT_NE(download::lastError().find("could not be created"), std::string::npos) << download::lastError();
        // Only the old file remains, and no part file is left.
        EXPECT_EQ(folderFiles().size(), 1u);
    }
}

TEST_F(DownloadTest, ProgressGrowsToTheWholeSize) {
    // 4000 bytes in 500-byte chunks give the callback several chances to report progress.
    server.serve("/companion", slowReply(4000, 500, 10));
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    ASSERT_TRUE(DownloadToFile(server.url("/companion"), inFolder("Tomevault.exe"),
                               [&](std::int64_t total, std::int64_t received) { calls.emplace_back(total, received); }));
    ASSERT_GE(calls.size(), 2u);
    // The received count never goes backwards from one call to the next.
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].second, calls[i - 1].second);
    // The final call reports total and received both at 4000.
    EXPECT_EQ(calls.back(), std::make_pair(std::int64_t{4000}, std::int64_t{4000}));
}

TEST_F(DownloadTest, TheCallersMessagesRunDuringTheTransferAndMayStartAnother) {
    server.serve("/slow", slowReply(600, 100, 60));
    server.serve("/inner", "inner body");

    int ticks = 0;
    bool innerOk = false;
    QTimer timer;
    // Only the first tick starts the inner download, so it nests one level deep and does not pile
    // up on later ticks.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 1) innerOk = DownloadTextToFile(server.url("/inner"), inFolder("inner.txt"));
    });
    // Six 100-byte chunks 60 ms apart take about 360 ms, so a 20 ms timer must fire at least twice
    // if messages are delivered during the transfer.
    timer.start(20);
    EXPECT_TRUE(DownloadToFile(server.url("/slow"), inFolder("slow.bin")));
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(innerOk);
    EXPECT_EQ(contents(inFolder("inner.txt")), "inner body");
}

TEST_F(DownloadTest, TheApplicationEndingCancelsTheTransfer) {
    server.serve("/endless", slowReply(2000, 100, 500));  // twenty seconds in all
    // Sets the ending flag 50 ms into the twenty-second transfer, from inside the message loop
    // that the download keeps running.
    QTimer::singleShot(50, [&] { desktop->setApplicationEnding(true); });
    EXPECT_FALSE(DownloadToFile(server.url("/endless"), inFolder("x.bin")));
    EXPECT_FALSE(exists(inFolder("x.bin")));
    EXPECT_EQ(download::lastError(), "the download was cancelled");
    // Once the program is ending, no transfer starts at all.
    server.serve("/quick", "body");
    // The flag is still set, so a zero hit count shows the request was never sent.
    EXPECT_FALSE(DownloadToFile(server.url("/quick"), inFolder("q.bin")));
    EXPECT_EQ(server.hits("/quick"), 0);
}
