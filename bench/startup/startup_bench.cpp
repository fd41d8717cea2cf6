// Start-up of Grindolet and Tomevault against a plain Qt Widgets window built
// beside them. Each program is started in a folder of its own on the X server
// of DISPLAY; its windows are seen from outside, in the map notices of the
// root window (a window counts once the server maps it and names the
// program's process in _NET_WM_PID). Measured per start: the time to the
// first window, the time to the main window (for Grindolet the main window
// follows the splash screen and its fixed hold), and the resident memory
// 3 s after the start. Prints the medians and their ratios to the plain
// window's, with the machine's load.
//   bench_startup [repetitions=5] [--libraries] [--grindolet=PATH] [--tomevault=PATH]
// --libraries lists each program's largest mappings at 3 s; the path options
// measure other builds of the programs.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/median.h"
#include "services/startup.h"

// After the program's headers: Xlib's macros (None) would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr double kMemoryAt_s = 3.0;
// A start that shows no main window by then counts as failed.
constexpr double kGiveUp_s = 60.0;

struct Program {
    std::string name;
    std::string executable;
    std::vector<std::string> beside;  // files the program needs beside it
    double hold_s = 0;                // a fixed pause of its start, left out of the time to window
    double goal = 0;                  // ratio to the plain window, for time and memory; 0: the anchor
};

struct Sample {
    std::optional<double> firstWindow_s;
    std::optional<double> mainWindow_s;
    std::optional<double> resident_mb;
    std::vector<std::pair<long, std::string>> largest;  // kB, mapping
};

int ignoreXErrors(Display*, XErrorEvent*) { return 0; }  // a window may go while we look at it

double secondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

class Watcher {
public:
    explicit Watcher(Display* display) : display_(display) {
        pid_ = XInternAtom(display_, "_NET_WM_PID", False);
        type_ = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
        splash_ = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_SPLASH", False);
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    // The process of a newly mapped top-level window (or of the window it
    // frames), and whether it is a splash screen.
    struct Mapped {
        long pid = 0;
        bool splash = false;
    };
    std::optional<Mapped> nextMap(int timeout_ms) {
        while (XPending(display_) == 0) {
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            if (::poll(&fd, 1, timeout_ms) <= 0) return std::nullopt;
            if (XPending(display_) == 0) return std::nullopt;
        }
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != MapNotify || event.xmap.override_redirect) return Mapped{};
        return describe(event.xmap.window, 2);
    }

private:
    Mapped describe(Window window, int depth) {
        Mapped m;
        const std::vector<long> pid = property(window, pid_, XA_CARDINAL);
        if (!pid.empty()) {
            m.pid = pid[0];
            for (long type : property(window, type_, XA_ATOM)) m.splash = m.splash || static_cast<Atom>(type) == splash_;
            return m;
        }
        if (depth == 0) return m;
        // A window manager's frame: the program's window is inside it.
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return m;
        for (unsigned i = 0; i < count && m.pid == 0; ++i) m = describe(children[i], depth - 1);
        if (children != nullptr) XFree(children);
        return m;
    }
    // A property of 32-bit items (Xlib hands them over as longs).
    std::vector<long> property(Window window, Atom name, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(display_, window, name, 0, 32, False, type, &actual, &format, &items, &after, &data) ==
                Success &&
            data != nullptr && format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
        if (data != nullptr) XFree(data);
        return values;
    }

    Display* display_;
    Atom pid_, type_, splash_;
};

std::optional<double> residentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return std::nullopt;
}

// Resident kB by mapped file (anonymous memory under its kind), largest first.
std::vector<std::pair<long, std::string>> largestMappings(pid_t pid, std::size_t count) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, long> byName;
    std::string line, current = "[anonymous]";
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            byName[current] += std::atol(line.c_str() + 4);
            continue;
        }
        // A mapping's header: address range, permissions, offset, device, inode, name.
        if (line.empty() || line.find('-') == std::string::npos || !std::isxdigit(static_cast<unsigned char>(line[0])) ||
            line.find(':') < line.find(' '))
            continue;
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        current = name.empty() ? "[anonymous]" : fs::path(name).filename().string();
        if (current.empty()) current = name;
    }
    std::vector<std::pair<long, std::string>> out;
    for (const auto& [name, kb] : byName) out.emplace_back(kb, name);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (out.size() > count) out.resize(count);
    return out;
}

