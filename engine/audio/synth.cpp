#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <numeric>

namespace nm {
namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

// splitmix64: tiny and the same on every platform, unlike the std distributions.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}

    // Uniform in [-1, 1).
    double next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state_;
};

// One-pole low-pass; chained or subtracted from its input it shapes noise well enough.
class LowPass {
public:
    double process(double x, double cutoff_hz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoff_hz / kRate);
        y_ += a * (x - y_);
        return y_;
    }

private:
    double y_ = 0.0;
};

// Sine with a phase accumulator, so that its frequency may glide without jumps.
class Oscillator {
public:
    double sine(double freq_hz) {
        const double v = std::sin(phase_);
        phase_ = std::fmod(phase_ + kTwoPi * freq_hz / kRate, kTwoPi);
        return v;
    }

private:
    double phase_ = 0.0;
};

double tone(double freq_hz, double t) {
    return std::sin(kTwoPi * freq_hz * t);
}

double midi_hz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Percussive envelope: linear attack, then exponential decay; zero before it starts.
double hit(double t, double attack, double decay) {
    if (t < 0.0) {
        return 0.0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-(t - attack) / decay);
}

// Calls f(t) for every sample in order, so f may keep filter state.
template <typename F> Buffer render(double seconds, F&& f) {
    Buffer b(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = f(static_cast<double>(i) / kRate);
    }
    return b;
}

void remove_mean(Buffer& b) {
    const double mean = std::accumulate(b.begin(), b.end(), 0.0) / static_cast<double>(b.size());
    for (double& x : b) {
        x -= mean;
    }
}

// Raised-cosine ramps at both ends so a one-shot never starts or stops with a click.
void fade_ends(Buffer& b, double in_seconds, double out_seconds) {
    const auto ramp = [&](std::size_t n, auto index) {
        n = std::min(n, b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                                  static_cast<double>(n));
            b[index(i)] *= g;
        }
    };
    ramp(static_cast<std::size_t>(in_seconds * kRate), [](std::size_t i) { return i; });
    ramp(static_cast<std::size_t>(out_seconds * kRate),
         [&](std::size_t i) { return b.size() - 1 - i; });
}

// The RMS of the loudest 50 ms, in dBFS: close to what an ear calls loud for a short sound.
double loudness_dbfs(const Buffer& b) {
    const std::size_t window = std::min<std::size_t>(kRate / 20, b.size());
    double sum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        sum += b[i] * b[i];
        if (i >= window) {
            sum -= b[i - window] * b[i - window];
        }
        if (i + 1 >= window) {
            loudest = std::max(loudest, sum / static_cast<double>(window));
        }
    }
    return 10.0 * std::log10(std::max(loudest, 1e-12));
}

// Scales the buffer to `loudness_dbfs`, but never past the peak limit: a spiky sound then
// stays a little quieter instead of clipping.
Clip to_clip(std::string name, const Buffer& b, double loudness) {
    const double peak = std::transform_reduce(
        b.begin(), b.end(), 0.0, [](double a, double c) { return std::max(a, c); },
        [](double x) { return std::abs(x); });
    const double peak_limit = std::pow(10.0, kMaxPeakDbfs / 20.0);
    const double gain = peak > 0.0 ? std::min(std::pow(10.0, (loudness - loudness_dbfs(b)) / 20.0),
                                              peak_limit / peak)
                                   : 0.0;
    Clip clip{std::move(name), kRate, {}};
    clip.samples.reserve(b.size());
    for (double x : b) {
        clip.samples.push_back(static_cast<std::int16_t>(std::lround(x * gain * 32767.0)));
    }
    return clip;
}

Clip one_shot(std::string name, Buffer b, double loudness) {
    remove_mean(b);
    fade_ends(b, 0.0015, 0.01);
    return to_clip(std::move(name), b, loudness);
}

