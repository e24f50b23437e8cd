#include "audio/TagCodePage.h"

#include <atomic>

namespace velmora {
namespace {

// Readers on scan threads may look while the window thread changes it.
std::atomic<std::shared_ptr<const CodePage>>& Current() {
    static std::atomic<std::shared_ptr<const CodePage>> current{std::make_shared<const CodePage>(CodePage::Latin1())};
    return current;
}

}  // namespace

std::shared_ptr<const CodePage> TagCodePage() { return Current().load(); }

void SetTagCodePage(const CodePage& page) { Current().store(std::make_shared<const CodePage>(page)); }

}  // namespace velmora
