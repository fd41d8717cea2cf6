// For the benchmark mains whose goals are judged by the median of repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchstats {

// The run a goal reads: the median of the repetitions, or the one run when
// the benchmark was not repeated.
inline bool judgedRun(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.error_occurred) return false;
    if (run.run_type == Run::RT_Aggregate) return run.aggregate_name == "median";
    return run.run_type == Run::RT_Iteration && run.repetitions <= 1;
}

// Adds flag ("--name=value") to the command line unless the caller set that
// name. argv then points into args, which like flag must outlive its use.
inline void addDefaultFlag(int& argc, char**& argv, std::vector<char*>& args, std::string& flag) {
    const std::string name = flag.substr(0, flag.find('='));
    args.assign(argv, argv + argc);
    bool told = false;
    for (char* a : args) told = told || std::string(a).rfind(name, 0) == 0;
    if (!told) args.push_back(flag.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
}

}  // namespace benchstats
