#include "document/cart_order.h"

#include "document/link_value.h"
#include "foundation/html_entities.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Every character other than an ASCII letter or digit becomes "_".
QString alnumOrUnderscore(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    const bool keep = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    if (!keep) c = u'_';
  }
  return out;
}

} // namespace

QString CartDataText(const QByteArray& data, int codePage) { return LinkDataText(data, codePage); }

CartArticle ReadCartArticle(const QByteArray& data, int codePage) {
  const QStringList lines = CartDataText(data, codePage).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A last line ending in a line break adds no line of its own.
  const int count = lines.size() - (lines.size() > 1 && lines.back().isEmpty() ? 1 : 0);
  if (data.isEmpty() || count < 4)
    throw std::runtime_error("Articolo del carrello incompleto: servono codice, prezzo, valuta e descrizione.");
  CartArticle article;
  article.Code = lines[0];
  if (!ParseCartPrice(lines[1], article.UnitPrice))
    throw std::runtime_error(("Prezzo non valido nell'articolo del carrello: " + lines[1].toStdString()).c_str());
  article.Currency = lines[2];
  article.Description = CartTypedText(lines[3]);
  return article;
}

QString CartTypedText(const QString& stored) {
  return QString::fromStdString(ApostropheFromEntity(stored.toStdString()));
}

bool ParseCartPrice(const QString& text, double& price) {
  QString t = text.trimmed();
  // A currency sign written with the price ("€ 3", "3 €"), as a catalogue's
  // price column often has it: the site's cart takes the number, and so
  // does this one.
  if (!t.isEmpty() && t.front().category() == QChar::Symbol_Currency) t = t.mid(1).trimmed();
  if (!t.isEmpty() && t.back().category() == QChar::Symbol_Currency) {
    t.chop(1);
    t = t.trimmed();
  }
  bool ok = false;
  double value = QLocale().toDouble(t, &ok);
  if (!ok) value = QLocale::c().toDouble(t, &ok);
  // A price with a decimal comma ("12,50", "1.234,50") read where the number
  // settings take a point: the catalogue's authors write prices that way.
  if (!ok) value = QLocale(QLocale::Italian, QLocale::Italy).toDouble(t, &ok);
  if (!ok || !std::isfinite(value)) return false;
  price = value;
  return true;
}

int CartQuantity(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // A count below nothing is no quantity: it would take pieces off the
  // order's total and send the shop a negative number of them.
  return ok && value >= 0 ? value : 1;
}

QString CartAmount(double amount) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(amount, 'f', 2);
}

QString CartAmountLabel(const QString& currency, double amount) {
  return currency + QLatin1Char(' ') + CartAmount(amount);
}

std::uint32_t CartColorSetting(const QString& text, std::uint32_t fallback) {
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong value = 0;
  if (t.startsWith(QLatin1Char('$'))) value = t.mid(1).toLongLong(&ok, 16);
  else value = t.toLongLong(&ok, 10);
  if (!ok || value < 0 || value > 0xFFFFFFFFLL) return fallback;
  return static_cast<std::uint32_t>(value);
}

CartRecipient CartRecipientOf(const QString& typedSetting) {
  CartRecipient recipient;
  // Blanks around the setting (an address pasted with a blank before it) are
  // no part of it, as the exported site's cart form drops them.
  const QString setting = typedSetting.trimmed();
  if (setting.toLower().startsWith(QLatin1String("mailto:"))) {
    recipient.Way = CartRecipient::Mail;
    recipient.Address = setting.mid(7).trimmed();
  } else if (setting.startsWith(QLatin1String("http://"))) {
    recipient.Way = CartRecipient::Web;
    recipient.Address = setting.mid(7).trimmed();
  } else if (setting.startsWith(QLatin1String("https://"))) {
    // The buyer's name, address and phone go encrypted: the address keeps
    // its scheme.
    recipient.Way = CartRecipient::Web;
    recipient.Address = setting.trimmed();
    if (recipient.Address.size() == 8) recipient.Address.clear();
  }
  if (recipient.Address.isEmpty()) recipient.Way = CartRecipient::None;
  return recipient;
}

QString CartOrderText(const CartOrder& order) {
  QString text;
  int index = 0;
  for (const CartOrderRow& row : order.Rows) {
    text += QStringLiteral("it_") + row.Code + QLatin1Char('=') + QString::number(index++) + CrLf;
    text += QStringLiteral("itq_") + row.Code + QLatin1Char('=') + QString::number(row.Quantity) + CrLf;
    text += QStringLiteral("itu_") + row.Code + QLatin1Char('=') + CartAmount(row.UnitPrice) + CrLf;
    text += QStringLiteral("itd_") + row.Code + QLatin1Char('=') + row.Description + CrLf;
  }
  for (const CartOrderField& field : order.Custom)
    text += QStringLiteral("idcustom_") + alnumOrUnderscore(field.Name) + QLatin1Char('=') + field.Text + CrLf;
  text += QStringLiteral("name=") + order.Name + CrLf;
  text += QStringLiteral("address=") + order.Address + CrLf;
  text += QStringLiteral("email=") + order.Email + CrLf;
  text += QStringLiteral("phone=") + order.Phone + CrLf;
  text += QStringLiteral("remark=") + order.Remarks + CrLf;
  QString memo;
  for (const QString& line : order.Memo) memo += line + CrLf;
  text += QStringLiteral("remark2=") + memo + CrLf;
  return text;
}

double CartOrderTotal(const CartOrder& order) {
  double sum = 0;
  for (const CartOrderRow& row : order.Rows) sum += row.Quantity * row.UnitPrice;
  return sum;
}
