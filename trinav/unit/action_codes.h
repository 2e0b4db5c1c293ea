// The action and malfunction codes of a unit, by name, and their states. A code is written
// group-code ("08-81"): group 1..9, code 0..99. A Code is made only from the names below,
// and its state is a CodeState, so that a call with the group, the code and the state in
// the wrong order does not compile.
#pragma once

#include <cstdint>

namespace trinav {

// The state of a held code; None for a code that is not held.
enum class CodeState : std::uint8_t {
    None = 0,
    Recorded = 1,  // the condition has passed, or the code is advisory
    Active = 2,
    Severe = 3,
};

struct UncheckedCode;

class Code {
public:
    constexpr std::int32_t group() const { return group_; }
    constexpr std::int32_t number() const { return number_; }
    constexpr bool operator==(const Code&) const = default;

    // Raised by the unit logic, with the state it is raised with.
    static const Code ShutdownFailure;        // 01-38, active: the unit switches itself off 120 s later
    static const Code FaultyUnit13;           // 02-13, 02-14, 02-15, active: the unit has become faulty
    static const Code FaultyUnit14;
    static const Code FaultyUnit15;
    static const Code DriftAngleExcess;       // 02-42, active: drift angle beyond 45 degrees
    static const Code PositionFailure;        // 02-63, active: moved while aligning airborne, inserted
                                              // below status 6, still moving after 04-57, a position
                                              // failure, a faulty unit
    static const Code OnBattery22;            // 03-22, 03-23, active, recorded once aircraft power
    static const Code OnBattery23;            // returns: running on the battery
    static const Code AutopilotHeadingError;  // 03-25, active while coupled, recorded when uncoupled
    static const Code InsertedLatitudeFar;    // 04-45, active: inserted latitude over 3 NM from the
                                              // true one, or beyond 80 degrees
    static const Code MovedOnGround;          // 04-57, active: moved on the ground while aligning
    static const Code InsertedFarFromAligned; // 06-41, recorded: inserted over 3 NM from the aligned position
    static const Code UnitsDisagree;          // 06-43, active, later recorded: units over 0.84 NM apart
    static const Code CorrectionExcess;       // 06-56, active, later recorded: a correction beyond
                                              // 3 NM plus 3 NM per hour of NAV
    static const Code WorkerNotStarted;       // 08-10, severe: the worker thread failed to start
    // The state store, recorded in all three units.
    static const Code StoreNewFileNotWritten;  // 08-80
    static const Code StoreNotOpened;          // 08-81
    static const Code StoreWrongSize;          // 08-82
    static const Code StoreNotSaved;           // 08-83
    // The PC keyboard device, recorded.
    static const Code KeyboardSetUpFailed;     // 08-90, in all three units
    static const Code KeyboardAcquireFailed;   // 08-91, in the unit the keyboard was to serve

private:
    constexpr Code(std::int32_t group, std::int32_t number) : group_(group), number_(number) {}
    // The tests of the code store's guards make codes outside 1..9 and 0..99 through it; the
    // unit logic never defines it.
    friend struct UncheckedCode;

    std::int32_t group_;
    std::int32_t number_;
};

inline constexpr Code Code::ShutdownFailure{1, 38};
inline constexpr Code Code::FaultyUnit13{2, 13};
inline constexpr Code Code::FaultyUnit14{2, 14};
inline constexpr Code Code::FaultyUnit15{2, 15};
inline constexpr Code Code::DriftAngleExcess{2, 42};
inline constexpr Code Code::PositionFailure{2, 63};
inline constexpr Code Code::OnBattery22{3, 22};
inline constexpr Code Code::OnBattery23{3, 23};
inline constexpr Code Code::AutopilotHeadingError{3, 25};
inline constexpr Code Code::InsertedLatitudeFar{4, 45};
inline constexpr Code Code::MovedOnGround{4, 57};
inline constexpr Code Code::InsertedFarFromAligned{6, 41};
inline constexpr Code Code::UnitsDisagree{6, 43};
inline constexpr Code Code::CorrectionExcess{6, 56};
inline constexpr Code Code::WorkerNotStarted{8, 10};
inline constexpr Code Code::StoreNewFileNotWritten{8, 80};
inline constexpr Code Code::StoreNotOpened{8, 81};
inline constexpr Code Code::StoreWrongSize{8, 82};
inline constexpr Code Code::StoreNotSaved{8, 83};
inline constexpr Code Code::KeyboardSetUpFailed{8, 90};
inline constexpr Code Code::KeyboardAcquireFailed{8, 91};

}  // namespace trinav
