// The installer without windows: its catalogue of host functions and how a package's script
// meets them.
#include "installer/installerhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "installer/hostcatalogue.h"
#include "package/setuppackage.h"
#include "package/treewriter.h"
#include "packagefile.h"
#include "script/engine.h"
#include "script/script_error.h"
#include "support/boxrecorder.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// The positions pin the order: index 65 is the last of the 66 design functions, 66 the first of
// the eight additions and 73 the last. Inserting a function in between shifts them and fails here.
TEST(HostCatalogue, HasTheDesigns66ThenTheLinuxAdditionsUniqueAndFindsThemExactly) {
    const std::span<const HostSignature> catalogue = hostCatalogue();
    ASSERT_EQ(kDesignHostFunctionCount, 66u);
    ASSERT_EQ(catalogue.size(), 74u);
    EXPECT_EQ(catalogue.front().name, "print");
    EXPECT_EQ(catalogue[41].name, "ShowFolderDialog");
    EXPECT_EQ(catalogue[65].name, "substr");
    EXPECT_EQ(catalogue[66].name, "SetLinkIcon");
    EXPECT_EQ(catalogue[67].name, "SetLinkTerminal");
    EXPECT_EQ(catalogue[73].name, "ExitInstaller");
    std::set<std::string_view> names;
    for (const HostSignature& function : catalogue) {
        EXPECT_TRUE(names.insert(function.name).second) << function.name;
        // Compares addresses, so the search must return the catalogue's own entry and not a copy.
        EXPECT_EQ(findHostFunction(function.name), &function);
    }
    EXPECT_EQ(findHostFunction("Print"), nullptr);
    EXPECT_EQ(findHostFunction("main"), nullptr);
    // Where findHostFunction answers an unknown name with null, catalogueFunction throws.
    EXPECT_THROW(catalogueFunction("Print", nullptr), std::logic_error);
}

// Members are built in the order of their declaration, so boxes_ has to stay ahead of host_, which
// is initialised with it; destruction then runs the other way round.
class InstallerHostTest : public ::testing::Test {
protected:
    fs::path package(const std::string& script) { return testing::writeSetupPackage(home_, script); }

    testing::TemporaryHome home_;
    testing::BoxRecorder boxes_;
    InstallerHost host_{boxes_};
};

// Without its windows the host registers the catalogue's other functions in their order.
TEST_F(InstallerHostTest, RegistersItsFunctionsWithTheCataloguesParameters) {
    // load() returns the error text, or nothing when the package could be loaded.
    ASSERT_EQ(host_.load(package("main() { }")), std::nullopt);
    const std::vector<tFunctionEntry>& table = host_.interpreter().engine().functions();
    // The explicit reference type matters: without it the lambda would return a copy, and the
    // address comparisons below, which stand for positions in the table, would mean nothing.
    const auto entry = [&](std::string_view name) -> const tFunctionEntry& {
        const auto found =
            std::find_if(table.begin(), table.end(), [&](const tFunctionEntry& e) { return e.name == name; });
        EXPECT_NE(found, table.end()) << name;
        return *found;
    };
    EXPECT_LT(&entry("print"), &entry("InstallFile"));
    EXPECT_LT(&entry("AskYesNo"), &entry("substr"));

    const tFunctionEntry& install = entry("InstallFile");
    // parameterCount holds the index of the last parameter, not their number: InstallFile takes s1
    // and s2 and has 1.
    EXPECT_EQ(install.parameterCount, 1);
    EXPECT_EQ(install.parameters[0].name, "s1");
    EXPECT_EQ(install.parameters[1].name, "s2");
    EXPECT_EQ(install.parameters[1].typeCode, ScriptType::String);

    const tFunctionEntry& items = entry("getStartmenuItems");
    EXPECT_EQ(items.parameters[0].name, "a1");
    EXPECT_EQ(items.parameters[0].typeCode, ScriptType::Array);
    EXPECT_EQ(items.parameters[0].elementType, ScriptType::String);
    EXPECT_TRUE(items.parameters[0].byRef);

    const tFunctionEntry& folders = entry("getProgramFilesDir");
    EXPECT_EQ(folders.resultType, ScriptType::String);
    // Zero doesn't by itself mean "no parameters", since a function with a single one has it too;
    // the empty name and the Null type of the first slot make the difference.
    EXPECT_EQ(folders.parameterCount, 0);
    EXPECT_EQ(folders.parameters[0].name, "");
    EXPECT_EQ(folders.parameters[0].typeCode, ScriptType::Null);

    EXPECT_EQ(entry("ShellExecute").resultType, ScriptType::Int);
    EXPECT_EQ(entry("substr").parameters[1].name, "startpos");
    EXPECT_EQ(entry("floattostr").parameters[0].typeCode, ScriptType::Float);
}

// ExitInstaller ends the run at once with the script's status, as no error: what the run made
// stays, or is undone when the script asks, unless the run has passed its commit point (its
// uninstall data is saved).
TEST_F(InstallerHostTest, ExitInstallerEndsTheRunWithTheScriptsStatus) {
    struct Case {
        const char* steps;
        int status;
        bool kept;
    };
    const std::string made = "createLink('C:\\Nirq\\a.desktop', 'C:\\Nirq\\a'); ";
    const std::string saved = "AddToUninstallData('a', 'b'); SaveUninstallData('C:\\Nirq\\deinstall.dat'); ";
    // Each case runs twice, with and without saved uninstall data. ExitInstaller(0, true) shows
    // that undoing depends on the second argument and not on the status: its link is gone without
    // the commit and stays with it.
    for (const Case& c :
         {Case{"ExitInstaller(3, false);", 3, true}, Case{"ExitInstaller(0, true);", 0, false},
          Case{"ExitInstaller(125, true);", 125, false}}) {
        for (const bool committed : {false, true}) {
            SCOPED_TRACE(std::string(c.steps) + (committed ? " after the commit point" : ""));
            // Clears away the link an earlier round may have kept, which would otherwise pass for
            // one made in this round.
            std::filesystem::remove_all(home_.prefix() / "drive_c/Nirq");
            std::filesystem::create_directories(home_.prefix() / "drive_c/Nirq");
            boxes_.boxes.clear();
            InstallerHost host(boxes_);
            ASSERT_EQ(host.load(package("main() { " + made + (committed ? saved : "") + c.steps +
                                        " print('weiter'); }")),
                      std::nullopt);
            EXPECT_EQ(host.runMain(), c.status);
            // Neither the print after ExitInstaller nor an error box may appear.
            EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
            EXPECT_EQ(std::filesystem::exists(home_.prefix() / "drive_c/Nirq/a.desktop"),
                      c.kept || committed);
        }
    }
    // 125 was accepted above; 126 is refused with a script error instead of becoming the status.
    InstallerHost host(boxes_);
    ASSERT_EQ(host.load(package("main() { ExitInstaller(126, false); }")), std::nullopt);
    EXPECT_THROW(host.runMain(), ScriptError);
}

// The recorder answers the question with yes, as the second box shows. A missing package comes
// back as text from load(), with no exception to catch.
TEST_F(InstallerHostTest, RunsMainAndReportsAMissingPackage) {
    ASSERT_EQ(host_.load(package("main() { if (AskYesNo('Weiter?')) { print('Ja'); } }")), std::nullopt);
    host_.runMain();
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].caption, "Frage");
    EXPECT_EQ(boxes_.boxes[1].text, "Ja");

    InstallerHost other(boxes_);
    const std::optional<std::string> error = other.load(home_.root() / "fehlt.nqsp");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("wurde nicht gefunden"), std::string::npos);
}

}  // namespace
}  // namespace nirq
