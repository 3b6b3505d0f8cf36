/*
 * Resolves each attribute of a run font or paragraph to either an override kept in the object or
 * the value read live from the record of its style object. The setters all go through one
 * comparison with the inherited value, so the override flags follow from the values set, and the
 * getters pick a side by the flag alone. A paragraph hands its font attributes to its Font part,
 * and both parts must point to the same style object. The Assign methods copy the values shown
 * rather than the flags: those that take over a style object do so first, then call the setters,
 * which work out the overrides afresh. KeepOverridesOf can afterwards bring back overrides that
 * this comparison dropped. Lengths are held in whole pixels and converted only when read or
 * written in the paragraph's unit.
 */
#include "editor/text_styles.h"

#include "document/document_object.h"
#include "document/plain_font.h"
#include "document/record_layout.h"
#include "editor/device_font.h"
#include "foundation/measure_units.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <cmath>
#include <limits>

namespace {

// --- what the style object says ------------------------------------------------
// A run or paragraph without a style object inherits zeros and an empty name.

std::uint8_t baseByte(const TAEHoggetto* style, int offset) {
  // The record is read on every call and nothing is cached, so a change in the style object shows
  // at once wherever there is no override. The object is borrowed and must outlive each style that
  // points to it.
  return style ? style->Record().u8(offset) : 0;
}
std::int32_t baseInt16(const TAEHoggetto* style, int offset) {
  // Sign-extended, so negative lengths survive. The widening also gives the inherited value the
  // same type as the stored one, which setOverride needs to deduce its single T.
  return style ? static_cast<std::int32_t>(style->Record().i16(offset)) : 0;
}
std::int32_t baseInt32(const TAEHoggetto* style, int offset) {
  return style ? style->Record().i32(offset) : 0;
}
std::string baseFontName(const TAEHoggetto* style) {
  return style ? style->Record().str(rec::style::FontName, rec::style::FontNameCapacity) : std::string();
}

// The override rule: keep the value only when it differs from the inherited one.
template <typename T>
void setOverride(T& stored, bool& flag, const T& value, const T& inherited) {
  // With an inherited margin of 20, setting 35 stores 35 and raises the flag; setting 20
  // afterwards lowers the flag and leaves 35 in the field. A stored value therefore means
  // something only while its flag is set, yet the defaulted operator== still compares it.
  flag = value != inherited;
  if (flag) stored = value;
}

// One attribute of KeepOverridesOf: the override comes back when only the
// flag was lost, the value shown being the one before held.
template <class Style, class T, class Shown>
bool keepOverride(Style& style, const Style& before, bool Style::*flag, T Style::*stored, Shown (Style::*shown)() const) {
  // All three conditions matter: before had an override, this style has none, and both show the
  // same value. Say before held size 12 over a style of 10, and the style has since become 12:
  // setting 12 dropped the flag, and it is restored here. If this style now shows 14, the
  // attribute was really changed and stays as it is.
  if (!(before.*flag) || style.*flag || (style.*shown)() != before.*stored) return false;
  style.*flag = true;
  style.*stored = before.*stored;
  return true;
}

// The nearest whole pixel of a length in unit; lengths beyond what an int32
// holds are clamped, and a value that is not a number leaves *ok false.
std::int32_t pixelsFromUnit(int unit, float value, bool* ok) {
  // The unit is the one the value is given in; the result is held as a double so that the int32
  // limits below can be compared exactly.
  const double px = ConvertMeasure(unit, umPixel, value);
  *ok = !std::isnan(px);
  // The 0 is only a filler: callers must look at *ok and leave their length alone when it is
  // false.
  if (!*ok) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  // Clamping has to come before lround, whose result is unspecified when it does not fit a long,
  // and a long may have only 32 bits. Infinities end up at the limits here too: 3e9 pixels and
  // +infinity both give 2147483647.
  if (px <= lo) return std::numeric_limits<std::int32_t>::min();
  if (px >= hi) return std::numeric_limits<std::int32_t>::max();
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  return static_cast<std::int32_t>(std::lround(px));
}

// --- device fonts ----------------------------------------------------------------

// A device font takes name, size and style bits from the one builder that
// measuring and painting use; what else the caller's font says stays.
void fillDeviceFont(QFont& font, const std::string& name, std::int32_t size, std::uint8_t bits, int codePage) {
  // QFont::resolve takes from the caller's font only the attributes that the built font does not
  // set explicitly, so the built name, size and style win. The old font is read before the
  // assignment replaces it.
  font = deviceFontOf(measureFontOf(name, size, bits, codePage, nullptr)).resolve(font);
}

// The script position travels in the Charset field, and TAEHFontStyle::Assign(const TMyFont&, int)
// reads it back from there. The two must stay in step, or a round trip through a TMyFont would
// lose the position.
void fillMyFont(TMyFont& target, const std::string& name, std::int32_t size, std::uint8_t bits,
                std::int32_t color, std::uint8_t scriptPosition, int codePage) {
  target.Name = platform::toUnicode(name, codePage);
  target.Size = size;
  target.Style = StylesOfBits(bits);
  target.Color = color;
  target.Charset = scriptPosition;
}

} // namespace

