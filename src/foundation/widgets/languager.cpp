/*
 * Replaces the texts of a form and its components with those of a localization block. The list of
 * properties is gathered first, by walking the form and its descendants and keeping each pair of
 * object and property name that bindProperty can serve. Loading a block goes through that list in
 * order, binds each pair again, looks its text up in the block's lines and writes it. A Binding
 * hides whether a Qt property or a widget's own accessors carry the text, so the loading only has
 * to tell single texts from lists.
 */
#include "foundation/widgets/languager.h"

#include "foundation/localization_block.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

// How one of the block's properties is read and written on an object: as a
// QString, or as a QStringList for a list property.
struct Binding {
  // The functions mostly capture plain pointers to the object, so a Binding is made, used and
  // dropped at once; the list keeps objects and property names instead.
  std::function<QVariant()> read;
  // False means the object refused the value, which ends the loading. Only the bindings of
  // declared properties can report it.
  std::function<bool(const QVariant&)> write;
};

// "imageindexes" -> "ImageIndexes": the Qt property our own components
// declare for a block property.
QString declaredName(const QString& property) {
  // The one name with a capital inside; the others only get their first letter raised, as
  // "caption" becomes "Caption".
  if (property == QLatin1String("imageindexes")) return QStringLiteral("ImageIndexes");
  return property.left(1).toUpper() + property.mid(1);
}

// Succeeds only when the object declares a writable property of exactly the expected type.
// Otherwise the result is empty and bindProperty goes on to the accessors of the known widget
// classes.
std::optional<Binding> declaredProperty(QObject* object, const QString& property) {
  const QMetaObject* meta = object->metaObject();
  const int index = meta->indexOfProperty(declaredName(property).toLatin1().constData());
  if (index < 0) return std::nullopt;
  const QMetaProperty metaProperty = meta->property(index);
  const QMetaType wanted = IsListProperty(property) ? QMetaType::fromType<QStringList>() : QMetaType::fromType<QString>();
  if (metaProperty.metaType() != wanted || !metaProperty.isWritable()) return std::nullopt;
  return Binding{[object, metaProperty] { return metaProperty.read(object); },
                 [object, metaProperty](const QVariant& value) { return metaProperty.write(object, value); }};
}

// The setters given here report nothing, so the write counts as done whatever the widget made of
// the text.
template <class Get, class Set>
Binding textBinding(Get get, Set set) {
  return Binding{[get] { return QVariant(get()); },
                 [set](const QVariant& value) {
                   set(value.toString());
                   return true;
                 }};
}

template <class Get, class Set>
Binding listBinding(Get get, Set set) {
  return Binding{[get] { return QVariant(get()); },
                 [set](const QVariant& value) {
                   set(value.toStringList());
                   return true;
                 }};
}

// The tab widget whose page the widget is, with the page's index.
QTabWidget* tabWidgetOfPage(QWidget* widget, int* index) {
  // QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack and its
  // grandparent the tab widget. The index check turns away a widget that sits in the stack but is
  // no longer a tab.
  auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
  auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
  if (!tabs) return nullptr;
  *index = tabs->indexOf(widget);
  return *index >= 0 ? tabs : nullptr;
}

// For the form the caption is the window title. For other objects the first matching class
// decides, and the tab page comes last: a group box used as a page has its own title translated,
// not its tab.
std::optional<Binding> captionBinding(QObject* object, bool isForm) {
  if (isForm) {
    if (auto* form = qobject_cast<QWidget*>(object))
      return textBinding([form] { return form->windowTitle(); }, [form](const QString& v) { form->setWindowTitle(v); });
    return std::nullopt;
  }
  if (auto* action = qobject_cast<QAction*>(object))
    return textBinding([action] { return action->text(); }, [action](const QString& v) { action->setText(v); });
  if (auto* menu = qobject_cast<QMenu*>(object))
    return textBinding([menu] { return menu->title(); }, [menu](const QString& v) { menu->setTitle(v); });
  if (auto* button = qobject_cast<QAbstractButton*>(object))
    return textBinding([button] { return button->text(); }, [button](const QString& v) { button->setText(v); });
  if (auto* label = qobject_cast<QLabel*>(object))
    return textBinding([label] { return label->text(); }, [label](const QString& v) { label->setText(v); });
  if (auto* group = qobject_cast<QGroupBox*>(object))
    return textBinding([group] { return group->title(); }, [group](const QString& v) { group->setTitle(v); });
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    int index = -1;
    if (QTabWidget* tabs = tabWidgetOfPage(widget, &index)) {
      // The index is looked up at each read and write instead of being captured, so the binding
      // follows the page when tabs are moved.
      const QPointer<QWidget> page = widget;
      return textBinding([tabs, page] { return tabs->tabText(tabs->indexOf(page)); },
                         [tabs, page](const QString& v) { tabs->setTabText(tabs->indexOf(page), v); });
    }
  }
  return std::nullopt;
}

