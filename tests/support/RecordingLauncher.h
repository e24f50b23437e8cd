#pragma once

#include "play/PlayerLauncher.h"

#include <vector>

namespace velmora::test {

// Records what would start instead of starting it.
class RecordingLauncher final : public Launcher {
public:
    void OpenWithDesktop(const QString& path) override { opened.append(path); }
    bool Start(const LaunchCommand& command) override {
        started.push_back(command);
        return true;
    }
    QStringList opened;
    std::vector<LaunchCommand> started;
};

}  // namespace velmora::test