// =============================================================================
// TAEHFontStyle

void TAEHFontStyle::SetColor(std::int32_t v) {
  setOverride(Color, HasColor, v, baseInt32(BaseStyle, rec::style::Color));
}
void TAEHFontStyle::SetFontName(const std::string& v) {
  setOverride(FontName, HasFontName, v, baseFontName(BaseStyle));
}
void TAEHFontStyle::SetSize(std::int32_t v) {
  setOverride(Size, HasSize, v, baseInt16(BaseStyle, rec::style::FontSize));
}
// The style bits are overridden as one value. If the style object says 1 and the run is set to 3,
// the whole 3 is kept, so a later change of bit 1 in the style object does not show through in
// this run.
void TAEHFontStyle::SetFontStyle(std::uint8_t v) {
  setOverride(FontStyle, HasFontStyle, v, baseByte(BaseStyle, rec::style::StyleBits));
}
void TAEHFontStyle::SetScriptPosition(std::uint8_t v) {
  setOverride(ScriptPosition, HasScriptPosition, v, baseByte(BaseStyle, rec::style::ScriptPosition));
}

std::int32_t TAEHFontStyle::GetColor() const {
  return HasColor ? Color : baseInt32(BaseStyle, rec::style::Color);
}
std::string TAEHFontStyle::GetFontName() const {
  return HasFontName ? FontName : baseFontName(BaseStyle);
}
// The inherited size comes from a 16-bit field, while an override may use the full 32 bits.
std::int32_t TAEHFontStyle::GetSize() const {
  return HasSize ? Size : baseInt16(BaseStyle, rec::style::FontSize);
}
std::uint8_t TAEHFontStyle::GetFontStyle() const {
  return HasFontStyle ? FontStyle : baseByte(BaseStyle, rec::style::StyleBits);
}
std::uint8_t TAEHFontStyle::GetScriptPosition() const {
  return HasScriptPosition ? ScriptPosition : baseByte(BaseStyle, rec::style::ScriptPosition);
}

void TAEHFontStyle::Assign(const TAEHFontStyle& source) {
  // Must come first: every setter below compares with this style object. As source reads through
  // the same one, whatever source merely inherits compares equal and ends up without an override
  // here, and so does an override of source that equals the style's value.
  BaseStyle = source.BaseStyle;
  SetColor(source.GetColor());
  SetFontName(source.GetFontName());
  SetFontStyle(source.GetFontStyle());
  SetScriptPosition(source.GetScriptPosition());
  SetSize(source.GetSize());
}

void TAEHFontStyle::Assign(const QFont& font, std::int32_t color, int codePage) {
  // The style object stays the one already set, so a device font that matches it leaves no
  // overrides in the attributes assigned here.
  SetColor(color);
  SetFontName(platform::fromUnicode(font.family(), codePage));
  SetFontStyle(static_cast<std::uint8_t>(StyleToBits(font)));
  SetSize(pointsOfDeviceFont(font));
}

void TAEHFontStyle::Assign(const TMyFont& source, int codePage) {
  SetColor(source.Color);
  // The name goes back to bytes of the code page, the form in which it is stored and in which the
  // style object's name is compared. Pass the same codePage here as to AssignTo, or the name may
  // seem to differ and become an override.
  SetFontName(platform::fromUnicode(source.Name, codePage));
  SetFontStyle(static_cast<std::uint8_t>(StyleToBits(source.Style)));
  SetSize(source.Size);
  SetScriptPosition(source.Charset);
}

