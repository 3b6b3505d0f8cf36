#pragma once
// The look of paragraphs and runs: every attribute is inherited from the
// paragraph's style object (a document object of kind 17) unless the paragraph
// or run overrides it. A setter compares the new value with the style object's
// and keeps an override only when they differ, so that setting a paragraph back
// to its style's value lets later changes of the style show through.
//
// A paragraph style keeps its five font attributes in its font part, Font (a
// TAEHFontStyle, as a run font keeps them): its font setters and getters are
// those of Font, so there is one state that the markup writer, the layout and
// the assignments all read.

#include <QFont>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

class TAEHoggetto;
class TMyFont;
class TAEHParaStyle;

class TAEHFontStyle {
 public:
  // Stored values; read them through the getters. (Ordered so that every
  // paragraph's copy packs tightly.)
  std::string FontName;  // bytes in the document's code page
  const TAEHoggetto* BaseStyle = nullptr;
  std::int32_t Color = 0;
  std::int32_t Size = 0;
  std::uint8_t FontStyle = 0;
  std::uint8_t ScriptPosition = 0;
  bool HasColor = false, HasFontName = false, HasSize = false, HasFontStyle = false, HasScriptPosition = false;

  void SetBaseStyle(const TAEHoggetto* style) { BaseStyle = style; }

  void SetColor(std::int32_t v);
  void SetFontName(const std::string& v);
  void SetSize(std::int32_t v);
  void SetFontStyle(std::uint8_t v);
  void SetScriptPosition(std::uint8_t v);
  std::int32_t GetColor() const;
  std::string GetFontName() const;
  std::int32_t GetSize() const;
  std::uint8_t GetFontStyle() const;
  std::uint8_t GetScriptPosition() const;

  void Assign(const TAEHFontStyle& source);
  // A device font: colour (given apart, a QFont has none), name, style bits,
  // size; the script position is left as it is.
  void Assign(const QFont& font, std::int32_t color, int codePage);
  void Assign(const TMyFont& source, int codePage);
  void Assign(const TAEHParaStyle& source);
  void AssignTo(QFont& font, std::int32_t* color, int codePage) const;
  void AssignTo(TMyFont& target, int codePage) const;

  // Any of the five attributes overrides the style object's.
  bool HasOverrides() const { return HasColor || HasFontName || HasSize || HasFontStyle || HasScriptPosition; }
  // Takes back each override of before (same style object) that this font
  // lost only because the style object now says the same; what it shows does
  // not change. True when any came back.
  bool KeepOverridesOf(const TAEHFontStyle& before);

  // Every stored value and flag alike.
  bool operator==(const TAEHFontStyle&) const = default;
};

class TAEHParaStyle {
 public:
  // Font part: colour, name, size, style bits and script position, with their
  // override flags.
  TAEHFontStyle Font;
  const TAEHoggetto* BaseStyle = nullptr;
  // Paragraph part. (Ordered so that every paragraph's copy packs tightly.)
  std::int32_t LineHeight = 0, FirstIndent = 0, LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
  std::int32_t LinkColor = 0;
  std::int32_t LinkSize = 0;
  std::uint8_t Alignment = 0;
  std::uint8_t AttributeP = 0;
  std::uint8_t Numbering = 0;
  std::uint8_t Unit = 0;
  std::uint8_t LinkStyle = 0;
  // Override flags, one per attribute above.
  bool HasAlignment = false, HasAttributeP = false, HasNumbering = false, HasUnit = false;
  bool HasLineHeight = false, HasFirstIndent = false, HasLeftMargin = false, HasRightMargin = false;
  bool HasTopMargin = false, HasBottomMargin = false, HasLinkStyle = false, HasLinkColor = false, HasLinkSize = false;

  void SetBaseStyle(const TAEHoggetto* style);

