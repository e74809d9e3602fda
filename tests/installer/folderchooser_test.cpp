// The folder answer of unattended runs (NIRQ_FOLDER) and the scripted clicks (NIRQ_CLICKS), read
// without windows.
#include "installer/folderchooser.h"

#include <gtest/gtest.h>

#include "installer/clickscript.h"
#include "support/boxrecorder.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

TEST(UnattendedFolderChooser, AnswersWithTheGivenFolderTheCurrentOneOrCancelAndRecordsIt) {
    const std::string here = fs::current_path().string();
    struct Case {
        std::string answer;
        std::optional<std::string> chosen;
    };
    // A chosen folder ends with exactly one slash: it is added to "/opt/nirq", not doubled after
    // "/opt/nirq/", and "/" stays as it is. An empty or relative answer starts from the current
    // folder, and the word "cancel" gives no folder.
    for (const Case& c :
         {Case{"", here + "/"}, Case{"/opt/nirq", "/opt/nirq/"}, Case{"/opt/nirq/", "/opt/nirq/"},
          Case{"ziel/unter", here + "/ziel/unter/"}, Case{"/", "/"}, Case{"cancel", std::nullopt}}) {
        SCOPED_TRACE(c.answer);
        testing::BoxRecorder record;
        UnattendedFolderChooser chooser(record, c.answer);
        EXPECT_EQ(chooser.chooseFolder(), c.chosen);
        // Each question leaves one box in the record, a cancelled one too.
        ASSERT_EQ(record.boxes.size(), 1u);
        EXPECT_EQ(record.boxes[0].caption, "Ordner");
        EXPECT_EQ(record.boxes[0].text, c.chosen.value_or("cancel"));
    }
}

TEST(ClickScript, TakesOneStepPerLineWithOrWithoutText) {
    ClickScript script =
        ClickScript::parse("  Weiter \r\n\nName = J\xC3\xBCrgen\nListe=\nOrdner=/tmp/\xD0\x96\n");
    const ClickStep* first = script.next();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->line, 1);
    EXPECT_EQ(first->control, "Weiter");
    EXPECT_FALSE(first->text);
    const ClickStep* second = script.next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->line, 3);
    EXPECT_EQ(second->control, "Name");
    EXPECT_EQ(second->text, "J\xC3\xBCrgen");  // as typed, not limited to Windows-1252
    const ClickStep* third = script.next();
    ASSERT_NE(third, nullptr);
    // "Liste=" carries an empty text, unlike "Weiter" without an equals sign, which carries none.
    EXPECT_EQ(third->text, "");
    const ClickStep* fourth = script.next();
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->text, "/tmp/\xD0\x96");  // a Cyrillic folder stays whole
    EXPECT_EQ(script.next(), nullptr);
    EXPECT_FALSE(ClickScript::load("/gibt/es/nicht"));
    // A folder cannot be loaded as a script any more than a missing file can.
    EXPECT_FALSE(ClickScript::load("/"));
}

}  // namespace
}  // namespace nirq