void TAEHFontStyle::Assign(const TAEHParaStyle& source) {
  // The paragraph's getters below forward to its Font part, so this gives the same result as
  // assigning that part, provided the paragraph's two style pointers agree.
  BaseStyle = source.BaseStyle;
  SetColor(source.GetColor());
  SetFontName(source.GetFontName());
  SetFontStyle(source.GetFontStyle());
  SetSize(source.GetSize());
  SetScriptPosition(source.GetScriptPosition());
}

void TAEHFontStyle::AssignTo(QFont& font, std::int32_t* color, int codePage) const {
  // Passes on the values shown, inherited or not; the script position has no place in this form.
  // The font is both input and output, since its other settings are kept, and color may be null
  // when the caller does not need it.
  fillDeviceFont(font, GetFontName(), GetSize(), GetFontStyle(), codePage);
  if (color) *color = GetColor();
}

void TAEHFontStyle::AssignTo(TMyFont& target, int codePage) const {
  // Which values were overrides is not recorded in the target. Assigning it back works that out
  // again by comparing with the style object of the receiver.
  fillMyFont(target, GetFontName(), GetSize(), GetFontStyle(), GetColor(), GetScriptPosition(), codePage);
}

// =============================================================================
// TAEHParaStyle

void TAEHParaStyle::SetBaseStyle(const TAEHoggetto* style) {
  // Both pointers have to change together: the paragraph attributes inherit through this one, the
  // font attributes through Font's. No flag is recomputed, so existing overrides stay even where
  // the new style object has the same value, while all other attributes show the new one at once.
  BaseStyle = style;
  Font.SetBaseStyle(style);
}

// --- setters ---------------------------------------------------------------------

void TAEHParaStyle::SetColor(std::int32_t v) { Font.SetColor(v); }
void TAEHParaStyle::SetFontName(const std::string& v) { Font.SetFontName(v); }
void TAEHParaStyle::SetSize(std::int32_t v) { Font.SetSize(v); }
void TAEHParaStyle::SetFontStyle(std::uint8_t v) { Font.SetFontStyle(v); }
void TAEHParaStyle::SetScriptPosition(std::uint8_t v) { Font.SetScriptPosition(v); }
void TAEHParaStyle::SetAlignment(std::uint8_t v) {
  setOverride(Alignment, HasAlignment, v, baseByte(BaseStyle, rec::style::Alignment));
}
void TAEHParaStyle::SetAttributeP(std::uint8_t v) {
  setOverride(AttributeP, HasAttributeP, v, baseByte(BaseStyle, rec::style::AttributeP));
}
void TAEHParaStyle::SetNumbering(std::uint8_t v) {
  setOverride(Numbering, HasNumbering, v, baseByte(BaseStyle, rec::style::Numbering));
}
// Changes only how the InUnit methods express lengths. The stored pixels are not converted, so the
// layout lengths stay the same.
void TAEHParaStyle::SetUnit(std::uint8_t v) {
  setOverride(Unit, HasUnit, v, baseByte(BaseStyle, rec::style::Unit));
}
void TAEHParaStyle::SetLineHeight(std::int32_t v) {
  setOverride(LineHeight, HasLineHeight, v, baseInt16(BaseStyle, rec::style::LineHeight));
}
void TAEHParaStyle::SetFirstIndent(std::int32_t v) {
  setOverride(FirstIndent, HasFirstIndent, v, baseInt16(BaseStyle, rec::style::FirstIndent));
}
void TAEHParaStyle::SetLeftMargin(std::int32_t v) {
  setOverride(LeftMargin, HasLeftMargin, v, baseInt16(BaseStyle, rec::style::LeftMargin));
}
void TAEHParaStyle::SetRightMargin(std::int32_t v) {
  setOverride(RightMargin, HasRightMargin, v, baseInt16(BaseStyle, rec::style::RightMargin));
}
void TAEHParaStyle::SetTopMargin(std::int32_t v) {
  setOverride(TopMargin, HasTopMargin, v, baseInt16(BaseStyle, rec::style::TopMargin));
}
void TAEHParaStyle::SetBottomMargin(std::int32_t v) {
  setOverride(BottomMargin, HasBottomMargin, v, baseInt16(BaseStyle, rec::style::BottomMargin));
}
void TAEHParaStyle::SetLinkColor(std::int32_t v) {
  setOverride(LinkColor, HasLinkColor, v, baseInt32(BaseStyle, rec::style::LinkColor));
}
void TAEHParaStyle::SetLinkSize(std::int32_t v) {
  setOverride(LinkSize, HasLinkSize, v, baseInt16(BaseStyle, rec::style::LinkSize));
}
void TAEHParaStyle::SetLinkStyle(std::uint8_t v) {
  setOverride(LinkStyle, HasLinkStyle, v, baseByte(BaseStyle, rec::style::LinkStyle));
}