  void SetColor(std::int32_t v);
  void SetFontName(const std::string& v);
  void SetSize(std::int32_t v);
  void SetFontStyle(std::uint8_t v);
  void SetScriptPosition(std::uint8_t v);
  void SetAlignment(std::uint8_t v);
  void SetAttributeP(std::uint8_t v);
  void SetNumbering(std::uint8_t v);
  void SetUnit(std::uint8_t v);
  void SetLineHeight(std::int32_t v);
  void SetFirstIndent(std::int32_t v);
  void SetLeftMargin(std::int32_t v);
  void SetRightMargin(std::int32_t v);
  void SetTopMargin(std::int32_t v);
  void SetBottomMargin(std::int32_t v);
  void SetLinkColor(std::int32_t v);
  void SetLinkSize(std::int32_t v);
  void SetLinkStyle(std::uint8_t v);

  std::int32_t GetColor() const;
  std::string GetFontName() const;
  std::int32_t GetSize() const;
  std::uint8_t GetFontStyle() const;
  std::uint8_t GetScriptPosition() const;
  std::uint8_t GetAlignment() const;
  std::uint8_t GetAttributeP() const;
  std::uint8_t GetNumbering() const;
  std::uint8_t GetUnit() const;
  std::int32_t GetLineHeight() const;
  std::int32_t GetFirstIndent() const;
  std::int32_t GetLeftMargin() const;
  std::int32_t GetRightMargin() const;
  std::int32_t GetTopMargin() const;
  std::int32_t GetBottomMargin() const;
  std::int32_t GetLinkColor() const;
  std::int32_t GetLinkSize() const;
  std::uint8_t GetLinkStyle() const;

  float GetLineHeightInUnit() const;
  float GetFirstIndentInUnit() const;
  float GetLeftMarginInUnit() const;
  float GetRightMarginInUnit() const;
  float GetTopMarginInUnit() const;
  float GetBottomMarginInUnit() const;
  void SetLineHeightInUnit(float v);
  void SetFirstIndentInUnit(float v);
  void SetLeftMarginInUnit(float v);
  void SetRightMarginInUnit(float v);
  void SetTopMarginInUnit(float v);
  void SetBottomMarginInUnit(float v);

  // Clears every override flag, the font part's too: the paragraph then shows
  // its style object unchanged.
  void ClearOverrides();
  // Any of the eighteen attributes overrides the style object's.
  bool HasOverrides() const;
  // As TAEHFontStyle::KeepOverridesOf, for all eighteen attributes.
  bool KeepOverridesOf(const TAEHParaStyle& before);

  void Assign(const TAEHParaStyle& source);
  void Assign(const TAEHFontStyle& source);
  void Assign(const QFont& font, std::int32_t color, int codePage);
  void Assign(const TMyFont& source, int codePage);
  void AssignTo(QFont& font, std::int32_t* color, int codePage) const;
  void AssignTo(TMyFont& target, int codePage) const;

  // Every stored value and flag alike.
  bool operator==(const TAEHParaStyle&) const = default;
};

// A paragraph's style, shared among the paragraphs of a box that have an
// equal one (see RunFontTable::ShareStyle): a page of a thousand paragraphs
// holds a handful of styles instead of a copy in each. Read it through ->;
// Edit() gives the paragraph a style of its own first when others share it.
class SharedParaStyle {
 public:
  SharedParaStyle() : style_(plainStyle()) {}
  SharedParaStyle& operator=(const TAEHParaStyle& style) {
    if (style_.use_count() == 1)
      *style_ = style;
    else
      style_ = std::make_shared<TAEHParaStyle>(style);
    return *this;
  }

  const TAEHParaStyle* operator->() const { return style_.get(); }
  const TAEHParaStyle& operator*() const { return *style_; }
  operator const TAEHParaStyle&() const { return *style_; }

  TAEHParaStyle& Edit() {
    if (style_.use_count() != 1) style_ = std::make_shared<TAEHParaStyle>(*style_);
    return *style_;
  }

 private:
  friend class RunFontTable;
  // The style of a new paragraph, shared by all of them until they change it.
  static const std::shared_ptr<TAEHParaStyle>& plainStyle() {
    static const std::shared_ptr<TAEHParaStyle> plain = std::make_shared<TAEHParaStyle>();
    return plain;
  }
  std::shared_ptr<TAEHParaStyle> style_;
};
