#pragma once

// Root reads and lists every file whatever its permission bits say. RunUnderPermissionBits runs
// a piece of a test on a thread (and the threads it starts) without the capabilities that allow
// this, so a folder without read permission is unreadable there as for any user.

#include <QString>

#include <functional>

namespace velmora::test {

// Runs body and returns an empty text, or returns why it cannot run without those capabilities
// (body not run); the test should then skip.
QString RunUnderPermissionBits(const std::function<void()>& body);

}  // namespace velmora::test
