// The port's patch functions as the live translator makes them from the patch
// image that the program registers, the way a hook on one of them translates
// it again: each function's words from the image, its calls into the game and
// to the natives bound through the patch sections' relocation tables, and
// every other call looked up by guest address at run time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "n64zephr/context.h"
#include "zephr/func.h"
#include "zephr/mod_code_handle.h"

namespace patch_image_test {

class ImageCode {
public:
    // Translates every function of the registered patch sections.
    ImageCode();
    ~ImageCode();

    // Empty when every function translated and bound; else what failed.
    const std::string& error() const { return error_; }
    // The translated function that stands at a patch function's guest
    // address; null for any other address.
    zephr_func_t* function(uint32_t guest_address) const;

private:
    N64Zephr::TranslationContext context_;
    std::unique_ptr<zephr::mods::LiveZephrilerCodeHandle> handle_;
    std::unordered_map<uint32_t, std::size_t> index_by_address_;
    std::string error_;
};

}  // namespace patch_image_test
