#pragma once

#include <QByteArray>

#include <string_view>

namespace velmora {

// The bytes of a QByteArray as a string_view, without a copy: valid while the array is unchanged.
inline std::string_view BytesView(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

}  // namespace velmora
