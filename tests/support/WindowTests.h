#pragma once

// A window test program holds every window test class of one subsystem. Each test file
// registers its class with VELMORA_WINDOW_TEST(Class) after the class; the program runs the class
// named by its first argument (ctest runs each class in a process of its own), or all of them.

#include <QObject>

#include <memory>

namespace velmora::test {

using WindowTestMaker = std::unique_ptr<QObject> (*)();

bool RegisterWindowTest(const char* className, WindowTestMaker make);

}  // namespace velmora::test

#define VELMORA_WINDOW_TEST_JOIN_(a, b) a##b
#define VELMORA_WINDOW_TEST_JOIN(a, b) VELMORA_WINDOW_TEST_JOIN_(a, b)
#define VELMORA_WINDOW_TEST(Class)                                                                 \
    [[maybe_unused]] static const bool VELMORA_WINDOW_TEST_JOIN(windowTestRegistered, __COUNTER__) = \
        ::velmora::test::RegisterWindowTest(                                                       \
            #Class, []() -> std::unique_ptr<QObject> { return std::make_unique<Class>(); });
