/*
 * Shows a local help page in a text browser and decides itself where a clicked link leads. Zeigen
 * checks the file, loads it at the wanted anchor and brings the window forward; clicks come back
 * through LinkOeffnen, which loads local targets into the browser and hands others to the desktop.
 * The window title follows the page's title.
 */
#include "game/gui/formhilfe.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "game/gui/formteile.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "platform/messagebox.h"
#include "platform/shell.h"

namespace nirq {

namespace {

constexpr int Breite = 700;
constexpr int Hoehe = 620;

}  // namespace

TformHilfe::TformHilfe(QWidget* eltern) : QWidget(eltern, Qt::Window) {
    setWindowTitle(QStringLiteral("Hilfe"));
    resize(Breite, Hoehe);
    auto* aufbau = new QVBoxLayout(this);
    aufbau->setContentsMargins(0, 0, 0, 0);
    Browser = new QTextBrowser(this);
    // With this off, a click does not load anything by itself but reaches LinkOeffnen through
    // anchorClicked.
    Browser->setOpenLinks(false);
    aufbau->addWidget(Browser);
    connect(Browser, &QTextBrowser::anchorClicked, this,
            guarded([this](const QUrl& ziel) { LinkOeffnen(ziel); }));
    connect(Browser, &QTextBrowser::sourceChanged, this, guarded([this] {
                const QString titel = Browser->documentTitle();
                setWindowTitle(titel.isEmpty() ? QStringLiteral("Hilfe") : titel);
            }));
}

bool TformHilfe::Zeigen(const std::filesystem::path& seite, const QString& thema) {
    std::error_code fehler;
    if (!std::filesystem::is_regular_file(seite, fehler)) {
        return false;
    }
    QUrl adresse = QUrl::fromLocalFile(QString::fromStdString(seite.string()));
    adresse.setFragment(thema);
    Browser->setSource(adresse);
    // A window already open stays where the player moved it.
    if (!isVisible()) {
        Zentrieren(*this);
    }
    show();
    raise();
    activateWindow();
    return true;
}

void TformHilfe::LinkOeffnen(const QUrl& ziel) {
    // Links can be relative: a bare "#hauptue" becomes the current page with that anchor.
    const QUrl adresse = Browser->source().resolved(ziel);
    if (adresse.isLocalFile()) {
        Browser->setSource(adresse);
        return;
    }
    if (!shellOpen(OpenRequest{qstringToAnsi(adresse.toString()), {}, {}})) {
        applicationMessages().showMessage("Konnte keinen Internet-Browser finden!", "Fehler!",
                                          MessageIcon::Error, MessageButtons::Ok);
    }
}

}  // namespace nirq