// A soft thud: low-passed noise for the sole, a falling low sine for the body. Each variant
// has its own noise and a slightly different pitch so repeated steps do not sound looped.
Clip footstep(int variant) {
    Noise noise(0xF007u + static_cast<std::uint64_t>(variant));
    const double pitch = 1.0 + 0.06 * (variant - 1.5);
    LowPass lp1;
    LowPass lp2;
    Oscillator body;
    auto b = render(0.2, [&](double t) {
        const double scuff = lp2.process(lp1.process(noise.next(), 650.0 * pitch), 650.0 * pitch);
        const double body_hz = 95.0 * pitch * (1.0 - 0.3 * std::min(t / 0.1, 1.0));
        return 8.0 * scuff * hit(t, 0.004, 0.035) + 0.5 * body.sine(body_hz) * hit(t, 0.002, 0.05);
    });
    return one_shot("footstep" + std::to_string(variant + 1), std::move(b), kSoftLoudnessDbfs);
}

// Band-passed noise whose band sweeps upwards, with a faint rising tone under it.
Clip jump() {
    Noise noise(0x1A5Bu);
    LowPass upper;
    LowPass lower;
    Oscillator lift;
    constexpr double kLength = 0.32;
    auto b = render(kLength, [&](double t) {
        const double cutoff = 400.0 * std::pow(8.0, t / kLength);
        const double n = noise.next();
        const double band = upper.process(n, cutoff) - lower.process(n, 0.3 * cutoff);
        const double env = hit(t, 0.09, 0.08);
        return (3.0 * band + 0.12 * lift.sine(220.0 + 440.0 * t / kLength)) * env;
    });
    return one_shot("jump", std::move(b), kSoftLoudnessDbfs);
}

// A heavier thump than a step: a deep falling sine plus dull noise and a little grit.
Clip land() {
    Noise noise(0x1A4Du);
    LowPass dull1;
    LowPass dull2;
    LowPass grit;
    Oscillator body;
    auto b = render(0.35, [&](double t) {
        const double n = noise.next();
        const double thump = body.sine(40.0 + 30.0 * std::exp(-t / 0.05));
        return 0.8 * thump * hit(t, 0.003, 0.08) +
               10.0 * dull2.process(dull1.process(n, 250.0), 250.0) * hit(t, 0.002, 0.04) +
               0.6 * grit.process(n, 1500.0) * hit(t, 0.001, 0.015);
    });
    return one_shot("land", std::move(b), kSoftLoudnessDbfs);
}

// Two bright bell-like notes a fifth apart (E6 then B6).
Clip pickup() {
    const auto note = [](double hz, double t) {
        return (tone(hz, t) + 0.35 * tone(2.0 * hz, t) + 0.12 * tone(3.0 * hz, t)) *
               hit(t, 0.003, 0.12);
    };
    auto b = render(0.5, [&](double t) {
        return note(midi_hz(88), t) + (t >= 0.09 ? note(midi_hz(95), t - 0.09) : 0.0);
    });
    return one_shot("pickup", std::move(b), kCueLoudnessDbfs);
}

// A fast downward sweep with a buzzy edge, started by a short burst of hiss.
Clip shot() {
    Noise noise(0x5407u);
    LowPass air;
    Oscillator zap;
    auto b = render(0.35, [&](double t) {
        const double hz = 180.0 + 1600.0 * std::exp(-t / 0.07);
        const double buzz = std::tanh(3.0 * zap.sine(hz));
        return 0.7 * buzz * hit(t, 0.002, 0.09) +
               0.8 * air.process(noise.next(), 5000.0) * hit(t, 0.001, 0.02);
    });
    return one_shot("shot", std::move(b), kCueLoudnessDbfs);
}

// A shot spider: irregular clicks of high pings and noise over a swelling hiss (legs and
// mandibles) and a falling shriek.
Clip spider() {
    struct Chirp {
        double start;
        double hz;
    };
    constexpr double kLength = 0.9;
    Noise noise(0x5B1Du);
    std::vector<Chirp> chirps;
    double next_chirp = 0.02;
    while (next_chirp < kLength - 0.05) {
        chirps.push_back({next_chirp, 3500.0 + 1000.0 * noise.next()});
        next_chirp += 0.02 + 0.025 * (noise.next() + 1.0);
    }
    LowPass hiss_lp;
    LowPass click_lp;
    Oscillator squeal;
    auto b = render(kLength, [&](double t) {
        const double n = noise.next();
        double clicks = 0.0;
        for (const Chirp& c : chirps) {
            if (t >= c.start && t < c.start + 0.02) {
                const double local = t - c.start;
                clicks += (0.6 * tone(c.hz, local) + 0.8 * n) * hit(local, 0.0005, 0.003);
            }
        }
        const double hiss = n - hiss_lp.process(n, 2500.0);
        const double swell = std::sin(std::numbers::pi * t / kLength);
        // Its shriek, falling as it dies, keeps the sound dense enough to be heard.
        const double shriek = std::tanh(2.0 * squeal.sine(2600.0 - 1400.0 * t / kLength));
        return click_lp.process(clicks, 8000.0) + 0.25 * hiss * swell * swell +
               0.5 * shriek * hit(t, 0.02, 0.3);
    });
    return one_shot("spider", std::move(b), kCueLoudnessDbfs);
}

