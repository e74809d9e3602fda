// widget_gallery OUTPUT_FOLDER
// Renders the pictures and the widgets in their states to PNG files, for looking at them.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "pictures/pictures.h"

namespace {

QImage loadPicture(const QString& path) {
    QImage picture(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "widget_gallery: missing %s\n", qPrintable(path));
    }
    return picture;
}

// A board corner as the game draws it: the 30 x 33 part at (5, 3) of each stone, in 30 x 29
// cells, upper rows over lower ones.
QImage boardSample() {
    using namespace nirq::pictures;
    const QString stones[] = {stGold, stRot, stBlau, stGrau};
    const int columns = 8, rows = 6;
    QImage board(30 * columns + 10, 29 * rows + 14, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter painter(&board);
    for (int column = columns - 1; column >= 0; --column) {
        for (int row = rows - 1; row >= 0; --row) {
            const int pick = (column * 7 + row * 3 + column * row) % 4;
            const QImage stone = loadPicture(stones[pick]);
            painter.drawImage(QPoint(5 + 30 * column, 5 + 29 * row), stone, QRect(5, 3, 30, 33));
        }
    }
    return board;
}

QImage stoneSheet(int zoom) {
    using namespace nirq::pictures;
    const QString rows[3][4] = {{stGold, stRot, stBlau, stGrau},
                                {stGold1, stRot1, stBlau1, stGrau1},
                                {stGold2, stRot2, stBlau2, stGrau2}};
    QImage sheet(4 * 44 * zoom, 3 * 44 * zoom, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 48));
    QPainter painter(&sheet);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const QImage stone = loadPicture(rows[row][column]);
            painter.drawImage(
                QRect(column * 44 * zoom + 2 * zoom, row * 44 * zoom + 2 * zoom, 40 * zoom, 40 * zoom),
                stone);
        }
    }
    return sheet;
}

// Every other picture on one sheet; the small ones enlarged, the texture tiled as the dialogs do.
QImage pictureSheet() {
    using namespace nirq::pictures;
    QImage sheet(1000, 760, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 104));
    QPainter painter(&sheet);
    painter.drawImage(QPoint(10, 10), loadPicture(titel));
    painter.drawImage(QPoint(340, 10), loadPicture(hersteller));
    const QImage texture = loadPicture(textur);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            painter.drawImage(QPoint(460 + 99 * x, 10 + 99 * y), texture);
        }
    }
    painter.drawImage(QPoint(10, 260), loadPicture(banner1));
    painter.drawImage(QPoint(10, 330), loadPicture(banner2));
    painter.drawImage(QPoint(10, 400), loadPicture(banner3));
    const QImage digits = loadPicture(ziffern);
    painter.drawImage(QRect(QPoint(10, 470), digits.size() * 3), digits);
    const QImage cursor = loadPicture(handcursor);
    painter.drawImage(QRect(QPoint(10, 580), cursor.size() * 5), cursor);
    const QImage folderGlyph = loadPicture(ordnerbild);
    painter.drawImage(QRect(QPoint(200, 580), folderGlyph.size() * 5), folderGlyph);
    painter.drawImage(QPoint(400, 600), cursor);
    painter.drawImage(QPoint(450, 600), folderGlyph);
    return sheet;
}

bool save(const QImage& image, const QDir& folder, const QString& name) {
    if (image.save(folder.filePath(name))) {
        return true;
    }
    std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(folder.filePath(name)));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nirq::initPictures();
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: widget_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    folder.mkpath(QStringLiteral("."));
    bool ok = save(stoneSheet(4), folder, QStringLiteral("stones.png"));
    ok = save(boardSample().scaled(boardSample().size() * 2), folder, QStringLiteral("board.png")) && ok;
    ok = save(pictureSheet(), folder, QStringLiteral("pictures.png")) && ok;
    return ok ? 0 : 1;
}
