#include "mainwindow/widgets/page_remarks.h"

#include "document/document_access.h"
#include "document/document_object.h"
#include "editor/document_text.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/absorbed_failure.h"
#include "foundation/text_utils.h"
#include "platform/code_page.h"

#include <QAction>
#include <QLayout>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {

// A remark as the panel shows it (lines end in "\n") from its stored form.
QString shownRemark(const std::string& stored, int codePage) {
  QString text = platform::toUnicode(DecodeOneLine(stored), codePage);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace

PageRemarks::PageRemarks(PageRemarksWindow window) : window_(std::move(window)) {
  QObject::connect(window_.Memo, &QPlainTextEdit::textChanged, window_.Memo, [this] { changed_ = true; });
}

void PageRemarks::Toggle() { showPanel(window_.Memo->isHidden(), true); }

void PageRemarks::showPanel(bool show, bool load) {
  if (switching_) return;
  switching_ = true;
  QPlainTextEdit* memo = window_.Memo;
  try {
    // What the author typed is kept before the panel goes away.
    if (!show) Store();
    if (show && memo->isHidden()) {
      // Beside the page tree, when that is shown, else at the left edge.
      const QWidget* bar = window_.TreeBar && !window_.TreeBar->isHidden() ? window_.TreeBar : nullptr;
      memo->move(bar ? bar->geometry().right() + 1 : 0, 0);
    }
    memo->setVisible(show);
    window_.Splitter->setVisible(show);
    window_.Splitter->move(memo->geometry().right() + 1, window_.Splitter->y());
    window_.Item->setChecked(show);
    if (QLayout* layout = memo->parentWidget()->layout()) layout->activate();
    if (load) Load();
  } catch (...) {
    absorbFailure("the remarks panel stays as it was");
  }
  switching_ = false;
}

void PageRemarks::Load() {
  const int page = window_.Editor->MainPageNumber();
  if (page < 0) return;
  TAEHset& document = *window_.Document;
  QString text;
  try {
    const TAEHoggetto* settings = aeh::SettingsObject(document);
    text = settings ? shownRemark(settings->GetSetting(aeh::PageRemarkSetting(page)), aeh::CodePage(document)) : QString();
    {
      const QSignalBlocker quiet(window_.Memo);
      window_.Memo->setPlainText(text);
    }
    changed_ = false;
  } catch (...) {
    absorbFailure("the remarks panel keeps the text it showed");
    return;
  }
  // The first page shown after a load opens the panel when it has a remark.
  if (pending_) {
    pending_ = false;
    if (!text.isEmpty() && window_.Memo->isHidden()) showPanel(true, false);
  }
}

void PageRemarks::Store() {
  if (window_.Memo->isHidden() || !changed_) return;
  const int page = window_.Editor->MainPageNumber();
  if (page < 0) return;
  changed_ = false;
  TAEHset& document = *window_.Document;
  TAEHoggetto* settings = aeh::SettingsObject(document);
  if (!settings) return;
  const std::string name = aeh::PageRemarkSetting(page);
  QString text = window_.Memo->toPlainText();
  if (text.isEmpty() && settings->GetSetting(name).empty()) return;
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // An empty text removes the setting.
  settings->SetSetting(name, text.isEmpty() ? std::string() : EncodeOneLine(DocumentBytes(&document, text)));
  aeh::SetModified(document, true);
  if (window_.Stored) window_.Stored();
}
