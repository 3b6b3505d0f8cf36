// A stand-in fuzz target for checking the replay itself: each input is a
// number of milliseconds that the target takes over it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(text)));
  return 0;
}
