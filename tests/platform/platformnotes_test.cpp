// The windowless platform's notes about every window stay out of a program's output.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>

#include "platform/windowsystem.h"
#include "support/qttest.h"

namespace nirq {
namespace {

class WindowlessPlatformNotes : public testing::QtTest {};

TEST_F(WindowlessPlatformNotes, AreDroppedAndOtherWarningsStay) {
    ::setenv("QT_FORCE_STDERR_LOGGING", "1", 1);  // the output a terminal would see
    dropWindowlessPlatformNotes();
    ::testing::internal::CaptureStderr();
    QWidget window;
    window.show();
    window.raise();
    qWarning("Eine andere Warnung");
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find("does not support"), std::string::npos) << output;
    EXPECT_NE(output.find("Eine andere Warnung"), std::string::npos) << output;
}

}  // namespace
}  // namespace nirq
