#pragma once
// TDM: the data module. Holds the language dispatcher that every window's text
// table is linked to; created before the main window and kept for the run.

#include "texts/language_all.h"

#include <QObject>

class TDM : public QObject {
    Q_OBJECT
  public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    ::LanguageAll *const LanguageAll;
};

// The one data module of the program, set while it exists.
TDM *DM();
