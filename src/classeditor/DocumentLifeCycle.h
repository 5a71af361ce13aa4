#pragma once
// The life cycle lives in documents/; the editors that still include it from here reach it
// through this header until they include it from there.

#include "documents/DocumentLifeCycle.h"
