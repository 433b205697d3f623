// SPDX-License-Identifier: MIT
#include "platform/qt/qt_accessible.h"

#include <QAccessible>
#if __has_include(<QAccessibleAnnouncementEvent>)
#include <QAccessibleAnnouncementEvent>
#endif
#include <QAccessibleWidget>
#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "platform/core/accessible.h"
#include "platform/core/core.h"
#include "platform/qt/qt_widgets.h"

namespace pm::qt {

namespace {

// The spoken name of a menu item, as the core gives it, kept on its action.

// The menu or menu bar of ours that shows `action`, or nullptr.
QWidget* MenuShowing(const QAction* action) {
  for (QObject* o : action->associatedObjects()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !(qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) || !w->actions().contains(action))
      continue;
    // A drop-down hangs from the bar of a main window.
    for (const QWidget* up = w; up; up = up->parentWidget())
      if (dynamic_cast<const TopLevelWidget*>(up)) return w;
  }
  return nullptr;
}

// Qt names a menu item by its action's text, which holds the tab before the
// key column ("Exit\tF3"); a reader is to hear the row as it reads. The
// item is otherwise what Qt makes of it: its place, states and actions.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  explicit MenuItemAccessible(QAction* action) : action_(action) {}

  bool isValid() const override { return action_ && owner(); }
  QObject* object() const override { return action_; }

  QWindow* window() const override {
    QWidget* own = owner();
    return own ? own->window()->windowHandle() : nullptr;
  }

  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner()); }

  // A submenu's item holds its drop-down.
  QAccessibleInterface* child(int index) const override {
    QMenu* sub = action_ ? action_->menu() : nullptr;
    return index == 0 && sub ? QAccessible::queryAccessibleInterface(sub) : nullptr;
  }
  int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
  int indexOfChild(const QAccessibleInterface* c) const override {
    return c && action_ && action_->menu() && c->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* sub = child(0);
    return sub && sub->rect().contains(x, y) ? sub : nullptr;
  }

  QString text(QAccessible::Text t) const override {
    if (!action_) return {};
    switch (t) {
      case QAccessible::Name:
        return SpokenName();
      case QAccessible::Accelerator:
        return QKeySequence::mnemonic(action_->text()).toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    QWidget* own = owner();
    QRect r;
    if (auto* bar = qobject_cast<QMenuBar*>(own))
      r = bar->actionGeometry(action_);
    else if (auto* menu = qobject_cast<QMenu*>(own))
      r = menu->actionGeometry(action_);
    else
      return {};
    return r.translated(own->mapToGlobal(QPoint(0, 0)));
  }

  QAccessible::Role role() const override {
    return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    QWidget* own = owner();
    if (!action_ || !own) return s;
    s.invisible = !own->isVisible() || !action_->isVisible();
    QAction* active = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(own))
      active = bar->activeAction();
    else if (auto* menu = qobject_cast<QMenu*>(own))
      active = menu->activeAction();
    s.focused = active == action_;
    s.hotTracked = own->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, own) != 0;
    s.disabled = action_->isSeparator() || !action_->isEnabled();
    s.checkable = action_->isCheckable();
    s.checked = action_->isChecked();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (!action_ || action_->isSeparator()) return {};
    return {action_->menu() ? showMenuAction() : pressAction()};
  }

  void doAction(const QString& name) override {
    if (!action_ || !action_->isEnabled()) return;
    if (name == pressAction() && !action_->menu()) {
      action_->trigger();
    } else if (name == showMenuAction() && action_->menu()) {
      // Opens the drop-down as a click on its item does, or closes it.
      if (action_->menu()->isVisible()) {
        action_->menu()->hide();
      } else if (auto* bar = qobject_cast<QMenuBar*>(owner())) {
        bar->setActiveAction(action_);
      } else if (auto* menu = qobject_cast<QMenu*>(owner())) {
        menu->setActiveAction(action_);
      }
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QWidget* owner() const { return action_ ? MenuShowing(action_) : nullptr; }

  QString SpokenName() const {
    // Named by the core as the menu was built (MenuRow::name).
    return action_->property(kSpokenNameProperty).toString();
  }

  QPointer<QAction> action_;
};

// A parameter's bar is a slider to a reader: it sets a value. Its Value
// interface carries the number the bar stands for, on its own scale and with
// its own step, as the core last handed it over, so a reader speaks "2.55",
// not the position 51; without a number from the program, the position.
// From Qt 6.8 on a reader is handed object attributes: a slider's value in
// words with its unit ("2.5500 seconds") as its valuetext, which a reader
// that knows the attribute speaks in place of the bare number. Kept apart
// from the slider, so that its class body holds no Qt release test.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class ValueTextAttribute : public QAccessibleAttributesInterface {
 public:
  QList<QAccessible::Attribute> attributeKeys() const override;
  QVariant attributeValue(QAccessible::Attribute key) const override;

 protected:
  virtual QString valueWords() const = 0;
  void* attributes(QAccessible::InterfaceType t);
};

