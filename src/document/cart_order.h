#pragma once
// The shopping cart's order as plain data: the article an add-to-cart link
// carries, the quantities and amounts the cart shows, and the order text it
// sends to the shop (by e-mail or HTTP POST) and prints.
//
// The order text is what the shop's script reads, one "key=value" per line,
// every line ending in CR LF; amounts have exactly two decimals and the
// decimal separator of the number settings in use (QLocale()), no currency
// and no group separators. Values go as typed: nothing is escaped.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class QByteArray;

// An article of an add-to-cart link: the lines of the link's data block
// (code, unit price, currency label, description).
struct CartArticle {
  QString Code;
  double UnitPrice = 0;
  QString Currency;
  QString Description;
};

// Reads the article from the link's data: text lines in the document's code
// page, as the catalogue and the special-links dialog write them (data that
// is valid UTF-8 with characters beyond ASCII is read as UTF-8, the way the
// dialog once wrote it). Throws std::runtime_error with a message for the
// author when the data has fewer than four lines or the price is no number.
CartArticle ReadCartArticle(const QByteArray& data, int codePage = 1252);
// A cart text as the author typed it: the description and the cart settings
// are stored with their apostrophes as "&#180;" (ApostropheToEntity), which
// the cart shows, prints and sends as "'".
QString CartTypedText(const QString& stored);
// The text of an add-to-cart link's data, decoded as ReadCartArticle does.
QString CartDataText(const QByteArray& data, int codePage);

// A price as the author typed it: a number in the number settings in use,
// or else with a point, or else with a comma, as the decimal separator; a
// currency sign before or after it is left out. False when it is none of
// these.
bool ParseCartPrice(const QString& text, double& price);

// The quantity typed by the buyer: the whole number (0 or more) it holds, 1
// when it holds none (blanks around it are dropped).
int CartQuantity(const QString& text);

// An amount with exactly two decimals and the decimal separator in use.
QString CartAmount(double amount);
// currency + " " + amount.
QString CartAmountLabel(const QString& currency, double amount);

// A colour setting: a decimal number or "$" and hexadecimal digits; the
// fallback when it is empty or neither.
std::uint32_t CartColorSetting(const QString& text, std::uint32_t fallback);
inline constexpr std::uint32_t CartEvenRowColor = 16773360;  // 0xFFF0F0
inline constexpr std::uint32_t CartOddRowColor = 16769248;   // 0xFFE0E0

// Where an order goes, from the document's "cartemail" setting (blanks
// around it dropped).
struct CartRecipient {
  enum Kind { None, Mail, Web } Way = None;
  // The mail address after "mailto:", the address after "http://", or the
  // whole "https://" address.
  QString Address;
};
CartRecipient CartRecipientOf(const QString& setting);

// The order.
struct CartOrderRow {
  QString Code;  // as written in the link that added the article last
  int Quantity = 1;
  double UnitPrice = 0;
  QString Description;
};
struct CartOrderField {
  QString Name;  // as the author declared it
  QString Text;
};
struct CartOrder {
  std::vector<CartOrderRow> Rows;
  std::vector<CartOrderField> Custom;
  QString Name, Address, Email, Phone, Remarks;
  // The free text, line by line.
  QStringList Memo;
};

// The order text (see the head of this file for its form).
QString CartOrderText(const CartOrder& order);
// The sum of quantity times unit price over the rows.
double CartOrderTotal(const CartOrder& order);
