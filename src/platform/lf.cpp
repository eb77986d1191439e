// Reply lines end in LF alone: morvane-lf, for clients that read only LF as a line end.
#include "platform/lines.h"

const std::string_view REPLYEND = "\n";
