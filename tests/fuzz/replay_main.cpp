// Runs a fuzz target's entry point once for every file named on the command
// line (folders: every file inside, in name order), without libFuzzer. A crash
// or a sanitizer report ends the run and names the file; so does an input
// that takes longer than the time limit or leaves the process larger than the
// memory limit, as they end a fuzz run (tools/fuzz). The time is the
// process's processor time, not the clock's, and an input over the limit is
// run again before it fails, so that a machine busy with other tests (the
// suite runs in parallel) fails no input.
//
//   replay [--time-limit=SECONDS] [--rss-limit-mb=MEGABYTES] FILE_OR_FOLDER...

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

namespace {

// What the alarm says when an input runs too long: prepared before the input
// starts, since a signal handler may only write it out.
char overrunMessage[4096];
std::size_t overrunLength = 0;

void onOverrun(int) {
  if (write(STDERR_FILENO, overrunMessage, overrunLength) < 0) {
    // Nothing more can be said from here.
  }
  _exit(1);
}

void armAlarm(double seconds) {
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(seconds);
  timer.it_value.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(timer.it_value.tv_sec)) * 1e6);
  setitimer(ITIMER_PROF, &timer, nullptr);
}

double processorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long peakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;  // kilobytes on Linux
}

bool takeOption(const char* arg, const char* name, double& value) {
  const std::size_t length = std::strlen(name);
  if (std::strncmp(arg, name, length) != 0) return false;
  char* end = nullptr;
  value = std::strtod(arg + length, &end);
  if (end == arg + length || *end != '\0' || value <= 0) {
    std::fprintf(stderr, "replay: %s: not a positive number\n", arg);
    std::exit(2);
  }
  return true;
}

// How often an input slower than the limit is run before it is a fault, and
// how far past the limit a run is stopped as hung.
constexpr int Runs = 3;
constexpr double HangFactor = 10;

} // namespace

int main(int argc, char** argv) {
  // The limits of tools/fuzz: an input slower than a second, or one that
  // makes the process grow beyond 1024 MB, is a fault to mend.
  double timeLimit = 1;
  double rssLimitMb = 1024;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (takeOption(argv[i], "--time-limit=", timeLimit) || takeOption(argv[i], "--rss-limit-mb=", rssLimitMb)) continue;
    rest.push_back(argv[i]);
  }
  int restCount = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  char** restArgs = rest.data();
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&restCount, &restArgs);

  std::vector<fs::path> files;
  for (int i = 1; i < restCount; ++i) {
    const fs::path arg(restArgs[i]);
    std::error_code error;
    if (fs::is_directory(arg, error)) {
      for (const auto& entry : fs::recursive_directory_iterator(arg, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else if (fs::is_regular_file(arg, error)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr, "replay: %s: no such file or folder\n", restArgs[i]);
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  std::signal(SIGPROF, onOverrun);
  for (const auto& file : files) {
    std::fprintf(stderr, "replay: %s\n", file.c_str());
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A buffer of exactly the file's size (never null, as libFuzzer gives it),
    // so reading past the end is caught.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());

    // An input slower than the limit is run again, up to twice: a machine
    // that runs other work beside the replay charges a process more time for
    // the same work (its page faults, other processes' use of the caches),
    // and that passes, while an input that is slow in itself is slow every
    // time. The alarm stops an input that runs on far past the limit.
    const int written = std::snprintf(overrunMessage, sizeof overrunMessage,
                                      "replay: %s: stopped after %g s, far past the limit of %g s\n", file.c_str(),
                                      HangFactor * timeLimit, timeLimit);
    overrunLength = std::min(sizeof overrunMessage - 1, static_cast<std::size_t>(std::max(written, 0)));
    double fastest = 0;
    std::string times;
    for (int run = 0; run < Runs; ++run) {
      const double start = processorSeconds();
      armAlarm(HangFactor * timeLimit);
      LLVMFuzzerTestOneInput(data.get(), bytes.size());
      armAlarm(0);
      const double seconds = processorSeconds() - start;
      char time[32];
      std::snprintf(time, sizeof time, "%s%.2f s", run > 0 ? ", " : "", seconds);
      times += time;
      fastest = run == 0 ? seconds : std::min(fastest, seconds);
      if (fastest <= timeLimit) break;
    }
    if (fastest > timeLimit) {
      std::fprintf(stderr, "replay: %s: slower than the limit of %g s (%s)\n", file.c_str(), timeLimit, times.c_str());
      return 1;
    }
    if (const long rss = peakRssMb(); rss > rssLimitMb) {
      std::fprintf(stderr, "replay: %s: the process grew to %ld MB, beyond the limit of %g MB\n", file.c_str(), rss,
                   rssLimitMb);
      return 1;
    }
  }
  std::fprintf(stderr, "replay: %zu files, no fault\n", files.size());
  return 0;
}
