/*
 * Copies the hypertext options out of a document into one plain structure and back again. Most of
 * them are header fields, moved by looping over tables that pair a field with a structure member;
 * the description, window mode and language are handled one by one, and the rest go through the
 * document's own getters and setters or its settings object. Applying first pushes a backup of the
 * header and settings content, from which an undo restores both and reformats the pages.
 */
#include "document/hypertext_options.h"

#include "document/document_container.h"
#include "document/document_frame_set.h"
#include "document/document_object.h"
#include "document/record_fields.h"
#include "document/record_layout.h"
#include "document/undo_list.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <memory>

// The header fields of the options, each beside the member it holds: reading
// and applying loop over these tables, so the two never disagree on a field.
namespace options_header {

// One row ties a header field to a pointer to the member that holds its value; the other row types
// below do the same for their kind of value. A row added to a table is read and applied without
// any change to the two functions.
struct Text {
  StringField Field;
  std::string HypertextOptions::*Member;
};
constexpr Text Texts[] = {
    {{hdr::Title, 79}, &HypertextOptions::Title},
    {{hdr::Authors, 79}, &HypertextOptions::Authors},
    {{hdr::Company, 79}, &HypertextOptions::Company},
    {{hdr::Copyright, 79}, &HypertextOptions::Copyright},
    {{hdr::EditPassword, 16}, &HypertextOptions::EditPasswordField},
};

struct Number {
  Int32Field Field;
  std::int32_t HypertextOptions::*Member;
};
// The row makes the pairing, not the names, which can differ: MainPage goes with ContentsPage and
// StartPage with CoverPage.
constexpr Number Numbers[] = {
    {{hdr::MainPage}, &HypertextOptions::ContentsPage},
    {{hdr::StartPage}, &HypertextOptions::CoverPage},
    {{hdr::DefaultHeader}, &HypertextOptions::HeaderPage},
    {{hdr::DefaultFooter}, &HypertextOptions::FooterPage},
    {{hdr::BackgroundPicture}, &HypertextOptions::BackgroundPicture},
};

struct Color {
  ColorField Field;
  std::uint32_t HypertextOptions::*Member;
};
constexpr Color Colors[] = {
    {{hdr::BackgroundColor}, &HypertextOptions::BackgroundColor},
    {{hdr::TextColor}, &HypertextOptions::TextColor},
    {{hdr::LinkColor}, &HypertextOptions::LinkColor},
    {{hdr::VisitedColor}, &HypertextOptions::VisitedColor},
};

// Inverted: stored the other way round (the cover button is kept as "hidden").
struct Flag {
  FlagField Field;
  bool HypertextOptions::*Member;
  // Rows that leave this out are stored as they are.
  bool Inverted = false;
};
constexpr Flag Flags[] = {
    {{hdr::FullScreen}, &HypertextOptions::ForceFullScreen},
    {{hdr::PageTreeShown}, &HypertextOptions::TocShown},
    {{hdr::ReadOnly}, &HypertextOptions::ReadOnly},
    {{hdr::ButtonSummary}, &HypertextOptions::ButtonSummary},
    {{hdr::ButtonSearch}, &HypertextOptions::ButtonSearch},
    {{hdr::ButtonHelp}, &HypertextOptions::ButtonHelp},
    {{hdr::NoCoverButton}, &HypertextOptions::CoverButton, true},
    {{hdr::NoButtons}, &HypertextOptions::NoButtons},
    {{hdr::IndexPage}, &HypertextOptions::IndexPage},
    {{hdr::FixedBackground}, &HypertextOptions::CellImages},
};

// These two are in no table, so a change to how either is handled has to be made in both the
// reading and the applying function.
constexpr ByteField WindowMode{hdr::WindowSize};
constexpr Uint16Field Language{hdr::Language};

} // namespace options_header

