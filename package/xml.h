#pragma once
// TXML reads a tree file, such as the setup package "setup.nqsp", and answers read-only queries
// addressed by dotted paths such as "xml.program.text" or "xml.binfiles.file[3].bin".
//
// Paths: components are separated by "."; all but the last name elements, found by exact
// (case-sensitive) name among the children of the current element. "name[n]" picks the n-th
// child of that name (1-based, blanks around n allowed); without a well-formed "[...]" n is 1;
// a non-integer n raises TXMLPathError. The last component of an attribute query names an
// attribute, compared without regard to letter case (Windows-1252 upper case) and used whole.
//
// Short names and values are read into memory while loading; long values (over 4 KiB) stay in
// the file and are read when asked for, so that a package of any size loads quickly and costs
// little memory. Such reads notice a file that changed since it was loaded (TXMLFileError of
// kind Changed). A TXML is used from one thread at a time.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "xmlerror.h"
#include "xmlstream.h"

namespace nirq {

class FileBytes;

// A value block: its length and where its bytes lie in the file, and the bytes themselves when
// they are held in memory (values up to 4 KiB, and every value of a tree loaded from memory).
// TXML::GetText and GetStream read the others from the file.
struct TXMLData {
    std::uint64_t Length = 0;
    std::uint64_t Offset = 0;
    const char* held = nullptr;  // the bytes, when in memory

    std::uint64_t size() const { return Length; }
    bool empty() const { return Length == 0; }
    // The bytes if they are in memory, without reading the file.
    std::optional<std::string_view> heldBytes() const {
        if (held == nullptr && Length > 0) {
            return std::nullopt;
        }
        return std::string_view(held, static_cast<std::size_t>(Length));
    }
};

// One node of the tree. It is an element or an attribute only by the list it hangs in:
// FirstAttribute heads the attribute list, FirstChild the child list, Next links a list.
// Name and Value stay valid while the TXML that made them keeps this tree (until it is
// destroyed or loads again). A node without a name or value block has an empty one.
struct TXMLNode {
    std::string_view Name;
    TXMLData Value;
    const TXMLNode* Parent = nullptr;
    const TXMLNode* FirstAttribute = nullptr;
    const TXMLNode* FirstChild = nullptr;
    const TXMLNode* Next = nullptr;
};

class TXML {
public:
    TXML();
    ~TXML();
    TXML(const TXML&) = delete;
    TXML& operator=(const TXML&) = delete;

    // Reads the whole tree of the file. Throws TXMLFileError (naming the file and, for damage,
    // the offset) if the file cannot be read or is not a complete tree; the tree loaded
    // before, if any, then stays.
    void LoadFromFile(const std::filesystem::path& fileName);
    // The same for bytes already in memory; `name` stands for the file in error messages.
    void LoadFromBytes(std::string bytes, const std::filesystem::path& name);

    // The first node of the file; null before the first successful load.
    const TXMLNode* Root() const;

    // Every query takes a start node (normally Root()); a null start node finds nothing.
    // The value of the addressed attribute, or "" if there is none. Throws TXMLFileError if a
    // long value cannot be read from the file or the file has changed.
    std::string GetText(const TXMLNode* start, std::string_view path) const;
    // The bytes of a value of this tree, read as GetText reads them.
    std::string ValueBytes(const TXMLData& value) const;
    // A stream over the addressed attribute's value at position 0, or null if there is none.
    // It reads the loaded file's bytes without copying them and stays valid on its own, also
    // after this TXML loads again or is destroyed.
    std::unique_ptr<TXMLStream> GetStream(const TXMLNode* start, std::string_view path) const;
    // The number of elements the path names: children of the element of all but the last
    // component whose name equals the last component whole (an index in it is not read).
    // A path of one component counts children of `start`. 0 if the element is not found.
    int CountElements(const TXMLNode* start, std::string_view path) const;
    // The element a path of element components leads to, or null.
    const TXMLNode* FindElement(const TXMLNode* start, std::string_view path) const;
    // The addressed attribute node, or null. A path of one component (or one whose element
    // part is empty, as in ".text") names an attribute of `start` itself.
    const TXMLNode* FindAttribute(const TXMLNode* start, std::string_view path) const;

private:
    struct Tree;
    // The n-th child (1-based) of `parent` named `name`, or null.
    const TXMLNode* nthChild(const TXMLNode* parent, std::string_view name, int n) const;
    // FindElement; `wholePath` is quoted in errors.
    const TXMLNode* findElement(const TXMLNode* start, std::string_view elementPath,
                                std::string_view wholePath) const;
    void load(std::shared_ptr<const FileBytes> file, const std::filesystem::path& name);

    std::unique_ptr<Tree> tree_;
    // The last few children found by nthChild, one per parent and name, so that walking
    // file[1], file[2], ... costs one step per element instead of a scan from the head of
    // the list each time.
    struct Found {
        const TXMLNode* parent = nullptr;
        const TXMLNode* child = nullptr;
        int occurrence = 0;
    };
    mutable std::array<Found, 8> lastFound_{};
    mutable std::size_t nextFound_ = 0;
};

}  // namespace nirq
