/*
 * Lets a test fix the drive table: a given list is served by one static source, and an empty
 * optional unsets the source.
 */
#include "tests/support/standins.h"

namespace Drives {
namespace {

class Given : public Source {
public:
    QList<Drive> table;
    QList<Drive> drives() const override { return table; }
};

}  // namespace

void setTableForTests(std::optional<QList<Drive>> drives)
{
    static Given given;
    given.table = drives.value_or(QList<Drive>());
    setSource(drives ? &given : nullptr);
}

}  // namespace Drives
