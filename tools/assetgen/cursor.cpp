// The pointing hand of the hyperlinks: a two-colour cursor, drawn pixel by pixel so that its
// edges stay crisp at 32 x 32. The fingertip, the cursor's hot spot, is at (9, 2).

#include <QPainter>
#include <array>
#include <string_view>

#include "tools/assetgen/drawings.h"

namespace nirq::assetgen {
namespace {

// 'B' black outline, 'W' white fill, anything else transparent. Row 0 is the picture's top row.
constexpr std::array<std::string_view, 24> handRows = {
    "",
    "",
    "        BBB",
    "       BWWWB",
    "       BWWWB",
    "       BWWWB",
    "       BWWWB",
    "       BWWWBBB",
    "       BWWWBWWBBB",
    "       BWWWBWWBWWBB",
    "       BWWWBWWBWWBWB",
    "    BB BWWWBWWBWWBWB",
    "   BWWBBWWWWWWWWWWWB",
    "   BWWWBWWWWWWWWWWWB",
    "    BWWBWWWWWWWWWWWB",
    "    BWWWWWWWWWWWWWWB",
    "     BWWWWWWWWWWWWWB",
    "     BWWWWWWWWWWWWWB",
    "      BWWWWWWWWWWWWB",
    "      BWWWWWWWWWWWB",
    "       BWWWWWWWWWWB",
    "       BWWWWWWWWWWB",
    "       BWWWWWWWWWWB",
    "       BBBBBBBBBBBB",
};

}  // namespace

QImage drawHandCursor() {
    QImage cursor(32, 32, QImage::Format_ARGB32);
    cursor.fill(Qt::transparent);
    QPainter painter(&cursor);
    for (int y = 0; y < int(handRows.size()); ++y) {
        const std::string_view row = handRows[y];
        for (int x = 0; x < int(row.size()); ++x) {
            if (row[x] == 'B' || row[x] == 'W') {
                painter.setPen(row[x] == 'B' ? Qt::black : Qt::white);
                painter.drawPoint(x, y);
            }
        }
    }
    return cursor;
}

}  // namespace nirq::assetgen
