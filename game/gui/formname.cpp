/*
 * Builds the name dialog on the shared frame from Dialograhmen and runs it modally. The text of
 * Edit1 is the only place the name is kept, so it lasts as long as the dialog object does. Inside
 * the dialog the name is a QString; Name and NameSetzen convert it from and to the program's
 * std::string.
 */
#include "game/gui/formname.h"

#include <QLineEdit>

#include "game/gui/formteile.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "widgets/nqbutton.h"
#include "widgets/texturen.h"

namespace nirq {

namespace {

// What a table entry holds of a name.
constexpr int NamenslaengeMax = 30;

}  // namespace

TformName::TformName(QWidget* eltern) : QDialog(eltern) {
    const tDialograhmen rahmen =
        Dialograhmen(*this, QStringLiteral("Spielername"), QStringLiteral(" Spielername"), 400, 244);
    QWidget* panel = rahmen.Panel;
    Beschriftung(panel, QStringLiteral("Herzlichen Glückwunsch!"), 16, 16,
                 Schrift(QStringLiteral("MS Sans Serif"), 19, true));
    Beschriftung(panel, QStringLiteral("Sie haben sich einen Platz im Highscore verdient!"), 16, 40,
                 Standardschrift(true));
    Beschriftung(panel, QStringLiteral("Geben Sie bitte Ihren Namen ein."), 16, 72, Standardschrift(true));

    Edit1 = new QLineEdit(QStringLiteral("Spieler"), panel);
    Edit1->setGeometry(40, 120, 177, 21);
    Edit1->setFont(Standardschrift(true));
    // Also cuts what NameSetzen puts in: a name of 35 characters keeps its first 30.
    Edit1->setMaxLength(NamenslaengeMax);
    Beschriftung(panel, QStringLiteral("Ihr Name"), 40, 144, Standardschrift(true));

    Unterstrich(panel, 8, 200, 361, 10);
    NQButton1 = Knopf(panel, QStringLiteral("OK"), QColor(0, 255, 0), 8, 216, 81, 22);
    NQButton1->setDefault(true);
    NQButton1->setCancel(true);
    connect(NQButton1, &TNQButton::clicked, this, guarded([this] { accept(); }));
}

std::string TformName::NameErfragen() {
    Zentrieren(*this);
    // With the old name selected, typing replaces it, while confirming at once keeps it.
    Edit1->selectAll();
    Edit1->setFocus();
    // The dialog's result is dropped on purpose: closing it from the title bar yields the text
    // just as OK does.
    execDialog(*this);
    return Name();
}

std::string TformName::Name() const {
    return qstringToAnsi(Edit1->text());
}

void TformName::NameSetzen(const std::string& name) {
    Edit1->setText(ansiToQString(name));
}

}  // namespace nirq
