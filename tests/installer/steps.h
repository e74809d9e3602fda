#pragma once
// Driving modal windows in tests: steps that wait for a condition and then act with real input
// events, and a lookup of visible top-level windows by object name.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>

namespace nirq::testing {

// Steps that wait for a condition and then act, checked every 10 ms while any event loop runs
// (the wizard and the folder dialog wait in loops of their own). A step is taken off before it
// acts, and each check is a timer of its own (Qt does not fire a timer again while its handler
// runs), so a step whose click opens a modal window lets the next steps act in that window.
// A step that is not ready within 20 seconds fails the test and closes every window, so that
// the waiting loops end.
class Steps {
public:
    Steps() {
        clock_.start();
        later();
    }
    ~Steps() { *alive_ = false; }
    void add(std::function<bool()> ready, std::function<void()> act) { steps_.push_back({ready, act}); }
    bool done() const { return steps_.empty(); }
    std::size_t left() const { return steps_.size(); }

private:
    void later() {
        QTimer::singleShot(10, [this, alive = alive_] {
            if (*alive) {
                next();
            }
        });
    }
    void next() {
        later();
        if (!steps_.empty() && clock_.hasExpired(20'000)) {
            ADD_FAILURE() << "a step waited in vain; " << steps_.size() << " steps left";
            steps_.clear();
            for (QWidget* window : QApplication::topLevelWidgets()) {
                window->close();
            }
            return;
        }
        if (steps_.empty() || !steps_.front().ready()) {
            return;
        }
        const std::function<void()> act = steps_.front().act;
        steps_.pop_front();
        act();
    }
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::deque<Step> steps_;
    QElapsedTimer clock_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

inline QWidget* topLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name) && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace nirq::testing
