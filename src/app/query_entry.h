#pragma once

#include <ostream>
#include <string>

namespace quorvel {

// Scans applications, ranks the query as the launcher would and prints each row as one compact JSON
// object per line. Needs no display. Returns the process exit status.
int runQuery(const std::string& query, std::ostream& out);

}  // namespace quorvel
