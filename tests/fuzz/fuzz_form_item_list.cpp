// Feeds arbitrary bytes to the reader of form list items (the content block of
// a list or combo box field): no crash, no read outside the block, and every
// label, value and flag is one line.

#include "editor/form_item_list.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::vector<FormListItem> items = ParseFormListItems(block);
  for (const FormListItem& item : items) {
    if (item.Label.find_first_of("\r\n") != std::string::npos) std::abort();
    if (item.Value.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  const int list = ListBoxSelectedIndex(items);
  const int combo = ComboBoxSelectedIndex(items);
  if (list >= static_cast<int>(items.size()) || combo >= static_cast<int>(items.size())) std::abort();
  // The value sent for each item shown is that item's value line.
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (FormListValueAt(block, static_cast<int>(i)) != items[i].Value) std::abort();
  }
  FormListValueAt(block, size > 0 ? data[0] : -1);
  return 0;
}
