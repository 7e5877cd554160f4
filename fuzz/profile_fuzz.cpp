// The profile reader on any bytes a profil.txt may hold.
//
// Promises checked: a slot either keeps its value or takes a plain whole number of 0 or
// more (a flag 0 or 1); reading is a pure function of the text; whatever was read writes
// out to a profile that reads back intact to the same values.
#include <cstddef>
#include <cstdint>

#include "depot/profile.h"
#include "fuzz_common.h"
#include "main/main.h"

namespace {

bool is_flag(std::size_t i) { return (i >= 1 && i <= 12) || i >= 25; }

ProfileValues defaults() {
    ProfileValues v{};
    v[0] = 5;
    v[1] = 1;
    v[25] = 1;
    v[26] = 1;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ProfileValues before = defaults();
    ProfileValues v = before;
    const bool intact = profile_parse(text, v);

    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == before[i]) continue;
        FUZZ_REQUIRE(v[i] >= 0, "value " + std::to_string(i + 1) + " is " + std::to_string(v[i]));
        if (is_flag(i))
            FUZZ_REQUIRE(v[i] <= 1, "flag " + std::to_string(i + 1) + " is " + std::to_string(v[i]));
    }

    ProfileValues again = before;
    FUZZ_REQUIRE(profile_parse(text, again) == intact && again == v, "a second read differs");

    const std::string written = profile_format(v);
    ProfileValues back{};
    back.fill(7);
    FUZZ_REQUIRE(profile_parse(written, back), "the written profile reads as damaged: " + written);
    FUZZ_REQUIRE(back == v, "the written profile reads back different values: " + written);
    return 0;
}
