// Arbitrary bytes as the data of an add-to-cart link: the article is read or
// refused with an error, and an article read always makes an order text
// whose first line names its code.

#include "document/cart_order.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  CartArticle article;
  try {
    article = ReadCartArticle(bytes);
  } catch (const std::runtime_error&) {
    return 0;
  }
  CartOrder order;
  order.Rows.push_back({article.Code, CartQuantity(article.Description), article.UnitPrice, article.Description});
  order.Memo = {article.Currency};
  const QString text = CartOrderText(order);
  check(text.startsWith(QStringLiteral("it_") + article.Code + QStringLiteral("=0\r\n")));
  check(text.endsWith(QStringLiteral("\r\n")));
  CartAmountLabel(article.Currency, CartOrderTotal(order));
  return 0;
}
