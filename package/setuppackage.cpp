#include "setuppackage.h"

namespace nirq {

std::string packageFileIdPath(unsigned n) {
    return "xml.binfiles.file[" + std::to_string(n) + "].id";
}

std::string packageFileContentPath(unsigned n) {
    return "xml.binfiles.file[" + std::to_string(n) + "].bin";
}

TreeElement makeSetupPackage(TreeValue script, std::vector<PackageFile> files) {
    TreeElement root;
    TreeElement& xml = root.addChild("xml");
    xml.addChild("program").addAttribute("text", std::move(script));
    TreeElement& binfiles = xml.addChild("binfiles");
    binfiles.children.reserve(files.size());
    for (PackageFile& file : files) {
        binfiles.addChild("file")
            .addAttribute("id", std::move(file.id))
            .addAttribute("bin", std::move(file.content));
    }
    return root;
}

}  // namespace nirq
