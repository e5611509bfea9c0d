#pragma once

#include <string>
#include <typeinfo>

namespace dm {

/// Unqualified class name of `info` ("GameManager" for dm::GameManager).
std::string ShortTypeName(const std::type_info& info);

}  // namespace dm
