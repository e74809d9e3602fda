#pragma once
// The game's own help window: the help page beside the program in a text browser, so that help
// works without a web browser and without a network. Links inside the page and to files beside
// it open in the window; other addresses go to the desktop.

#include <QWidget>
#include <filesystem>

class QTextBrowser;

namespace nirq {

class TformHilfe : public QWidget {
    Q_OBJECT

public:
    explicit TformHilfe(QWidget* eltern = nullptr);

    // Loads the page and shows its part `thema` (an anchor); false when the page is missing.
    bool Zeigen(const std::filesystem::path& seite, const QString& thema);

    QTextBrowser* Browser = nullptr;

private:
    void LinkOeffnen(const QUrl& ziel);
};

}  // namespace nirq
