#pragma once
// The pieces of a dotted path: components, element steps with their occurrence numbers, and
// the comparison of attribute names.

#include <string_view>
#include <vector>

namespace nirq {

// Cuts the path at every "."; empty components stand for empty names.
std::vector<std::string_view> splitPath(std::string_view path);

// A path cut at its last ".": the element path before it and the name after it. Without a
// dot the whole path is the name and the element path is empty.
struct LastComponent {
    std::string_view elementPath;
    std::string_view name;
    bool oneComponent;
};
LastComponent splitLastComponent(std::string_view path);

// An element component such as "file[3]": the name before the first "[" and the occurrence.
struct ElementStep {
    std::string_view name;
    int occurrence = 1;
};

// The occurrence is the text between the first "[" and the first "]" after it, blanks around
// it removed, as a decimal integer; without such brackets it is 1. Throws TXMLPathError
// (quoting `path`) if that text is not an integer.
ElementStep parseElementStep(std::string_view component, std::string_view path);

// Equal without regard to letter case, both sides upper-cased as Windows-1252 text.
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace nirq
