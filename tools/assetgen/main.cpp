// assetgen OUTPUT_FOLDER NAME...
// Draws the named pictures into OUTPUT_FOLDER. Run with QT_QPA_PLATFORM=offscreen.

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>

#include "tools/assetgen/catalogue.h"

namespace {

// The suffix of the path decides the file format, since the writer gets no other hint. The test
// for ".jpg" is case-sensitive, so "A.JPG" keeps the writer's default quality.
bool writePicture(const QImage& picture, const QString& path) {
    QImageWriter writer(path);
    if (path.endsWith(u".jpg")) {
        writer.setQuality(92);
    }
    if (writer.write(picture)) {
        return true;
    }
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Qt has taken its own options out of this list, and mid(1) drops the program's name.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_FOLDER NAME...\n");
        return 2;
    }
    const QDir folder(arguments.first());
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // Each name is both the key of the recipe and the file name in the folder. The first failure
    // ends the run, and pictures written before it stay.
    for (const QString& name : arguments.mid(1)) {
        const nirq::assetgen::PictureRecipe* recipe = nirq::assetgen::findRecipe(name);
        if (!recipe) {
            std::fprintf(stderr, "assetgen: no picture is named %s\n", qPrintable(name));
            return 1;
        }
        if (!writePicture(recipe->draw(), folder.filePath(name))) {
            return 1;
        }
    }
    return 0;
}
