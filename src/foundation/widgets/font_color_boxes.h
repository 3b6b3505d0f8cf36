#pragma once
// The drop-down boxes of the formatting toolbar and the style dialog:
// TFFontComboBox lists the screen fonts by name, with a mark for TrueType
// fonts; TFColorComboBox offers the sixteen standard colours with their
// Italian names and a last item for a colour the host picks.

#include "foundation/widgets/align_layout.h"

#include <QComboBox>
#include <QPixmap>
#include <QStringList>

#include <cstdint>
#include <functional>

enum TFontListOption : unsigned {
  foAnsiOnly = 0x01,
  foTrueTypeOnly = 0x02,
  foFixedPitchOnly = 0x04,
  foNoOEMFonts = 0x08,
  foOEMFontsOnly = 0x10,
  foScalableOnly = 0x20,
};
using TFontListOptions = unsigned;

class TFFontComboBox : public QComboBox {
  Q_OBJECT
 public:
  // Where the font names come from: the screen's fonts unless a host gives
  // another list.
  using FontSource = std::function<QStringList()>;

  explicit TFFontComboBox(QWidget* parent = nullptr);

  // The box's text.
  QString FontName() const { return currentText(); }
  // Selects the first item equal to the name ignoring case, or no item, and
  // fires OnChange; nothing when the name equals the text exactly.
  void SetFontName(const QString& name);
  // The list always holds every screen font; a change of the options only
  // refills it.
  TFontListOptions Options() const { return options_; }
  void SetOptions(TFontListOptions options);
  bool TrueTypeOnly() const { return (options_ & foTrueTypeOnly) != 0; }
  void SetTrueTypeOnly(bool on);

  TNotifyEvent OnChange, OnClick;

  // Fills the list again, keeping the chosen font; OnChange fires once when
  // that font is gone. Runs by itself when the system's fonts change.
  void Refill();
  void SetFontSource(FontSource source);
  // The screen's fonts and the Windows fonts documents name ("Arial", "Times
  // New Roman", "Courier New"), which the desktop draws with their metric
  // stand-ins: a box editing a document's fonts offers these.
  static QStringList DocumentFonts();

  // The name of a font family as documents, style sheets and other programs
  // know it. Qt lists a family that more than one foundry makes as
  // "Family [Foundry]", a name no document may carry: the editor draws it,
  // but an exported page, an RTF file or another machine finds no such font.
  static QString FamilyName(const QString& listed);
  // The families listed, each by that name and once (whatever its case),
  // sorted ignoring case.
  static QStringList FamilyNames(const QStringList& listed);

  // A font with TrueType (scalable outline) glyphs.
  static bool IsTrueTypeFont(const QString& family);
  // The mark drawn before TrueType fonts in the list (20 x 12).
  const QPixmap& TrueTypeMark() const { return mark_; }
  // Text height + 1, the mark's height - 1, 9: whichever is largest.
  int ItemHeight() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void changed();
  void typedNameEntered();

  TFontListOptions options_ = 0;
  FontSource source_;
  QPixmap mark_;
  bool refilling_ = false;
};

class TFColorComboBox : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int CustomItem = 16;

  explicit TFColorComboBox(QWidget* parent = nullptr);

  std::uint32_t ColorValue() const { return colorValue_; }
  // Selects the first item of that colour; a colour no standard item has goes
  // into the custom item. Fires OnChange unless an item is selected and the
  // value is unchanged.
  void SetColorValue(std::uint32_t color);
  bool DisplayNames() const { return displayNames_; }
  void SetDisplayNames(bool on);
  std::uint32_t ItemColor(int index) const;
  // The larger of the text height + 1 and 9.
  int ItemHeight() const;

  // OnCustomColor fires when the custom item is chosen, before the box takes
  // that item's colour: the host sets ColorValue there. A host that sets none
  // (its colour dialog was cancelled) leaves the box at its colour, and the
  // choice goes no further.
  TNotifyEvent OnCustomColor, OnChange, OnClick;

  // Draws one item: the swatch framed in black and, with names, the text.
  void PaintItem(QPainter& painter, const QRect& rect, int index) const;

  // With names, wide enough for the longest name beside its swatch.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void itemChosen(int index);

  std::uint32_t colorValue_ = 0;
  bool displayNames_ = true;
  bool colorSet_ = false;  // ColorValue was set (while the host is asked for a custom colour)
};
