// Shopping cart of an exported site. The export puts the cart's settings
// before this text: sendto (the address orders go to: "mailto:" or a web
// address that takes a POST), faxto, colpari and coldisp (the colours of
// even and odd rows), ismail and rmk (a remark shown above the order form).
// Pages call MyAddAndShowCart(code, price, currency, description, colour of
// even rows, colour of odd rows): the article's lines in the order the
// document keeps them. Each call adds one piece of the article.
//
// The order goes as the program's and the reader's carts send it, so that
// one shop script reads them all: one "key=value" line per field (a form
// posted as text/plain), four lines per row (it_, itq_, itu_ and itd_
// followed by the code), the custom fields (idcustom_), then name, address,
// email, phone, remark and remark2.

var oxelCart = [];

function OxelCartLoad() {
  try {
    var stored = window.localStorage ? window.localStorage.getItem("oxelCart") : null;
    oxelCart = stored ? JSON.parse(stored) : [];
  } catch (e) {
    oxelCart = [];
  }
}

function OxelCartSave() {
  try {
    if (window.localStorage) window.localStorage.setItem("oxelCart", JSON.stringify(oxelCart));
  } catch (e) {
  }
}

function OxelHtml(text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");
}

// A price as the author wrote it: "10.99", "12,50", "1.234,50" or
// "1,234.50". With both marks the last one is the decimal separator; a mark
// that comes more than once groups thousands; one alone is the decimal one.
function OxelPrice(text) {
  var t = String(text).replace(/[^0-9.,-]/g, "");
  var point = t.lastIndexOf("."), comma = t.lastIndexOf(",");
  var decimal = point > comma ? "." : ",";
  if (point >= 0 && comma >= 0) {
    t = t.split(decimal === "." ? "," : ".").join("");
  } else if (t.indexOf(decimal) !== t.lastIndexOf(decimal)) {
    t = t.split(decimal).join("");
  }
  var value = parseFloat(t.replace(",", "."));
  return isNaN(value) ? 0 : value;
}

// Whether a price is a number the cart can take, as the program's and the
// reader's carts read it: digits with points or commas, a currency sign
// before or after them allowed. A price written as words ("su richiesta")
// is none, and such an article is not added.
function OxelPriceValid(text) {
  var sign = "[$\u00A2-\u00A5\u20A0-\u20CF]";
  var t = String(text).replace(/^\s+|\s+$/g, "");
  t = t.replace(new RegExp("^" + sign + "\\s*"), "").replace(new RegExp("\\s*" + sign + "$"), "");
  return /^[+-]?(?:[0-9]+(?:[.,][0-9]+)*[.,]?|[.,][0-9]+)$/.test(t);
}

// The quantity the buyer typed: the whole number (0 or more) it holds, 1
// when none; a count below nothing would take pieces off the total.
function OxelQuantity(text) {
  var t = String(text).replace(/^\s+|\s+$/g, "");
  return /^[+]?[0-9]+$/.test(t) ? parseInt(t, 10) : 1;
}

function OxelTotalText() {
  var total = 0;
  var currency = "";
  for (var i = 0; i < oxelCart.length; i++) {
    total += OxelPrice(oxelCart[i].price) * oxelCart[i].quantity;
    if (oxelCart[i].currency) currency = oxelCart[i].currency;
  }
  return "Totale: " + total.toFixed(2) + (currency ? " " + currency : "");
}

// A quantity changed in the cart window: kept, and the total shown again.
function MySetQuantity(index, field) {
  OxelCartLoad();
  if (index < 0 || index >= oxelCart.length) return;
  oxelCart[index].quantity = OxelQuantity(field.value);
  field.value = oxelCart[index].quantity;
  OxelCartSave();
  var total = field.ownerDocument.getElementById("oxeltotal");
  if (total) total.textContent = OxelTotalText();
}

