#pragma once
// TNQSiebenSeg2: a number shown as a row of seven-segment digits. Every digit is cut from the
// digit strip (ZiffernBitmap: eleven equal cells, all segments unlit, then 0 to 9). Neighbouring
// places may overlap; the overlap is drawn transparently (the colour of each cell's bottom-left
// pixel lets through the digit underneath). The widget draws nothing but the strip's cells.

#include <QImage>
#include <QWidget>
#include <cstdint>

namespace nirq {

class TNQSiebenSeg2 : public QWidget {
    Q_OBJECT

public:
    // Places drawn at most; wider displays show blank places beyond.
    static constexpr int maxPlaces = 20;

    explicit TNQSiebenSeg2(QWidget* parent = nullptr);

    // Copies the strip and fits the size to it; the resize repaints.
    void setZiffernBitmap(const QImage& strip);
    const QImage& ziffernBitmap() const { return FZiffernBitmap; }

    // The number shown; a negative number shows an all-black display. Repaints at once.
    std::int32_t wert() const { return FWert; }
    void setWert(std::int32_t wert);

    // Places (4 at first) and the pixels by which each place overlaps the one to its left (0 at
    // first). Each fits the size and repaints at once.
    int stellen() const { return FStellen; }
    void setStellen(int stellen);
    int overlap() const { return FOverlap; }
    void setOverlap(int overlap);

    // Stored only: the drawing does not depend on it.
    bool transparent() const { return FTransparent; }
    void setTransparent(bool transparent);

    // The display as it looks now, drawn off-screen: what a paint puts on the screen.
    QImage renderImage() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitToDigits();
    int cellLeft(int cell) const;
    void drawPlace(QImage& target, int cell, std::int64_t x) const;

    QImage FZiffernBitmap;
    std::int32_t FWert = 0;
    int FStellen = 4;
    int FOverlap = 0;
    bool FTransparent = false;
};

}  // namespace nirq