void endProcess(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Starts the program from its folder with a settings folder of its own and
// watches it until its main window is up and the memory has been read.
Sample measure(Display* display, const Program& program, const fs::path& folder, bool libraries) {
    Sample sample;
    const fs::path executable = folder / fs::path(program.executable).filename();
    const auto replaced = [](const std::string& entry) {
        for (const char* name : {"XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "QT_QPA_PLATFORM=",
                                 "GRINDOLET_PLATFORM="})
            if (entry.rfind(name, 0) == 0) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (!replaced(*e)) env.push_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    env.push_back("XDG_DATA_HOME=" + (folder / "data").string());
    env.push_back("XDG_CACHE_HOME=" + (folder / "cache").string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = executable.string();
    char* argv[] = {path.data(), nullptr};

    Watcher watcher(display);
    const auto start = SteadyClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    if (pid < 0) return sample;
    for (;;) {
        const double now_s = secondsSince(start);
        if (!sample.resident_mb && now_s >= kMemoryAt_s) {
            sample.resident_mb = residentMb(pid);
            if (libraries) sample.largest = largestMappings(pid, 12);
        }
        if ((sample.mainWindow_s && sample.resident_mb) || now_s > kGiveUp_s) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return sample;  // it ended by itself
        const double until_s = sample.resident_mb ? kGiveUp_s : kMemoryAt_s;
        const int timeout_ms = std::max(1, static_cast<int>((until_s - now_s) * 1000.0) + 1);
        const auto mapped = watcher.nextMap(std::min(timeout_ms, 100));
        if (!mapped || mapped->pid != pid) continue;
        const double at_s = secondsSince(start);
        if (!sample.firstWindow_s) sample.firstWindow_s = at_s;
        if (!mapped->splash && !sample.mainWindow_s) sample.mainWindow_s = at_s;
    }
    endProcess(pid);
    return sample;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct Figures {
    std::vector<double> first_s, main_s, window_s, resident_mb;
    int failed = 0;
};

double ratio(double value, double anchor) { return anchor > 0 ? value / anchor : 0; }

}  // namespace

int main(int argc, char** argv) {
    int repetitions = 5;
    bool libraries = false;
    std::vector<Program> programs = {
        {"plain window", PLAIN_WINDOW_PROGRAM, {}, 0, 0},
        {"tomevault", TOMEVAULT_PROGRAM, {}, 0, 1.3},
        {"grindolet", GRINDOLET_PROGRAM, {GRINDOLET_WEBPAGE_MODULE}, startup::kSplashHold_ms / 1000.0, 1.5},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--libraries") libraries = true;
        else if (a.rfind("--grindolet=", 0) == 0) programs[2].executable = a.substr(12);
        else if (a.rfind("--tomevault=", 0) == 0) programs[1].executable = a.substr(12);
        else repetitions = std::max(std::atoi(a.c_str()), 1);
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);

    // Each program in a folder of its own, where it keeps its files.
    char base[] = "/tmp/grindolet-startup-XXXXXX";
    if (mkdtemp(base) == nullptr) return 1;
    std::vector<fs::path> folders;
    for (const Program& p : programs) {
        const fs::path folder = fs::path(base) / fs::path(p.executable).filename();
        fs::create_directories(folder);
        std::vector<std::string> files = p.beside;
        files.push_back(p.executable);
        for (const std::string& file : files) {
            std::error_code error;
            fs::copy_file(file, folder / fs::path(file).filename(), error);
            if (error) std::fprintf(stderr, "cannot copy %s: %s\n", file.c_str(), error.message().c_str());
        }
        folders.push_back(folder);
    }

    const std::string loadBefore = loadAverage();
    // One start each first, not counted: it fills the page cache and writes
    // the files a program keeps beside itself.
    for (std::size_t i = 0; i < programs.size(); ++i) measure(display, programs[i], folders[i], false);
    std::vector<Figures> figures(programs.size());
    for (int r = 0; r < repetitions; ++r) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Sample s = measure(display, programs[i], folders[i], libraries && r == 0);
            Figures& f = figures[i];
            if (!s.firstWindow_s || !s.mainWindow_s || !s.resident_mb) {
                ++f.failed;
                std::printf("repetition %d: %s showed no main window\n", r + 1, programs[i].name.c_str());
                continue;
            }
            f.first_s.push_back(*s.firstWindow_s);
            f.main_s.push_back(*s.mainWindow_s);
            f.window_s.push_back(*s.mainWindow_s - programs[i].hold_s);
            f.resident_mb.push_back(*s.resident_mb);
            std::printf("repetition %d: %-12s first window %.3f s, main window %.3f s, resident at 3 s %.1f MB\n", r + 1,
                        programs[i].name.c_str(), *s.firstWindow_s, *s.mainWindow_s, *s.resident_mb);
            for (const auto& [kb, name] : s.largest) std::printf("      %8.1f MB  %s\n", kb / 1024.0, name.c_str());
            std::fflush(stdout);
        }
    }
    fs::remove_all(base);
    XCloseDisplay(display);

    std::printf("\n%d repetitions; load average %s before, %s after\n", repetitions, loadBefore.c_str(),
                loadAverage().c_str());
    std::printf("%-12s %12s %12s %14s %16s\n", "program", "first window", "main window", "to window*", "resident at 3 s");
    const Figures& anchor = figures[0];
    if (anchor.main_s.empty()) {
        std::printf("the plain window never showed\n");
        return 1;
    }
    const double anchorWindow = benchstats::median(anchor.window_s);
    const double anchorResident = benchstats::median(anchor.resident_mb);
    bool allMet = true;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Figures& f = figures[i];
        if (f.main_s.empty()) {
            std::printf("%-12s no start showed its main window\n", programs[i].name.c_str());
            allMet = false;
            continue;
        }
        const double window = benchstats::median(f.window_s), resident = benchstats::median(f.resident_mb);
        std::printf("%-12s %10.3f s %10.3f s %12.3f s %13.1f MB\n", programs[i].name.c_str(),
                    benchstats::median(f.first_s), benchstats::median(f.main_s), window, resident);
        if (programs[i].goal == 0) continue;
        const double timeRatio = ratio(window, anchorWindow), memoryRatio = ratio(resident, anchorResident);
        const bool met = timeRatio <= programs[i].goal && memoryRatio <= programs[i].goal && f.failed == 0;
        allMet = allMet && met;
        std::printf("%-12s time %.2fx, memory %.2fx the plain window's (goal at most %.1fx) %s\n", "",
                    timeRatio, memoryRatio, programs[i].goal, met ? "met" : "NOT MET");
    }
    std::printf("* medians of the time to the main window, less a program's fixed splash hold (grindolet: %.1f s)\n",
                programs[2].hold_s);
    return allMet ? 0 : 2;
}
