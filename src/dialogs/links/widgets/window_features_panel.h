#pragma once
// TDatiFinPanel: the panel on which an author edits the window features of a
// link that opens a window of its own (TWindowFeatures): the window's name,
// its position, size and screen position (each pair with an "includi" box
// that says whether it is given) and the bars it shows. The panel keeps the
// record it edits: a field whose pair is not given keeps what the record
// held, whatever its spin edit shows.

#include "converters/window_features.h"

#include <QFrame>
#include <vector>

class QCheckBox;
class QLineEdit;
class TQoSpinEdit;

class TDatiFinPanel : public QFrame {
  Q_OBJECT
 public:
  explicit TDatiFinPanel(QWidget* parent = nullptr);

  // --- components (objectName as the member) ------------------------------------------------
  QLineEdit* Enome = nullptr;
  QCheckBox *CBlt = nullptr, *CBwh = nullptr, *CBxy = nullptr;
  TQoSpinEdit *Eleft = nullptr, *Etop = nullptr, *Ewidth = nullptr, *Eheight = nullptr, *Ex = nullptr, *Ey = nullptr;
  QCheckBox *CBdepen = nullptr, *CBfulls = nullptr, *CBlocat = nullptr, *CBmenub = nullptr, *CBresiz = nullptr,
            *CBscroll = nullptr, *CBstatu = nullptr, *CBtoolb = nullptr;

  // The record being edited.
  TWindowFeatures Features;

  // --- interfaces -----------------------------------------------------------------------------
  // The window name, as typed (the panel stores nothing else of it).
  QString Nome() const;
  void SetNome(const QString& name);
  // The stream is emptied, the record filled from the controls and written
  // into it; the result is the stream's size, 22.
  int SaveToStream(QByteArray& stream);
  // The record from the stream (the defaults without one, or when it is too
  // short to hold one), shown in the controls.
  void LoadFromStream(const QByteArray* stream);
  void SetDefaults();
  // Copies the record into the controls.
  void ShowFeatures();

 private:
  // The eight flag boxes with the record byte each edits (13, 15 to 21).
  struct FlagBox {
    QCheckBox* box;
    int byte;
  };
  std::vector<FlagBox> flagBoxes() const;
};
