#pragma once
// What the SDL window and the headless platform share: SDL's clock and folders.

#include "engine/platform/platform.h"

namespace nm {

class SdlBase : public Platform {
public:
    double now() override;
    void sleep_until(double deadline) override;
    std::filesystem::path preference_folder() const override;
    std::filesystem::path program_folder() const override;
};

} // namespace nm
