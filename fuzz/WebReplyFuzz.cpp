// A reply of the web service: parsed as JSON, or taken apart as the flat list it should be.
#include "app/core/WebApiClient.h"

#include <cstdint>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zira::CWebApiClient client("127.0.0.1", 1);
    std::map<std::string, std::string> values;
    client.ParseFlatJson(std::string(reinterpret_cast<const char *>(data), size), values);
    zira::RequestText(std::string(reinterpret_cast<const char *>(data), size));
    return 0;
}
