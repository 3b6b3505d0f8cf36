#pragma once
// A form that posts, for the tests that send it from a program's window: a
// form start posting to an address, a text field "nome" and a submit button
// "Invia" without a name, on the document's start page; and the keys that
// fill its field. Header only: only tests that link the document and Qt's
// test library use it.

#include "page_fixtures.h"

#include <QLineEdit>
#include <QTest>
#include <string>

namespace sendingform {

// The form on the start page (a new page when the document has none).
inline void addPostForm(TAEHset& doc, const std::string& action) {
  TAEHoggetto* form = pagefixtures::addFormObject(doc, TOggettiHel::inizioForm, 2, {});
  form->Record().setStr(rec::field::Name, 255, action);  // the action: up to 255 characters
  TAEHoggetto* field = pagefixtures::addFormObject(doc, TOggettiHel::inputStat, 1, "nome");
  field->Record().setU8(rec::field::StatSize, 20);
  TAEHoggetto* button = pagefixtures::addFormObject(doc, TOggettiHel::bottoneCGI, 1, {});
  button->Record().setStr(rec::field::ButtonCaption, rec::field::ButtonTextCapacity, "Invia");
  button->Record().setI32(rec::field::ButtonPicture, -1);
  button->Record().setI32(rec::field::ButtonTarget, -1);
  const std::string text = "<Z S0 >Modulo " + pagefixtures::marker(form->GetRef()) + " Nome: " +
                           pagefixtures::marker(field->GetRef()) + " " + pagefixtures::marker(button->GetRef());
  TAEHoggetto* page = aeh::ObjectAt(doc, static_cast<int>(TOggettiHel::testoHtml), aeh::StartPageIndex(doc));
  if (!page) page = pagefixtures::addPage(doc, "");
  page->SetContent(pagefixtures::bytes(text) + QByteArray(1, '\0'));
}

// Clicks into the edit and types the text, an accented letter as the key of
// an Italian keyboard gives it (its Latin-1 key code with its text).
inline void typeInto(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  for (const QChar c : text)
    QTest::sendKeyEvent(QTest::Click, edit, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

} // namespace sendingform
