#pragma once
// Every picture assetgen can draw, by file name.

#include <QImage>
#include <QString>
#include <functional>

namespace nirq::assetgen {

struct PictureRecipe {
    QString fileName;  // the suffix picks the format: .png or .jpg
    std::function<QImage()> draw;
};

// The recipe for a file name, or nullptr if assetgen knows no picture of that name.
const PictureRecipe* findRecipe(const QString& fileName);

}  // namespace nirq::assetgen
