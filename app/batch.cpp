// The batch command (to be written).
#include "app/batch.h"

#include <ostream>

namespace ombrelo {
int RunBatch(const std::string&, const std::vector<std::string>&, std::ostream&, std::ostream& err) {
    err << "ombrelo-batch: not yet available\n";
    return 1;
}
}  // namespace ombrelo
