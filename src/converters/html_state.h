#pragma once
// The formatting state of HTML text and its stack, shared by the HTML writer
// and the HTML reader: THt2State is the formatting in force at one point of
// the text, THt2StateList the stack of saved states. The writer pushes and
// pops whole states around tables (Push, Pop); the reader pushes and pops by
// tag kind (PushTag, PopTag), so that a closing tag undoes only what its
// opening tag changed and never reaches past the cell or table it is in.
//
// HtmlFontSizes is the scale of HTML font sizes 1 to 7 in points (19 and 27,
// not 18 and 24).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TAEHoggetto;

inline constexpr std::array<int, 7> HtmlFontSizes{8, 10, 12, 14, 19, 27, 34};

// A copy of a paragraph-style record's values, as a state keeps them.
struct HtmlParaValues {
  std::string Name;
  std::string FontName;
  int FontSize = 0;
  std::int32_t Color = 0;
  int StyleBits = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  int LinkSize = 0;
  std::int32_t LinkColor = 0;
  int LinkStyleBits = 0;
  int LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
  int LineHeight = 0;
  int FirstIndent = 0;
  int Unit = 0;
  int Alignment = 0;  // 0 left, 1 right, 2 centre, 3 justify
  int Numbering = 0;  // 0 none, 6 decimal, 10 bullet
  int AttributeP = 0;
  int ScriptPosition = 0;  // 0 normal, 1 subscript, 2 superscript
};

class THt2State {
 public:
  THt2State() { Reset(); }
  // The default state: Arial 10 black, margins 10 left and right, line
  // height not set (-32000), unit 1, links blue (0xFF0000) and underlined.
  void Reset();
  void Assign(const THt2State& Source) { *this = Source; }

  HtmlParaValues Para;
  std::int32_t StyleIndex = 0;
  bool FromClass = false;
  const TAEHoggetto* Table = nullptr;
  // Paragraph attributes every head writes itself ("l76 "), for a division
  // of a style-sheet rule that made no style of the document.
  std::string OwnHead;
  // The alignment a block without ALIGN takes: that of the division or the
  // table cell it stands in (left outside any).
  int BlockAlign = 0;
};

// What an entry of the reader's stack was pushed for.
enum class THtmlTagKind : std::uint8_t {
  htTable = 0,   // "table"
  htCell = 1,    // "td", "th"
  htBlock = 2,   // "p", "div"
  htFont = 3,    // character formatting, headings, "pre", inner half of "sub"/"sup"
  htScript = 4,  // outer half of "sub"/"sup"
};

class THt2StateList {
 public:
  THt2StateList();
  THt2StateList(const THt2StateList&) = delete;
  THt2StateList& operator=(const THt2StateList&) = delete;

  THt2State& Current() { return *current_; }
  const THt2State& Current() const { return *current_; }
  int Depth() const { return static_cast<int>(saved_.size()); }

  // Saves the current state and goes on with a copy of it.
  void Push();
  // The last saved state comes back (a fresh reset state when none is
  // saved), keeping the style bits and script position of the state left.
  // True when a saved state existed.
  bool Pop();
  // Every state freed, a fresh current one.
  void Clear();

  // The reader's pushes and pops. PushTag saves the current state with its
  // kind and goes on with a copy. PopTag undoes the innermost entry of the
  // kind that the kinds around it let it reach (a font or script closing
  // stops at its cell or table, a block closing at the first table, cell or
  // block): tables and cells restore their saved state whole, blocks restore
  // the paragraph values and style and keep the character ones, fonts the other way
  // round, scripts the size and position from before them. False when no
  // entry was reached (nothing changes then); for a block, whether the stack
  // was not empty.
  void PushTag(THtmlTagKind Kind);
  bool PopTag(THtmlTagKind Kind);
  bool Tagged() const { return tagged_; }
  // An entry is a saved state with its kind (Kinds() is parallel to the
  // saved states; the writer's pushes carry no kind).
  const std::vector<THtmlTagKind>& Kinds() const { return kinds_; }

  // A mixed use of Push/Pop and PushTag (a fault of the caller) is told here;
  // nothing else changes.
  std::function<void(const char*)> OnMisuse;

 private:
  // Frees the saved states from index on and makes the one at index current.
  void popDownTo(std::size_t index);

  std::unique_ptr<THt2State> current_;
  std::vector<std::unique_ptr<THt2State>> saved_;
  std::vector<THtmlTagKind> kinds_;
  bool tagged_ = false;
};

// HTML size text ("3", "+1", "-2") in points: 12 when empty; n (3 when no
// integer; plus 3 after a sign) in 1..7 gives HtmlFontSizes[n - 1], any other
// n gives 12.
int HtmlSizeToPoints(const std::string& Text);
// The largest entry of HtmlFontSizes below Points; Points when none is.
int SmallerFontSize(int Points);
// The font size of a heading "h" + Digit: 1 27, 2 19, 3 14, 4 12, 5 10,
// 6 8, anything else 12.
int HeadingFontSize(char Digit);

// The HTML "size" of a point size: the first entry i of HtmlFontSizes not
// smaller than Points gives i + 1 - 3 with its sign ("-2" ... "+4", "+0"
// for 12 points); above 34 points the text "34".
std::string PointsToHtmlSize(int Points);
