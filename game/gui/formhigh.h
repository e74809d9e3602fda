#pragma once
// The highscore list: the ten places of the table in memory, rebuilt at every showing.

#include <QDialog>

class QTableWidget;

namespace nirq {

class THighscore;
class TNQButton;

class TformHigh : public QDialog {
    Q_OBJECT

public:
    // `highscore` must outlive the dialog.
    explicit TformHigh(const THighscore& highscore, QWidget* eltern = nullptr);

    // Shows the list centred and modal.
    void Anzeigen();

    QTableWidget* ListView1 = nullptr;
    TNQButton* NQButton1 = nullptr;

protected:
    void showEvent(QShowEvent* ereignis) override;

private:
    void FormShow();

    const THighscore& FHighscore;
};

}  // namespace nirq
