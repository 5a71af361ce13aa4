#pragma once

// For the steps of a loop that runs once per byte, line or node, written as lambdas or small
// functions: a call each would cost more than the step.
#define FENRIK_INLINE __attribute__((always_inline))
