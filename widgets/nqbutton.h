#pragma once
// TNQButton: the owner-drawn push button of both programs, in a classic style (flat face, hard
// bevel) and a new style (a softly shaded capsule). It reacts to the left mouse button, to Space
// while focused, to Enter and Escape as the window's default and cancel button, and to Alt with
// its caption's accelerator letter, and emits clicked().
//
// The button paints when its own state changes (press, hover, focus) and when Qt asks it to.
// Setting Color, Schatten or the caption font stores the value only; it shows at the next paint.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace nirq {

class TNQButton : public QWidget {
    Q_OBJECT

public:
    explicit TNQButton(QWidget* parent = nullptr);
    ~TNQButton() override;

    // The caption; until it is set, the button shows its objectName().
    QString caption() const { return FCaption; }
    void setCaption(const QString& caption);  // paints at once when it changes
    // The caption as the button shows it: its objectName() while no caption is set.
    QString shownCaption() const;

    bool newStyle() const { return FNewStyle; }
    void setNewStyle(bool newStyle);  // paints at once

    // Classic style only: a red copy of the caption one pixel down and right.
    bool schatten() const { return FSchatten; }
    void setSchatten(bool schatten) { FSchatten = schatten; }

    // Enter clicks a default button, Escape a cancel button, anywhere in its window.
    bool isDefault() const { return FDefault; }
    void setDefault(bool isDefault);
    bool isCancel() const { return FCancel; }
    void setCancel(bool isCancel);

    // The face colour (red at first); disabled buttons show a silver face.
    QColor color() const { return FColor; }
    void setColor(const QColor& color) { FColor = color; }

    // The caption's colour (black at first); the typeface is the widget's font, "Arial" 9 points.
    QColor fontColor() const { return FFontColor; }
    void setFontColor(const QColor& color) { FFontColor = color; }

    // Whether Tab reaches the button (a click focuses it either way).
    void setTabStop(bool tabStop);

    // The whole button as it looks now, drawn off-screen: what a paint puts on the screen.
    QImage renderImage();

public slots:
    // Emits clicked() if the button is enabled.
    void click();

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void press();
    void release();
    void hoverBegins();
    void hoverEnds();
    void focusChanged();
    bool canTakeFocus() const;
    bool handleDialogKey(const QKeyEvent& key);
    void watchWindowKeys();
    void updateAccelerator();
    QImage renderClassic() const;
    QImage renderNewStyle() const;

    bool FClickBlocked =
        false;  // set by a press and each focus change; a Space release clicks only while clear
    bool FNewStyle = false;
    bool FSchatten = false;
    bool FDefault = false;
    bool FFocused = false;
    bool FCancel = false;
    bool FMouseHeld = false;
    bool FSpaceHeld = false;
    QString FCaption;
    bool FHover = false;
    QColor FColor;
    QColor FFontColor;
    QPointer<QWidget> FWatchedWindow;
    int FAcceleratorId = 0;
};

}  // namespace nirq
