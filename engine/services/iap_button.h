#pragma once
// A ready-made purchase button: a click on its interface element starts the purchase of the
// product it is configured with. Its price text shows the price of the store's listing; its
// notice text, why the game would not take the purchase when it refuses one.

#include "engine/core/component.h"
#include "engine/ui/text.h"

#include <string>

namespace nm {

class IapButton : public Component {
public:
    std::string product_id; // "productId" in scene files
    Ref<Text> price_text;   // "priceText"
    Ref<Text> notice_text;  // "noticeText"

    void start() override;
    void on_pointer_click(const PointerEvent& event) override;
};

} // namespace nm
