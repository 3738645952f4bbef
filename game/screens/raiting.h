#pragma once
// The records screen: the coin balance and the best run's length make a score and a rank band
// ("top 100" in the player's language), worked out once when the screen opens.

#include "engine/core/component.h"
#include "engine/ui/text.h"

class raiting : public nm::Behaviour {
public:
    nm::Ref<nm::Text> money;
    nm::Ref<nm::Text> dayTime;
    nm::Ref<nm::Text> raitingText;
    nm::Ref<nm::Text> recordMessage;
    int raitings = 0;
    int raitingsMessage = 0;

    // What a finished run that set a new record stores for this screen: the record's hours
    // as whole halves of a day (days and nights of 12 hours), rounded up.
    static void store_best_run(int hours);
    static int day_bonus(float day);
    static int band(int score);

private:
    void start() override;
};
