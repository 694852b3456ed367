// The reason Windows gives for the last failed call of this thread, as a phrase without a final stop.
#pragma once

#include <string>

namespace zrw::port {

std::string LastErrorText();

}  // namespace zrw::port
