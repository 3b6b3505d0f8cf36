#pragma once
// Form localisation (TQoLanguager): every form owns one, and its FormCreate
// hands it the form's compiled-in block (localization_block.h) as its first
// step. The languager then overwrites the texts of the form and of every named
// object below it with the block's values; a text the block does not name
// keeps its design value.
//
// Components are found by objectName, compared regardless of case. The
// block's property names reach Qt through one small map:
//
//   caption   the form's window title; the text of a button, label or action;
//             the title of a group box or menu; the tab text of a tab page
//   text      a line edit's text, a combo box's current text
//   hint      the tool tip (and an action's status tip)
//   items     a combo box's or list widget's entries
//   lines     a plain or rich text edit's lines
//   tabs      a tab bar's tab texts
//   columns   a tree or table widget's column titles
//
// An object that declares a Qt property of the block's name with a capital
// initial ("Caption", "Filter", "Title", "Strings", ...) of type QString (or
// QStringList for a list) takes the value there instead; that is how the
// program's own components (the file dialogs' Filter and Title) are reached.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

// Design-time generator of the blocks: nothing reads it at run time.
class TQoLanguagesStore : public QObject {
  Q_OBJECT
 public:
  explicit TQoLanguagesStore(QObject* owner = nullptr) : QObject(owner) {}

  QString DefaultLang() const { return defaultLang_; }
  void SetDefaultLang(const QString& language) { defaultLang_ = language; }
  QStringList LanguagesDefines() const { return languagesDefines_; }
  void SetLanguagesDefines(const QStringList& defines) { languagesDefines_ = defines; }
  QString LanguagesPasUnit() const { return languagesPasUnit_; }
  void SetLanguagesPasUnit(const QString& unit) { languagesPasUnit_ = unit; }

 private:
  QString defaultLang_;
  QStringList languagesDefines_;
  QString languagesPasUnit_;
};

// One translatable property: "component.property" in lower case, and the
// component (gone when it was destroyed meanwhile).
struct TLocalizedProperty {
  QString name;
  QPointer<QObject> component;
  QString property;
};
using TPropertiesList = std::vector<TLocalizedProperty>;

class TQoLanguager : public QObject {
  Q_OBJECT
 public:
  // The owner is the form whose texts the languager sets.
  explicit TQoLanguager(QObject* owner);

  TQoLanguagesStore* LanguagesStore() const { return languagesStore_; }
  void SetLanguagesStore(TQoLanguagesStore* store) { languagesStore_ = store; }

  // Applies the block to the owner form.
  void SetLocalizationString(const QString& block);

  // The owner form's translatable properties: the form first, then every
  // named object below it in creation order. Built on first use and kept from
  // then on; without a call here each block application builds it afresh.
  const TPropertiesList& PropertiesList();
  // Appends the component's translatable properties.
  void CollectProperties(QObject* component);

  // The value of the last block for the key, or defaultValue.
  QString ReadLocalizedValue(const QString& section, const QString& itemName, const QString& defaultValue) const;

 private:
  void buildList();
  bool isFormOrMenuItem(const QObject* component) const;

  QPointer<TQoLanguagesStore> languagesStore_;
  TPropertiesList properties_;
  bool listBuilt_ = false;
  QStringList lines_;
};
