/*
 * Builds a modal table of the best results once and refills it from the highscore table it refers
 * to whenever the dialog is shown. Anzeigen centres the dialog and blocks until it closes; the
 * show event it sets off calls FormShow, which puts in the cells. The columns have a fixed order
 * shared by the headings, the widths and the cells.
 */
#include "game/gui/formhigh.h"

#include <QHeaderView>
#include <QTableWidget>

#include "game/gui/formteile.h"
#include "game/highscore.h"
#include "platform/codepage.h"
#include "platform/handlerguard.h"
#include "widgets/nqbutton.h"
#include "widgets/texturen.h"

namespace nirq {

namespace {

// "Platz", "Name", "Punkte", "Level", "Datum" and their widths; 0 is a list view's default.
constexpr int Spaltenbreiten[] = {50, 125, 75, 50, 100};
// Ten rows take 200 of the list's 233 pixels, which leaves 33 for the header and the frame.
constexpr int Zeilenhoehe = 20;

}  // namespace

TformHigh::TformHigh(const THighscore& highscore, QWidget* eltern) : QDialog(eltern), FHighscore(highscore) {
    const tDialograhmen rahmen =
        Dialograhmen(*this, QStringLiteral("Die Besten..."), QStringLiteral(" Highscore"), 454, 302);
    QWidget* panel = rahmen.Panel;

    ListView1 = new QTableWidget(THighscore::Plaetze, 5, panel);
    ListView1->setGeometry(8, 16, 409, 233);
    ListView1->setHorizontalHeaderLabels({QStringLiteral("Platz"), QStringLiteral("Name"),
                                          QStringLiteral("Punkte"), QStringLiteral("Level"),
                                          QStringLiteral("Datum")});
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(Zeilenhoehe);
    ListView1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView1->horizontalHeader()->setHighlightSections(false);
    // The widths add up to 400, which fits the list's 409 pixels. The 5 must match the column
    // count above and the cells in FormShow.
    for (int spalte = 0; spalte < 5; ++spalte) {
        ListView1->setColumnWidth(spalte, Spaltenbreiten[spalte]);
    }
    ListView1->setShowGrid(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setMouseTracking(true);  // hot tracking: the row under the mouse lights up
    ListView1->setStyleSheet(QStringLiteral("QTableWidget::item:hover { background: #dde8ff; }"));

    Unterstrich(panel, 8, 256, 417, 10);
    NQButton1 = Knopf(panel, QStringLiteral("Schließen"), QColor(0, 255, 0), 8, 272, 120, 22);
    NQButton1->setDefault(true);
    NQButton1->setCancel(true);
    connect(NQButton1, &TNQButton::clicked, this, guarded([this] { accept(); }));
}

// Changes to the highscore table while the dialog is open appear at the next showing.
void TformHigh::Anzeigen() {
    Zentrieren(*this);
    execDialog(*this);
}

void TformHigh::showEvent(QShowEvent* ereignis) {
    QDialog::showEvent(ereignis);
    runGuarded([this] { FormShow(); });
}

void TformHigh::FormShow() {
    // Deletes the old items but keeps the rows and headings.
    ListView1->clearContents();
    for (int platz = 1; platz <= THighscore::Plaetze; ++platz) {
        const tHighscoreEintrag& eintrag = FHighscore.Eintrag(platz);
        const QString zellen[] = {QString::number(platz), ansiToQString(eintrag.Name.Text()),
                                  QString::number(eintrag.Punkte), QString::number(eintrag.Level),
                                  ansiToQString(eintrag.Datum.Text())};
        for (int spalte = 0; spalte < 5; ++spalte) {
            // Place 1 goes to row 0. The table takes ownership of the item and deletes it at the
            // next clearContents.
            ListView1->setItem(platz - 1, spalte, new QTableWidgetItem(zellen[spalte]));
        }
    }
}

}  // namespace nirq
