#pragma once
// A stand-in for the platform's shell, installed for the life of a test.

#include <vector>

#include "platform/shell.h"

namespace nirq {

class OpenRecorder : public Opener {
public:
    explicit OpenRecorder(bool succeeds) : succeeds_(succeeds) { setOpener(this); }
    ~OpenRecorder() override { setOpener(nullptr); }

    bool open(const OpenRequest& request) override {
        requests.push_back(request);
        return succeeds_;
    }

    std::vector<OpenRequest> requests;

private:
    bool succeeds_;
};

}  // namespace nirq
