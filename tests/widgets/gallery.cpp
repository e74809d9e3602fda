// widget_gallery OUTPUT_FOLDER
// Renders the pictures, and each widget in its states, to PNG files for looking at them.

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "pictures/pictures.h"
#include "widgets/hyperlink.h"
#include "widgets/label90.h"
#include "widgets/nqbutton.h"
#include "widgets/nqsiebenseg2.h"
#include "widgets/texturen.h"

namespace {

using namespace nirq;

// A missing picture is reported on stderr and returned as a null image of size 0 x 0. Drawing a
// null image paints nothing, so the sheet still comes out with a gap in its place. The exit code
// stays unaffected, because main looks at the saving alone.
QImage loadPicture(const QString& path) {
    QImage picture(path);
    if (picture.isNull()) {
        std::fprintf(stderr, "widget_gallery: missing %s\n", qPrintable(path));
    }
    return picture;
}

// Cells of a review sheet, each a picture with a caption under it, in rows.
class Sheet {
public:
    explicit Sheet(int columns) : columns_(columns) {}

    void add(const QString& caption, const QImage& picture) { cells_.push_back({caption, picture}); }

    // Works in two passes. The first finds the largest cell that any picture needs, so that the
    // grid is regular; the second places cell i at column i % columns_ and row i / columns_,
    // filling the rows from the left in the order of the add calls.
    QImage render(int zoom = 1) const {
        int cellWidth = 0, cellHeight = 0;
        for (const Cell& cell : cells_) {
            // 16 is the 8 pixel margin on both sides. The 34 below is the 8 pixel margin above the
            // picture, 16 down to the caption's baseline and 10 under it for descenders. A change
            // to the offsets used for drawing needs the same change here.
            cellWidth = std::max(cellWidth, cell.picture.width() * zoom + 16);
            cellHeight = std::max(cellHeight, cell.picture.height() * zoom + 34);
        }
        // Rounds up so that a part-filled last row still gets its space: 5 cells in 2 columns give
        // (5 + 1) / 2 = 3 rows, and 12 cells in 3 columns give 14 / 3 = 4.
        const int rows = (int(cells_.size()) + columns_ - 1) / columns_;
        QImage sheet(cellWidth * columns_, cellHeight * rows, QImage::Format_RGB32);
        sheet.fill(QColor(236, 236, 236));
        QPainter painter(&sheet);
        for (int i = 0; i < int(cells_.size()); ++i) {
            const QPoint at((i % columns_) * cellWidth + 8, (i / columns_) * cellHeight + 8);
            const Cell& cell = cells_[i];
            // Drawing into a rectangle larger than the picture scales it. Without a smoothing hint
            // on the painter, a source pixel becomes a sharp block of zoom x zoom pixels, which is
            // what one wants for judging single pixels.
            painter.drawImage(QRect(at, cell.picture.size() * zoom), cell.picture);
            painter.setPen(Qt::black);
            painter.drawText(at + QPoint(0, cell.picture.height() * zoom + 16), cell.caption);
        }
        return sheet;
    }

private:
    struct Cell {
        QString caption;
        QImage picture;
    };
    int columns_;
    std::vector<Cell> cells_;
};

// A small window with the dialog's texture behind the widget under review.
struct Stage {
    // Declared before panel, because the constructor passes its address to the new panel. The
    // window is the panel's parent and deletes it, along with any widget put on the panel, so
    // nothing here is deleted by hand.
    QWidget window;
    TTexturpanel* panel;

