// The fixed texts of the challenge window (TNewComputer), which asks the control question on a computer
// the known-machines list lacks (app/AccessControl.h runs the check).
#pragma once

namespace hadr {

namespace ChallengeText {
inline constexpr const char* kCaption = "Unfamiliar System";
inline constexpr const char* kHeading = "NEW SYSTEM:  Unfamiliar Computer";
inline constexpr const char* kSubheading = "never done that, never been here";
inline constexpr const char* kExplanation =
    "You are attempting to use KADR on an unfamiliar computer system.  Please answer the check pass question "
    "below to continue.";
inline constexpr const char* kOk = "OK";
inline constexpr const char* kAbort = "Abort/Exit";
}  // namespace ChallengeText

}  // namespace hadr
