#pragma once

namespace calvane {

// How a run ends when its cancel flag was set: not a failure, so it carries no message and is
// no std::exception, which keeps it out of the handlers that show failures to the user.
class RunCancelled {};

} // namespace calvane