// Cash register: the drawer's mechanical clack, then a bell with inharmonic partials.
Clip purchase() {
    Noise noise(0xCA54u);
    LowPass drawer;
    constexpr double kBell = 2093.0;   // C7
    constexpr double kPartials[][3] = {// ratio, level, decay (s)
                                       {1.0, 1.0, 0.45},
                                       {2.4, 0.5, 0.25},
                                       {3.9, 0.3, 0.15},
                                       {5.4, 0.15, 0.08}};
    auto b = render(0.9, [&](double t) {
        const double n = noise.next();
        double out = 0.6 * n * hit(t, 0.0005, 0.006) +
                     0.8 * drawer.process(n, 3000.0) * hit(t - 0.03, 0.001, 0.025);
        const double bt = t - 0.06;
        if (bt >= 0.0) {
            for (const auto& p : kPartials) {
                out += p[1] * tone(kBell * p[0], bt) * hit(bt, 0.002, p[2]);
            }
        }
        return out;
    });
    return one_shot("purchase", std::move(b), kCueLoudnessDbfs);
}

// The maze's gate moving: a low grinding rumble that swells and fades, and a heavy clank of
// metal on stone with a ringing partial. Closing, the clank ends the slide; opening, the latch
// clanks first and the gate grinds away after it.
Clip gate(bool opening) {
    constexpr double kSlide = 1.2;
    constexpr double kClank = 0.5;
    Noise noise(opening ? 0x6A7Fu : 0x6A7Eu);
    LowPass grind;
    LowPass thud;
    const double slide_start = opening ? 0.25 : 0.0;
    const double clank_start = opening ? 0.0 : kSlide;
    auto b = render(kSlide + kClank, [&](double t) {
        const double n = noise.next();
        const double st = t - slide_start;
        const double swell =
            st >= 0.0 && st < kSlide ? std::sin(std::numbers::pi * st / kSlide) : 0.0;
        const double rumble = grind.process(n, 180.0) * 3.0 + 0.3 * tone(55.0 + 6.0 * t, t);
        double out = rumble * swell * swell;
        const double ct = t - clank_start;
        if (ct >= 0.0) {
            out += 1.2 * thud.process(n, 600.0) * hit(ct, 0.001, 0.08) +
                   0.5 * tone(92.0, ct) * hit(ct, 0.002, 0.25) +
                   0.2 * tone(431.0, ct) * hit(ct, 0.001, 0.2);
        }
        return out;
    });
    return one_shot(opening ? "gate_open" : "gate", std::move(b), kCueLoudnessDbfs);
}

// Being hurt: a blunt blow (a deep thump with a crunch of noise), then a short falling groan
// from a filtered buzz.
Clip hurt() {
    Noise noise(0x4B27u);
    LowPass crunch;
    LowPass voice1;
    LowPass voice2;
    Oscillator body;
    Oscillator buzz;
    auto b = render(0.45, [&](double t) {
        const double n = noise.next();
        const double blow = body.sine(60.0 + 70.0 * std::exp(-t / 0.03)) * hit(t, 0.002, 0.07) +
                            2.0 * crunch.process(n, 1200.0) * hit(t, 0.001, 0.03);
        const double gt = t - 0.04;
        double groan = 0.0;
        if (gt >= 0.0) {
            const double raw = std::tanh(4.0 * buzz.sine(180.0 - 60.0 * gt / 0.4));
            groan = 0.6 * voice2.process(voice1.process(raw, 900.0), 900.0) * hit(gt, 0.03, 0.12);
        }
        return blow + groan;
    });
    return one_shot("hurt", std::move(b), kCueLoudnessDbfs);
}

