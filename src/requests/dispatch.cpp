// The request dispatcher.
#include "requests/requests.h"

namespace kwilt {

void dispatch_request(Call& c) { emit(c.out, c.word); }

bool line_start_apostrophe(Call&) { return false; }

}  // namespace kwilt
