#pragma once

#include "play/PlayerLauncher.h"

#include <vector>

namespace velmora::test {

// Records what would start instead of starting it; with fails set, answers that nothing started.
class RecordingLauncher final : public Launcher {
public:
    bool OpenWithDesktop(const QString& path) override {
        opened.append(path);
        return !fails;
    }
    bool Start(const LaunchCommand& command) override {
        started.push_back(command);
        return !fails;
    }
    bool fails = false;
    QStringList opened;
    std::vector<LaunchCommand> started;
};

}  // namespace velmora::test
