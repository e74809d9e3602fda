// Pictures from a package through Qt's BMP reader.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "package/setuppackage.h"
#include "package/xmlbitmap.h"

namespace nirq {
namespace {

// Encodes in memory, so the test needs no picture files; the format name picks Qt's writer.
std::string encodeImage(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

TEST(XmlBitmap, ReadsBmpAndRefusesOtherBytes) {
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    // One pixel in the bottom right corner differs, so a picture read upside down or mirrored
    // would not pass.
    picture.setPixel(4, 2, qRgb(200, 100, 50));
    const std::string bmp = encodeImage(picture, "BMP");

    TXML xml;
    xml.LoadFromBytes(encodeTree(makeSetupPackage(std::string(), {{"logo", bmp},
                                                                  {"png", encodeImage(picture, "PNG")},
                                                                  {"cut", bmp.substr(0, bmp.size() / 2)},
                                                                  {"text", std::string("kein Bild")},
                                                                  {"empty", std::string()}})),
                      "bilder.nqsp");
    const std::optional<QImage> logo = GetBitmap(xml, xml.Root(), "xml.binfiles.file[1].bin");
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->size(), QSize(5, 3));
    EXPECT_EQ(logo->pixel(4, 2), qRgb(200, 100, 50));
    EXPECT_EQ(logo->pixel(0, 0), qRgb(10, 20, 30));

    // A missing file gives an empty optional, whereas content that exists but is no BMP throws.
    EXPECT_FALSE(GetBitmap(xml, xml.Root(), "xml.binfiles.file[9].bin").has_value());
    // Files 2 to 5 are the PNG, the half BMP, the text and the empty file. The PNG is a valid
    // picture but is refused all the same, as only BMP is accepted.
    for (unsigned n = 2; n <= 5; ++n) {
        EXPECT_THROW(GetBitmap(xml, xml.Root(), packageFileContentPath(n)), TXMLPictureError) << n;
    }
    // A malformed index is an error in the path, unlike index 9, which is merely absent.
    EXPECT_THROW(GetBitmap(xml, xml.Root(), "xml.binfiles.file[a].bin"), TXMLPathError);
}

}  // namespace
}  // namespace nirq
