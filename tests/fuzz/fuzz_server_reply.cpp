// Arbitrary bytes as a reply of the server extension, read every way the
// client reads one: as rights (for a user named by the first byte's count of
// leading bytes), as a challenge, as a list page whose entries are split,
// counted against a quota and edited. Every right's texts stay within their
// 255 bytes, an entry's fields never hold a double quote, and an entry
// inserted into the page is found again and removed again.

#include "publishing/server_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sep = ServerExtensionProtocol;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::size_t userLength = size ? static_cast<unsigned char>(reply[0]) % 8 : 0;
  const std::string_view user = reply.substr(size ? 1 : 0, userLength);

  for (const SectionRight& right : sep::ParseRights(reply, user)) {
    check(right.Base.size() <= 255 && right.UrlPath.size() <= 255 && right.Description.size() <= 255);
    check(right.QuotaKB >= 0);
  }
  check(sep::ChallengeLine(reply).size() <= 255);

  std::vector<std::string> lines = sep::SplitLines(reply);
  const std::vector<std::string> entries = sep::ExtractEntries(lines);
  for (const std::string& entry : entries) {
    const SectionEntry fields = sep::SplitEntry(entry);
    check(fields.Name.find('"') == std::string::npos);
    check(fields.Size.find('"') == std::string::npos);
    check(fields.Version.find('"') == std::string::npos);
    check(fields.Name.size() <= entry.size());
  }
  sep::FreeSpace(1024, entries);

  const std::string name = "zz-fuzz-entry.aeh";
  if (!sep::HasEntry(lines, name)) {
    sep::InsertEntry(lines, name, sep::LinkText("p", "b", name, "t"), "1", 1, "t");
    check(sep::HasEntry(lines, name));
    sep::RemoveEntry(lines, name);
    check(!sep::HasEntry(lines, name));
  }
  return 0;
}
