#pragma once
// A ready-made purchase button: a click on its interface element starts the purchase of the
// product it is configured with.

#include "engine/core/component.h"

#include <string>

namespace nm {

class IapButton : public Component {
public:
    std::string product_id; // "productId" in scene files

    void on_pointer_click(const PointerEvent& event) override;
};

} // namespace nm
