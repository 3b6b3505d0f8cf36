#include "reader/widgets/update_commands.h"

#include "dialogs/links/widgets/report_windows.h"
#include "document/document_access.h"
#include "document/record_layout.h"
#include "editor/widgets/frames/frame_set.h"
#include "foundation/messages_and_shell.h"
#include "platform/code_page.h"
#include "reader/publication_update.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

void RunUpdateDownloadWindow(const QString& address, const QString& targetFile, const QString& caption,
                             QWidget* parent) {
  TFErr window(parent);
  window.DownloadUrl = address;
  window.TargetFile = targetFile;
  window.setWindowTitle(caption);
  window.Label1->setText(caption);
  window.Memo1->clear();
  window.Memo1->show();
  window.BLoad->hide();
  window.Bsave->hide();
  window.exec();
}

void ReaderAutomaticUpdate(TAEHset& document, QWidget* window,
                           const std::function<void(const QString& file)>& openPublication) {
  const QString file = aeh::AEHFileName(document);
  const QString title = platform::toUnicode(aeh::Header(document).str(hdr::Title, 79), aeh::CodePage(document));
  PublicationUpdateHost host;
  host.EmptyDocument = [&document] { aeh::New(document); };
  host.RunDownloadWindow = [window](const QString& address, const QString& target, const QString& caption) {
    RunUpdateDownloadWindow(address, target, caption, window);
  };
  host.OpenPublication = [&document, &openPublication](const QString& toOpen) {
    openPublication(toOpen);
    if (aeh::AEHFileName(document) != toOpen) return false;
    if (!aeh::FileCutShort(document)) return true;
    // A file cut short loads without the blocks it lacks (pages without
    // their text, the settings with the update folder): such a copy is
    // refused, and the update puts the old one back, rather than kept as the
    // publication.
    MsgError(QStringLiteral("File incompleto (ne manca la parte finale): ") + toOpen);
    return false;
  };
  AutomaticUpdate(file, title, UpgradeLink(document), host);
}

void ReaderSemiAutomaticUpdate(TAEHset& document) {
  const QString link = UpgradeLink(document);
  if (link.isEmpty()) return;
  SemiAutomaticUpdate(aeh::AEHFileName(document), link);
}

ReaderUpdates::ReaderUpdates(TAEHset& document, TInsiemeCornici& editor, ReaderUpdatesWindow window)
    : document_(document), editor_(editor), window_(std::move(window)) {}

void ReaderUpdates::AutomaticUpdate() {
  if (!HasUpgradeLink(document_)) return;
  // The update empties the document to free its file: the page shown goes
  // first. An address that is no web address is refused before that.
  if (!UpdateAddress(UpgradeLink(document_), aeh::AEHFileName(document_)).isEmpty()) editor_.ClosePage();
  ReaderAutomaticUpdate(document_, window_.Parent, window_.OpenPublication);
}

void ReaderUpdates::SemiAutomaticUpdate() {
  if (!HasUpgradeLink(document_)) return;
  ReaderSemiAutomaticUpdate(document_);
  window_.Refocus();
}
