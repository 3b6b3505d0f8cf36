#include "platform/widgets/message_box_presenter.h"

#include "platform/widgets/ending_loops.h"
#include "platform/widgets/title_room.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace platform {

namespace {

// The lines a box shows of its text; a longer text (the files an uninstall
// could not delete, one a line) would make the box taller than the screen,
// with its buttons out of reach.
constexpr qsizetype MaxShownLines = 15;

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
  // "Password errata!" or "Ok" alone made a box whose title the window
  // manager cut.
  leaveRoomForTitle(box);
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