    Stage() : panel(new TTexturpanel(&window)) {
        window.resize(160, 60);
        panel->setGeometry(0, 0, 160, 60);
        panel->setTexturbild(QImage(pictures::textur));
        // A widget shows the keyboard focus while its window is active, so the window is shown,
        // activated and given its pending events before a widget is put on it and focused.
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
    // Grabs the window and not the widget, so that the texture shows around and through the
    // widget. The geometry is relative to the panel, which sits at (0, 0) of the window, so both
    // use the same coordinates. A button at (20, 18) of 120 x 22 gives the part from (16, 14) of
    // 128 x 30, with a 4 pixel border.
    QImage shot(const QWidget& widget) {
        return window.grab(widget.geometry().adjusted(-4, -4, 4, 4)).toImage();
    }
};

// Puts the widget into its mouse-over state without moving a real pointer. The event carries the
// centre in widget, window and screen coordinates, and sendEvent delivers it before returning, so
// the state has changed when this function ends.
void enter(QWidget& widget) {
    const QPointF centre = QRectF(widget.rect()).center();
    QEnterEvent event(centre, widget.mapTo(widget.window(), centre), widget.mapToGlobal(centre));
    QApplication::sendEvent(&widget, &event);
}

// Builds a fresh stage for the one picture, so no hover, focus or held key is carried over from
// the state before. A state name that matches no branch, such as "normal", leaves the button as it
// was shown.
QImage buttonInState(bool newStyle, const QString& state) {
    Stage stage;
    auto* button = new TNQButton(stage.panel);
    button->setGeometry(20, 18, 120, 22);
    button->setNewStyle(newStyle);
    button->setColor(newStyle ? QColor(0, 255, 0) : QColor(Qt::red));
    button->setSchatten(!newStyle);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(12);
    button->setFont(captionFont);
    button->setCaption(QStringLiteral("Schließen"));
    button->show();
    if (state == u"hover") {
        enter(*button);
    } else if (state == u"pressed") {
        enter(*button);
        // A press without its release keeps the button down while it is grabbed; the held Space
        // below works the same way. The stage is destroyed on return, with the button still down.
        QTest::mousePress(button, Qt::LeftButton);
    } else if (state == u"focused") {
        button->setFocus();
    } else if (state == u"disabled") {
        button->setEnabled(false);
    } else if (state == u"space held") {
        button->setFocus();
        QTest::keyPress(button, Qt::Key_Space);
    }
    button->repaint();
    return stage.shot(*button);
}

// Two styles in six states make 12 cells. With 3 columns that is two rows of classic buttons above
// two rows of capsule ones, so the same state stands at the same column in both blocks.
QImage buttonSheet() {
    Sheet sheet(3);
    for (const bool newStyle : {false, true}) {
        for (const char* state : {"normal", "hover", "pressed", "focused", "disabled", "space held"}) {
            const QString name = QString::fromLatin1(state);
            sheet.add((newStyle ? QStringLiteral("capsule ") : QStringLiteral("classic ")) + name,
                      buttonInState(newStyle, name));
        }
    }
    return sheet.render(3);
}

// Three styles, with and without the gradient, fill one row of 6 bars. The bars have no parent and
// are not shown: renderImage draws them directly, so no Stage is needed.
QImage label90Sheet() {
    Sheet sheet(6);
    const std::pair<const char*, tstil> styles[] = {
        {"Bottom", tstil::Bottom}, {"Center", tstil::Center}, {"sTop", tstil::sTop}};
    for (const auto& [name, style] : styles) {
        for (const bool gradient : {true, false}) {
            TLabel90 bar;
            QFont captionFont(QStringLiteral("Arial"));
            captionFont.setPixelSize(32);
            bar.setFont(captionFont);
            // The width asked for here is not what counts: the bar takes its width from the font's
            // point size, as WidthFollowsTheFontsPointSize in label90_test.cpp checks. The height
            // of 302 is kept.
            bar.resize(25, 302);
            bar.setCaption(QStringLiteral(" Highscore"));
            bar.setStyle(style);
            bar.setAniniation(gradient);
            sheet.add(QString::fromLatin1(name) + (gradient ? QStringLiteral("") : QStringLiteral(" flat")),
                      bar.renderImage());
        }
    }
    return sheet.render(1);
}

// The two links get a stage of their own, so that the hover of one cannot show in the other's
// picture.
QImage hyperlinkSheet() {
    Sheet sheet(2);
    for (const bool hover : {false, true}) {
        Stage stage;
        auto* link = new THyperLink(QStringLiteral("www.nirq.example"), stage.panel);
        link->move(20, 22);
        // The size must be settled before the shot, because the grabbed part is taken from the
        // link's geometry.
        link->adjustSize();
        link->show();
        if (hover) {
            enter(*link);
        }
        sheet.add(hover ? QStringLiteral("mouse over") : QStringLiteral("normal"), stage.shot(*link));
    }
    return sheet.render(2);
}

// Shows the panel on its own, without and with a frame. Like the bars it is drawn by renderImage
// and has no window around it.
QImage texturpanelSheet() {
    Sheet sheet(2);
    for (const bool frame : {false, true}) {
        TTexturpanel panel;
        panel.resize(429, 302);
        panel.setTexturbild(QImage(pictures::textur));
        panel.setRand(frame);
        panel.setRanddicke(frame ? 4 : 1);
        panel.setCaption(QStringLiteral("Texturpanel"));
        sheet.add(frame ? QStringLiteral("frame 4 px") : QStringLiteral("no frame"), panel.renderImage());
    }
    return sheet.render(1);
}

QImage siebenSegSheet() {
    Sheet sheet(1);
    struct Display {
        const char* caption;
        int stellen, overlap, wert;
    };
    // The cases cover the branches of the display: a zero behind blank places, a number too long
    // for its places (1234 in two places shows 12), a negative number, which leaves the display
    // black, and numbers that fill their places exactly.
    const Display displays[] = {{"0, 8 places, overlap 2", 8, 2, 0},
                                {"1234, 2 places", 2, 0, 1234},
                                {"-5, 8 places, overlap 2", 8, 2, -5},
                                {"98765432, 8 places, overlap 2", 8, 2, 98765432},
                                {"18, 2 places", 2, 0, 18}};
    // Loaded once, outside the loop, and handed to each display in turn.
    const QImage strip(pictures::ziffern);
    for (const Display& display : displays) {
        TNQSiebenSeg2 segments;
        segments.setZiffernBitmap(strip);
        segments.setStellen(display.stellen);
        segments.setOverlap(display.overlap);
        segments.setWert(display.wert);
        sheet.add(QString::fromLatin1(display.caption), segments.renderImage());
    }
    return sheet.render(2);
}

// The widgets together as a dialog of the game puts them: caption bar, texture, capsule buttons,
// a hyperlink and the about box's pictures.
QImage dialogSample() {
    // The window lives on the stack and owns the widgets created below, directly or through the
    // panel, so they go when the function returns, after the picture has been taken.
    QWidget window;
    window.resize(531, 395);
    auto* bar = new TLabel90(&window);
    QFont barFont(QStringLiteral("Arial"));
    barFont.setPixelSize(32);
    bar->setFont(barFont);
    bar->setCaption(QStringLiteral(" Über..."));
    bar->setGeometry(0, 0, 25, 395);
    auto* panel = new TTexturpanel(&window);
    // The panel starts right of the 25 pixels set aside for the bar and fills the rest of the
    // window: 25 + 506 = 531.
    panel->setGeometry(25, 0, 506, 395);
    panel->setTexturbild(QImage(pictures::textur));
    auto* title = new QLabel(panel);
    title->setPixmap(QPixmap(pictures::titel));
    title->setGeometry(92, 48, 320, 240);
    auto* maker = new QLabel(panel);
    maker->setPixmap(QPixmap(pictures::hersteller));
    maker->setGeometry(400, 328, 100, 61);
    auto* link = new THyperLink(QStringLiteral("www.nirq.example"), panel);
    link->setGeometry(216, 336, 174, 13);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPixelSize(12);
    const std::pair<QString, QColor> buttons[] = {{QStringLiteral("Schließen"), QColor(0, 255, 0)},
                                                  {QStringLiteral("Hilfe"), QColor(255, 255, 0)}};
    int left = 8;
    for (const auto& [caption, colour] : buttons) {
        auto* button = new TNQButton(panel);
        // Captions of more than five letters get the wide button. "Schließen" has 9, so it is 120
        // wide at x = 8; "Hilfe" has 5, so it is 89 wide and starts at 8 + 120 + 8 = 136.
        button->setGeometry(left, 363, caption.size() > 5 ? 120 : 89, 22);
        button->setNewStyle(true);
        button->setColor(colour);
        button->setFont(buttonFont);
        button->setCaption(caption);
        left += button->width() + 8;
    }
    window.show();
    QApplication::processEvents();
    return window.grab().toImage();
}

// A board corner as the game draws it: the 30 x 33 part at (5, 3) of each stone, in 30 x 29
// cells, upper rows over lower ones.
QImage boardSample() {
    const QString stones[] = {pictures::stGold, pictures::stRot, pictures::stBlau, pictures::stGrau};
    const int columns = 8, rows = 6;
    // The width is 8 * 30 = 240 plus 5 pixels on both sides. The last row starts at 5 + 29 * 5 =
    // 150 and its stones are 33 high, so they end at 183; the height of 29 * 6 + 14 = 188 leaves 5
    // pixels there too.
    QImage board(30 * columns + 10, 29 * rows + 14, QImage::Format_RGB32);
    board.fill(Qt::black);
    QPainter painter(&board);
    for (int column = columns - 1; column >= 0; --column) {
        // Rows run from the bottom up, because a stone is 4 pixels taller than its cell (33
        // against 29) and the one drawn later covers those 4 rows of the stone beneath. Columns
        // are exactly 30 wide and do not overlap, so their order does not show.
        for (int row = rows - 1; row >= 0; --row) {
            // A fixed mixture in place of random numbers, so that two runs give the same picture.
            // Column 2, row 1 gives 14 + 3 + 2 = 19, and 19 % 4 = 3 picks the last stone of the
            // list.
            const int pick = (column * 7 + row * 3 + column * row) % 4;
            painter.drawImage(QPoint(5 + 30 * column, 5 + 29 * row), loadPicture(stones[pick]),
                              QRect(5, 3, 30, 33));
        }
    }
    return board;
}

QImage stoneSheet() {
    using namespace pictures;
    Sheet sheet(4);
    // The list holds addresses to avoid copying the strings. With 4 columns, each row of the sheet
    // holds one set of four stones, and the same colour stands in the same column.
    for (const QString* path : {&stGold, &stRot, &stBlau, &stGrau, &stGold1, &stRot1, &stBlau1, &stGrau1,
                                &stGold2, &stRot2, &stBlau2, &stGrau2}) {
        // The last part of the path after a slash, the bare file name, serves as the caption.
        sheet.add(path->section(u'/', -1), loadPicture(*path));
    }
    return sheet.render(4);
}

// Every other picture on one sheet; the small ones enlarged, the texture tiled as the dialogs do.
QImage pictureSheet() {
    using namespace pictures;
    QImage sheet(1000, 760, QImage::Format_RGB32);
    sheet.fill(QColor(96, 96, 104));
    QPainter painter(&sheet);
    painter.drawImage(QPoint(10, 10), loadPicture(titel));
    painter.drawImage(QPoint(340, 10), loadPicture(hersteller));
    // Loaded once and drawn six times, in 3 columns and 2 rows at steps of 99 pixels, so that
    // seams between the tiles would be visible.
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
    // Three times the size, without smoothing. A strip of 251 x 31 becomes 753 x 93 and ends at y
    // = 563, above the next row of pictures at 580.
    painter.drawImage(QRect(QPoint(10, 470), digits.size() * 3), digits);
    const QImage cursor = loadPicture(handcursor);
    painter.drawImage(QRect(QPoint(10, 580), cursor.size() * 5), cursor);
    const QImage folderGlyph = loadPicture(ordnerbild);
    painter.drawImage(QRect(QPoint(200, 580), folderGlyph.size() * 5), folderGlyph);
    // The cursor and the folder picture appear a second time in their natural size, beside the
    // enlarged ones.
    painter.drawImage(QPoint(400, 600), cursor);
    painter.drawImage(QPoint(450, 600), folderGlyph);
    return sheet;
}

}  // namespace

// Returns 0 when the sheets were written, 1 when at least one could not be saved and 2 for a wrong
// call. The application object comes first, since widgets and pixmaps need it, and initPictures
// runs before the first picture is loaded.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    nirq::initPictures();
    // The program's own name counts as the first argument, so 2 means exactly one folder.
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: widget_gallery OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    // Creates the folder with any missing parents. The result is not looked at here: if it fails,
    // the saves below fail and report their paths.
    folder.mkpath(QStringLiteral("."));
    // Functions and not finished images, so that a sheet is rendered just before it is saved. The
    // board is doubled from 250 x 188 to 500 x 376 here, as boardSample itself draws at natural
    // size.
    const std::pair<const char*, std::function<QImage()>> sheets[] = {
        {"stones.png", stoneSheet},
        {"board.png", [] { return boardSample().scaled(boardSample().size() * 2); }},
        {"pictures.png", pictureSheet},
        {"buttons.png", buttonSheet},
        {"label90.png", label90Sheet},
        {"hyperlink.png", hyperlinkSheet},
        {"texturpanel.png", texturpanelSheet},
        {"siebenseg.png", siebenSegSheet},
        {"dialog.png", dialogSample},
    };
    bool ok = true;
    for (const auto& [name, render] : sheets) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // The format follows from the .png ending. A failure is noted and the loop goes on, so one
        // bad file does not cost the remaining sheets.
        if (!render().save(path)) {
            std::fprintf(stderr, "widget_gallery: cannot write %s\n", qPrintable(path));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
