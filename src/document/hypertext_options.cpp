#include "document/hypertext_options.h"

#include "document/document_container.h"
#include "document/document_frame_set.h"
#include "document/document_object.h"
#include "document/record_layout.h"
#include "document/undo_list.h"

#include <QByteArray>
#include <algorithm>
#include <memory>

namespace {

// The description's field: from its offset up to the page tree's, zero
// terminated, its last byte kept 0 so that a full field still ends.
constexpr int DescriptionEnd = hdr::PageTree;

// The header and the settings object as they were before the options were
// applied.
class OptionsBackup : public TAEHbackup {
 public:
  explicit OptionsBackup(TAEHset& document)
      : TAEHbackup(&document, 0, QStringLiteral("Opzioni dell'ipertesto")), header_(document.Header()) {
    if (TAEHoggetto* settings = document.SettingsObject()) {
      hadSettings_ = settings->HasContent();
      settings_ = settings->ContentBytes();
    }
  }

  QObject* Restore() override {
    if (!Document) return nullptr;
    Document->Header() = header_;
    if (TAEHoggetto* settings = Document->SettingsObject()) {
      if (hadSettings_) settings->SetContent(settings_);
      else settings->DropContent();
    }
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

void setFlag(AEHHeader& h, int offset, bool on) { h.setU8(offset, on ? 1 : 0); }

} // namespace

void ApplyHypertextOptions(TAEHset& document, const HypertextOptions& o) {
  TAEHbackup::Push(std::make_unique<OptionsBackup>(document));
  AEHHeader& h = document.Header();

  h.setStr(hdr::Title, 79, o.Title.substr(0, 79));
  h.setStr(hdr::Authors, 79, o.Authors.substr(0, 79));
  h.setStr(hdr::Company, 79, o.Company.substr(0, 79));
  h.setStr(hdr::Copyright, 79, o.Copyright.substr(0, 79));
  const std::string description = o.Description.substr(0, hdr::DescriptionCapacity);
  h.fill(hdr::Description, DescriptionEnd - hdr::Description, 0);
  std::copy(description.begin(), description.end(), h.data() + hdr::Description);
  h.setStr(hdr::EditPassword, 16, o.EditPasswordField.substr(0, 16));

  h.setI32(hdr::MainPage, o.ContentsPage);
  h.setI32(hdr::StartPage, o.CoverPage);
  h.setI32(hdr::DefaultHeader, o.HeaderPage);
  h.setI32(hdr::DefaultFooter, o.FooterPage);
  h.setI32(hdr::BackgroundColor, static_cast<std::int32_t>(o.BackgroundColor & 0xFFFFFF));
  h.setI32(hdr::TextColor, static_cast<std::int32_t>(o.TextColor & 0xFFFFFF));
  h.setI32(hdr::LinkColor, static_cast<std::int32_t>(o.LinkColor & 0xFFFFFF));
  h.setI32(hdr::VisitedColor, static_cast<std::int32_t>(o.VisitedColor & 0xFFFFFF));
  h.setI32(hdr::BackgroundPicture, o.BackgroundPicture);

  h.setU8(hdr::WindowSize, static_cast<std::uint8_t>(std::clamp(o.WindowMode, 0, 255)));
  setFlag(h, hdr::FullScreen, o.ForceFullScreen);
  setFlag(h, hdr::PageTreeShown, o.TocShown);
  setFlag(h, hdr::ReadOnly, o.ReadOnly);
  setFlag(h, hdr::ButtonSummary, o.ButtonSummary);
  setFlag(h, hdr::ButtonSearch, o.ButtonSearch);
  setFlag(h, hdr::ButtonHelp, o.ButtonHelp);
  setFlag(h, hdr::NoCoverButton, !o.CoverButton);
  setFlag(h, hdr::NoButtons, o.NoButtons);
  setFlag(h, hdr::IndexPage, o.IndexPage);
  setFlag(h, hdr::FixedBackground, o.CellImages);

  if (TAEHoggetto* settings = document.SettingsObject()) {
    for (const auto& [name, value] : o.Settings) settings->SetSetting(name, value);
  }
  document.SetCharSet(o.CharSet);
  document.SetGlobalMargin(o.GlobalMargin);
  if (o.FontCharSet) document.SetFontCharSet(*o.FontCharSet);
  document.SetExpPrefix(o.ExportPrefix);
}
