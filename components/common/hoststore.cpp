#include "hoststore.h"

#include "regstore.h"

namespace HostStore {

void follow()
{
    if (RegStore::instance().path() != RegStore::defaultPath())
        RegStore::resetInstance();
}

} // namespace HostStore
