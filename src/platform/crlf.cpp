// Reply lines end in CR LF: the engine as it is defined (morvane).
#include "platform/lines.h"

const std::string_view REPLYEND = "\r\n";
