/*
 * Sets NIRQ_MESSAGES and NIRQ_ANSWER in a temporary home, calls unattendedSetupFromEnvironment()
 * and checks the setup it returns. Usable settings give a sink that records each box in a file and
 * answers it; bad ones give no sink and an error text. The variables have to be set before the
 * call, because the setup is built from them there.
 */
#include "platform/unattended.h"

#include <gtest/gtest.h>

#include "support/ansi.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

using testing::ansi;

TEST(Unattended, NoRecordFileMeansRealBoxes) {
    testing::TemporaryHome home;
    ::unsetenv("NIRQ_MESSAGES");
    const UnattendedSetup setup = unattendedSetupFromEnvironment();
    EXPECT_EQ(setup.sink, nullptr);
    EXPECT_EQ(setup.error, "");
}

TEST(Unattended, BoxesAreAppendedAsLinesAndAnswered) {
    testing::TemporaryHome home;
    const auto file = home.root() / "boxes.txt";
    const struct {
        const char* answerVariable;  // nullptr: unset
        MessageAnswer yesNo;
    } cases[] = {{nullptr, MessageAnswer::Yes},
                 {"", MessageAnswer::Yes},
                 {"no", MessageAnswer::No},
                 {" YES ", MessageAnswer::Yes}};
    for (const auto& c : cases) {
        // The sink appends, so lines left by the case before would break the exact comparison
        // below.
        std::filesystem::remove(file);
        home.set("NIRQ_MESSAGES", file);
        if (c.answerVariable) {
            home.set("NIRQ_ANSWER", c.answerVariable);
        } else {
            ::unsetenv("NIRQ_ANSWER");
        }
        const UnattendedSetup setup = unattendedSetupFromEnvironment();
        ASSERT_NE(setup.sink, nullptr);
        EXPECT_EQ(setup.sink->showMessage("Fertig.\rWeiter?", "Frage", MessageIcon::Question,
                                          MessageButtons::YesNo),
                  c.yesNo);
        // A box with only Ok is answered Ok in every case, even when NIRQ_ANSWER is "no".
        EXPECT_EQ(setup.sink->showMessage(ansi(u8"Grüße"), "Ausgabe", MessageIcon::None, MessageButtons::Ok),
                  MessageAnswer::Ok);
        EXPECT_EQ(testing::readFile(file), "[Frage] Fertig.\\rWeiter?\n[Ausgabe] Grüße\n");
    }
}

TEST(Unattended, BadSettingsAreReportedBeforeAnyRun) {
    testing::TemporaryHome home;
    home.set("NIRQ_MESSAGES", home.root() / "boxes.txt");
    home.set("NIRQ_ANSWER", "ja");
    UnattendedSetup setup = unattendedSetupFromEnvironment();
    EXPECT_EQ(setup.sink, nullptr);
    EXPECT_EQ(setup.error, "NIRQ_ANSWER muss „yes“ oder „no“ sein, nicht „ja“.");

    home.set("NIRQ_ANSWER", "no");
    // The folder "fehlt" is not created, so the file cannot be opened. The answer is valid by now,
    // which leaves the path as the only cause of an error.
    home.set("NIRQ_MESSAGES", home.root() / "fehlt" / "boxes.txt");
    setup = unattendedSetupFromEnvironment();
    EXPECT_EQ(setup.sink, nullptr);
    EXPECT_NE(setup.error.find("NIRQ_MESSAGES"), std::string::npos);
}

}  // namespace
}  // namespace nirq
