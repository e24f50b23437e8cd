#pragma once

#include <QByteArray>

#include <map>
#include <optional>
#include <string>

namespace velmora::test {

// Sets (or, with nullptr, removes) environment variables for the life of the object and restores
// their previous values afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, previous] : saved_) Put(name.c_str(), previous);
    }

    ScopedEnvironment& Set(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        }
        Put(name, value ? std::optional(QByteArray(value)) : std::nullopt);
        return *this;
    }

private:
    static void Put(const char* name, const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(name, *value);
        } else {
            qunsetenv(name);
        }
    }

    std::map<std::string, std::optional<QByteArray>> saved_;
};

}  // namespace velmora::test
