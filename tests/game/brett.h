#pragma once
// Helpers for board tests: boards written as pictures and a scripted random source.

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/spielfeld.h"
#include "game/zufall.h"

namespace nirq::test {

// One string per row, top row first; one character per column from column 1: '.' is empty,
// '1' .. '9' and 'a' .. 'c' are the stone codes 1 .. 12. Rows may be shorter than 17 columns
// (the rest is empty); missing rows at the top are empty too.
inline TSpielfeld Brett(const std::vector<std::string>& zeilen) {
    TSpielfeld feld;
    const int erste = TSpielfeld::AnzahlZeilen - static_cast<int>(zeilen.size()) + 1;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const std::string& zeile = zeilen[i];
        for (std::size_t s = 0; s < zeile.size(); ++s) {
            const char c = zeile[s];
            const int code = c == '.' ? 0 : c >= 'a' ? c - 'a' + 10 : c - '0';
            feld.Feld(static_cast<int>(s) + 1, erste + static_cast<int>(i)).Stein = code;
        }
    }
    return feld;
}

// The whole board, 17 columns by 10 rows, in the notation of Brett, rows joined by '|'.
inline std::string AlsText(const TSpielfeld& feld) {
    std::string text;
    for (int zeile = 1; zeile <= TSpielfeld::AnzahlZeilen; ++zeile) {
        if (zeile > 1) {
            text += '|';
        }
        for (int spalte = 1; spalte <= TSpielfeld::AnzahlSpalten; ++spalte) {
            const int code = feld.Stein(spalte, zeile);
            text += code == 0    ? '.'
                    : code >= 10 ? static_cast<char>('a' + code - 10)
                                 : static_cast<char>('0' + code);
        }
    }
    return text;
}

// Hands out the given numbers in order and records the range of every draw.
class Zufallsfolge : public Zufallsquelle {
public:
    Zufallsfolge(std::initializer_list<int> werte = {}) : FWerte(werte) {}

    void Anhaengen(int wert) { FWerte.push_back(wert); }

    int Random(int n) override {
        Grenzen.push_back(n);
        if (FWerte.empty()) {
            ADD_FAILURE() << "more random numbers drawn than scripted";
            return 0;
        }
        const int wert = FWerte.front();
        FWerte.pop_front();
        EXPECT_GE(wert, 0);
        EXPECT_LT(wert, n) << "scripted draw outside Random(" << n << ")";
        return wert;
    }

    bool Aufgebraucht() const { return FWerte.empty(); }

    std::vector<int> Grenzen;

private:
    std::deque<int> FWerte;
};

}  // namespace nirq::test
