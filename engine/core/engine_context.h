#pragma once
// Everything one run of the engine shares, in one place: the runtime, the preference store, the
// input state, the screen, the platform services and the subsystems. Its owner (the host, or a
// test) makes it current for the run; the scripts' static calls (Prefs, Input, Time, Ui, Ads,
// VideoAds, Purchases, Browser, ...) read through it, so two runs never share a pressed key or
// a store. Core names the other layers' types only, and depends on none of them.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nm {

class AdNetwork;
class AudioSystem;
class Browser;
class Haptics;
class InputState;
class PhysicsSystem;
class PrefStore;
class PurchaseService;
class Runtime;
class ScreenState;
class ServicesSystem;
class UiSystem;
class VideoAdService;

// Where a static call was made from, named in the failure when it finds no context. The
// compilers' own builtins, since not every supported compiler has std::source_location.
struct CallSite {
    static constexpr CallSite here(const char* function = __builtin_FUNCTION(),
                                   const char* file = __builtin_FILE(),
                                   int line = __builtin_LINE()) {
        return CallSite{function, file, line};
    }
    const char* function;
    const char* file;
    int line;
};

struct EngineContext {
    EngineContext() = default;
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;
    ~EngineContext() = default;

    // Joined through a ContextSlot for their lifetime (a subsystem keeps its own; the owner of a
    // store or a browser keeps one beside it); null when absent.
    Runtime* runtime = nullptr;
    PhysicsSystem* physics = nullptr;
    UiSystem* ui = nullptr;
    AudioSystem* audio = nullptr;
    ServicesSystem* services = nullptr;
    AdNetwork* ads = nullptr;
    VideoAdService* video_ads = nullptr;
    PurchaseService* purchases = nullptr;
    PrefStore* prefs = nullptr;
    Browser* browser = nullptr;
    Haptics* haptics = nullptr;

    // Owned by the context and made on first use by their own layer. shared_ptr only for its
    // deleter, which is bound where the type is known: core never sees these types whole.
    std::shared_ptr<InputState> input;
    std::shared_ptr<ScreenState> screen;

    // Settings of the game's own, one object per type, held (not owned) for the run.
    template <class T> void set_setting(const T* value) {
        std::erase_if(settings_, [](const auto& s) { return s.first == tag<T>(); });
        if (value != nullptr) {
            settings_.emplace_back(tag<T>(), value);
        }
    }
    template <class T> const T* setting() const {
        for (const auto& [id, value] : settings_) {
            if (id == tag<T>()) {
                return static_cast<const T*>(value);
            }
        }
        return nullptr;
    }

    // The current context; without one, logs which call needed it and aborts.
    static EngineContext& require(CallSite where = CallSite::here());
    // The part in `slot` of the current context; a clear failure naming the call and `what`
    // when the context lacks it.
    template <class T>
    static T& require(T* EngineContext::*slot, std::string_view what, CallSite where) {
        T* part = require(where).*slot;
        if (part == nullptr) {
            fail("the engine context has no " + std::string(what), where);
        }
        return *part;
    }
    // The current context's setting of type T; a clear failure naming the call and `what`
    // when it holds none.
    template <class T> static const T& require_setting(std::string_view what, CallSite where) {
        const T* value = require(where).setting<T>();
        if (value == nullptr) {
            fail("the engine context has no " + std::string(what), where);
        }
        return *value;
    }
    // A part the current context owns, made on first use by the layer that knows its type.
    template <class T> static T& owned(std::shared_ptr<T> EngineContext::*slot, CallSite where) {
        EngineContext& context = require(where);
        if (!(context.*slot)) {
            context.*slot = std::make_shared<T>();
        }
        return *(context.*slot);
    }
    // Logs `what` with the call that met it and aborts: a static used outside its run.
    [[noreturn]] static void fail(std::string_view what, const CallSite& where);

private:
    template <class T> static const void* tag() {
        static const char id = 0;
        return &id;
    }
    std::vector<std::pair<const void*, const void*>> settings_;
};

// Makes a context the current one for its own lifetime. One is current at a time.
class ContextScope {
public:
    explicit ContextScope(EngineContext& context, CallSite where = CallSite::here());
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    ~ContextScope();
};

// Puts `part` in one slot of the current context for the slot's own lifetime; a part keeps one
// as a member. The context must outlive it, and a slot holds one part at a time.
template <class T> class ContextSlot {
public:
    ContextSlot(T& part, T* EngineContext::*slot, CallSite where = CallSite::here())
        : context_(EngineContext::require(where)), slot_(slot) {
        if (context_.*slot_ != nullptr) {
            EngineContext::fail("the engine context already holds one", where);
        }
        context_.*slot_ = &part;
    }
    ContextSlot(const ContextSlot&) = delete;
    ContextSlot& operator=(const ContextSlot&) = delete;
    ~ContextSlot() { context_.*slot_ = nullptr; }

private:
    EngineContext& context_;
    T* EngineContext::*slot_;
};

} // namespace nm
