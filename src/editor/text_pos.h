#pragma once
// Places in a text box's text. A position is a paragraph index and a character
// index from 0 to the paragraph's length: index i is the place before
// character i, the length the place at the paragraph's end; an embedded object
// is one character.

class TAEHparag;

struct TextPosition {
  int paragraph = 0;
  int character = 0;
  bool operator==(const TextPosition&) const = default;
};

// Orders positions by paragraph, then by character.
inline bool operator<(const TextPosition& a, const TextPosition& b) {
  return a.paragraph != b.paragraph ? a.paragraph < b.paragraph : a.character < b.character;
}

// A position resolved against the laid-out text: the paragraph and line that
// hold it and where it stands in the box. Box coordinates: top is the line's
// top (paragraph top + space above + line top), left the x of the place before
// the character, right the character's right edge (left at a paragraph's end).
// A height of -1 means no position: the paragraph or the character is gone, or
// nothing was resolved yet. The paragraph is borrowed from the box and is
// valid only while the box keeps it.
struct TAEHTextPos : TextPosition {
  TAEHparag* parag = nullptr;
  int line = 0;
  int top = 0;
  int height = -1;
  int left = 0;
  int right = 0;

  bool Valid() const { return height >= 0 && parag != nullptr; }
};

// Two ends of a stretch of text, as given (not ordered).
struct TextRange {
  TextPosition start;
  TextPosition end;
};
