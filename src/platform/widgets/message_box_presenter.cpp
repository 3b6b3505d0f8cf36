#include "platform/widgets/message_box_presenter.h"

#include "platform/widgets/ending_loops.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace platform {

namespace {

// The lines a box shows of its text; a longer text (the files an uninstall
// could not delete, one a line) would make the box taller than the screen,
// with its buttons out of reach.
constexpr qsizetype MaxShownLines = 15;

// The title the window manager shows: the caption followed by the program's
// name, as Qt gives it to the window system.
QString shownTitle(const QString& caption) {
  const QString program = QGuiApplication::applicationDisplayName();
  if (caption.isEmpty()) return program.isEmpty() ? QCoreApplication::applicationName() : program;
  if (program.isEmpty() || caption.endsWith(program)) return caption;
  return caption + QStringLiteral(" \u2014 ") + program;
}

// A box as wide as its text alone ("Ok", "Password errata!") left the title
// bar too little room: the window manager cut the title to "Errore...illory".
// The box is made wide enough for its whole title in a bold letter, centred
// on the bar between room for the bar's three buttons on either side, at most
// three quarters of the screen's width.
void leaveRoomForTheTitle(QMessageBox& box) {
  QFont bold = box.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  int room = metrics.horizontalAdvance(shownTitle(box.windowTitle())) + 8 * metrics.height();
  if (const QScreen* screen = box.screen()) room = std::min(room, screen->availableGeometry().width() * 3 / 4);
  // The box sizes itself to its layout's smallest width whenever it is laid
  // out: the buttons' row, which spans the whole box, holds the room.
  auto* buttons = box.findChild<QDialogButtonBox*>();
  if (!buttons || !box.layout()) return;
  const QMargins margins = box.layout()->contentsMargins();
  buttons->setMinimumWidth(std::max(0, room - margins.left() - margins.right()));
}

} // namespace

int showMessageBoxOnScreen(const MessageBoxRequest& request) {
  // The program is ending: nobody is there to answer.
  if (EveryEventLoopEnding()) return cautiousAnswer(request.buttons);
  QMessageBox box;
  box.setWindowTitle(request.caption);
  const QStringList lines = request.text.split(QLatin1Char('\n'));
  if (lines.size() > MaxShownLines) {
    // The first lines and the last two (a list is often followed by the
    // question the buttons answer), and the whole text in the details,
    // which scroll.
    box.setText(lines.mid(0, MaxShownLines - 3).join(QLatin1Char('\n')) + QStringLiteral("\n...\n") +
                lines.mid(lines.size() - 2).join(QLatin1Char('\n')));
    box.setDetailedText(request.text);
  } else {
    box.setText(request.text);
  }
  box.setWindowModality(Qt::ApplicationModal);  // no owner window, modal for the whole program
  // A message that comes before the program's window shows (a start file that
  // cannot be read) is the only window on screen: answering it must not end
  // the program as its last window closed.
  box.setAttribute(Qt::WA_QuitOnClose, false);
  // A window of the program that stays on top of the others (the tips window
  // at start) would cover the box, which alone takes the keys and clicks
  // while it is open: the author would type into a box out of sight, and the
  // window on top would answer nothing. The box stays on top too, above it.
  const QWidgetList windows = QApplication::topLevelWidgets();
  if (std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      }))
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  switch (request.icon) {
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::None: break;
  }
  QPushButton* all = nullptr;
  QPushButton* openFolder = nullptr;
  switch (request.buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNoAll:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      all = box.addButton(QApplication::translate("platform", "Tutti"), QMessageBox::YesRole);
      break;
    case MessageButtons::OpenFolderOk:
      openFolder = box.addButton(QApplication::translate("platform", "Apri cartella"), QMessageBox::ActionRole);
      box.setDefaultButton(box.addButton(QMessageBox::Ok));
      break;
  }
  leaveRoomForTheTitle(box);
  box.exec();
  if (all && box.clickedButton() == all) return ResultAll;
  if (openFolder && box.clickedButton() == openFolder) return ResultOpenFolder;
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return ResultOk;
    case QMessageBox::Yes: return ResultYes;
    case QMessageBox::No: return ResultNo;
    case QMessageBox::Cancel: return ResultCancel;
    default: return cautiousAnswer(request.buttons);
  }
}

void installMessageBoxPresenter() { setMessagePresenter(&showMessageBoxOnScreen); }

} // namespace platform
