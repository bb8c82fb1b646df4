#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace nvx::ui {

// A ribbon of tab pages: each page holds captioned groups of tool buttons, large
// (glyph over caption, the full height of the group) or small (three to a column).
// A button shows one QAction; a drop-down button also carries a list of further
// actions. At the left of the tabs, the application button opens the application
// menu: its main entries and, below them, the quick entries.
//
// The ribbon owns none of the actions it shows: destroying an action (destroyAction,
// or deleting it anywhere) takes it out of every group, drop-down list and the
// application menu at once, and the group closes ranks.
class Ribbon : public QWidget {
public:
    enum class Style { Luna, Silver, Obsidian };

    explicit Ribbon(QWidget* parent = nullptr);
    ~Ribbon() override;

    // The caption shown above the tabs.
    void setCaption(const QString& text);
    QString caption() const;

    // "Ribbon - Luna", "Ribbon - Silver" and "Ribbon - Obsidian".
    static QString styleName(Style style);
    void setRibbonStyle(Style style);
    Style ribbonStyle() const;

    // The application button and its menu.
    QToolButton* applicationButton() const;
    QMenu* applicationMenu() const;
    void setApplicationCaption(const QString& text);
    void addApplicationAction(QAction* action);
    void addQuickAction(QAction* action);
    QList<QAction*> applicationActions() const;
    QList<QAction*> quickActions() const;

    // Pages in tab order; the page and group widgets carry their names as objectName.
    QWidget* addPage(const QString& name, const QString& caption);
    QWidget* page(const QString& name) const;
    QStringList pageNames() const;
    void destroyPage(const QString& name);

    QWidget* addGroup(const QString& page, const QString& name, const QString& caption);
    QWidget* group(const QString& name) const;
    // The groups of a page, in their order.
    QStringList groupNames(const QString& page) const;
    void destroyGroup(const QString& name);

    QToolButton* addLargeAction(const QString& group, QAction* action);
    QToolButton* addSmallAction(const QString& group, QAction* action);
    // A button whose list holds `items`. When the action has a command of its own
    // the button runs it and an arrow opens the list; otherwise the whole button
    // opens the list.
    QToolButton* addDropDown(const QString& group, QAction* action, const QList<QAction*>& items, bool large,
                             bool ownCommand = false);

    // The actions shown as buttons of a group, in order.
    QList<QAction*> groupActions(const QString& group) const;
    // The list of a drop-down action (empty for a plain one).
    QList<QAction*> dropDownItems(QAction* action) const;
    // The buttons that show `action`, in every group.
    QList<QToolButton*> buttons(QAction* action) const;
    // Shown anywhere: a group's button, a drop-down list or the application menu.
    bool shows(QAction* action) const;

    // Deletes the action for good.
    void destroyAction(QAction* action);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace nvx::ui
