#pragma once
// The paragraph-level commands of one text box: alignment, list numbering,
// paragraph style, unit of measure, line height, margins and first-line
// indent, and the link font. The queries read the paragraph that holds the
// caret; the commands change every paragraph from the selection start's to
// the selection end's (the caret's without a selection), each command one
// undo step, and lay them out again.
//
// Lengths are in each paragraph's own unit of measure: 2 applied to a
// paragraph in cm and one in pt is 2 cm and 2 pt.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class BoxText;
class TAEHoggetto;
class TAEHparag;

class TAEHParaAttributes {
 public:
  explicit TAEHParaAttributes(BoxText& box);

  BoxText& Box;

  // --- queries on the caret paragraph --------------------------------------------------
  // No caret position: the caret's paragraph or character index is negative
  // or the paragraph is not there.
  bool NoCaretPosition() const;
  int GetAlignment() const;   // 0 left, 1 right, 2 centre, 3 justified
  int GetNumbering() const;   // 0 none, 6 numbered, 10 bullets
  int GetUnit() const;
  float GetLineHeight() const;
  float GetTopMargin() const;
  float GetBottomMargin() const;
  float GetFirstIndent() const;
  float GetLeftMargin() const;
  float GetRightMargin() const;
  std::int32_t GetLinkColor() const;
  int GetLinkSize() const;
  std::uint8_t GetLinkStyle() const;
  std::string GetStyleName() const;

  // --- commands on the selected paragraphs ----------------------------------------------
  void SetAlignment(int alignment);
  void SetNumbering(int numbering);
  void SetStyle(const std::string& name);
  // Only the unit the lengths are shown in: no length changes, no step.
  void SetUnit(int unit);
  void SetLineHeight(float value);
  void SetTopMargin(float value);
  void SetBottomMargin(float value);
  void SetFirstIndent(float value);
  void SetLeftMargin(float value);
  // What a drag on the ruler (or an indent button) changed, in the ruler's
  // unit: the paragraphs take that unit and the values in one step, so that
  // an undo gives them back their own unit with their lengths (the hanging
  // marker moves the left margin and the first line's indent together).
  struct RulerIndents {
    std::optional<float> First, Left, Right;
  };
  void SetRulerIndents(int unit, const RulerIndents& values);
  void SetRightMargin(float value);
  void SetLinkColor(std::int32_t color);
  void SetLinkSize(int size);
  void SetLinkStyle(std::uint8_t bits);

  // A new, unregistered paragraph style object of the box's document that
  // looks as the caret paragraph does (the font of its style object; the
  // caller adds the current font).
  std::unique_ptr<TAEHoggetto> CreateStyleObject() const;
  // Every value of the source's caret paragraph, each its own step.
  void Assign(const TAEHParaAttributes& source);

 private:
  const TAEHparag* caretParagraph() const;
  // Records the step, changes each selected paragraph, then re-reads them
  // (when asked) and lays them out again.
  void change(const QString& caption, const std::function<void(TAEHparag&)>& apply,
              const std::function<bool()>& reread);
};
