#pragma once
// The document setting "rdwindow": how the reader's window opens. Nine
// fields, each followed by ",":
//   S,M,T,B,W,H,X,Y,P
// S open with the size W x H, M no main menu, T no toolbars, B no top bar,
// P top bar with the page title only: a flag is on when its first character
// is a digit other than 0. W, H, X and Y are kept as the author typed them.
// The hypertext options write all nine fields; the reader reads the first
// eight. Both go through Stored and Setting below, the one place that knows
// the setting's name and its bytes.

#include <QString>

#include <string>
#include <utility>

class TAEHset;

struct ReaderWindowSettings {
  bool OpenWithSize = false;
  bool NoMainMenu = false;
  bool NoToolbars = false;
  bool NoTopBar = false;
  QString Width = QStringLiteral("400");
  QString Height = QStringLiteral("400");
  QString X = QStringLiteral("0");
  QString Y = QStringLiteral("0");
  bool PageTitleOnly = false;

  // The value read over `defaults`, field by field. A field followed by ","
  // is whole; the first one without (the value's end) is still read, and
  // reading stops there. `whole` receives the number of whole fields (9 for
  // a complete value).
  static ReaderWindowSettings Parse(const QString& value, int* whole, ReaderWindowSettings defaults);
  static ReaderWindowSettings Parse(const QString& value, int* whole = nullptr);
  // All nine fields, each followed by ",".
  QString Format() const;

  // The document's setting as it stands (empty when the document has none).
  static QString Stored(TAEHset& document);
  // The settings as the document keeps them: the setting's name and value.
  std::pair<std::string, std::string> Setting() const;

  // A size or place field as a number; the fallback when it holds none.
  static int Number(const QString& field, int fallback);
};
