// The accessible menu items and document windows.
#include "qt/frame_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>

#include "qt/file_notice_bar.h"
#include "qt/filter_bar.h"
#include "qt/list_widget.h"

namespace mirexa {

namespace {

// The popup menu that shows `action`, or null.
QMenu* MenuOf(const QAction& action) {
  // An action can belong to several widgets at once, such as a menu and a tool bar; the first
  // popup menu among them is taken.
  for (QObject* object : action.associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(object)) return menu;
  return nullptr;
}

// One item of a popup menu, as Qt's own menu item shows it, but named
// without its key text.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItemAccessible(QAction* action, QMenu* owner) : action_(action), owner_(owner) {}

  // Both pointers turn null when their object is deleted. Assistive technology may still hold this
  // interface then, so the methods here check before they use either one.
  bool isValid() const override { return action_ != nullptr && owner_ != nullptr; }
  QObject* object() const override { return action_; }
  QWindow* window() const override {
    return owner_ != nullptr ? owner_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(owner_.data());
  }
  // An item has at most one child, the submenu it opens; childCount and indexOfChild follow the
  // same rule.
  QAccessibleInterface* child(int index) const override {
    if (index == 0 && action_ != nullptr && action_->menu() != nullptr)
      return QAccessible::queryAccessibleInterface(action_->menu());
    return nullptr;
  }
  int childCount() const override {
    return action_ != nullptr && action_->menu() != nullptr ? 1 : 0;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && action_ != nullptr && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The point is in screen coordinates, as is the submenu's rect, so the two can be compared
    // directly.
    QAccessibleInterface* menu = child(0);
    return menu != nullptr && menu->rect().contains(x, y) ? menu : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (action_ == nullptr) return {};
    switch (t) {
      case QAccessible::Name:
        return MenuItemName(*action_);
      case QAccessible::Accelerator:
        // The key is reported here and in keyBindingsForAction, from the action's shortcut and not
        // from the text after the tab.
        return action_->shortcut().toString(QKeySequence::NativeText);
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    // actionGeometry is relative to the menu, while an accessible rect is in screen coordinates,
    // so it is moved by the menu's own place on the screen.
    return owner_->actionGeometry(action_).translated(owner_->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override {
    return action_ != nullptr && action_->isSeparator() ? QAccessible::Separator
                                                        : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    if (!owner_->isVisible() || !action_->isVisible()) state.invisible = true;
    if (owner_->activeAction() == action_) state.focused = true;
    if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking)) state.hotTracked = true;
    // A separator counts as disabled even when its action is enabled, since there is nothing to
    // carry out.
    if (action_->isSeparator() || !action_->isEnabled()) state.disabled = true;
    if (action_->isCheckable()) state.checkable = true;
    if (action_->isChecked()) state.checked = true;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Qt asks here whether the item can be acted on. The cast is needed because the action
    // interface is the second base and lies at another address than this; returning this uncast as
    // void* would give a wrong pointer.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }
  QStringList actionNames() const override {
    if (action_ == nullptr || action_->isSeparator()) return {};
    return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (action_ == nullptr || !action_->isEnabled()) return;
    if (name == pressAction()) action_->trigger();
  }
  QStringList keyBindingsForAction(const QString&) const override {
    if (action_ == nullptr || action_->shortcut().isEmpty()) return {};
    return {action_->shortcut().toString(QKeySequence::NativeText)};
  }

 private:
  QPointer<QAction> action_;
  QPointer<QMenu> owner_;
};

// A document window: its list, then its filter bar once it has one.
class DocumentWindowAccessible : public QAccessibleWidget {
 public:
  explicit DocumentWindowAccessible(QMdiSubWindow* window)
      : QAccessibleWidget(window, QAccessible::Window) {}

  QString text(QAccessible::Text t) const override {
    // Named as its list is: after its document, "Untitled" for an untitled one.
    if (t == QAccessible::Name)
      if (const ListWidget* list = List()) return list->accessibleName();
    return QAccessibleWidget::text(t);
  }
  // The children are gathered anew on each call, because a bar can come into being after this
  // interface was made.
  int childCount() const override { return static_cast<int>(Children().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> children = Children();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    // A child whose object is not a widget casts to null, and the list holds no null, so the
    // answer is -1.
    return static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object())));
  }
  QAccessibleInterface* focusChild() const override {
    const QWidget* focus = QApplication::focusWidget();
    for (QWidget* widget : Children()) {
      // With no focus widget at all, each child is passed over, as none is an ancestor of null.
      if (focus != widget && !widget->isAncestorOf(focus)) continue;
      QAccessibleInterface* child = QAccessible::queryAccessibleInterface(widget);
      QAccessibleInterface* inner = child != nullptr ? child->focusChild() : nullptr;
      // The innermost answer is preferred: the part inside the child that has the focus, or the
      // child itself when it names none.
      return inner != nullptr ? inner : child;
    }
    return nullptr;
  }

 private:
  QMdiSubWindow* Window() const { return static_cast<QMdiSubWindow*>(widget()); }
  const ListWidget* List() const { return qobject_cast<const ListWidget*>(Window()->widget()); }
  // The one place that sets the order: the list, the filter bar, the file notice bar. childCount,
  // child and indexOfChild all use it and so agree. A missing bar leaves no gap: without a filter
  // bar the notice bar has index 1.
  QList<QWidget*> Children() const {
    QList<QWidget*> children;
    if (QWidget* list = Window()->widget()) children.append(list);
    if (const auto* list = qobject_cast<const ListWidget*>(Window()->widget()))
      if (FilterBar* bar = list->FilterBarWidget()) children.append(bar);
    if (const auto* list = qobject_cast<const ListWidget*>(Window()->widget()))
      if (FileNoticeBar* bar = list->FileNoticeBarWidget()) children.append(bar);
    return children;
  }
};

QAccessibleInterface* MakeFrameAccessible(const QString& /*className*/, QObject* object) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    // Items of a popup menu whose text names a key; the menu bar's titles
    // and the others stay Qt's.
    QMenu* menu = MenuOf(*action);
    // Null means that this factory does not know the object, and Qt goes on to its other factories
    // and its own interfaces. What is returned instead belongs to Qt's accessibility cache, which
    // deletes it.
    if (menu == nullptr || !action->text().contains(u'\t')) return nullptr;
    return new MenuItemAccessible(action, menu);
  }
  if (auto* window = qobject_cast<QMdiSubWindow*>(object))
    if (qobject_cast<ListWidget*>(window->widget()) != nullptr)
      return new DocumentWindowAccessible(window);
  return nullptr;
}

}  // namespace

QString MenuItemName(const QAction& action) {
  QString text = action.text();
  // The key text goes first, so that a mark within it is never looked at: "&Open...\tF3" becomes
  // "&Open..." and the loop then makes "Open..." of it.
  const qsizetype tab = text.indexOf(u'\t');
  if (tab >= 0) text.truncate(tab);
  QString name;
  name.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A mark is read together with the character after it. In "Cut && &Paste" the pair "&&" adds
    // one "&" and skips both, and "&P" adds only "P", which gives "Cut & Paste". A single mark at
    // the end has nothing after it and is dropped.
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') name += u'&';
      ++i;
      if (i < text.size() && text[i] != u'&') name += text[i];
      continue;
    }
    name += text[i];
  }
  return name;
}

void InstallFrameAccessibility() {
  static bool installed = false;
  // Each installFactory call would add the factory to Qt's list once more, so later calls return
  // here.
  if (installed) return;
  installed = true;
  QAccessible::installFactory(MakeFrameAccessible);
}

}  // namespace mirexa
