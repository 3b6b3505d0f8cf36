#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString buttonText(QMessageBox& box, QMessageBox::StandardButton which) {
  return box.button(which)->text().remove(QLatin1Char('&'));
}

TEST(QtTranslations, StandardButtonsSpeakItalianWhateverTheLocale) {
  // The desktop's locale plays no part: the programs speak Italian.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ASSERT_TRUE(platform::installQtTranslations());
  EXPECT_TRUE(platform::installQtTranslations());  // a second call changes nothing

  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(buttonText(box, QMessageBox::Yes), QStringLiteral("Sì"));
  EXPECT_EQ(buttonText(box, QMessageBox::No), QStringLiteral("No"));
  EXPECT_EQ(buttonText(box, QMessageBox::Cancel), QStringLiteral("Annulla"));
  // A text of the standard dialogs, as the font dialog shows it.
  EXPECT_EQ(QCoreApplication::translate("QFontDialog", "Select Font"), QStringLiteral("Seleziona carattere"));
}

} // namespace