// A zombie's touch: a sudden dissonant sting (a cluster of high detuned tones) over a low,
// wavering groan, fading within a second.
Clip scare() {
    Noise noise(0x5CA3u);
    LowPass breath;
    Oscillator groan;
    constexpr double kCluster[] = {1244.5, 1318.5, 1396.9, 1864.7};
    auto b = render(0.9, [&](double t) {
        double sting = 0.0;
        for (double hz : kCluster) {
            sting += tone(hz * (1.0 + 0.004 * std::sin(kTwoPi * 7.0 * t)), t);
        }
        const double low = std::tanh(2.5 * groan.sine(72.0 + 6.0 * std::sin(kTwoPi * 5.0 * t)));
        return 0.35 * sting * hit(t, 0.004, 0.22) + 0.7 * low * hit(t, 0.06, 0.3) +
               0.5 * breath.process(noise.next(), 700.0) * hit(t, 0.02, 0.25);
    });
    return one_shot("scare", std::move(b), kCueLoudnessDbfs);
}

// A spider closing in: a quick patter of many hard little feet on stone, swelling and fading.
Clip spider_steps() {
    constexpr double kLength = 0.7;
    Noise noise(0x57E9u);
    std::vector<double> taps;
    for (double at = 0.01; at < kLength - 0.03; at += 0.018 + 0.012 * (noise.next() + 1.0)) {
        taps.push_back(at);
    }
    LowPass tone_lp;
    LowPass scratch_lp;
    auto b = render(kLength, [&](double t) {
        const double n = noise.next();
        double out = 0.0;
        for (double at : taps) {
            if (t >= at && t < at + 0.012) {
                const double local = t - at;
                out += (0.7 * n + 0.5 * tone(2300.0 + 900.0 * std::sin(at * 40.0), local)) *
                       hit(local, 0.0008, 0.008);
            }
        }
        // Under the taps, the scratch of legs dragged over grit.
        const double scratch = n - scratch_lp.process(n, 3000.0);
        const double swell = std::sin(std::numbers::pi * t / kLength);
        return (tone_lp.process(out, 6000.0) + 0.3 * scratch) * (0.4 + 0.6 * swell);
    });
    return one_shot("spider_steps", std::move(b), kCueLoudnessDbfs);
}

// A very short tick for buttons.
Clip click() {
    Noise noise(0xC11Cu);
    auto b = render(0.05, [&](double t) {
        return tone(1800.0, t) * hit(t, 0.0005, 0.006) + 0.4 * noise.next() * hit(t, 0.0003, 0.002);
    });
    return one_shot("click", std::move(b), kSoftLoudnessDbfs);
}

// Adds f(t) for t in [0, seconds) starting at `start`, wrapping past the end, so a note that
// rings over the loop point continues at the start and the loop has no seam.
template <typename F> void add_wrapped(Buffer& loop, double start, double seconds, F&& f) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        loop[(first + i) % loop.size()] += f(static_cast<double>(i) / kRate);
    }
}

// Rises over `attack`, holds until `hold`, falls over `release`, all with cosine ramps.
double swell(double t, double attack, double hold, double release) {
    if (t < attack) {
        return 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
    }
    if (t < hold) {
        return 1.0;
    }
    return 0.5 + 0.5 * std::cos(std::numbers::pi * std::min((t - hold) / release, 1.0));
}

// sin(2 pi f t) at t = 0, 1/kRate, 2/kRate, ... by the recurrence sin(x + w) = 2 cos(w) sin(x)
// - sin(x - w): a multiply and a subtract a sample. The music's 25 million sines took a fifth
// of a second with sin(); the recurrence drifts from it by far less than one step of the 16-bit
// output (the clip's bytes are the same).
class SineSeries {
public:
    explicit SineSeries(double freq_hz)
        : twice_cos_(2.0 * std::cos(kTwoPi * freq_hz / kRate)),
          previous_(-std::sin(kTwoPi * freq_hz / kRate)) {}
    double next() {
        const double v = current_;
        current_ = twice_cos_ * current_ - previous_;
        previous_ = v;
        return v;
    }

private:
    double twice_cos_;
    double previous_;
    double current_ = 0.0;
};

