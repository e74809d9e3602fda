/*
 * Loads and saves the menu's options through QSettings in INI format. Laden and Speichern share
 * the key constants, so a value is found again under the name it was written with. An empty path
 * means that nothing is kept: loading gives the defaults and saving reports false.
 */
#include "game/gui/spieloptionen.h"

#include <QSettings>
#include <QStandardPaths>

namespace nirq {

namespace {

// The part before the slash becomes the section in the INI file. Changing a key makes choices
// already saved under the old one fall back to the default.
const QString AutomatischPausierenSchluessel = QStringLiteral("Spiel/AutomatischPausieren");
const QString TastaturSchluessel = QStringLiteral("Spiel/Tastatur");
const QString GruppenvorschauSchluessel = QStringLiteral("Ansicht/Gruppenvorschau");
const QString KlaengeSchluessel = QStringLiteral("Ansicht/Klaenge");

QString Pfad(const std::filesystem::path& datei) {
    return QString::fromStdString(datei.string());
}

}  // namespace

tSpieloptionen tSpieloptionen::Laden(const std::filesystem::path& datei) {
    tSpieloptionen optionen;
    if (datei.empty()) {
        return optionen;
    }
    const QSettings einstellungen(Pfad(datei), QSettings::IniFormat);
    // Each option's own default is the fallback: a file holding only Klaenge=false under [Ansicht]
    // switches the sounds off and leaves the other three as initialised.
    optionen.AutomatischPausieren =
        einstellungen.value(AutomatischPausierenSchluessel, optionen.AutomatischPausieren).toBool();
    optionen.Tastatur = einstellungen.value(TastaturSchluessel, optionen.Tastatur).toBool();
    optionen.Gruppenvorschau =
        einstellungen.value(GruppenvorschauSchluessel, optionen.Gruppenvorschau).toBool();
    optionen.Klaenge = einstellungen.value(KlaengeSchluessel, optionen.Klaenge).toBool();
    return optionen;
}

bool tSpieloptionen::Speichern(const std::filesystem::path& datei) const {
    if (datei.empty()) {
        return false;
    }
    // QSettings replaces its file atomically.
    QSettings einstellungen(Pfad(datei), QSettings::IniFormat);
    einstellungen.setValue(AutomatischPausierenSchluessel, AutomatischPausieren);
    einstellungen.setValue(TastaturSchluessel, Tastatur);
    einstellungen.setValue(GruppenvorschauSchluessel, Gruppenvorschau);
    einstellungen.setValue(KlaengeSchluessel, Klaenge);
    // setValue changes only memory; sync writes the file, so the status means something only
    // afterwards.
    einstellungen.sync();
    return einstellungen.status() == QSettings::NoError;
}

std::filesystem::path tSpieloptionen::Standarddatei() {
    // The generic location carries no application name, hence the folder "schollix" added below.
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::filesystem::path(ordner.toStdString()) / "schollix" / "schollix.conf";
}

}  // namespace nirq
