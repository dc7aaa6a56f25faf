// Compiled with one layer's include roots only; names the header in PROBE.
#include PROBE
