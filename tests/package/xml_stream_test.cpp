// Streams over values of a mapped file: the exact bytes, random access, copying out, the place
// of the value in the file, and a life of their own beyond the TXML.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "examplepackage.h"
#include "package/xml.h"

namespace nirq {
namespace {

// The factor is odd, so within a 4096-byte block 256 neighbouring bytes hold each value once, and
// i / 4096 adds one per block: byte 0 is 0, byte 4096 is 1. Without that term all blocks would be
// alike, and data from the wrong page could pass.
std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7919 + i / 4096) & 0xFF);
    }
    return bytes;
}

class XmlStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = std::filesystem::path(dir.path().toStdString()) / "setup.nqsp";
        // Larger than the pieces copyTo works in, and not a whole number of pages.
        big = patternBytes(9 * 1024 * 1024 + 123);
        // The order fixes the numbers the tests use: big is file 1, small is file 2. The zero byte
        // inside small needs the explicit length 5, or the string would end after "ab".
        writeTreeFile(makeSetupPackage(std::string("s"), {{"big", big}, {"small", std::string("ab\0cd", 5)}}),
                      file);
        xml.LoadFromFile(file);
    }

    QTemporaryDir dir;
    std::filesystem::path file;
    std::string big;
    // Destroyed before dir, since members go in reverse order of declaration.
    TXML xml;
};

TEST_F(XmlStreamTest, ReadsTheValueInPiecesAndAfterSeeking) {
    const auto stream = xml.GetStream(xml.Root(), packageFileContentPath(1));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isReadable());
    EXPECT_FALSE(stream->isWritable());
    EXPECT_EQ(stream->pos(), 0);
    ASSERT_EQ(stream->size(), static_cast<qint64>(big.size()));

    std::string read;
    std::vector<char> piece(1000003);
    // Ends on 0 at the end and on -1 for an error. If each read is filled, the 9437307 bytes come
    // as nine pieces of 1000003 and a last one of 437280.
    for (qint64 n; (n = stream->read(piece.data(), static_cast<qint64>(piece.size()))) > 0;) {
        read.append(piece.data(), static_cast<std::size_t>(n));
    }
    EXPECT_TRUE(read == big);
    EXPECT_TRUE(stream->atEnd());
    EXPECT_TRUE(xml.GetText(xml.Root(), packageFileContentPath(1)) == big);

    // Position 12283 lies five bytes before a multiple of 4096, so the ten bytes read cross that
    // boundary.
    ASSERT_TRUE(stream->seek(4096 * 3 - 5));
    EXPECT_EQ(stream->read(10).toStdString(), big.substr(4096 * 3 - 5, 10));
    ASSERT_TRUE(stream->seek(0));
    EXPECT_TRUE(stream->readAll().toStdString() == big);
    EXPECT_EQ(stream->write("x", 1), -1);
}

// Copying starts at the current position: after seek(5) the target lacks the first five bytes, and
// the stream ends up at its end.
TEST_F(XmlStreamTest, CopyToWritesTheRestOfTheValue) {
    const auto stream = xml.GetStream(xml.Root(), packageFileContentPath(1));
    ASSERT_TRUE(stream->seek(5));
    QByteArray copy;
    QBuffer target(&copy);
    target.open(QIODevice::WriteOnly);
    ASSERT_TRUE(stream->copyTo(target));
    EXPECT_TRUE(copy.toStdString() == big.substr(5));
    EXPECT_TRUE(stream->atEnd());

    // Never opened, so writing to it fails; the seek back leaves data to copy.
    QFile closed;
    ASSERT_TRUE(stream->seek(0));
    EXPECT_FALSE(stream->copyTo(closed));
}

TEST_F(XmlStreamTest, FilePlaceLocatesTheValueInThePackage) {
    const auto stream = xml.GetStream(xml.Root(), packageFileContentPath(2));
    const std::optional<TXMLStream::FilePlace> place = stream->filePlace();
    ASSERT_TRUE(place.has_value());
    std::string read(5, '\0');
    // pread takes an absolute offset, so the descriptor's own position plays no part.
    ASSERT_EQ(::pread(place->descriptor, read.data(), read.size(), static_cast<off_t>(place->offset)), 5);
    EXPECT_EQ(read, std::string("ab\0cd", 5));

    TXML inMemory;
    inMemory.LoadFromBytes(encodeTree(test::examplePackage()), "x");
    EXPECT_FALSE(inMemory.GetStream(inMemory.Root(), kScriptPath)->filePlace().has_value());
}

TEST_F(XmlStreamTest, ShortAndLongNamesAndValuesOfAFileReadBack) {
    // Names and short values are copied while loading, long values are read from the file.
    const std::string longName(5000, 'n');
    TreeElement root;
    root.addChild("e").addAttribute(longName, std::string("short")).addAttribute("s", std::string(5000, 'v'));
    writeTreeFile(root, file);
    xml.LoadFromFile(file);
    EXPECT_EQ(xml.GetText(xml.Root(), "e." + longName), "short");
    EXPECT_EQ(xml.GetText(xml.Root(), "e.S"), std::string(5000, 'v'));
    EXPECT_EQ(xml.GetStream(xml.Root(), "e.s")->readAll().toStdString(), std::string(5000, 'v'));
    // No held bytes means the value was not copied while loading; the short value is held although
    // its name is long.
    EXPECT_EQ(xml.FindAttribute(xml.Root(), "e.s")->Value.heldBytes(), std::nullopt);
    EXPECT_EQ(xml.FindAttribute(xml.Root(), "e." + longName)->Value.heldBytes(), "short");
}

TEST_F(XmlStreamTest, StreamOutlivesReloadAndReader) {
    auto stream = xml.GetStream(xml.Root(), packageFileContentPath(2));
    {
        TXML other;
        other.LoadFromFile(file);
        auto fromOther = other.GetStream(other.Root(), packageFileContentPath(1));
        // Loading again replaces the tree the stream came from, so the read below must rest on
        // what the stream itself keeps.
        other.LoadFromBytes(encodeTree(test::examplePackage()), "x");
        EXPECT_TRUE(fromOther->readAll().toStdString() == big);
    }
    xml.LoadFromBytes(encodeTree(test::examplePackage()), "x");
    EXPECT_EQ(stream->readAll().toStdString(), std::string("ab\0cd", 5));
}

}  // namespace
}  // namespace nirq
