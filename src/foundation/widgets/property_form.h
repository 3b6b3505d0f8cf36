#pragma once
// The base of the program's property and option dialogs: a form named as its
// class, kept where the author last put it, brought to the front once shown;
// and the helpers that build such forms.

#include <QDialog>
#include <QSize>
#include <QString>
#include <functional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class TQoSingleTimer;
class TQoSpinEdit;

// --- the dialogs' base -----------------------------------------------------------------------

class PropertyForm : public QDialog {
  Q_OBJECT
 public:
  // name: the form's class name (TFpropTesto, ...), its objectName and the
  // name its placement is kept under.
  PropertyForm(const QString& name, QSize minimum, QWidget* parent = nullptr);
  ~PropertyForm() override;

  // Set while controls are filled from the model: change handlers return at once.
  bool Updating = false;
  class UpdatingScope {
   public:
    explicit UpdatingScope(PropertyForm& form) : form_(form), was_(form.Updating) { form.Updating = true; }
    ~UpdatingScope() { form_.Updating = was_; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

   private:
    PropertyForm& form_;
    bool was_;
  };

  // The one-shot client of the shared clock that brings the form to the front
  // (600 ms after showing unless changed); OnFront runs after that.
  TQoSingleTimer* FrontTimer() const { return frontTimer_; }
  std::function<void()> OnFront;
  // Keeps the size with the position (resizable dialogs).
  bool KeepSize = false;

 protected:
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TQoSingleTimer* frontTimer_ = nullptr;
  bool placed_ = false;
};

// --- building the forms ----------------------------------------------------------------------

// The list boxes of the form that cannot be typed into hand Ctrl+Tab and
// Ctrl+Shift+Tab on to the sheets they are on: they would take them for a
// letter to look for, and the keys would stop going round the sheets there.
// Covers the boxes the form holds when called. Property forms do it when
// first shown; other tabbed dialogs call it once their controls are made.
void PassSheetKeysPastLists(QWidget* form);

// Components named as the forms name them (their objectName).
QCheckBox* NamedCheckBox(QWidget* parent, const char* name, const QString& caption);
// A spin edit between minimum and maximum, showing the minimum.
TQoSpinEdit* NamedSpin(QWidget* parent, const char* name, int minimum, int maximum);
// A preview box of at least that size.
QLabel* NamedDisplay(QWidget* parent, const char* name, QSize size);
// The row of "&Ok" (the default button) and "&Annulla" at the foot of a form,
// added to its layout; the buttons come back as BOk and BAnnulla.
void AddOkCancelRow(QWidget* form, QBoxLayout* layout, QPushButton*& BOk, QPushButton*& BAnnulla);
