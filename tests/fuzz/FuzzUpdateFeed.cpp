// The update feed as the server sends it.
#include "FuzzEnvironment.h"
#include "app/update/UpdateFeed.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<UpdateFeed> feed = UpdateFeed::parse(FuzzEnvironment::bytes(data, size));
    if (feed && feed->releasePage.scheme() != QLatin1String("https"))
        std::abort(); // only an https page may be offered to the browser
    return 0;
}
