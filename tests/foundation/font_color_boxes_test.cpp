// The colour box (its items, choosing a colour, the custom item, drawing with
// and without names) and the font box (choosing a name, refilling the list).

#include "foundation/color_box_items.h"
#include "foundation/widgets/font_color_boxes.h"

#include "look_pictures.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

const QString Custom = QString::fromUtf8("\u00A7 Personalizzato / +");

} // namespace

TEST(ColorName, StandardColoursByNameAndAnyOtherAsCustom) {
  const struct {
    std::uint32_t color;
    const char* name;
  } rows[] = {
      {rgb(0, 0, 0), "Nero"},          {rgb(128, 0, 0), "Marrone"},        {rgb(192, 192, 192), "Grigio chiaro"},
      {rgb(0, 0, 255), "Blu"},         {rgb(0, 255, 255), "Azzurro"},      {rgb(255, 255, 255), "Bianco"},
  };
  for (const auto& row : rows) EXPECT_EQ(ColorName(row.color), QString::fromUtf8(row.name));
  EXPECT_EQ(ColorName(rgb(86, 52, 18)), Custom);
  EXPECT_EQ(ColorName(0x80000005), Custom);  // a system colour is no standard colour
}

TEST(ColorComboBox, AValueSelectsItsItemOrBecomesTheCustomColour) {
  TFColorComboBox box;
  ASSERT_EQ(box.count(), 17);
  EXPECT_EQ(box.currentIndex(), 0);  // black at first
  EXPECT_EQ(box.itemText(16), Custom);
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };

  box.SetColorValue(rgb(255, 255, 255));
  EXPECT_EQ(box.currentText(), "Bianco");  // not the custom item, which is white too
  EXPECT_EQ(changes, 1);

  box.SetColorValue(rgb(86, 52, 18));
  EXPECT_EQ(box.currentIndex(), TFColorComboBox::CustomItem);
  EXPECT_EQ(box.ItemColor(TFColorComboBox::CustomItem), rgb(86, 52, 18));
  EXPECT_EQ(box.ColorValue(), rgb(86, 52, 18));
  EXPECT_EQ(changes, 2);

  box.SetColorValue(rgb(86, 52, 18));  // unchanged: nothing
  EXPECT_EQ(changes, 2);
}

TEST(ColorComboBox, ChoosingTheCustomItemAsksTheHostFirst) {
  TFColorComboBox box;
  std::vector<std::string> events;
  box.OnCustomColor = [&](QObject*) {
    events.push_back("custom");
    box.SetColorValue(rgb(10, 20, 30));  // what a colour dialog would give
  };
  box.OnChange = [&](QObject*) { events.push_back("change"); };
  box.OnClick = [&](QObject*) { events.push_back("click"); };

  QTest::keyClick(&box, Qt::Key_End);  // the last item, as the user picks it
  EXPECT_EQ(events, (std::vector<std::string>{"custom", "change", "click"}));
  EXPECT_EQ(box.ColorValue(), rgb(10, 20, 30));
  EXPECT_EQ(box.currentIndex(), TFColorComboBox::CustomItem);

  events.clear();
  QTest::keyClick(&box, Qt::Key_Home);
  EXPECT_EQ(events, (std::vector<std::string>{"change", "click"}));
  EXPECT_EQ(box.ColorValue(), rgb(0, 0, 0));
}

// A host whose colour dialog is cancelled sets no colour: the box goes back
// to its colour and tells nobody, where the text took the custom item's white.
TEST(ColorComboBox, ACancelledCustomColourChangesNothing) {
  for (const std::uint32_t before : {rgb(0, 0, 0), rgb(86, 52, 18)}) {
    SCOPED_TRACE(before);
    TFColorComboBox box;
    box.SetColorValue(before);
    const int shown = box.currentIndex();
    std::vector<std::string> events;
    box.OnCustomColor = [&](QObject*) { events.push_back("custom"); };
    box.OnChange = [&](QObject*) { events.push_back("change"); };
    box.OnClick = [&](QObject*) { events.push_back("click"); };

    // The custom item picked from the list (picked again, when it holds the colour).
    box.setCurrentIndex(TFColorComboBox::CustomItem);
    emit box.activated(TFColorComboBox::CustomItem);
    EXPECT_EQ(events, std::vector<std::string>{"custom"});
    EXPECT_EQ(box.ColorValue(), before);
    EXPECT_EQ(box.currentIndex(), shown);
    EXPECT_EQ(box.ItemColor(box.currentIndex()), before);
  }
}