// --- getters ---------------------------------------------------------------------

std::int32_t TAEHParaStyle::GetColor() const { return Font.GetColor(); }
std::string TAEHParaStyle::GetFontName() const { return Font.GetFontName(); }
std::int32_t TAEHParaStyle::GetSize() const { return Font.GetSize(); }
std::uint8_t TAEHParaStyle::GetFontStyle() const { return Font.GetFontStyle(); }
std::uint8_t TAEHParaStyle::GetScriptPosition() const { return Font.GetScriptPosition(); }
std::uint8_t TAEHParaStyle::GetAlignment() const {
  return HasAlignment ? Alignment : baseByte(BaseStyle, rec::style::Alignment);
}
std::uint8_t TAEHParaStyle::GetAttributeP() const {
  return HasAttributeP ? AttributeP : baseByte(BaseStyle, rec::style::AttributeP);
}
std::uint8_t TAEHParaStyle::GetNumbering() const {
  return HasNumbering ? Numbering : baseByte(BaseStyle, rec::style::Numbering);
}
// Without an override or a style object this is 0, and the InUnit methods then convert with unit
// 0.
std::uint8_t TAEHParaStyle::GetUnit() const {
  return HasUnit ? Unit : baseByte(BaseStyle, rec::style::Unit);
}
std::int32_t TAEHParaStyle::GetLineHeight() const {
  return HasLineHeight ? LineHeight : baseInt16(BaseStyle, rec::style::LineHeight);
}
std::int32_t TAEHParaStyle::GetFirstIndent() const {
  return HasFirstIndent ? FirstIndent : baseInt16(BaseStyle, rec::style::FirstIndent);
}
std::int32_t TAEHParaStyle::GetLeftMargin() const {
  return HasLeftMargin ? LeftMargin : baseInt16(BaseStyle, rec::style::LeftMargin);
}
std::int32_t TAEHParaStyle::GetRightMargin() const {
  return HasRightMargin ? RightMargin : baseInt16(BaseStyle, rec::style::RightMargin);
}
std::int32_t TAEHParaStyle::GetTopMargin() const {
  return HasTopMargin ? TopMargin : baseInt16(BaseStyle, rec::style::TopMargin);
}
std::int32_t TAEHParaStyle::GetBottomMargin() const {
  return HasBottomMargin ? BottomMargin : baseInt16(BaseStyle, rec::style::BottomMargin);
}
std::int32_t TAEHParaStyle::GetLinkColor() const {
  return HasLinkColor ? LinkColor : baseInt32(BaseStyle, rec::style::LinkColor);
}
std::int32_t TAEHParaStyle::GetLinkSize() const {
  return HasLinkSize ? LinkSize : baseInt16(BaseStyle, rec::style::LinkSize);
}
std::uint8_t TAEHParaStyle::GetLinkStyle() const {
  return HasLinkStyle ? LinkStyle : baseByte(BaseStyle, rec::style::LinkStyle);
}

// --- lengths in the paragraph's unit --------------------------------------------
// Pixels to the unit on reading; the unit back to the nearest whole pixel on
// writing. A length that is not a number changes nothing.

float TAEHParaStyle::GetLineHeightInUnit() const {
  // Converts the length shown, so an inherited one is expressed in the paragraph's unit as well.
  return ConvertMeasure(umPixel, GetUnit(), static_cast<float>(GetLineHeight()));
}
float TAEHParaStyle::GetFirstIndentInUnit() const {
  return ConvertMeasure(umPixel, GetUnit(), static_cast<float>(GetFirstIndent()));
}
float TAEHParaStyle::GetLeftMarginInUnit() const {
  return ConvertMeasure(umPixel, GetUnit(), static_cast<float>(GetLeftMargin()));
}
float TAEHParaStyle::GetRightMarginInUnit() const {
  return ConvertMeasure(umPixel, GetUnit(), static_cast<float>(GetRightMargin()));
}
float TAEHParaStyle::GetTopMarginInUnit() const {
  return ConvertMeasure(umPixel, GetUnit(), static_cast<float>(GetTopMargin()));
}
float TAEHParaStyle::GetBottomMarginInUnit() const {
  return ConvertMeasure(umPixel, GetUnit(), static_cast<float>(GetBottomMargin()));
}

