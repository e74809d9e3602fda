#pragma once
// TLabel90: the narrow bar down the left edge of a window, with the window's title written
// upwards over a background that darkens from top to bottom. The bar's width follows its font:
// a font of n points makes it n pixels wide.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

namespace nirq {

// Where the text stands along the bar.
enum class tstil { Center, Bottom, sTop };

class TLabel90 : public QWidget {
    Q_OBJECT

public:
    explicit TLabel90(QWidget* parent = nullptr);

    // The typeface is the widget's font, "Arial" 24 points at first; its size in points is the
    // bar's width in pixels. The text colour is fontColor(), silver at first.
    QColor fontColor() const { return FFontColor; }
    void setFontColor(const QColor& color);

    // The top colour of the gradient (grey at first); it darkens to black at the bottom.
    QColor bgColor() const { return FBgColor; }
    void setBgColor(const QColor& color);

    tstil style() const { return FStyle; }  // Bottom at first
    void setStyle(tstil style);

    // Empty at first; an empty caption shows the objectName().
    QString caption() const { return FCaption; }
    void setCaption(const QString& caption);

    // Whether the background is the gradient (true at first) or flat bgColor().
    bool aniniation() const { return FAniniation; }
    void setAniniation(bool aniniation);

    // The bar as it looks now, drawn off-screen: what a paint puts on the screen.
    QImage renderImage();

signals:
    void clicked();

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Colour depth of the screen the bar is on; 8 bits or fewer draw no gradient.
    virtual int screenBitsPerPixel() const;

private:
    QFont rotatedFont() const;
    void fitWidth();
    void paintGradient(QPainter& painter, int w, int h) const;

    QColor FFontColor;
    QColor FBgColor;
    tstil FStyle = tstil::Bottom;
    QString FCaption;
    bool FAniniation = true;
    QColor FEndColor;
    QImage FPicture;
};

}  // namespace nirq
