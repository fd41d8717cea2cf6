// A stand-in for the program during a self-update: it notes each run with
// its variant and first argument in "runs.log" beside itself, and its pause
// run ("WAIT") sleeps like the program's.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "services/versionstamp.h"

GRINDOLET_VERSION_STAMP("5.7.0.212")

// As large as a real program, which the update centre insists on.
volatile char padding[120000] = {1};

int main(int argc, char** argv) {
    const std::string word = argc > 1 ? argv[1] : "";
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::ofstream(folder / "runs.log", std::ios::app) << PROBE_VARIANT << " " << word << "\n";
    if (word == "WAIT") std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return padding[0] == 1 ? 0 : 1;
}
