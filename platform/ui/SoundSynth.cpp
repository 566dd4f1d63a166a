#include "platform/ui/SoundSynth.h"

#include "platform/ui/WavFile.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace platform {

namespace {

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Knock };

struct Note {
    double hz; // 0 = rest
    int ms;
};

struct Recipe {
    Wave wave;
    double volume;
    std::initializer_list<Note> notes;
};

// Each note rises in 3 ms and decays to the end, so that sequences don't click between notes.
void AppendNote(std::vector<std::int16_t>& out, Wave wave, double volume, Note note) {
    const int count = kRate * note.ms / 1000;
    const int attack = kRate * 3 / 1000;
    for (int i = 0; i < count; ++i) {
        double sample = 0;
        if (note.hz > 0) {
            const double t = static_cast<double>(i) / kRate;
            const double phase = 2 * std::numbers::pi * note.hz * t;
            const double envelope = (i < attack ? static_cast<double>(i) / attack : 1.0) * std::exp(-3.0 * i / count);
            switch (wave) {
            case Wave::Sine:
                sample = std::sin(phase);
                break;
            case Wave::Square:
                sample = std::sin(phase) >= 0 ? 0.5 : -0.5;
                break;
            // A wooden knock: a low tone that dies at once, with a little of its octave.
            case Wave::Knock:
                sample = (std::sin(phase) + 0.4 * std::sin(2 * phase)) * std::exp(-25.0 * i / count);
                break;
            }
            sample *= envelope * volume;
        }
        out.push_back(static_cast<std::int16_t>(std::lround(sample * 32767)));
    }
}

QByteArray Render(const Recipe& recipe) {
    std::vector<std::int16_t> samples;
    for (const auto& note : recipe.notes)
        AppendNote(samples, recipe.wave, recipe.volume, note);
    return MakeWav(samples, kRate);
}

// Note names for the recipes (equal temperament, A4 = 440 Hz).
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.25, F5 = 698.46, G5 = 783.99, A5 = 880.0, B5 = 987.77;
constexpr double C6 = 1046.5, E6 = 1318.5, G4 = 392.0, E4 = 329.63, C4 = 261.63, A3 = 220.0;

QByteArray GameSound(int id) {
    switch (id) {
    case 2000:
        return Render({Wave::Sine, 0.5, {{1760, 12}}}); // a card dealt
    case 2001:
        return Render({Wave::Sine, 0.6, {{E5, 50}, {A5, 70}}}); // cards played
    case 2005:
        return Render({Wave::Square, 0.4, {{A3, 180}}}); // refused, laid open
    case 2008:
        return Render({Wave::Sine, 0.6, {{C5, 70}, {E5, 70}, {G5, 70}, {C6, 120}}}); // deal done
    case 2009:
        return Render({Wave::Sine, 0.5, {{B5, 60}, {F5, 90}}}); // hand turned
    case 2012:
        return Render({Wave::Knock, 0.9, {{180, 60}, {0, 50}, {180, 60}}}); // pass knock
    case 2014:
        return Render({Wave::Sine, 0.6, {{C5, 110}, {E5, 110}, {G5, 110}, {C6, 260}}}); // won
    case 2018:
        return Render({Wave::Sine, 0.6, {{G5, 50}, {B5, 50}, {D5 * 2, 90}}}); // five cards
    case 2020:
        return Render({Wave::Square, 0.4, {{E5, 90}, {0, 30}, {E5, 90}, {A5, 180}}}); // banker known
    case 2021:
        return Render({Wave::Sine, 0.6, {{G4, 160}, {E4, 160}, {C4, 320}}}); // lost
    default:
        break;
    }
    // The numbers no window plays still sound, each at its own pitch.
    const double hz = 400.0 + 40.0 * (id - 2000);
    return Render({Wave::Sine, 0.5, {{hz, 90}}});
}

QByteArray FrameworkSound(int id) {
    if (id <= 29006) {
        // Countdown: seconds left = id - 29000; the pitch rises as the turn runs out.
        const double hz = 1400.0 - 80.0 * (id - 29000);
        return Render({Wave::Sine, 0.6, {{hz, 90}}});
    }
    switch (id) {
    case 29010:
        return Render({Wave::Sine, 0.5, {{2200, 15}}}); // click
    case 29012:
        return Render({Wave::Sine, 0.6, {{A5, 90}, {D5 * 2, 90}, {A5, 90}, {D5 * 2, 140}}}); // called
    case 29013:
        return Render({Wave::Sine, 0.6, {{D5 * 2, 90}, {A5, 140}}}); // calling
    case 29014:
        return Render({Wave::Sine, 0.6, {{E5, 120}, {A5, 180}}}); // message box
    case 29015:
        return Render({Wave::Sine, 0.6, {{C5, 90}, {G5, 90}, {E6, 160}}}); // look-on request
    default:
        break;
    }
    const double hz = 600.0 + 50.0 * (id - 29007);
    return Render({Wave::Sine, 0.5, {{hz, 90}}});
}

} // namespace

QByteArray SynthesiseSound(int id) {
    if (id >= 2000 && id <= 2021)
        return GameSound(id);
    if (id >= 29000 && id <= 29015)
        return FrameworkSound(id);
    return {};
}

} // namespace platform