function MyAddToCart(code, price, currency, description) {
  if (!OxelPriceValid(price)) {
    alert("Prezzo non valido nell'articolo del carrello: " + price);
    return false;
  }
  OxelCartLoad();
  // As in the program's cart, codes that differ in case only are one
  // article, which takes the code, price and texts of its latest link.
  for (var i = 0; i < oxelCart.length; i++) {
    if (String(oxelCart[i].code).toLowerCase() === String(code).toLowerCase()) {
      var row = oxelCart[i];
      row.quantity += 1;
      row.code = code;
      row.price = price;
      row.currency = currency || "";
      row.description = description;
      OxelCartSave();
      return true;
    }
  }
  oxelCart.push({ code: code, quantity: 1, price: price, currency: currency || "", description: description });
  OxelCartSave();
  return true;
}

function MyRemoveFromCart(index) {
  OxelCartLoad();
  if (index >= 0 && index < oxelCart.length) oxelCart.splice(index, 1);
  OxelCartSave();
  MyShowCart(colpari, coldisp);
}

function MyEmptyCart() {
  oxelCart = [];
  OxelCartSave();
  MyShowCart(colpari, coldisp);
}

function MyShowCart(evenColour, oddColour) {
  OxelCartLoad();
  var w = window.open("", "oxelcart", "width=640,height=480,scrollbars=yes,resizable=yes");
  if (!w) {
    alert("Il carrello non si apre: consentire le finestre di questo sito.");
    return;
  }
  var opener = "window.opener";
  with (w.document) {
    open();
    write("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Carrello</title></head><body>");
    write("<h2>Carrello della spesa</h2>");
    if (rmk) write("<p>" + OxelHtml(rmk) + "</p>");
    write("<form method=\"post\" action=\"" + OxelHtml(sendto) + "\" enctype=\"text/plain\">");
    write("<table border=\"0\" cellspacing=\"0\" cellpadding=\"4\">");
    write("<tr><th>Codice</th><th>Descrizione</th><th>Quantit&agrave;</th><th>Prezzo</th><th></th></tr>");
    for (var i = 0; i < oxelCart.length; i++) {
      var row = oxelCart[i];
      write("<tr style=\"background:" + (i % 2 === 0 ? evenColour : oddColour) + "\">");
      var code = OxelHtml(row.code);
      write("<td>" + code + "<input type=\"hidden\" name=\"it_" + code + "\" value=\"" + i + "\"></td>");
      write("<td>" + OxelHtml(row.description) + "</td>");
      write("<td><input name=\"itq_" + code + "\" size=\"4\" value=\"" + row.quantity + "\" onchange=\"" + opener +
            ".MySetQuantity(" + i + ",this);\"></td>");
      write("<td>" + OxelHtml(row.price) + (row.currency ? " " + OxelHtml(row.currency) : "") +
            "<input type=\"hidden\" name=\"itu_" + code + "\" value=\"" + OxelPrice(row.price).toFixed(2) + "\">" +
            "<input type=\"hidden\" name=\"itd_" + code + "\" value=\"" + OxelHtml(row.description) + "\"></td>");
      write("<td><a href=\"#\" onclick=\"" + opener + ".MyRemoveFromCart(" + i + ");return false;\">togli</a></td></tr>");
    }
    write("</table>");
    write("<p id=\"oxeltotal\">" + OxelHtml(OxelTotalText()) + "</p>");
    write("<p>");
//###custom###
    write("Nome: <input name=\"name\" size=\"40\"><br>");
    write("Indirizzo: <input name=\"address\" size=\"40\"><br>");
    write("E-mail: <input name=\"email\" size=\"40\"><br>");
    write("Telefono: <input name=\"phone\" size=\"40\"><br>");
    write("Commenti: <input name=\"remark\" size=\"40\"><br>");
    write("<textarea name=\"remark2\" rows=\"4\" cols=\"50\"></textarea>");
    write("</p>");
    if (faxto) write("<p>Fax: " + OxelHtml(faxto) + "</p>");
    write("<input type=\"submit\" value=\"Invia ordine\"> ");
    write("<input type=\"button\" value=\"Svuota\" onclick=\"" + opener + ".MyEmptyCart();\">");
    write("</form></body></html>");
    close();
  }
  w.focus();
}

function MyAddAndShowCart(code, price, currency, description, evenColour, oddColour) {
  if (!MyAddToCart(code, price, currency, description)) return;
  MyShowCart(evenColour || colpari, oddColour || coldisp);
}
