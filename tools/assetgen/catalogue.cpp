/*
 * Maps file names to the functions that draw them. The list is built on the first lookup and then
 * searched from front to back; finding a recipe draws nothing, since the caller has to invoke its
 * draw function.
 */
#include "tools/assetgen/catalogue.h"

#include <vector>

#include "tools/assetgen/drawings.h"
#include "tools/assetgen/stones.h"

namespace nirq::assetgen {
namespace {

struct StoneName {
    const char* name;
    StoneKind kind;
};
constexpr StoneName stoneNames[] = {{"stGold", StoneKind::Gold},
                                    {"stRot", StoneKind::Red},
                                    {"stBlau", StoneKind::Blue},
                                    {"stGrau", StoneKind::Grey}};

std::vector<PictureRecipe> allRecipes() {
    std::vector<PictureRecipe> recipes;
    for (const StoneName& stone : stoneNames) {
        // Frame 0 gets no number: stGold.png, then stGold1.png and stGold2.png.
        for (int frame = 0; frame <= 2; ++frame) {
            const QString suffix = frame == 0 ? QString() : QString::number(frame);
            // kind and frame are captured by value because the function runs long after the loop
            // variables are gone.
            recipes.push_back({QString::fromLatin1(stone.name) + suffix + QStringLiteral(".png"),
                               [kind = stone.kind, frame] { return drawStone(kind, frame); }});
        }
    }
    const auto add = [&recipes](const char* name, std::function<QImage()> draw) {
        recipes.push_back({QString::fromLatin1(name), std::move(draw)});
    };
    add("ziffern.png", drawDigitStrip);
    add("textur.jpg", drawStoneTexture);
    add("handcursor.png", drawHandCursor);
    add("ordnerbild.png", drawFolderGlyph);
    add("titel.jpg", drawTitlePicture);
    add("hersteller.jpg", drawMakerPicture);
    // The title picture for the demo package's welcome page: setup packages carry BMP pictures.
    add("titel.bmp", drawTitlePicture);
    add("schollix.png", drawGameIcon);
    // draw takes no arguments, so the lambda fixes the banner's number.
    add("banner1.jpg", [] { return drawBanner(1); });
    add("banner2.jpg", [] { return drawBanner(2); });
    add("banner3.jpg", [] { return drawBanner(3); });
    return recipes;
}

}  // namespace

const PictureRecipe* findRecipe(const QString& fileName) {
    // Built once and never changed afterwards, so the returned pointers stay valid.
    static const std::vector<PictureRecipe> recipes = allRecipes();
    for (const PictureRecipe& recipe : recipes) {
        // The match is exact, including upper and lower case and the suffix.
        if (recipe.fileName == fileName) {
            return &recipe;
        }
    }
    return nullptr;
}

}  // namespace nirq::assetgen
