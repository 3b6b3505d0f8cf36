// A stand-in fuzz target for checking the replay itself: each input is a
// number of milliseconds of processor time that the target spends on it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <ctime>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double wanted = std::stoi(text) / 1000.0;
  const std::clock_t start = std::clock();
  volatile std::uint64_t spin = 0;
  while (static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC < wanted) spin = spin + 1;
  return 0;
}