// The colour dialog preset with the box's colour and confirmed as it stands:
// that colour is the choice, not the colour the custom item held from an
// earlier pick.
TEST(ColorComboBox, ACustomColourConfirmedAsPresetIsTheChoice) {
  for (const std::uint32_t before : {rgb(0, 0, 0), rgb(10, 20, 30)}) {
    SCOPED_TRACE(before);
    TFColorComboBox box;
    box.SetColorValue(rgb(86, 52, 18));  // an earlier custom colour
    box.SetColorValue(before);
    std::vector<std::uint32_t> clicked;
    box.OnCustomColor = [&](QObject*) { box.SetColorValue(box.ColorValue()); };
    box.OnClick = [&](QObject*) { clicked.push_back(box.ColorValue()); };

    box.setCurrentIndex(TFColorComboBox::CustomItem);
    emit box.activated(TFColorComboBox::CustomItem);
    EXPECT_EQ(clicked, std::vector<std::uint32_t>{before});
    EXPECT_EQ(box.ColorValue(), before);
    EXPECT_EQ(box.ItemColor(box.currentIndex()), before);
  }
}

TEST(ColorComboBox, WithoutNamesEachItemIsOneWideSwatch) {
  TFColorComboBox box;
  box.resize(160, 24);
  const QRect item(0, 0, 160, 18);
  auto drawn = [&](bool names) {
    box.SetDisplayNames(names);
    QImage image(item.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    box.PaintItem(painter, item, 9);  // "Rosso"
    return image;
  };
  const QImage withNames = drawn(true);
  const QImage without = drawn(false);

  EXPECT_EQ(withNames.pixel(2, 2), qRgb(0, 0, 0));      // the frame
  EXPECT_EQ(withNames.pixel(12, 9), qRgb(255, 0, 0));   // the swatch
  EXPECT_EQ(withNames.pixel(24, 9), qRgb(255, 255, 255));  // past the frame
  EXPECT_EQ(without.pixel(150, 9), qRgb(255, 0, 0));
  EXPECT_EQ(without.pixel(156, 9), qRgb(0, 0, 0));  // the frame ends at right - 3
  // With names there is text right of the swatch; without, nothing there
  // but the swatch.
  bool text = false;
  for (int x = 28; x < 100 && !text; ++x)
    for (int y = 0; y < item.height() && !text; ++y) text = withNames.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(text);
}

// Laid out at the width it asks for, a box with names shows the name of
// each of its items whole beside the swatch, the custom item's the longest.
TEST(ColorComboBox, ItsWidthShowsEveryNameWholeBesideTheSwatch) {
  QWidget form;
  auto* row = new QHBoxLayout(&form);
  auto* box = new TFColorComboBox(&form);
  row->addWidget(box);
  row->addStretch();
  form.show();
  // The name begins 28 pixels into the box's field, right of the swatch,
  // and must end before the field does.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = false;
  const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  for (int i = 0; i < box->count(); ++i) {
    const int needed = 28 + box->fontMetrics().horizontalAdvance(box->itemText(i));
    EXPECT_LE(needed, field.width()) << box->itemText(i).toStdString();
  }
  // The smallest the box lets itself be made still shows them.
  box->setFixedWidth(box->minimumSizeHint().width());
  form.layout()->activate();
  option.initFrom(box);
  const QRect smallest = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  EXPECT_LE(28 + box->fontMetrics().horizontalAdvance(Custom), smallest.width());
}

TEST(ColorComboBox, Look) {
  QWidget form;
  form.resize(220, 360);
  auto* box = new TFColorComboBox(&form);
  box->setGeometry(10, 10, 200, box->sizeHint().height());
  box->SetColorValue(rgb(255, 0, 0));
  form.show();
  look::save(box->grab().toImage(), "color_box_closed");
  box->showPopup();
  QWidget* popup = box->view()->window();
  ASSERT_TRUE(popup->isVisible());
  look::save(popup->grab().toImage(), "color_box_open");
  box->hidePopup();

  box->SetDisplayNames(false);
  look::save(box->grab().toImage(), "color_box_without_names");
}

// --- the font box -------------------------------------------------------------------

TEST(FontComboBox, ANameSelectsItsFontIgnoringCase) {
  TFFontComboBox box;
  box.SetFontSource([] { return QStringList{"Times New Roman", "Arial", "Courier New"}; });
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0), "Arial");  // sorted
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };

  box.SetFontName("arial");
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.FontName(), "Arial");
  EXPECT_EQ(changes, 1);

  box.SetFontName("Arial");  // the text as it stands: nothing
  EXPECT_EQ(changes, 1);

  box.SetFontName("Not Installed Anywhere");
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(changes, 2);
}

