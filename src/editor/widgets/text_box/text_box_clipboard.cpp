// The text box's clipboard: the selection copied as a text fragment (the program's own format), as a picture when it is one
// image, and as plain text; pasting the richest form the clipboard offers.
//
// The clipboard is read on the main thread. Another program may be slow to
// produce its data, and Qt waits for it inside the read, running no timer:
// the wait form is shown before another program's RTF or text is read, and a
// paste that has not finished after 200 ms otherwise shows it through the
// paste timer; the form is gone when the paste is over.

#include "editor/widgets/text_box/text_box.h"

#include "document/picture.h"
#include "editor/plain_text_exchange.h"
#include "editor/text_attributes.h"
#include "editor/text_fragment_transfer.h"
#include "editor/widgets/dialogs/wait_form.h"
#include "foundation/absorbed_failure.h"
#include "foundation/program_clipboard.h"
#include "foundation/shared_timer.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <algorithm>

namespace {

// The hourglass while it lives.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The names of RTF on the clipboard. Made on first use: ClipFmtRtf is a
// global of another file, which may not be made yet while this file's
// globals are.
const QStringList& rtfFormats() {
  static const QStringList formats{ClipFmtRtf, QStringLiteral("application/rtf")};
  return formats;
}

// The timer that shows the wait form of a slow paste: one client of the
// shared clock, 200 ms, off except while a paste runs.
class PasteTimerClient {
 public:
  ~PasteTimerClient() {
    if (clock_ && timer_) clock_->RemoveTimer(timer_);
  }
  void Start(TAEHbox* box) {
    if (!timer_) {
      clock_ = Qo100Timer;
      timer_ = clock_->AddTimer();
      timer_->SetInterval(200);
    }
    box_ = box;
    modalAtStart_ = QApplication::activeModalWidget();
    timer_->SetOnTimer([this](TQoSingleTimer*) {
      // A box the paste shows (characters replaced, a read error) waits for
      // the user: the wait form would cover it. The next tick tries again.
      if (QApplication::activeModalWidget() != modalAtStart_) return;
      if (box_) box_->ShowPasteWaitForm();
    });
    timer_->SetEnabled(true);
  }
  void Stop() {
    if (clock_ && timer_) timer_->SetEnabled(false);
    box_ = nullptr;
  }

