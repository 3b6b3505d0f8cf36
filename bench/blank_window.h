#pragma once
// The anchor of the start-up benchmarks: a plain QMainWindow of the authoring
// window's shape (8 menus, 9 toolbars, a status bar and a QTextEdit), with as
// many menu items and toolbar buttons as the authoring window has, made the
// way a Qt program makes such a window. bench_main_window makes it in its own
// process beside the authoring window, and starts blank_window_program, which
// shows it as a program of its own, beside the authoring program.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <iterator>
#include <memory>
#include <vector>

namespace benchanchor {

inline constexpr int Menus = 8;
inline constexpr int Toolbars = 9;
// As many menu items (submenus' items included) and toolbar buttons as the
// authoring window has, spread over the menus and the toolbars;
// BM_StartToBlankHypertext counts the window's again (menu_items,
// toolbar_buttons).
inline constexpr int MenuItems = 208;
inline constexpr int ToolbarButtons = 67;

inline std::unique_ptr<QMainWindow> makeBlankWindow() {
  auto window = std::make_unique<QMainWindow>();
  window->setWindowTitle(QStringLiteral("Senza titolo - Finestra vuota"));
  std::vector<QMenu*> menus;
  for (int m = 0; m < Menus; ++m) menus.push_back(window->menuBar()->addMenu(QStringLiteral("Menu &%1").arg(m + 1)));
  for (int i = 0; i < MenuItems; ++i) {
    QMenu* menu = menus[static_cast<std::size_t>(i % Menus)];
    QAction* action = menu->addAction(QStringLiteral("Comando %1...").arg(i + 1));
    action->setObjectName(QStringLiteral("Comando%1").arg(i + 1));
    if (i / Menus % 8 == 7) menu->addSeparator();
  }
  // Toolbar buttons with the style's own pictures, as a plain program has.
  const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon,        QStyle::SP_DirOpenIcon,
                                             QStyle::SP_DialogSaveButton, QStyle::SP_ArrowBack,
                                             QStyle::SP_ArrowForward,     QStyle::SP_BrowserReload,
                                             QStyle::SP_TrashIcon,        QStyle::SP_FileDialogDetailedView};
  QStyle* style = QApplication::style();
  std::vector<QToolBar*> bars;
  for (int t = 0; t < Toolbars; ++t) {
    bars.push_back(window->addToolBar(QStringLiteral("Barra %1").arg(t + 1)));
    bars.back()->setObjectName(QStringLiteral("Barra%1").arg(t + 1));
  }
  for (int b = 0; b < ToolbarButtons; ++b)
    bars[static_cast<std::size_t>(b % Toolbars)]->addAction(style->standardIcon(pictures[b % std::size(pictures)]),
                                                            QStringLiteral("Pulsante %1").arg(b + 1));
  window->setCentralWidget(new QTextEdit(window.get()));
  window->statusBar()->showMessage(QStringLiteral("Pronto"));
  return window;
}

} // namespace benchanchor