// Enter in the box's field chooses what was typed, once: the item of that
// name in any case, or a font this machine lacks as typed.
TEST(FontComboBox, EnterChoosesTheTypedName) {
  const struct {
    const char* typed;
    const char* chosen;
    int item;
  } cases[] = {{"Arial", "Arial", 0}, {"courier new", "Courier New", 1}, {"Wingdings", "Wingdings", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TFFontComboBox box;
    box.SetFontSource([] { return QStringList{"Times New Roman", "Arial", "Courier New"}; });
    box.SetFontName("Times New Roman");
    QStringList clicked;
    box.OnClick = [&](QObject*) { clicked << box.FontName(); };
    // Typed into the box, which hands the keys to its field.
    box.lineEdit()->selectAll();
    QTest::keyClicks(&box, QString::fromLatin1(c.typed));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(clicked, QStringList{c.chosen});
    EXPECT_EQ(box.currentIndex(), c.item);
  }
}

TEST(FontComboBox, ARefillTellsTheHostOnlyWhenTheFontIsGone) {
  QStringList fonts{"Arial", "Courier New", "Times New Roman"};
  TFFontComboBox box;
  box.SetFontSource([&] { return fonts; });
  box.SetFontName("Courier New");
  int changes = 0;
  box.OnChange = [&](QObject*) { ++changes; };

  fonts.append("Verdana");
  box.Refill();
  EXPECT_EQ(box.count(), 4);
  EXPECT_EQ(box.FontName(), "Courier New");
  EXPECT_EQ(changes, 0);

  fonts.removeAll("Courier New");
  box.Refill();
  EXPECT_EQ(box.currentIndex(), -1);
  EXPECT_EQ(changes, 1);

  // The options only refill the list.
  box.SetTrueTypeOnly(true);
  EXPECT_TRUE(box.Options() & foTrueTypeOnly);
  EXPECT_EQ(box.count(), 3);
}

// A family that two foundries make is listed by Qt as "Family [Foundry]",
// once for each: the box offers it once, by the name a document carries.
TEST(FontComboBox, AFamilyOfTwoFoundriesIsListedByItsOwnName) {
  TFFontComboBox box;
  box.SetFontSource([] {
    return QStringList{"Standard Symbols PS [URW ]", "Arial", "Standard Symbols PS [urw]", "Courier New", "ARIAL"};
  });
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0), "Arial");
  EXPECT_EQ(box.findText("Standard Symbols PS", Qt::MatchFixedString | Qt::MatchCaseSensitive), 2);

  box.SetFontName("Standard Symbols PS");
  EXPECT_EQ(box.currentIndex(), 2);
  EXPECT_EQ(box.FontName(), "Standard Symbols PS");
}

TEST(FontComboBox, TheListMarksTrueTypeFonts) {
  TFFontComboBox box;
  ASSERT_FALSE(box.TrueTypeMark().isNull());
  EXPECT_EQ(box.TrueTypeMark().size(), QSize(20, 12));
  EXPECT_GE(box.ItemHeight(), 11);
  EXPECT_GE(box.ItemHeight(), box.fontMetrics().height() + 1);
  // The installed fonts the tests rely on are outline fonts.
  EXPECT_TRUE(TFFontComboBox::IsTrueTypeFont("DejaVu Sans"));
  EXPECT_TRUE(TFFontComboBox::IsTrueTypeFont("Liberation Serif"));
}

TEST(FontComboBox, Look) {
  QWidget form;
  form.resize(240, 300);
  auto* box = new TFFontComboBox(&form);
  box->setGeometry(10, 10, 220, box->sizeHint().height());
  box->SetFontName("DejaVu Sans");
  form.show();
  const QImage closed = box->grab().toImage();
  look::save(closed, "font_box_closed");
  EXPECT_GT(look::colourCount(closed), 8);
  EXPECT_EQ(box->FontName(), "DejaVu Sans");
  box->showPopup();
  QWidget* popup = box->view()->window();
  ASSERT_TRUE(popup->isVisible());
  const QImage open = popup->grab().toImage();
  look::save(open, "font_box_open");
  EXPECT_GT(look::colourCount(open), 8);
  box->hidePopup();
}
