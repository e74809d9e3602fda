#pragma once
// A test fixture with one QApplication for all tests of its suite (the tests run offscreen):
// derive the fixture from QtTest instead of ::testing::Test.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace nirq::testing {

class QtTest : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "nirq_tests";
        static char* argv[] = {name, nullptr};
        application() = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { application().reset(); }

private:
    static std::unique_ptr<QApplication>& application() {
        static std::unique_ptr<QApplication> instance;
        return instance;
    }
};

}  // namespace nirq::testing
