#pragma once
// THyperLink: a label that looks and acts like a link in a web page: blue, bold and underlined,
// with the pointing-hand cursor, italic while the mouse is over it. A click opens URL() through
// the platform's shell; without an address it emits clicked() instead, or, if nothing is
// connected to clicked(), tells the user that no address is set. Tab reaches it (a focus frame
// shows it), and Enter or Space then does what a click does.

#include <QLabel>
#include <string>

namespace nirq {

class THyperLink : public QLabel {
    Q_OBJECT

public:
    explicit THyperLink(QWidget* parent = nullptr);
    explicit THyperLink(const QString& text, QWidget* parent = nullptr);

    // The address, as Windows-1252 bytes like every text that comes from a script.
    const std::string& URL() const { return FURL; }
    void setURL(std::string url) { FURL = std::move(url); }

public slots:
    // What a click does: open the address, or report that there is none.
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setItalic(bool italic);

    std::string FURL;
    bool FPressed = false;
};

}  // namespace nirq