QList<QAccessible::Attribute> ValueTextAttribute::attributeKeys() const {
  return {QAccessible::Attribute::Custom};
}

QVariant ValueTextAttribute::attributeValue(QAccessible::Attribute key) const {
  if (key != QAccessible::Attribute::Custom) return {};
  QHash<QString, QString> attributes;
  const QString words = valueWords();
  if (!words.isEmpty()) attributes.insert(QStringLiteral("valuetext"), words);
  return QVariant::fromValue(attributes);
}

void* ValueTextAttribute::attributes(QAccessible::InterfaceType t) {
  return t == QAccessible::AttributesInterface ? static_cast<QAccessibleAttributesInterface*>(this) : nullptr;
}
#else
class ValueTextAttribute {
 public:
  virtual ~ValueTextAttribute();

 protected:
  virtual QString valueWords() const = 0;
  void* attributes(QAccessible::InterfaceType t);
};

ValueTextAttribute::~ValueTextAttribute() = default;

void* ValueTextAttribute::attributes(QAccessible::InterfaceType) {
  return nullptr;
}
#endif

// Named, so that every clang-format release lays the parameter out alike.
using RangeField = double core::AccessibleRange::*;

class SliderAccessible : public QAccessibleWidget,
                         public QAccessibleValueInterface,
                         public ValueTextAttribute {
 public:
  explicit SliderAccessible(ScrollBarWidget* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    if (void* a = attributes(t)) return a;
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      WindowView view;
      if (core::QueryWindow(bar()->hwnd(), &view) && !view.accessibleValue.empty())
        return QString::fromStdString(core::ValidUtf8(view.accessibleValue));
      return QString::number(bar()->value());
    }
    return QAccessibleWidget::text(t);
  }

  QVariant currentValue() const override { return RangeOr(&core::AccessibleRange::value, bar()->value()); }
  QVariant maximumValue() const override {
    return RangeOr(&core::AccessibleRange::maximum, bar()->maximum());
  }
  QVariant minimumValue() const override {
    return RangeOr(&core::AccessibleRange::minimum, bar()->minimum());
  }
  QVariant minimumStepSize() const override {
    return RangeOr(&core::AccessibleRange::step, bar()->singleStep());
  }

  // A value a reader sets is a choice of position like any other: the
  // nearest position to it.
  void setCurrentValue(const QVariant& value) override {
    const core::AccessibleRange r = range();
    if (!r.present()) {
      bar()->setValue(value.toInt());
      return;
    }
    const double span = r.maximum - r.minimum;
    const double share = span > 0.0 ? (value.toDouble() - r.minimum) / span : 0.0;
    const double positions = static_cast<double>(bar()->maximum() - bar()->minimum());
    bar()->setValue(bar()->minimum() +
                    static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * positions)));
  }

 private:
  QString valueWords() const override { return text(QAccessible::Value); }
  ScrollBarWidget* bar() const { return static_cast<ScrollBarWidget*>(widget()); }
  core::AccessibleRange range() const {
    WindowView view;
    return core::QueryWindow(bar()->hwnd(), &view) ? view.accessibleRange : core::AccessibleRange{};
  }
  // One figure of the program's number, or else the bar's own in positions.
  QVariant RangeOr(RangeField field, int position) const {
    const core::AccessibleRange r = range();
    return r.present() ? QVariant(r.*field) : QVariant(position);
  }
};