// hit(t, attack, decay) at t = 0, 1/kRate, ...: the decay as one multiply a sample.
class HitSeries {
public:
    HitSeries(double attack, double decay)
        : attack_(attack), decay_(decay), step_(std::exp(-1.0 / (decay * kRate))) {}
    double next() {
        const double t = static_cast<double>(i_++) / kRate;
        if (t < attack_) {
            return t / attack_;
        }
        // The first sample past the attack starts the series where hit() is.
        level_ = level_ < 0.0 ? hit(t, attack_, decay_) : level_ * step_;
        return level_;
    }

private:
    double attack_;
    double decay_;
    double step_;
    double level_ = -1.0;
    std::size_t i_ = 0;
};

// Sixteen seconds in A minor at 120 bpm: Am, F, Dm, E, four seconds each, as slow detuned
// pads with a bass under them and a soft plucked arpeggio over them.
Clip menu_music() {
    constexpr double kLength = 16.0;
    constexpr double kChord = 4.0;
    constexpr double kStep = 0.25; // an eighth note
    constexpr double kRelease = 1.5;
    constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {50, 53, 57}, {52, 56, 59}};
    constexpr int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};
    Buffer loop(static_cast<std::size_t>(kLength * kRate), 0.0);
    for (int c = 0; c < 4; ++c) {
        const double start = c * kChord;
        const auto pad = [&](double hz, double level) {
            SineSeries low(hz * 0.9985);
            SineSeries high(hz * 1.0015);
            SineSeries octave(2.0 * hz);
            add_wrapped(loop, start, kChord + kRelease, [&](double t) {
                const double voice = low.next() + high.next() + 0.2 * octave.next();
                return level * voice * swell(t, 1.2, kChord, kRelease);
            });
        };
        for (int note : kChords[c]) {
            pad(midi_hz(note), 0.3);
        }
        pad(midi_hz(kChords[c][0] - 12), 0.35);
        for (int s = 0; s < static_cast<int>(kChord / kStep); ++s) {
            const int index = kArpeggio[s % 8];
            const int note = index == 3 ? kChords[c][0] + 24 : kChords[c][index] + 12;
            const double hz = midi_hz(note);
            SineSeries fundamental(hz);
            SineSeries octave(2.0 * hz);
            HitSeries pluck(0.006, 0.3);
            add_wrapped(loop, start + s * kStep, 1.2, [&](double t) {
                return 0.18 * (fundamental.next() + 0.15 * octave.next()) * pluck.next() *
                       swell(t, 0.0, 1.0, 0.2);
            });
        }
    }
    remove_mean(loop);
    return to_clip("menu_music", loop, kMusicLoudnessDbfs);
}

} // namespace

const std::vector<std::string>& clip_names() {
    static const std::vector<std::string> kNames{
        "footstep1", "footstep2", "footstep3", "footstep4",    "jump",      "land",
        "pickup",    "shot",      "spider",    "purchase",     "click",     "gate",
        "gate_open", "hurt",      "scare",     "spider_steps", "menu_music"};
    return kNames;
}

std::vector<Clip> synthesise_clips(ClipKind kind) {
    std::vector<Clip> clips;
    if (kind == ClipKind::Music) {
        clips.push_back(menu_music());
        return clips;
    }
    clips.reserve(clip_names().size() - 1);
    for (int v = 0; v < 4; ++v) {
        clips.push_back(footstep(v));
    }
    clips.push_back(jump());
    clips.push_back(land());
    clips.push_back(pickup());
    clips.push_back(shot());
    clips.push_back(spider());
    clips.push_back(purchase());
    clips.push_back(click());
    clips.push_back(gate(false));
    clips.push_back(gate(true));
    clips.push_back(hurt());
    clips.push_back(scare());
    clips.push_back(spider_steps());
    return clips;
}

std::vector<Clip> synthesise_clips() {
    std::vector<Clip> clips = synthesise_clips(ClipKind::Effect);
    std::vector<Clip> music = synthesise_clips(ClipKind::Music);
    clips.insert(clips.end(), std::make_move_iterator(music.begin()),
                 std::make_move_iterator(music.end()));
    return clips;
}

} // namespace nm
