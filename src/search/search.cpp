// The search's globals.
#include "search/search.h"

// Defines the state the searches share, starting idle, five levels deep.
std::int64_t LEVEL = 0;
std::int64_t MAXLEVEL = 5;
std::int64_t SCORE = 0;
std::int64_t BESTA[8], BESTB[8], BESTX[8], BESTY[8];
std::uint64_t SEARCHNODES = 0;