namespace {

// The description: zero-terminated from its offset up to the page tree's,
// at most DescriptionCapacity bytes, so that a full field still ends.
constexpr int DescriptionEnd = hdr::PageTree;

// The length is bounded by the capacity, so a field without a terminator is not read past its end.
std::string descriptionOf(const AEHHeader& h) {
  const char* start = reinterpret_cast<const char*>(h.data() + hdr::Description);
  return std::string(start, strnlen(start, hdr::DescriptionCapacity));
}

void setDescription(AEHHeader& h, const std::string& text) {
  const std::string description = text.substr(0, hdr::DescriptionCapacity);
  // Clears the whole area before copying, which also supplies the terminator. Without it, writing
  // "xy" over "abcdef" would read back as "xycdef".
  h.fill(hdr::Description, DescriptionEnd - hdr::Description, 0);
  std::copy(description.begin(), description.end(), h.data() + hdr::Description);
}

// The header and the settings object as they were before the options were
// applied.
class OptionsBackup : public TAEHbackup {
 public:
  // Takes its copies on construction, so it has to be made before the first option is changed.
  explicit OptionsBackup(TAEHset& document)
      : TAEHbackup(&document, 0, QStringLiteral("Opzioni dell'ipertesto")), header_(document.Header()) {
    if (TAEHoggetto* settings = document.SettingsObject()) {
      // Kept apart from the bytes because an empty array alone could not tell a settings object
      // without content from one whose content is empty.
      hadSettings_ = settings->HasContent();
      settings_ = settings->ContentBytes();
    }
  }

  QObject* Restore() override {
    if (!Document) return nullptr;
    Document->Header() = header_;
    // The settings object is looked up afresh, not remembered. If there was none when the backup
    // was made, hadSettings_ is false and one found now loses its content.
    if (TAEHoggetto* settings = Document->SettingsObject()) {
      if (hadSettings_) settings->SetContent(settings_);
      else settings->DropContent();
    }
    // Comes after the header and settings are back and before the pages are reformatted, so that
    // the formatting does not work from values cached for the undone options.
    Document->ForgetOptionCaches();
    Document->SetModified(true);
    for (DocumentFrameSet* frameSet : Document->FrameSets())
      if (frameSet) frameSet->ReformatPages();
    return NoFocusControl();
  }

 private:
  AEHHeader header_;
  QByteArray settings_;
  bool hadSettings_ = false;
};

} // namespace

// Settings is not filled here: a caller that wants named settings applied has to add them itself.
HypertextOptions ReadHypertextOptions(TAEHset& document) {
  HypertextOptions o;
  const AEHHeader& h = document.Header();
  for (const options_header::Text& row : options_header::Texts) o.*row.Member = row.Field.Get(h);
  o.Description = descriptionOf(h);
  for (const options_header::Number& row : options_header::Numbers) o.*row.Member = row.Field.Get(h);
  for (const options_header::Color& row : options_header::Colors) o.*row.Member = row.Field.Get(h);
  // Comparing with Inverted flips the value only for inverted rows: a set NoCoverButton gives
  // CoverButton false. Applying uses the same comparison, which undoes itself, so a value survives
  // the round trip.
  for (const options_header::Flag& row : options_header::Flags) o.*row.Member = row.Field.Get(h) != row.Inverted;
  o.WindowMode = options_header::WindowMode.Get(h);
  o.Language = options_header::Language.Get(h);
  o.CharSet = document.GetCharSet();
  o.GlobalMargin = document.GlobalMargin();
  o.FontCharSet = document.GetFontCharSet();
  o.ExportPrefix = document.GetExpPrefix();
  return o;
}

void ApplyHypertextOptions(TAEHset& document, const HypertextOptions& o) {
  // Must stay ahead of every change below, or the undo would bring back options already altered.
  TAEHbackup::Push(std::make_unique<OptionsBackup>(document));
  AEHHeader& h = document.Header();
  for (const options_header::Text& row : options_header::Texts) row.Field.Set(h, o.*row.Member);
  setDescription(h, o.Description);
  for (const options_header::Number& row : options_header::Numbers) row.Field.Set(h, o.*row.Member);
  for (const options_header::Color& row : options_header::Colors) row.Field.Set(h, o.*row.Member);
  for (const options_header::Flag& row : options_header::Flags) row.Field.Set(h, o.*row.Member != row.Inverted);
  options_header::WindowMode.Set(h, o.WindowMode);
  // An empty Language leaves the header's value as it is; FontCharSet below follows the same rule.
  if (o.Language) options_header::Language.Set(h, *o.Language);

  if (TAEHoggetto* settings = document.SettingsObject()) {
    // Goes through the listed names only, and without a settings object they are all skipped.
    for (const auto& [name, value] : o.Settings) settings->SetSetting(name, value);
  }
  document.SetCharSet(o.CharSet);
  document.SetGlobalMargin(o.GlobalMargin);
  if (o.FontCharSet) document.SetFontCharSet(*o.FontCharSet);
  document.SetExpPrefix(o.ExportPrefix);
}
