#pragma once
// Small helpers the windows build their controls with.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>

// The object gets the name the text tables and the tests know it by.
template <typename Object> Object *Named(Object *object, const char *name) {
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// A titled box with one radio button per item, stacked, ids 0, 1, ... in `buttons`.
inline QGroupBox *RadioGroup(QWidget *parent, const char *name, int count, QButtonGroup *&buttons) {
    auto *group = Named(new QGroupBox(parent), name);
    auto *layout = new QVBoxLayout(group);
    buttons = new QButtonGroup(group);
    for (int i = 0; i < count; ++i) {
        auto *radio = new QRadioButton(group);
        buttons->addButton(radio, i);
        layout->addWidget(radio);
    }
    return group;
}
