#include "text_applier.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace {

QObject *FindComponent(QWidget *window, const QString &name) {
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject *>(name);
}

void SetCaption(QObject *target, QWidget *window, const QString &text, bool keepCaption) {
    if (target == window) {
        if (!keepCaption)
            window->setWindowTitle(text);
    } else if (auto *menu = qobject_cast<QMenu *>(target)) {
        menu->setTitle(text);
    } else if (auto *action = qobject_cast<QAction *>(target)) {
        action->setText(text);
    } else if (auto *button = qobject_cast<QAbstractButton *>(target)) {
        button->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(target)) {
        label->setText(text);
    } else if (auto *group = qobject_cast<QGroupBox *>(target)) {
        group->setTitle(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(target)) {
        edit->setText(text);
    } else if (auto *widget = qobject_cast<QWidget *>(target)) {
        widget->setWindowTitle(text);
    }
}

void SetHint(QObject *target, const QString &text) {
    if (auto *action = qobject_cast<QAction *>(target))
        action->setToolTip(text);
    else if (auto *widget = qobject_cast<QWidget *>(target))
        widget->setToolTip(text);
}

void SetFace(QObject *target, const QString &face) {
    auto *widget = qobject_cast<QWidget *>(target);
    if (!widget || face.isEmpty())
        return;
    QFont font = widget->font();
    font.setFamilies({face});
    widget->setFont(font);
}

// Item lists keep the selected position where the new list still has it.
void SetItems(QObject *target, const QStringList &items) {
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        if (combo->count() == items.size()) {
            // Same length: rename in place, keeping each item's data and icon.
            for (int i = 0; i < items.size(); ++i)
                combo->setItemText(i, items[i]);
            return;
        }
        const int index = combo->currentIndex();
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(index < items.size() ? index : -1);
    } else if (auto *tabs = qobject_cast<QTabBar *>(target)) {
        for (int i = 0; i < tabs->count() && i < items.size(); ++i)
            tabs->setTabText(i, items[i]);
    } else if (auto *pages = qobject_cast<QTabWidget *>(target)) {
        for (int i = 0; i < pages->count() && i < items.size(); ++i)
            pages->setTabText(i, items[i]);
    } else if (auto *list = qobject_cast<QListWidget *>(target)) {
        const int row = list->currentRow();
        list->clear();
        list->addItems(items);
        list->setCurrentRow(row < items.size() ? row : -1);
    } else if (auto *group = qobject_cast<QGroupBox *>(target)) {
        // A radio group: its buttons in order.
        const auto buttons = group->findChildren<QRadioButton *>();
        for (int i = 0; i < buttons.size() && i < items.size(); ++i)
            buttons[i]->setText(items[i]);
    }
}

void SetProperty(QObject *target, const QString &property, const QString &text) {
    if (property == QLatin1String("Text")) {
        if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            edit->setText(text);
            return;
        }
        if (auto *combo = qobject_cast<QComboBox *>(target)) {
            combo->setEditText(text);
            return;
        }
    }
    target->setProperty(property.toUtf8().constData(), text);
}

// "Component.Property" split at its last dot.
std::pair<QString, QString> SplitId(const QString &id) {
    const int dot = id.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {id, QString()};
    return {id.left(dot), id.mid(dot + 1)};
}

} // namespace

void ApplyTextTable(QWidget *window, const TextTable &table, int language, ApplyMode mode,
                    bool keepCaption) {
    for (const QString &id : table.Ids(TextSection::Font)) {
        if (QObject *target = FindComponent(window, id))
            SetFace(target, table.Text(TextSection::Font, id, language));
    }
    for (const QString &id : table.Ids(TextSection::Caption)) {
        if (QObject *target = FindComponent(window, id))
            SetCaption(target, window, table.Text(TextSection::Caption, id, language), keepCaption);
    }
    for (const QString &id : table.Ids(TextSection::Hint)) {
        if (QObject *target = FindComponent(window, id))
            SetHint(target, table.Text(TextSection::Hint, id, language));
    }
    for (const QString &id : table.Ids(TextSection::Items)) {
        const auto [name, property] = SplitId(id);
        if (QObject *target = FindComponent(window, name))
            SetItems(target, table.Items(id, language));
    }
    for (const QString &id : table.Ids(TextSection::Property)) {
        const auto [name, property] = SplitId(id);
        QObject *target = FindComponent(window, name);
        const bool userValue =
            property == QLatin1String("Text") &&
            (qobject_cast<QLineEdit *>(target) || qobject_cast<QComboBox *>(target));
        if (mode == ApplyMode::LanguageSwitch && userValue)
            continue;
        if (target && !property.isEmpty())
            SetProperty(target, property, table.Text(TextSection::Property, id, language));
    }
}