void TAEHParaStyle::SetLineHeightInUnit(float v) {
  bool ok = false;
  // The unit is the one in force at the time of the call, so a new unit must be set before its
  // lengths. A value that comes to 2.4 pixels is kept as 2, and if the style object also says 2,
  // no override remains.
  const std::int32_t px = pixelsFromUnit(GetUnit(), v, &ok);
  if (ok) SetLineHeight(px);
}
void TAEHParaStyle::SetFirstIndentInUnit(float v) {
  bool ok = false;
  const std::int32_t px = pixelsFromUnit(GetUnit(), v, &ok);
  if (ok) SetFirstIndent(px);
}
void TAEHParaStyle::SetLeftMarginInUnit(float v) {
  bool ok = false;
  const std::int32_t px = pixelsFromUnit(GetUnit(), v, &ok);
  if (ok) SetLeftMargin(px);
}
void TAEHParaStyle::SetRightMarginInUnit(float v) {
  bool ok = false;
  const std::int32_t px = pixelsFromUnit(GetUnit(), v, &ok);
  if (ok) SetRightMargin(px);
}
void TAEHParaStyle::SetTopMarginInUnit(float v) {
  bool ok = false;
  const std::int32_t px = pixelsFromUnit(GetUnit(), v, &ok);
  if (ok) SetTopMargin(px);
}
void TAEHParaStyle::SetBottomMarginInUnit(float v) {
  bool ok = false;
  const std::int32_t px = pixelsFromUnit(GetUnit(), v, &ok);
  if (ok) SetBottomMargin(px);
}

// Lowers the flags only. The stored values stay behind unread, but they still count in operator==,
// so a cleared style need not equal a newly made one. The style object stays attached.
void TAEHParaStyle::ClearOverrides() {
  Font.HasColor = Font.HasFontName = Font.HasSize = Font.HasFontStyle = Font.HasScriptPosition = false;
  HasAlignment = HasAttributeP = HasNumbering = HasUnit = false;
  HasLineHeight = HasFirstIndent = HasLeftMargin = HasRightMargin = false;
  HasTopMargin = HasBottomMargin = HasLinkStyle = HasLinkColor = HasLinkSize = false;
}

bool TAEHFontStyle::KeepOverridesOf(const TAEHFontStyle& before) {
  // With another style object, a missing flag says nothing about why the override was lost, so
  // nothing is restored. Two null pointers count as the same and both inherit zeros.
  if (BaseStyle != before.BaseStyle) return false;
  using S = TAEHFontStyle;
  bool kept = keepOverride(*this, before, &S::HasColor, &S::Color, &S::GetColor);
  // The call stands before || kept on purpose: the other way round, the first override restored
  // would short-circuit the rest, and they would stay lost.
  kept = keepOverride(*this, before, &S::HasFontName, &S::FontName, &S::GetFontName) || kept;
  kept = keepOverride(*this, before, &S::HasSize, &S::Size, &S::GetSize) || kept;
  kept = keepOverride(*this, before, &S::HasFontStyle, &S::FontStyle, &S::GetFontStyle) || kept;
  return keepOverride(*this, before, &S::HasScriptPosition, &S::ScriptPosition, &S::GetScriptPosition) || kept;
}

