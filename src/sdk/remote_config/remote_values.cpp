/*
 * Maps a fetch status to fixed text, with "Unknown" for a value outside the enum.
 */
#include "sdk/remote_config/remote_values.h"

namespace sdk {

std::string_view FetchStatusName(FetchStatus status) noexcept {
  switch (status) {
    case FetchStatus::Success:
      return "Success";
    case FetchStatus::Failure:
      return "Failure";
    case FetchStatus::Pending:
      return "Pending";
  }
  return "Unknown";
}

}  // namespace sdk