 private:
  QPointer<TQo100Timer> clock_;
  TQoSingleTimer* timer_ = nullptr;
  QPointer<TAEHbox> box_;
  // The modal window open when the paste began (a dialog whose text is
  // pasted into), nullptr for none.
  QPointer<QWidget> modalAtStart_;
};

PasteTimerClient& pasteTimer() {
  static PasteTimerClient timer;
  return timer;
}

// The wait form of the paste under way; nullptr when none is shown.
QPointer<TFTimeElapse> pasteWaitForm;
// The control that had the keys when the wait form came up.
QPointer<QWidget> keysBeforeWait;

// The wait form goes; the keys go back to the control that had them, should
// the form's window have taken them from its window.
void closePasteWaitForm() {
  if (!pasteWaitForm) return;
  delete pasteWaitForm.data();
  pasteWaitForm = nullptr;
  if (QWidget* control = keysBeforeWait.data(); control && !QApplication::activeWindow()) {
    control->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
  }
  keysBeforeWait = nullptr;
}

// The wait form of a paste says what the paste waits for, shown and drawn
// now: the read that follows may wait for another program, and while Qt waits
// for the clipboard's data no timer runs and nothing is drawn.
void waitFormSays(TAEHbox& box, const QString& label) {
  if (!pasteWaitForm) box.ShowPasteWaitForm();
  if (!pasteWaitForm) return;
  pasteWaitForm->Label1->setText(label);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

const QString WaitForSource = QStringLiteral("L'applicazione sorgente sta copiando in Cartella Appunti...");

// Whether the selection is one embedded picture instance.
bool selectionIsOneImage(const BoxText& box) {
  if (!box.HasSelection) return false;
  const TextPosition start = box.GetSelStart();
  const TextPosition end = box.GetSelEnd();
  if (start.paragraph != end.paragraph || end.character != start.character + 1) return false;
  const TAEHoggetto* object = box.Paragraphs[static_cast<std::size_t>(start.paragraph)]->ObjectAt(start.character);
  return object && object->Kind() == TOggettiHel::immagineNew;
}

} // namespace

TFTimeElapse* PasteWaitForm() { return pasteWaitForm; }

void TAEHbox::ShowPasteWaitForm() {
  pasteTimer().Stop();
  if (pasteWaitForm) return;
  keysBeforeWait = QApplication::focusWidget();
  pasteWaitForm = new TFTimeElapse;
  pasteWaitForm->setWindowTitle(QStringLiteral("Clipboard"));
  pasteWaitForm->Label1->clear();
  // The form only tells; the keys stay with the text the paste goes into.
  pasteWaitForm->setAttribute(Qt::WA_ShowWithoutActivating);
  pasteWaitForm->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  pasteWaitForm->show();
}

// --- copy and cut ------------------------------------------------------------------------

void TAEHbox::CopyToClipboard() {
  // Without a selection the clipboard keeps what it holds.
  if (!HasSelection || UpdateCount > 0) return;
  TAEHTextAttributes& text = SelAttributes();
  FrameSetSettings* frameSet = GetFrameSet();
  const bool wrapper = frameSet && frameSet->FrameSetWrapper();
  {
    WaitCursor hourglass;
    UpdateScope update(*this);
    QByteArray fragment;
    QByteArray rtf;
    TAEHoggetto* picture = nullptr;
    if (!wrapper) {
      QBuffer out(&fragment);
      out.open(QIODevice::WriteOnly);
      FragmentCopyOptions options;
      options.PageAddresses = true;
      picture = WriteBoxFragment(*this, GetSelStart(), GetSelEnd(), options, out);
      QBuffer rtfOut(&rtf);
      rtfOut.open(QIODevice::WriteOnly);
      text.CopyAsRtf(rtfOut);
      // The converter ends its document with a 0 byte; other programs take the RTF without it.
      if (const qsizetype zero = rtf.indexOf('\0'); zero >= 0) rtf.truncate(zero);
    }
    const QString plain = CopyPlainText(text);
    // The formats put while the clipboard is open reach it together.
    struct OpenClipboard {
      TQoClipboard& clipboard = QoClipboard();
      OpenClipboard() { clipboard.Open(); }
      ~OpenClipboard() { clipboard.Close(); }
    } open;
    if (!wrapper) {
      if (!fragment.isEmpty()) open.clipboard.PutStream(ClipFmtObjects, fragment);
      if (picture && selectionIsOneImage(*this)) {
        // The picture itself for other programs; a picture that cannot be
        // put there leaves the other formats.
        try {
          if (TAEHpicture* image = picture->GetPicture()) image->CopyToClipboard();
        } catch (...) {
          absorbFailure("a picture that cannot be put on the clipboard leaves the other formats");
        }
      }
      if (!rtf.isEmpty()) {
        for (const QString& format : rtfFormats()) open.clipboard.PutStream(format, rtf);
      }
    }
    open.clipboard.SetAsText(plain);
  }
  BecomeActiveControl();
}

void TAEHbox::CutToClipboard() {
  if (!HasSelection) return;
  CopyToClipboard();
  if (TAEHTextAttributes* text = GetSelAttributes()) text->DeleteSelection();
}

// --- paste ---------------------------------------------------------------------------------

// The text pasted from the clipboard is not left selected: the caret stands
// after it, so that the text typed next follows it instead of replacing it,
// and a second paste adds a second copy.
void TAEHbox::caretAfterPaste() {
  if (!HasSelection) return;
  const TextPosition end = GetSelEnd();
  SetSelectionShown(end, end);
  ExtendableSelection = false;
  HoldCaretVisible();
}

void TAEHbox::PasteFromClipboard() {
  TAEHTextAttributes* text = GetSelAttributes();
  if (!text) return;
  FrameSetServices* frameSet = GetFrameSet();
  const bool wrapper = frameSet && frameSet->FrameSetWrapper();
  pasteTimer().Start(this);
  auto finish = [this] {
    pasteTimer().Stop();
    QCoreApplication::processEvents();
    closePasteWaitForm();
    BecomeActiveControl();
  };
  try {
    TQoClipboard& clipboard = QoClipboard();
    if (!wrapper) {
      // The program's own formats first: the objects, else a picture copied
      // with its image object. Empty data counts as none.
      QByteArray data;
      if (clipboard.GetStream(ClipFmtObjects, data) <= 0) {
        data.clear();
        clipboard.GetStream(ClipFmtPicture, data);
      }
      if (!data.isEmpty()) {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        if (text->PasteFragment(in, PasteCaption, false)) caretAfterPaste();
        finish();
        return;
      }
      // A picture of any format, a metafile too: the picture dialog offers
      // it as it is or as a bitmap.
      if (clipboard.HasPicture()) {
        pasteTimer().Stop();
        if (frameSet) {
          if (std::unique_ptr<TAEHoggetto> image = frameSet->ImageFromClip(this);
              image && text->InsertObject(std::move(image), false)) {
            // The object goes in at the caret, which stays before it: the
            // caret steps past it, as after pasted text, so that what is
            // typed next follows the picture.
            const TextPosition after{std::max(CaretPos.paragraph, 0), std::max(CaretPos.character, 0) + 1};
            SetSelectionShown(after, after);
            ExtendableSelection = false;
            HoldCaretVisible();
          }
        }
        finish();
        return;
      }
      if (Converters().RtfReader) {
        for (const QString& format : rtfFormats()) {
          QByteArray rtf;
          if (!clipboard.HasFormat(format)) continue;
          waitFormSays(*this, WaitForSource);
          clipboard.GetStream(format, rtf);
          waitFormSays(*this, QStringLiteral("Import in corso, fase 1"));
          if (!rtf.isEmpty()) {
            QBuffer in(&rtf);
            in.open(QIODevice::ReadOnly);
            if (text->PasteRtf(in)) caretAfterPaste();
          }
          finish();
          return;
        }
      }
    }
    QString plain;
    if (clipboard.HasText()) {
      waitFormSays(*this, WaitForSource);
      plain = clipboard.AsText();
      // The text is in: a message of its paste (characters replaced) is not
      // to stand under the wait form.
      closePasteWaitForm();
    }
    if (!plain.isEmpty() && PastePlainText(*text, plain)) caretAfterPaste();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
