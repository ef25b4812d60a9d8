#pragma once
// How long the process has been running, for the start-up measurement (--first-frame-exit).
// With BW_LAUNCH_NS set (nanoseconds since the epoch, taken by the launching script just
// before it starts the game) the time counts from that moment; otherwise from the process's
// start time in /proc/self/stat (the kernel keeps it in clock ticks, 10 ms steps).

namespace bw {

// Milliseconds since the launch, or a negative value when neither source can be read.
double MillisecondsSinceLaunch();
// Processor time (user and system) this process has used so far, in milliseconds.
double ProcessorMilliseconds();

}  // namespace bw
