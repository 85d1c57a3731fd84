// Hooks of the file commands and the font library page; their behaviour comes
// with the file and library work.
#include "main_window.h"

#include <QStackedWidget>
#include <QTabBar>

void TForm1::NewPicClick() {}
void TForm1::TBItem5Click() {}
void TForm1::TBItem6Click() {}
void TForm1::TBMRUList1Click(const QString &) {}
void TForm1::TBItem11Click() {}
void TForm1::TBItem12Click() {}
void TForm1::Timer1Timer() {}
void TForm1::Button2Click() {}
void TForm1::Button3Click() {}
void TForm1::Button4Click() {}
void TForm1::Button5Click() {}
void TForm1::Button6Click() {}

void TForm1::TBItem20Click() {
    TabSet1->setCurrentIndex(2);
}