std::optional<Binding> textOf(QObject* object) {
  if (auto* edit = qobject_cast<QLineEdit*>(object))
    return textBinding([edit] { return edit->text(); }, [edit](const QString& v) { edit->setText(v); });
  // On a combo box that is not editable, setCurrentText selects the item with that text and
  // changes nothing when there is none, so the items matter to what this can do.
  if (auto* combo = qobject_cast<QComboBox*>(object))
    return textBinding([combo] { return combo->currentText(); }, [combo](const QString& v) { combo->setCurrentText(v); });
  return std::nullopt;
}

std::optional<Binding> hintOf(QObject* object) {
  if (auto* action = qobject_cast<QAction*>(object))
    return textBinding([action] { return action->toolTip(); },
                       [action](const QString& v) {
                         // An action's hint goes to the tool tip and the status tip alike, while
                         // reading takes the tool tip only.
                         action->setToolTip(v);
                         action->setStatusTip(v);
                       });
  if (auto* widget = qobject_cast<QWidget*>(object))
    return textBinding([widget] { return widget->toolTip(); }, [widget](const QString& v) { widget->setToolTip(v); });
  return std::nullopt;
}

std::optional<Binding> itemsOf(QObject* object) {
  if (auto* combo = qobject_cast<QComboBox*>(object))
    return listBinding(
        [combo] {
          QStringList items;
          for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
          return items;
        },
        [combo](const QStringList& items) {
          // The entry chosen at design time stays chosen.
          const int current = combo->currentIndex();
          // Clearing loses the selection and filling an empty combo box selects its first item, so
          // the index is saved before and set after. With entry 2 chosen and only two new items, 2
          // < 2 fails and nothing stays selected.
          combo->clear();
          combo->addItems(items);
          combo->setCurrentIndex(current < combo->count() ? current : -1);
        });
  if (auto* list = qobject_cast<QListWidget*>(object))
    return listBinding(
        [list] {
          QStringList items;
          for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
          return items;
        },
        [list](const QStringList& items) {
          // The same rule as for the combo box: the row is kept by its number, not by its text,
          // since the texts are what changes.
          const int current = list->currentRow();
          list->clear();
          list->addItems(items);
          list->setCurrentRow(current < list->count() ? current : -1);
        });
  return std::nullopt;
}

// An empty editor reads as a list of one empty line, not as an empty list, because splitting an
// empty string gives one part.
std::optional<Binding> linesOf(QObject* object) {
  if (auto* edit = qobject_cast<QPlainTextEdit*>(object))
    return listBinding([edit] { return edit->toPlainText().split(u'\n'); },
                       [edit](const QStringList& lines) { edit->setPlainText(lines.join(u'\n')); });
  if (auto* edit = qobject_cast<QTextEdit*>(object))
    return listBinding([edit] { return edit->toPlainText().split(u'\n'); },
                       [edit](const QStringList& lines) { edit->setPlainText(lines.join(u'\n')); });
  return std::nullopt;
}

std::optional<Binding> tabsOf(QObject* object) {
  auto* bar = qobject_cast<QTabBar*>(object);
  if (!bar) return std::nullopt;
  return listBinding(
      [bar] {
        QStringList tabs;
        for (int i = 0; i < bar->count(); ++i) tabs.append(bar->tabText(i));
        return tabs;
      },
      [bar](const QStringList& tabs) {
        while (bar->count() > tabs.size()) bar->removeTab(bar->count() - 1);
        // Tabs are renamed in place so that those that stay keep their position and other
        // settings. With two tabs and three titles, tabs 0 and 1 are renamed and the third is
        // added; surplus tabs were already taken off the end.
        for (int i = 0; i < tabs.size(); ++i) {
          if (i < bar->count())
            bar->setTabText(i, tabs.at(i));
          else
            bar->addTab(tabs.at(i));
        }
      });
}

std::optional<Binding> columnsOf(QObject* object) {
  if (auto* tree = qobject_cast<QTreeWidget*>(object))
    return listBinding(
        [tree] {
          QStringList titles;
          for (int i = 0; i < tree->columnCount(); ++i) titles.append(tree->headerItem()->text(i));
          return titles;
        },
        [tree](const QStringList& titles) { tree->setHeaderLabels(titles); });
  if (auto* table = qobject_cast<QTableWidget*>(object))
    return listBinding(
        [table] {
          QStringList titles;
          for (int i = 0; i < table->columnCount(); ++i) {
            const QTableWidgetItem* item = table->horizontalHeaderItem(i);
            // A column without a header item still gives an entry, so positions in the list match
            // column numbers.
            titles.append(item ? item->text() : QString());
          }
          return titles;
        },
        [table](const QStringList& titles) {
          // Qt ignores labels beyond the last column, so the table is widened first. Fewer titles
          // than columns leave the remaining columns and their headers as they are.
          if (table->columnCount() < titles.size()) table->setColumnCount(static_cast<int>(titles.size()));
          table->setHorizontalHeaderLabels(titles);
        });
  return std::nullopt;
}