QAccessibleInterface* RoleFactory(const QString& key, QObject* object) {
  if (key == QLatin1String("QScrollBar")) {
    auto* bar = dynamic_cast<ScrollBarWidget*>(object);
    return bar ? new SliderAccessible(bar) : nullptr;
  }
  if (key == QLatin1String("QAction")) {
    auto* action = qobject_cast<QAction*>(object);
    return action && MenuShowing(action) ? new MenuItemAccessible(action) : nullptr;
  }
  // The mirrors have no meta-object of their own, so Qt asks by the class
  // they derive from.
  if (key != QLatin1String("QWidget")) return nullptr;
  if (auto* painted = dynamic_cast<PaintedWidget*>(object))
    return new QAccessibleWidget(painted, QAccessible::Graphic);
  if (auto* top = dynamic_cast<TopLevelWidget*>(object))
    return new QAccessibleWidget(top, top->isFrame() ? QAccessible::Window : QAccessible::Dialog);
  return nullptr;
}

// What the core would have a reader told unasked: the running time, a bar
// moved by its twin. Qt says so to a reader from 6.8 on; before, a reader
// hears of it when it comes to the control.
void Announce(QWidget* w, const std::string& words) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  if (words.empty() || !QAccessible::isActive()) return;
  QAccessibleAnnouncementEvent event(w, QString::fromStdString(words));
  QAccessible::updateAccessibility(&event);
#else
  (void)w;
  (void)words;
#endif
}

void SetName(QWidget* w, const QString& name) {
  if (w->accessibleName() != name) w->setAccessibleName(name);
}

void SetDescription(QWidget* w, const QString& description) {
  if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

}  // namespace

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  (void)installed;
}

void UpdateAccessibleTexts(const std::vector<core::AccessibleText>& texts,
                           const std::function<QWidget*(HWND)>& widgetFor) {
  // The names come from the core, which reads them off the window's layout;
  // Qt is told only what it cannot see itself.
  for (const core::AccessibleText& t : texts) {
    QWidget* w = widgetFor(t.hwnd);
    WindowView view;
    if (!w || !core::QueryWindow(t.hwnd, &view)) continue;
    const QString name = QString::fromStdString(t.name);
    const QString description = QString::fromStdString(t.description);
    Announce(w, t.announcement);
    switch (view.kind) {
      case WindowKind::Dialog:
        SetName(w, name);
        break;
      case WindowKind::ScrollBar:
        // The number is read from the core when a reader asks, and the core
        // says when it is news. Qt's own event at each new position reads
        // the same paced number, which a reader that has heard it passes
        // over. A changed description is not spoken by every reader, so
        // the value stays out of it.
        SetName(w, name);
        if (auto* bar = dynamic_cast<ScrollBarWidget*>(w);
            bar && t.news && t.range.present() && QAccessible::isActive()) {
          QAccessibleValueChangeEvent event(bar, t.range.value);
          QAccessible::updateAccessibility(&event);
        }
        break;
      case WindowKind::Painted:
        SetName(w, name);
        SetDescription(w, description);
        break;
      case WindowKind::PushButton:
      case WindowKind::CheckBox:
        // Qt speaks the face of a button with words on it.
        SetName(w, core::SymbolName(core::ValidUtf8(view.text)).empty() ? QString() : name);
        break;
      case WindowKind::StaticText:
        // A read-out: its text is its name, its row says what it shows. One
        // with a value in words (the running time) is named by it, which
        // the core paces; its shown text changes at every tick.
        SetName(w, QString::fromStdString(t.value));
        SetDescription(w, description);
        break;
      default:
        break;
    }
  }
}

}  // namespace pm::qt
