#include "data_module.h"

namespace {
TDM *theDataModule = nullptr;
}

TDM::TDM(QObject *parent) : QObject(parent), LanguageAll(new ::LanguageAll(this)) {
    setObjectName(QStringLiteral("DM"));
    theDataModule = this;
}

TDM::~TDM() {
    if (theDataModule == this)
        theDataModule = nullptr;
}

TDM *DM() {
    return theDataModule;
}
