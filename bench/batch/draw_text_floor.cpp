// The floor of a library run: every character of a list drawn once with
// QPainter::drawText into one reused 16 x 16 picture, one thread, nothing else.
//   draw_text_floor LIST.txt FAMILY PIXELS
// Prints the loop's time in milliseconds. Run it as a fresh process, as kerno lib
// is run, so that each glyph is rasterised once, as in a real run.
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: draw_text_floor LIST.txt FAMILY PIXELS\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll().mid(2); // UTF-16LE after FF FE
    const QString list =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    QFont font(QString::fromLocal8Bit(argv[2]));
    font.setPixelSize(QByteArray(argv[3]).toInt());
    font.setStyleStrategy(QFont::NoAntialias);
    const int ascent = QFontMetrics(font).ascent();

    QImage image(16, 16, QImage::Format_RGB32);
    QElapsedTimer clock;
    clock.start();
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const QChar c : list) {
        image.fill(Qt::white);
        painter.drawText(QPointF(0, ascent), QString(c));
    }
    painter.end();
    std::printf("floor_loop_ms %.1f\n", double(clock.nsecsElapsed()) / 1e6);
    return 0;
}
