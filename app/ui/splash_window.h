#pragma once
// TForm5: the splash and About window. No border, no title bar, on top of
// other windows, centred on its owner (or the screen) and sized to its
// picture, the splash picture of the window's language with the version over
// its lower right part. A click on the picture closes it.
//
// The splash: TForm5::ShowSplash at start-up; the main window's Timer3 hides
// and frees it after 2,000 ms. The About window: a new TForm5 owned by the
// main window, run with exec() and freed.

#include <QDialog>

class QLabel;

class TForm5 : public QDialog {
    Q_OBJECT
  public:
    // language: 1 Chinese, 2 English (the active language when it opens; the
    // splash is English, as every start is). owner: the window to centre on.
    explicit TForm5(int language, QWidget *owner = nullptr);

    // Start-up: creates the English splash without owner, shows it and paints
    // it at once. The caller frees it (Timer3).
    static TForm5 *ShowSplash();

    QLabel *Image1;       // the picture; a click closes the window
    QLabel *VersionLabel; // "V3.92", bold, transparent, over the lower right

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void LoadPicture();
    void PlaceVersionLabel();
    void CentreOnOwner();

    int language_;
};

// The version shown by the splash and the About window.
extern const char kSplashVersionText[];