// The order matters: a property the component declares itself wins over the binding for its widget
// class. The form skips that step and offers only its caption and hint.
std::optional<Binding> bindProperty(QObject* object, const QString& property, bool isForm) {
  if (!isForm)
    if (std::optional<Binding> declared = declaredProperty(object, property)) return declared;
  if (property == QLatin1String("caption")) return captionBinding(object, isForm);
  if (property == QLatin1String("hint")) return hintOf(object);
  if (isForm) return std::nullopt;
  if (property == QLatin1String("text")) return textOf(object);
  if (property == QLatin1String("items")) return itemsOf(object);
  if (property == QLatin1String("lines")) return linesOf(object);
  if (property == QLatin1String("tabs")) return tabsOf(object);
  if (property == QLatin1String("columns")) return columnsOf(object);
  return std::nullopt;
}

} // namespace

TQoLanguager::TQoLanguager(QObject* owner) : QObject(owner) {}

// Menus and actions share the form's list of property names; all other components use the
// longer-named ComponentPropertyNames().
bool TQoLanguager::isFormOrMenuItem(const QObject* component) const {
  return component == parent() || qobject_cast<const QAction*>(component) || qobject_cast<const QMenu*>(component);
}

void TQoLanguager::CollectProperties(QObject* component) {
  // An object without a name is left out, as entries and the items of the block are found by
  // object name.
  if (!component || component->objectName().isEmpty() || qobject_cast<TQoLanguager*>(component)) return;
  // Qt's own parts of a composite widget (qt_tabwidget_tabbar, ...) are no
  // components of the form.
  if (component->objectName().startsWith(QLatin1String("qt_"))) return;
  const bool formOrItem = isFormOrMenuItem(component);
  const QStringList& names = formOrItem ? FormPropertyNames() : ComponentPropertyNames();
  for (const QString& property : names) {
    // The binding is made only to learn whether the object has such a property, and is then
    // dropped.
    if (!bindProperty(component, property, component == parent())) continue;
    // The key is in lower case: the caption of a button named "BtnOk" is listed as
    // "btnok.caption".
    properties_.push_back({component->objectName().toLower() + u'.' + property, component, property});
  }
}

void TQoLanguager::buildList() {
  properties_.clear();
  QObject* form = parent();
  if (!form) return;
  CollectProperties(form);
  // findChildren goes through all levels, so controls nested in panels and pages are listed too,
  // after the form itself.
  for (QObject* component : form->findChildren<QObject*>()) CollectProperties(component);
}

const TPropertiesList& TQoLanguager::PropertiesList() {
  // Once built here, the list is kept, and components created later do not enter it through this
  // method.
  if (!listBuilt_) {
    buildList();
    listBuilt_ = true;
  }
  return properties_;
}

QString TQoLanguager::ReadLocalizedValue(const QString& section, const QString& itemName,
                                         const QString& defaultValue) const {
  // Searches the lines of the block loaded last; the default is returned only when the item is not
  // found, not when its value is empty.
  return FindLocalizedValue(lines_, section, itemName).value_or(defaultValue);
}

void TQoLanguager::SetLocalizationString(const QString& block) {
  // Until PropertiesList() has been called, each load gathers the components afresh.
  if (!listBuilt_) buildList();
  lines_ = SplitBlockLines(block);
  const QString section = QLatin1String(LocalizationSection);
  for (const TLocalizedProperty& entry : properties_) {
    QObject* component = entry.component;
    if (!component) continue;
    // Bound again because the object may have changed since it was listed: a page taken out of its
    // tab widget no longer has a caption. Such an entry is skipped and the loading goes on.
    const std::optional<Binding> binding = bindProperty(component, entry.property, component == parent());
    if (!binding) continue;
    // A property that cannot take its text ends the loading: the ones after
    // it keep their design values.
    if (IsListProperty(entry.property)) {
      // The lookup of a list is also given the property's present entries; when it returns
      // nothing, the property is not written.
      const std::optional<QStringList> list =
          FindLocalizedList(lines_, component->objectName(), entry.property, binding->read().toStringList());
      if (list && !binding->write(*list)) return;
    } else {
      const std::optional<QString> value =
          FindLocalizedValue(lines_, section, LocalizedItemName(component->objectName(), entry.property));
      if (value && !binding->write(*value)) return;
    }
  }
}
