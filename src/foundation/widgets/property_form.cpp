#include "foundation/widgets/property_form.h"

#include "foundation/shared_timer.h"
#include "foundation/widgets/dialog_placement.h"
#include "foundation/widgets/named_buttons.h"
#include "foundation/widgets/spin_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

// --- the dialogs' base -----------------------------------------------------------------------

namespace {

// A list box that is not editable takes Ctrl+Tab for a letter to look for,
// so a sheet whose focus was on one kept the keys that go round the sheets:
// they go on to the sheets the box is on.
class SheetKeysPastLists : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !(key->modifiers() & Qt::ControlModifier))
      return false;
    auto* box = qobject_cast<QComboBox*>(watched);
    if (!box || box->isEditable()) return false;
    for (QWidget* up = box->parentWidget(); up; up = up->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(tabs, &copy);
        return true;
      }
    }
    return false;
  }
};

// A sheet's tabs, or the arrows that scroll them.
bool OnSheetTabs(const QWidget* widget, const QWidget* form) {
  for (const QWidget* w = widget; w && w != form; w = w->parentWidget())
    if (qobject_cast<const QTabBar*>(w)) return true;
  return false;
}

// The first control Tab reaches in the form that is not on a sheet's tabs:
// the first field of the sheets shown. Null when there is none.
QWidget* FirstField(QWidget* form) {
  for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
    if (w->window() != form || w->focusProxy() || OnSheetTabs(w, form)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(form) && w->isEnabled()) return w;
  }
  return nullptr;
}

} // namespace

void PassSheetKeysPastLists(QWidget* form) {
  auto* sheetKeys = new SheetKeysPastLists(form);
  for (QComboBox* box : form->findChildren<QComboBox*>()) box->installEventFilter(sheetKeys);
}

PropertyForm::PropertyForm(const QString& name, QSize minimum, QWidget* parent) : QDialog(parent) {
  setObjectName(name);
  setMinimumSize(minimum);
  frontTimer_ = Qo100Timer->AddTimer();
  frontTimer_->SetInterval(600);
  frontTimer_->SetOnTimer([this](TQoSingleTimer* timer) {
    timer->SetEnabled(false);
    raise();
    activateWindow();
    if (OnFront) OnFront();
  });
}

PropertyForm::~PropertyForm() { Qo100Timer->RemoveTimer(frontTimer_); }

void PropertyForm::setVisible(bool visible) {
  if (visible && !placed_ && !isVisible()) {
    placed_ = true;
    // The window opens no smaller than its controls need at the font in use:
    // its design size alone would cut captions.
    if (layout()) {
      layout()->activate();
      setMinimumSize(minimumSize().expandedTo(layout()->totalMinimumSize()));
    }
    PassSheetKeysPastLists(this);
    // The size a window not sized by its maker opens at (what showing it
    // would give it), before the kept one.
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
    // Placed before its window is made (see RestoreFormPlacement).
    RestoreFormPlacement(this, objectName(), KeepSize);
    resize(size().expandedTo(minimumSize()));
  }
  const bool showing = visible && !isVisible();
  QDialog::setVisible(visible);
  // What the author types at once goes into the first field of the sheet
  // shown, unless the form put the focus on a field of its own; left to
  // itself, the window would give it to the tabs of its sheets.
  if (showing && isVisible()) {
    QWidget* focused = focusWidget();
    if (!focused || OnSheetTabs(focused, this) || !focused->isVisibleTo(this) || !focused->isEnabled()) {
      if (QWidget* first = FirstField(this)) first->setFocus(Qt::ActiveWindowFocusReason);
    }
    // A text field that has the focus as the window opens has its text
    // selected whole, as the original's fields select theirs when they take
    // the focus: what the author types replaces the preset text (a new form
    // field's "identificatore") instead of going on after it.
    if (auto* field = qobject_cast<QLineEdit*>(focusWidget()); field && !field->hasSelectedText()) field->selectAll();
  }
}

void PropertyForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    frontTimer_->Reload();
    frontTimer_->SetEnabled(true);
  }
}

void PropertyForm::done(int result) {
  frontTimer_->SetEnabled(false);
  if (isVisible()) StoreFormPlacement(this, objectName(), KeepSize);
  QDialog::done(result);
}

// --- building the forms ----------------------------------------------------------------------

QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

TQoSpinEdit* NamedSpin(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new TQoSpinEdit(parent);
  spin->setObjectName(QLatin1String(name));
  spin->SetMinValue(minimum);
  spin->SetMaxValue(maximum);
  spin->SetValue(minimum);
  return spin;
}

QLabel* NamedDisplay(QWidget* parent, const char* name, QSize size) {
  auto* display = new QLabel(parent);
  display->setObjectName(QLatin1String(name));
  display->setMinimumSize(size);
  display->setFrameStyle(QFrame::Sunken | QFrame::Panel);
  display->setAlignment(Qt::AlignCenter);
  return display;
}

void AddOkCancelRow(QWidget* form, QBoxLayout* layout, QPushButton*& BOk, QPushButton*& BAnnulla) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  BOk = NamedButton(form, "BOk", QStringLiteral("&Ok"));
  BAnnulla = NamedButton(form, "BAnnulla", QStringLiteral("&Annulla"));
  BOk->setDefault(true);
  row->addWidget(BOk);
  row->addWidget(BAnnulla);
  layout->addLayout(row);
}
