#pragma once
// The maze's on-screen movement controls: held turn, pitch and back buttons, the run toggle
// and its tint, the pause panel with its exits, the first-start panel, and the gun that points
// where the camera points.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

#include <string>

class AdmobController;
namespace nm {
class Button;
}

class mobv : public nm::Behaviour {
public:
    // The maze's run toggle. It survives scene loads.
    static inline bool runable = false;

    float y = 0.0f; // yaw rate, degrees a frame
    nm::Ref<nm::Object> camera;
    nm::Ref<nm::Object> gun;
    nm::Ref<nm::Object> load;
    // Empty takes the video-ad service's game identifier from the product settings.
    std::string gameId;
    nm::Ref<nm::Button> btnRun;
    nm::Ref<AdmobController> admob;
    nm::Ref<nm::Object> pausePanel;
    nm::Ref<nm::Object> startPanel;

    static constexpr float kRunDrain = 0.05f; // health a frame while running
    static constexpr float kBackSpeed = 5.0f;

    void rightrotate();
    void leftrotate();
    void UpX();
    void DownX();
    void back();
    void runrun();
    void pause();
    void playInv();
    void m();
    void settingsLoad();
    void home();
    void sett();
    void startGame();

    int pitch_rate() const { return xR; }
    int back_held() const { return backM; }

private:
    void awake() override;
    void update() override;
    void on_application_pause(bool paused) override;

    void open_pause_panel();
    void leave(void (mobv::*load)());

    bool isrightrotate = false;
    bool isleftrotate = false;
    int xR = 0;
    bool isUpRotate = false;
    bool isDownRotate = false;
    int backM = 0;
    // The finger that pressed each held button; it lets the button go when it lifts.
    int turnFinger_ = nm::kPrimaryPointer;
    int upFinger_ = nm::kPrimaryPointer;
    int downFinger_ = nm::kPrimaryPointer;
    int backFinger_ = nm::kPrimaryPointer;
};
