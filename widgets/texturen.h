#pragma once
// TTexturpanel: a panel whose background is a picture repeated edge to edge, with an optional
// frame and a centred caption. The game's dialogs place their controls on one.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace nirq {

class TTexturpanel : public QWidget {
    Q_OBJECT

public:
    explicit TTexturpanel(QWidget* parent = nullptr);

    // Copies the texture now; later changes to `texture` are not seen. A null image keeps the
    // texture the panel had. Repaints at once.
    void setTexturbild(const QImage& texture);
    const QImage& texturbild() const { return FTexture; }

    bool rand() const { return FRand; }  // draw the frame (false at first)
    void setRand(bool rand);
    // Frame width, 1 to 30 pixels; any other value is taken as 1.
    int randdicke() const { return FRanddicke; }
    void setRanddicke(int randdicke);
    QColor randFarbe() const { return FRandFarbe; }  // black at first
    void setRandFarbe(const QColor& color);

    // Written in the middle in the widget's font and fontColor() (black at first).
    QString caption() const { return FCaption; }
    void setCaption(const QString& caption);
    QColor fontColor() const { return FFontColor; }
    void setFontColor(const QColor& color);

    // The panel as it looks now, drawn off-screen: what a paint puts on the screen.
    QImage renderImage();

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void tile(QPainter& painter, int w, int h) const;

    bool FRand = false;
    int FRanddicke = 1;
    QColor FRandFarbe;
    QString FCaption;
    QColor FFontColor;
    QImage FTexture;
    QImage FPicture;
};

}  // namespace nirq