bool TAEHParaStyle::KeepOverridesOf(const TAEHParaStyle& before) {
  if (BaseStyle != before.BaseStyle) return false;
  using S = TAEHParaStyle;
  // The font part makes its own check of the style object, using its own pointer.
  bool kept = Font.KeepOverridesOf(before.Font);
  kept = keepOverride(*this, before, &S::HasAlignment, &S::Alignment, &S::GetAlignment) || kept;
  kept = keepOverride(*this, before, &S::HasAttributeP, &S::AttributeP, &S::GetAttributeP) || kept;
  kept = keepOverride(*this, before, &S::HasNumbering, &S::Numbering, &S::GetNumbering) || kept;
  kept = keepOverride(*this, before, &S::HasUnit, &S::Unit, &S::GetUnit) || kept;
  kept = keepOverride(*this, before, &S::HasLineHeight, &S::LineHeight, &S::GetLineHeight) || kept;
  kept = keepOverride(*this, before, &S::HasFirstIndent, &S::FirstIndent, &S::GetFirstIndent) || kept;
  kept = keepOverride(*this, before, &S::HasLeftMargin, &S::LeftMargin, &S::GetLeftMargin) || kept;
  kept = keepOverride(*this, before, &S::HasRightMargin, &S::RightMargin, &S::GetRightMargin) || kept;
  kept = keepOverride(*this, before, &S::HasTopMargin, &S::TopMargin, &S::GetTopMargin) || kept;
  kept = keepOverride(*this, before, &S::HasBottomMargin, &S::BottomMargin, &S::GetBottomMargin) || kept;
  kept = keepOverride(*this, before, &S::HasLinkColor, &S::LinkColor, &S::GetLinkColor) || kept;
  kept = keepOverride(*this, before, &S::HasLinkSize, &S::LinkSize, &S::GetLinkSize) || kept;
  return keepOverride(*this, before, &S::HasLinkStyle, &S::LinkStyle, &S::GetLinkStyle) || kept;
}

bool TAEHParaStyle::HasOverrides() const {
  // Looks at flags, not values, so an override brought back by KeepOverridesOf counts even though
  // it equals the style object's value.
  return Font.HasOverrides() || HasAlignment || HasAttributeP || HasNumbering || HasUnit || HasLineHeight ||
         HasFirstIndent || HasLeftMargin || HasRightMargin || HasTopMargin || HasBottomMargin || HasLinkStyle ||
         HasLinkColor || HasLinkSize;
}

// --- assignment ------------------------------------------------------------------

void TAEHParaStyle::Assign(const TAEHParaStyle& source) {
  // Sets the pointer in both parts before any setter compares with it.
  SetBaseStyle(source.BaseStyle);
  // Picks the overload for a TAEHParaStyle, which sets the font's style object again from the
  // paragraph's.
  Font.Assign(source);
  SetAlignment(source.GetAlignment());
  SetAttributeP(source.GetAttributeP());
  SetNumbering(source.GetNumbering());
  // Has to precede the lengths: source gives them in its own unit, and the setters below read the
  // number in this paragraph's unit. With the old unit still in place, the same number would mean
  // another length.
  SetUnit(source.GetUnit());
  // The lengths go through the unit just taken over and come back as whole
  // pixels.
  SetFirstIndentInUnit(source.GetFirstIndentInUnit());
  SetLeftMarginInUnit(source.GetLeftMarginInUnit());
  SetRightMarginInUnit(source.GetRightMarginInUnit());
  SetTopMarginInUnit(source.GetTopMarginInUnit());
  SetBottomMarginInUnit(source.GetBottomMarginInUnit());
  // Rounding to the nearest pixel absorbs small conversion errors: a height of 37 that comes back
  // as 36.9999 is 37 again. If a conversion yields no number, the length this paragraph already
  // had remains.
  SetLineHeightInUnit(source.GetLineHeightInUnit());
  SetLinkColor(source.GetLinkColor());
  SetLinkSize(source.GetLinkSize());
  SetLinkStyle(source.GetLinkStyle());
}

void TAEHParaStyle::Assign(const TAEHFontStyle& source) {
  // The whole paragraph moves to the font's style object, not just its font part. Alignment,
  // margins and the other paragraph attributes keep their overrides, and those without one now
  // show the new style object's values.
  SetBaseStyle(source.BaseStyle);
  Font.Assign(source);
}

// Touches the font part alone; the style object and the paragraph attributes stay, and the
// overrides are worked out against the present style object.
void TAEHParaStyle::Assign(const QFont& font, std::int32_t color, int codePage) { Font.Assign(font, color, codePage); }

void TAEHParaStyle::Assign(const TMyFont& source, int codePage) { Font.Assign(source, codePage); }

void TAEHParaStyle::AssignTo(QFont& font, std::int32_t* color, int codePage) const {
  Font.AssignTo(font, color, codePage);
}

void TAEHParaStyle::AssignTo(TMyFont& target, int codePage) const {
  Font.AssignTo(target, codePage);
}
